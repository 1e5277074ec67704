// Values the letter fields refuse when typed: a measured value below zero
// (volume, perimeter, areas), and any value of a measured field, the price or
// the number of units with which a figure of the letter would have no finite
// value. The rules keep the previous figure where they cannot compute one, so
// an accepted value of 1e308 would leave stale or empty figures behind a
// valuation that looks complete; it is refused with a stop message instead
// and the field keeps its value.
//
// The element rows refuse the same way a coefficient, a facing price or a
// weight with which a figure of the row or of the letter would have no
// finite value, and the letter a basement height with which the
// foundation's coefficient would have none.

#include "valuation/data/DataObj.h"

#include "db/connection/DataZnt.h"
#include "platform/widgets/MessageService.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/finite_figures.h"
#include "valuation/rules/geometry.h"
#include "valuation/rules/letter_calculation.h"

namespace valuation {
namespace {

using dataset::Dataset;
using dataset::Field;

[[noreturn]] void refuse(const QString& text)
{
    widgets::messages().stop(db::kZntCaption, text);
    throw dataset::Abort{};
}

// The label under which the figure's column is shown.
QString figureLabel(const dataset::Dataset& letters, const dataset::Dataset& elements, const std::string& column)
{
    const QString name = QString::fromStdString(column);
    for (const dataset::Dataset* ds : {&letters, &elements}) {
        if (const Field* field = ds->findField(name)) return field->label();
    }
    return name;
}

} // namespace

QString negativeMeasuredValueText(const QString& label)
{
    return QStringLiteral("Значення поля '%1' не може бути від'ємним.").arg(label);
}

QString uncomputableFigureText(const QString& label, const QString& figure)
{
    return QStringLiteral("Для поля '%1' введене завелике значення: '%2' не обчислюється.").arg(label, figure);
}

void Tdata_obj_form::attachTypedValueChecks()
{
    struct Checked {
        const char* column;
        std::optional<double> LetterRecord::*member;
        bool measured;
    };
    std::vector<Checked> checked;
    for (const MeasuredColumn& m : kMeasuredColumns) checked.push_back({m.column, m.member, true});
    checked.push_back({"PRICE", &LetterRecord::PRICE, false});
    checked.push_back({"FLOORS_FACT", &LetterRecord::FLOORS_FACT, false});

    for (const Checked& c : checked) {
        Obj_Main_DSet.field(QString::fromLatin1(c.column)).onValidate([this, c](const Field& f, const QVariant& proposed) {
            const std::optional<double> value = convertedDouble(proposed);
            if (c.measured && value && *value < 0.0) refuse(negativeMeasuredValueText(f.label()));
            if (!letterColumns_.isResolved() || !Obj_Base_DSet.isOpen() || Obj_Main_DSet.isEmpty()) return;
            LetterRecord letter = letterColumns_.read(Obj_Main_DSet.currentRow());
            letter.*c.member = value;
            if (c.measured) UpdateGeometry(letter);
            const std::optional<UncomputableFigure> figure =
                FindUncomputableFigure(letter, elementsOfCurrentLetter(), objectColumns_.read(Obj_Base_DSet.currentRow()),
                                       devaluationKoeff(letter.DEVAL_CODE));
            if (!figure) return;
            // A structure's FLOORS_FACT is its number of units, and is shown so.
            const QString label = c.member == &LetterRecord::FLOORS_FACT && IsStructure(letter)
                                      ? QStringLiteral("Кількість одиниць")
                                      : f.label();
            refuse(uncomputableFigureText(label, figureLabel(Obj_Main_DSet, Obj_Wall_DSet, figure->column)));
        });
    }
    for (int g = 0; g < kElementGroups; ++g) attachElementValueChecks(g);

    // The basement height scales the foundation's coefficient, which its
    // rule would otherwise keep from before.
    Obj_Main_DSet.field(QStringLiteral("BASEMENT_HEIGHT")).onValidate([this](const Field& f, const QVariant& proposed) {
        if (f.changeReactionsHeld() || !letterColumns_.isResolved() || Obj_Main_DSet.isEmpty()) return;
        LetterRecord letter = letterColumns_.read(Obj_Main_DSet.currentRow());
        letter.BASEMENT_HEIGHT = convertedDouble(proposed);
        const auto figure = figureWithElementRow(kGroupFoundation, letter, [&letter](ElementRow& row) {
            return TypeElementValue(row, kGroupFoundation, ElementValue::USER_KOEFF, row.USER_KOEFF, letter.BASEMENT_HEIGHT);
        });
        if (figure) refuse(uncomputableFigureText(f.label(), figureLabel(Obj_Main_DSet, Obj_Found_DSet, figure->column)));
    });
}

void Tdata_obj_form::attachElementValueChecks(int group)
{
    static constexpr std::pair<const char*, ElementValue> kChecked[] = {
        {"KOEFF", ElementValue::KOEFF},
        {"USER_KOEFF", ElementValue::USER_KOEFF},
        {"FACING_PRICE", ElementValue::FACING_PRICE},
        {"PERCENTAGE_OLD", ElementValue::PERCENTAGE_OLD},
        {"PERCENTAGE_NEW", ElementValue::PERCENTAGE_NEW},
        {"PERCENTAGE_ADD", ElementValue::PERCENTAGE_ADD},
        {"WEAR_PERCENTAGE_RES", ElementValue::WEAR_PERCENTAGE_RES},
    };
    Dataset& ds = *groups[static_cast<std::size_t>(group)];
    for (const auto& [column, value] : kChecked) {
        ds.field(QString::fromLatin1(column)).onValidate([this, group, which = value](const Field& f, const QVariant& proposed) {
            // A write the row's rules make while they hold the reactions off
            // is a figure they have computed; what is typed sets the rules off.
            if (f.changeReactionsHeld() || !letterColumns_.isResolved() || Obj_Main_DSet.isEmpty()) return;
            const std::optional<double> height = letterBasementHeight();
            const auto figure = figureWithElementRow(group, letterColumns_.read(Obj_Main_DSet.currentRow()),
                                                     [&](ElementRow& row) {
                                                         return TypeElementValue(row, group, which, convertedDouble(proposed), height);
                                                     });
            if (figure) refuse(uncomputableFigureText(f.label(), figureLabel(Obj_Main_DSet, f.dataset(), figure->column)));
        });
    }
}

bool Tdata_obj_form::acceptComputedElementRow(int group, const ElementRow& computed, const QString& label)
{
    if (!IsElementGroup(group) || !letterColumns_.isResolved() || Obj_Main_DSet.isEmpty()) return true;
    const auto figure = figureWithElementRow(group, letterColumns_.read(Obj_Main_DSet.currentRow()),
                                             [&computed](ElementRow& row) -> std::optional<UncomputableFigure> {
                                                 row = computed;
                                                 return std::nullopt;
                                             });
    if (!figure) return true;
    widgets::messages().stop(db::kZntCaption, uncomputableFigureText(label, figureLabel(Obj_Main_DSet, *groups[static_cast<std::size_t>(group)], figure->column)));
    return false;
}

std::optional<UncomputableFigure> Tdata_obj_form::figureWithElementRow(
    int group, const LetterRecord& letter, const std::function<std::optional<UncomputableFigure>(ElementRow&)>& change) const
{
    const auto g = static_cast<std::size_t>(group);
    const Dataset& rows = *groups[g];
    if (!elementColumns_[g].isResolved() || !Obj_Base_DSet.isOpen() || !rows.isOpen() || rows.recNo() < 0) return std::nullopt;
    LetterElements elements = elementsOfCurrentLetter();
    if (auto figure = change(elements[g].at(static_cast<std::size_t>(rows.recNo())))) return figure;
    return FindUncomputableFigure(letter, elements, objectColumns_.read(Obj_Base_DSet.currentRow()),
                                  devaluationKoeff(letter.DEVAL_CODE));
}

} // namespace valuation
