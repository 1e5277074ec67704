/*
 * Converts band and object kinds to and from the lower-case names used in template files, and
 * tells which band kinds take a dataset.
 */
#include "platform/report/Template.h"

#include <array>
#include <utility>

namespace report {

namespace {

// One row per BandKind; both directions scan this table, so a kind without a row saves with an
// empty name, which bandKindFromName then rejects.
constexpr std::array<std::pair<BandKind, const char*>, 10> bandNames{{
    {BandKind::ReportTitle, "reportTitle"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::Header, "header"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::MasterData, "masterData"},
    {BandKind::DetailData, "detailData"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Footer, "footer"},
    {BandKind::PageFooter, "pageFooter"},
    {BandKind::ReportSummary, "reportSummary"},
}};

} // namespace

QString bandKindName(BandKind kind)
{
    for (const auto& [k, name] : bandNames)
        if (k == kind) return QString::fromLatin1(name);
    return {};
}

// Matching is exact and case-sensitive; on an unknown name kind is left untouched and false is
// returned.
bool bandKindFromName(const QString& name, BandKind& kind)
{
    for (const auto& [k, n] : bandNames)
        if (name == QLatin1String(n)) {
            kind = k;
            return true;
        }
    return false;
}

QString objectKindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("text");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::Rect: return QStringLiteral("rect");
    case ObjectKind::Picture: return QStringLiteral("picture");
    }
    return {};
}

// Data, header, footer and group bands read rows of a dataset; title, page and summary bands do
// not.
bool bandUsesDataset(BandKind kind)
{
    switch (kind) {
    case BandKind::Header:
    case BandKind::GroupHeader:
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::GroupFooter:
    case BandKind::Footer: return true;
    default: return false;
    }
}

} // namespace report
