/*
 * Lays the template's bands out over pages and fills their texts from the report's datasets.
 * Preparer walks the bands, placing each one at a cursor in millimetres and starting a new page
 * when a band would pass the limit above the page footers. It keeps the current row and the
 * aggregate row range for each dataset. BandScope reads these, so expressions see the fields of
 * the row being printed and can SUM or COUNT over a group or a whole dataset. Page numbers are
 * left as marks in the texts and replaced once the last page is known.
 */
#include "platform/report/Prepare.h"

#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextFit.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace report {

namespace {

// Page numbers are known only when a band has found its page, and the page
// count only at the end: texts carry these marks until then.
const QString pageMark = QStringLiteral("\x01PAGE\x01");
// Both marks are wrapped in character 1, so numberPages skips every text that lacks that
// character.
const QString pagesMark = QStringLiteral("\x01PAGES\x01");

class Preparer;

// Resolves the names in one band's expressions. Fields are read at the Preparer's current row for
// their dataset. sum steps through the rows through a const Preparer, which is why the row table
// is mutable.
class BandScope : public EvalScope {
public:
    BandScope(const Preparer& preparer, const Band& band) : preparer_(preparer), band_(band) {}
    QVariant field(const QString& dataset, const QString& field) const override;
    QString fieldFormat(const QString& dataset, const QString& field) const override;
    QVariant variable(const QString& name) const override;
    QVariant sum(const ExprPtr& e) const override;
    int count() const override;

private:
    const ReportDataset& datasetFor(const QString& dataset, QString& name) const;
    const Preparer& preparer_;
    const Band& band_;
};

// One band rendered at band-relative coordinates; height is the band's own height or the bottom of
// its lowest object, whichever is greater.
struct BandOutput {
    std::vector<PreparedItem> items;
    std::vector<TextOverflow> overflows;
    double height = 0;
};

// Where the last data row went: a summary or footer that has to start a new
// page takes that row (and whatever followed it) along, so that no page
// holds only a header, totals and signatures.
struct RowMark {
    // Index into out_.pages of the page the row went on.
    std::size_t page = 0;
    // Index of the row's first item on that page; everything from here onward moves with the row.
    std::size_t firstItem = 0;
    std::size_t firstOverflow = 0;
    // Cursor position where the row began.
    double top = 0;
    std::vector<const Band*> repeating; // the headers the row was printed under
    bool valid = false;
};

// Only these three band kinds may pull the last data row onto the next page.
bool keepsWithPreviousRow(BandKind kind)
{
    return kind == BandKind::Footer || kind == BandKind::GroupFooter || kind == BandKind::ReportSummary;
}

QString bandLabel(const Band& b) { return b.name.isEmpty() ? bandKindName(b.kind) : b.name; }

class Preparer {
public:
    Preparer(const Template& t, const ReportData& data, const PrepareOptions& options)
        : t_(t), data_(data), options_(options)
    {
    }

    PreparedReport run()
    {
        parseTexts();
        out_.title = t_.title;
        out_.page = t_.page;
        double footers = 0;
        for (const auto& b : t_.bands)
            if (b.kind == BandKind::PageFooter) footers += b.height;
        // Page footers are stacked from this line down. For example, a page height of 297 with a
        // bottom margin of 10 and footers of 8 and 12 gives 267.
        bottomLimit_ = t_.page.pageHeight() - t_.page.marginBottom - footers;
        // A page must exist before anything is placed, because append writes into pages.back().
        startPage();
        for (std::size_t i = 0; i < t_.bands.size(); ++i) {
            const Band& b = t_.bands[i];
            switch (b.kind) {
            case BandKind::ReportTitle:
            // The title and summary print where they stand in the template. Page bands are handled
            // by startPage and finishPage, and the bands tied to a data band are handled by
            // runRows.
            case BandKind::ReportSummary: place(b); break;
            case BandKind::MasterData: runMaster(i); break;
            default: break; // page bands and the bands a data band owns
            }
        }
        finishPage();
        numberPages();
        return std::move(out_);
    }

