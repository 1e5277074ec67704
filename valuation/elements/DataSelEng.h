#pragma once
// The data module of the engineering equipment dialog: the groups and the
// items of the dictionary class 207 ("Інженерне обладнання") and the
// engineering equipment each analog lists in its notes (NDI_VIEW_NOTES),
// read only on the program's shared transaction.
//
// An item is offered for the letter's analog when it belongs to the current
// group and either its weight follows the letter's volume (the nine
// volume-dependent codes) or the analog's notes list it. Its weight,
// WORK_PERCENAGE, is then the straight line at the letter's volume, or the
// weight the notes give.

#include "platform/dataset/Dataset.h"

#include <QObject>

#include <optional>

namespace db { class Tdata_znt_form; }

namespace valuation {

class Tfrm_data_sel_eng : public QObject {
    Q_OBJECT
public:
    explicit Tfrm_data_sel_eng(db::Tdata_znt_form& znt, QObject* parent = nullptr);

    dataset::Dataset cds_group_eng;  // GET_GROUP_CONSTR_ELEMS(207)
    dataset::Dataset cds_items_eng;  // GET_CONSTR_ELEMS(207), with WORK_PERCENAGE
    dataset::Dataset cds_check_view; // NDI_VIEW_NOTES

    // The letter whose equipment is chosen: its analog and its volume.
    void setLetter(std::optional<int> analogType, std::optional<int> analogCode, std::optional<double> volume);

    // Opens the notes, the groups and the items with the items' filter on.
    // A failure is shown and answers false; the lists stay as they could be
    // opened. close() switches the filter off, closes the lists and forgets
    // the letter.
    bool open();
    void close();

    // The current group changed: the items are filtered again for it.
    void refreshItems();

    bool InGraphic(double constrCode) const;
    double CalcGraphic(double constrCode) const;
    // The analog's note on the item; -1 when its notes do not list it.
    dataset::RowId noteRow(double constrCode) const;
    // Whether an item is offered under the current group.
    bool itemOffered(const dataset::RowView& item) const;

private:
    QVariant workPercentage(const dataset::RowView& item) const;

    std::optional<int> analogType_, analogCode_;
    std::optional<double> volume_;
};

} // namespace valuation
