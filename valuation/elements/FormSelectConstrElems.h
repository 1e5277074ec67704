#pragma once
// The element selection dialog ("ЗНТ оцінювача", maximised): the groups of
// the dictionary class of an element group above, the elements of the
// current group below, each with its navigator and two search boxes (code
// and name), the element being replaced shown in its own box. "Так" takes
// the current element. The lists are Tdata_select_constr_form's and are
// open only while the dialog shows.

#include "valuation/data/DataObj.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace widgets { class Navigator; }

namespace valuation {

class Tdata_select_constr_form;

class TFormSelectConstrElems : public QDialog {
    Q_OBJECT
public:
    // useTypeName: 1 full names, 2 short names (the display setting).
    TFormSelectConstrElems(Tdata_select_constr_form& data, int useTypeName, QWidget* parent = nullptr);

    // The element being replaced (code and name texts, empty for none), the
    // element group whose dictionary class is listed, and the element to
    // stand on (0 for none). A group outside the thirteen keeps the class.
    void prepare(const QString& codeText, const QString& nameText, int group, double currentCode);
    int classCode() const { return classCode_; }
    void setUseTypeName(int useTypeName) { useTypeName_ = useTypeName; }

    // After OK: the element chosen (price = the dictionary's PRICE_MIN).
    const ChosenElement& result() const { return result_; }

    // A key released in a search box.
    void searchBoxChanged(QLineEdit* box);

    QTableView* groupGrid() const { return groupGrid_; }
    QTableView* elementGrid() const { return elementGrid_; }
    QLineEdit* groupCodeBox() const { return groupCode_; }
    QLineEdit* groupNameBox() const { return groupName_; }
    QLineEdit* elementCodeBox() const { return elementCode_; }
    QLineEdit* elementNameBox() const { return elementName_; }
    QPushButton* okButton() const { return ok_; }
    QGroupBox* replacedBox() const { return replaced_; }
    QLabel* elementNameLabel() const { return currentName_; }
    QGroupBox* groupBox() const { return groupBox_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void IBClientGetGroupConstrAfterScroll();
    void IBClientGetConstrAfterScroll();
    void OkBtnClick();
    QString nameField() const;
    void attachReactions();
    void detachReactions();

    Tdata_select_constr_form& data_;
    int useTypeName_ = 1;
    QString codeText_, nameText_;
    double currentCode_ = 0;
    int classCode_ = 192;
    ChosenElement result_;
    int groupReaction_ = 0;
    int elementReaction_ = 0;

    QGroupBox* groupBox_ = nullptr;
    QGroupBox* replaced_ = nullptr;
    QLabel* replacedName_ = nullptr;
    QTableView* groupGrid_ = nullptr;
    QTableView* elementGrid_ = nullptr;
    QLineEdit* groupCode_ = nullptr;
    QLineEdit* groupName_ = nullptr;
    QLineEdit* elementCode_ = nullptr;
    QLineEdit* elementName_ = nullptr;
    QLabel* currentName_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int priceColumn_ = -1;
};

} // namespace valuation
