#pragma once
// The data module of the element selection dialog: the groups and the
// elements of one class of the element dictionary, read through the
// database procedures GET_GROUP_CONSTR_ELEMS and GET_CONSTR_ELEMS on the
// program's shared transaction, read only and in CONSTR_CODE order. The
// element list shows the elements of the current group; both lists can be
// narrowed by the start of a code or by a part of a name, without regard to
// case and without any character of the typed text being a wildcard.

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QString>


namespace db { class Tdata_znt_form; }

namespace valuation {

class Tdata_select_constr_form : public QObject {
    Q_OBJECT
public:
    explicit Tdata_select_constr_form(db::Tdata_znt_form& znt, QObject* parent = nullptr);
    ~Tdata_select_constr_form() override;

    dataset::Dataset IBClientGetGroupConstr; // the groups of the class
    dataset::Dataset IBClientGetConstr;      // the elements of the class

    // Opens both lists for a class of the dictionary; closes them.
    void open(int classCode);
    void close();
    bool isOpen() const;

    // The element list follows the current group: the elements from the
    // group's code to the code plus 10 to the power of its trailing zeros.
    void IBClientGetGroupConstrAfterScroll();

    // Positions the group list on the group of an element code (its code
    // rounded to thousands) and the element list on the element, or on its
    // first row. False when no group has that code (the group list then
    // stands on its first row).
    bool locateElement(double constrCode);

    // A search box's text for one list: by the start of the code or by a part
    // of the name (full or short by `shortNames`). An empty text removes the
    // list's filter. False when nothing matches: the filter is removed and
    // the list returns to the row it was on (the caller beeps).
    enum class Box { Code, Name };
    bool searchGroups(Box box, const QString& text, bool shortNames);
    bool searchElements(Box box, const QString& text, bool shortNames);

private:
    bool search(dataset::Dataset& list, Box box, const QString& text, bool shortNames);
};

} // namespace valuation