    // ---- what the scopes read
    const ReportData& data() const { return data_; }
    // Dataset names are keyed in upper case, so lookups ignore case. A dataset with no row set yet
    // reads row 0.
    int currentRow(const QString& dataset) const { return rows_.value(dataset.toUpper(), 0); }
    int lineNumber(const QString& dataset) const { return lines_.value(dataset.toUpper(), 0); }
    const QDateTime& now() const { return options_.now; }
    const std::vector<int>* aggregateRows(const QString& dataset) const
    {
        auto it = aggregates_.find(dataset.toUpper());
        return it == aggregates_.end() ? nullptr : &it->second;
    }
    // This is const so BandScope::sum can move the row while it holds a const Preparer.
    void setRow(const QString& dataset, int row) const { rows_.insert(dataset.toUpper(), row); }
    const ReportDataset& requireDataset(const QString& name) const
    {
        const ReportDataset* ds = data_.dataset(name);
        if (!ds) throw ReportError(QStringLiteral("Набір даних звіту не знайдено: %1").arg(name));
        return *ds;
    }

private:
    // Parses every text once before any page is built, so a bad expression throws first. render
    // finds a text's parsed form by the object's address.
    void parseTexts()
    {
        for (const auto& b : t_.bands)
            for (const auto& ob : b.objects)
                if (ob.kind == ObjectKind::Text) texts_.emplace(&ob, parseText(ob.text));
    }

    BandOutput render(const Band& b) const
    {
        BandOutput result;
        result.height = b.height;
        BandScope scope(*this, b);
        result.items.reserve(b.objects.size());
        for (const auto& ob : b.objects) {
            PreparedItem item;
            item.kind = ob.kind;
            item.rect = QRectF(ob.x, ob.y, ob.width, ob.height);
            item.font = ob.font;
            item.hAlign = ob.hAlign;
            item.vAlign = ob.vAlign;
            item.wordWrap = ob.wordWrap;
            item.frame = ob.frame;
            item.frameWidth = ob.frameWidth;
            item.picture = ob.picture;
            // A text's font size and height come from fitText. A text that still does not fit is
            // recorded with page 0, and append fills in the page.
            if (ob.kind == ObjectKind::Text) {
                item.source = ob.text;
                item.text = expandText(texts_.at(&ob), scope, ob.format);
                const TextFit fit = fitText(item.text, ob.font, ob.width, ob.height, ob.wordWrap, ob.stretch);
                item.font.size = fit.fontSize;
                item.rect.setHeight(fit.height);
                if (!fit.fits) result.overflows.push_back({bandLabel(b), ob.name, ob.text, item.text, 0});
            }
            result.height = std::max(result.height, item.rect.bottom());
            result.items.push_back(std::move(item));
        }
        // Done after the loop, because only then is the band's final height known. A frame marked
        // stretchToBand then reaches the bottom of a band that grew under a tall wrapped text.
        for (std::size_t i = 0; i < b.objects.size(); ++i)
            if (b.objects[i].stretchToBand) result.items[i].rect.setBottom(result.height);
        return result;
    }

    void append(BandOutput&& band, double top)
    {
        auto& items = out_.pages.back().items;
        for (auto& item : band.items) {
            // Band coordinates become page coordinates: shifted right by the left margin and down
            // to the cursor.
            item.rect.translate(t_.page.marginLeft, top);
            items.push_back(std::move(item));
        }
        for (auto& overflow : band.overflows) {
            // The page count so far is the number, counting from 1, of the page being filled.
            overflow.page = out_.pageCount();
            out_.overflows.push_back(std::move(overflow));
        }
    }

    void startPage() { startPage(repeating_); }

    // Page headers print on every page after the first, and on the first only when onFirstPage is
    // set. The repeating headers follow them. fresh_ records the cursor below all of these, so
    // place can tell whether the page holds anything else yet.
    void startPage(const std::vector<const Band*>& repeating)
    {
        out_.pages.emplace_back();
        cursor_ = t_.page.marginTop;
        for (const auto& b : t_.bands)
            if (b.kind == BandKind::PageHeader && (b.onFirstPage || out_.pages.size() > 1)) placeAt(b);
        for (const Band* b : repeating) placeAt(*b);
        fresh_ = cursor_;
    }

    // Starts a new page for a band that keeps with the last data row: the
    // row and everything placed after it move over, under the headers the
    // row was printed with. Answers false when there is nothing to move.
    bool breakBeforeLastRow()
    {
        const RowMark mark = lastRow_;
        // Nothing moves when there is no row, when the row is on an earlier page, or when the row
        // already sits first under the headers, because moving it would leave this page empty.
        if (!mark.valid || mark.page + 1 != out_.pages.size() || mark.top <= fresh_ + 1e-9) return false;
        auto& items = out_.pages.back().items;
        std::vector<PreparedItem> moved(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(mark.firstItem)),
                                        std::make_move_iterator(items.end()));
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(mark.firstItem), items.end());
        // The height taken by the row and everything after it; the cursor advances by this much
        // again on the new page.
        const double span = cursor_ - mark.top;
        // Closes the old page with its footers while the row's items are out of it.
        finishPage();
        // The row's own headers are used, not repeating_, since group headers may have been opened
        // or closed after the row.
        startPage(mark.repeating);
        // For example, a row at 200 mm with the new page's headers ending at 35 mm gives a shift
        // of −165.
        const double shift = cursor_ - mark.top;
        for (auto& item : moved) {
            item.rect.translate(0, shift);
            out_.pages.back().items.push_back(std::move(item));
        }
        // Overflows recorded from the row onward now belong to the new page.
        for (std::size_t i = mark.firstOverflow; i < out_.overflows.size(); ++i) out_.overflows[i].page = out_.pageCount();
        cursor_ += span;
        // The mark follows the row, so a later keeping band, such as a summary after a footer, can
        // carry it again.
        lastRow_.page = out_.pages.size() - 1;
        lastRow_.top = mark.top + shift;
        return true;
    }

    void finishPage()
    {
        // Footers are placed from bottomLimit_ downward in template order.
        double top = bottomLimit_;
        for (const auto& b : t_.bands)
            if (b.kind == BandKind::PageFooter) {
                BandOutput o = render(b);
                const double h = o.height;
                append(std::move(o), top);
                top += h;
            }
    }

    void placeAt(const Band& b)
    {
        BandOutput o = render(b);
        const double h = o.height;
        append(std::move(o), cursor_);
        cursor_ += h;
    }

    void place(const Band& b)
    {
        BandOutput o = render(b);
        // The 1e-9 absorbs rounding. A band on a page that holds only headers is placed even when
        // it is too tall or asks for a new page, so no page is left with nothing under its
        // headers.
        const bool pageUsed = cursor_ > fresh_ + 1e-9;
        if (pageUsed && (b.startNewPage || cursor_ + o.height > bottomLimit_ + 1e-9)) {
            // Only a keeping band that overflows pulls the last row along; a forced new page never
            // does.
            const bool carried = !b.startNewPage && keepsWithPreviousRow(b.kind) && breakBeforeLastRow();
            if (!carried) {
                finishPage();
                startPage();
            }
        }
        // The mark is taken before the band is appended, so firstItem points at this row's first
        // item.
        if (b.kind == BandKind::MasterData || b.kind == BandKind::DetailData)
            lastRow_ = {out_.pages.size() - 1, out_.pages.back().items.size(), out_.overflows.size(), cursor_, repeating_,
                        true};
        const double h = o.height;
        append(std::move(o), cursor_);
        cursor_ += h;
    }

    std::vector<const Band*> bandsOf(BandKind kind, const QString& dataset) const
    {
        std::vector<const Band*> found;
        for (const auto& b : t_.bands)
            if (b.kind == kind && b.dataset.compare(dataset, Qt::CaseInsensitive) == 0) found.push_back(&b);
        return found;
    }

    void setAggregate(const QString& dataset, std::vector<int> rows) { aggregates_[dataset.toUpper()] = std::move(rows); }

    static std::vector<int> range(int from, int to)
    {
        std::vector<int> rows;
        rows.reserve(static_cast<std::size_t>(std::max(0, to - from)));
        for (int r = from; r < to; ++r) rows.push_back(r);
        return rows;
    }

    // Rows of a band's dataset, all of them or those matching the master row.
    std::vector<int> rowsFor(const Band& b, const QString& masterDataset) const
    {
        const ReportDataset& ds = requireDataset(b.dataset);
        // A master band, or a detail band without both link fields, prints every row of its
        // dataset.
        if (b.kind != BandKind::DetailData || b.masterField.isEmpty() || b.detailField.isEmpty())
            return range(0, ds.rowCount());
        const ReportDataset& master = requireDataset(masterDataset);
        if (!master.hasField(b.masterField))
            throw ReportError(QStringLiteral("Поле звіту не знайдено: %1.%2").arg(masterDataset, b.masterField));
        if (!ds.hasField(b.detailField))
            throw ReportError(QStringLiteral("Поле звіту не знайдено: %1.%2").arg(b.dataset, b.detailField));
        // Detail rows match when their value equals the master's current value as QVariants.
        const QVariant key = master.value(currentRow(masterDataset), b.masterField);
        std::vector<int> rows;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, b.detailField) == key) rows.push_back(r);
        return rows;
    }

    // Prints one data band with its headers, groups, footers and details.
    void runRows(const Band& band, const std::vector<int>& rows, const std::vector<const Band*>& details)
    {
        const QString& name = band.dataset;
        const auto headers = bandsOf(BandKind::Header, name);
        const auto footers = bandsOf(BandKind::Footer, name);
        const auto groupHeaders = bandsOf(BandKind::GroupHeader, name);
        auto groupFooters = bandsOf(BandKind::GroupFooter, name);
        std::reverse(groupFooters.begin(), groupFooters.end()); // outermost first, as the headers

        // With no rows, the band's headers and footers print only if one of them asks for it.
        const bool printEmpty = std::any_of(headers.begin(), headers.end(), [](const Band* b) { return b->printIfEmpty; })
                                || std::any_of(footers.begin(), footers.end(), [](const Band* b) { return b->printIfEmpty; });
        if (rows.empty() && !printEmpty) return;

        // Headers see the whole row list for SUM and COUNT and read their fields from the first
        // row.
        setAggregate(name, rows);
        if (!rows.empty()) setRow(name, rows.front());
        // The size is saved so that the headers pushed below are removed at the end.
        const std::size_t repeatMark = repeating_.size();
        for (const Band* h : headers) {
            place(*h);
            if (h->repeatOnNewPage) repeating_.push_back(h);
        }

        const std::size_t groups = groupHeaders.size();
        std::vector<QString> groupValues(groups);
        std::vector<std::size_t> groupStart(groups, 0);
        std::vector<std::size_t> groupRepeat(groups, 0);
        std::vector<ExprPtr> groupExpr;
        // A missing group expression becomes the constant '', so that group opens at the first row
        // and never changes.
        for (const Band* g : groupHeaders) groupExpr.push_back(parseExpression(g->groupExpression.isEmpty() ? QStringLiteral("''") : g->groupExpression));

        // Closes groups from the innermost level out to the level from. Each group's footer sees
        // only that group's rows. With three group headers and two group footers, group 2 gets
        // footer 1 and group 1 gets footer 0. For group 0 the index wraps around, so it has no
        // footer.
        auto closeGroups = [&](std::size_t from, std::size_t endRow) {
            for (std::size_t g = groups; g-- > from;) {
                // Drops the repeating headers opened by this group and by any group inside it.
                repeating_.resize(groupRepeat[g]);
                const std::size_t footer = g + groupFooters.size() - groups; // the innermost groups own the footers
                if (footer < groupFooters.size() && g + groupFooters.size() >= groups) {
                    // groupStart and endRow are positions in rows, not row numbers, so the slice
                    // is exactly the group's rows.
                    std::vector<int> groupRows(rows.begin() + static_cast<std::ptrdiff_t>(groupStart[g]),
                                               rows.begin() + static_cast<std::ptrdiff_t>(endRow));
                    setAggregate(name, std::move(groupRows));
                    place(*groupFooters[footer]);
                }
            }
            setAggregate(name, rows);
        };
        auto openGroups = [&](std::size_t from, std::size_t startRow) {
            for (std::size_t g = from; g < groups; ++g) {
                groupStart[g] = startRow;
                // Remembers how many repeating headers existed before this group's header, for
                // closeGroups.
                groupRepeat[g] = repeating_.size();
                place(*groupHeaders[g]);
                if (groupHeaders[g]->repeatOnNewPage) repeating_.push_back(groupHeaders[g]);
            }
        };

        for (std::size_t i = 0; i < rows.size(); ++i) {
            setRow(name, rows[i]);
            // LINE counts from 1 within this run of the band.
            lines_.insert(name.toUpper(), static_cast<int>(i) + 1);
            if (groups > 0) {
                BandScope scope(*this, band);
                std::vector<QString> values(groups);
                // Group values are compared as unformatted text.
                for (std::size_t g = 0; g < groups; ++g) values[g] = valueText(evaluate(groupExpr[g], scope), {});
                std::size_t changed = groups;
                // The first row opens every group. Later rows reopen from the outermost level
                // whose value changed, and every level inside it reopens too.
                if (i == 0) changed = 0;
                else
                    for (std::size_t g = 0; g < groups; ++g)
                        if (values[g] != groupValues[g]) {
                            changed = g;
                            break;
                        }
                if (changed < groups) {
                    if (i > 0) {
                        // The closing group's footers read their fields from its last row, not
                        // from the row that starts the next group.
                        setRow(name, rows[i - 1]);
                        closeGroups(changed, i);
                        setRow(name, rows[i]);
                    }
                    openGroups(changed, i);
                }
                groupValues = std::move(values);
            }
            place(band);
            // Each detail band runs under every master row, filtered by that row. A detail band
            // gets no details of its own.
            for (const Band* d : details) runRows(*d, rowsFor(*d, name), {});
        }
        if (groups > 0 && !rows.empty()) closeGroups(0, rows.size());

        // Footers print outside the groups, with aggregates over all rows.
        repeating_.resize(repeatMark);
        setAggregate(name, rows);
        for (const Band* f : footers) place(*f);
    }

    void runMaster(std::size_t index)
    {
        const Band& master = t_.bands[index];
        if (master.dataset.isEmpty())
            throw ReportError(QStringLiteral("Смузі даних %1 не вказано набір даних").arg(master.name));
        std::vector<const Band*> details;
        // A master band's details are the detail bands after it, up to the next master band.
        for (std::size_t j = index + 1; j < t_.bands.size() && t_.bands[j].kind != BandKind::MasterData; ++j)
            if (t_.bands[j].kind == BandKind::DetailData) details.push_back(&t_.bands[j]);
        runRows(master, rowsFor(master, {}), details);
    }

    void numberPages()
    {
        // Runs after the last page is finished, when the total is known.
        const QString total = QString::number(out_.pageCount());
        for (int p = 0; p < out_.pageCount(); ++p) {
            const QString number = QString::number(p + 1);
            for (auto& item : out_.pages[static_cast<std::size_t>(p)].items)
                if (item.text.contains(QChar(1))) item.text.replace(pageMark, number).replace(pagesMark, total);
        }
    }

    const Template& t_;
    const ReportData& data_;
    const PrepareOptions& options_;
    std::unordered_map<const ReportObject*, ParsedText> texts_;
    PreparedReport out_;
    // cursor_ is the next free height on the page. fresh_ is the height just below the headers.
    // bottomLimit_ is where the page footers begin.
    double cursor_ = 0, fresh_ = 0, bottomLimit_ = 0;
    std::vector<const Band*> repeating_;
    RowMark lastRow_;
    mutable QHash<QString, int> rows_;
    QHash<QString, int> lines_;
    std::unordered_map<QString, std::vector<int>> aggregates_;
};

const ReportDataset& BandScope::datasetFor(const QString& dataset, QString& name) const
{
    // An empty dataset name means the band's own dataset. Without one, the band cannot read
    // fields.
    name = dataset.isEmpty() ? band_.dataset : dataset;
    if (name.isEmpty()) throw ReportError(QStringLiteral("Смуга %1 не має набору даних для полів").arg(band_.name));
    return preparer_.requireDataset(name);
}

QVariant BandScope::field(const QString& dataset, const QString& field) const
{
    QString name;
    const ReportDataset& ds = datasetFor(dataset, name);
    if (!ds.hasField(field)) throw ReportError(QStringLiteral("Поле звіту не знайдено: %1.%2").arg(name, field));
    return ds.value(preparer_.currentRow(name), field);
}

QString BandScope::fieldFormat(const QString& dataset, const QString& field) const
{
    QString name;
    return datasetFor(dataset, name).displayFormat(field);
}

QVariant BandScope::variable(const QString& name) const
{
    // PAGE and PAGES give marks that numberPages replaces.
    if (name == QLatin1String("PAGE")) return pageMark;
    if (name == QLatin1String("PAGES")) return pagesMark;
    if (name == QLatin1String("DATE")) return preparer_.now().date();
    if (name == QLatin1String("TIME")) return preparer_.now().time();
    // LINE is always that of the band's own dataset.
    if (name == QLatin1String("LINE")) return preparer_.lineNumber(band_.dataset);
    return {};
}

QVariant BandScope::sum(const ExprPtr& e) const
{
    QString name;
    datasetFor({}, name);
    const std::vector<int>* rows = preparer_.aggregateRows(name);
    // A dataset with no aggregate range yet sums to 0.
    if (!rows) return 0.0;
    // The current row is restored afterwards, so fields read after the SUM still see the row being
    // printed.
    const int saved = preparer_.currentRow(name);
    double total = 0;
    for (int r : *rows) {
        preparer_.setRow(name, r);
        total += toNumber(evaluate(e, *this));
    }
    preparer_.setRow(name, saved);
    return total;
}

int BandScope::count() const
{
    // Unlike sum, this reads the band's dataset directly, so a band without one counts 0.
    const std::vector<int>* rows = preparer_.aggregateRows(band_.dataset);
    return rows ? static_cast<int>(rows->size()) : 0;
}

} // namespace

PreparedReport prepareReport(const Template& report, const ReportData& data, const PrepareOptions& options)
{
    return Preparer(report, data, options).run();
}

} // namespace report
