#pragma once
// The object search: by a number, by the calculation date or by the address.
// A number or a date moves the list to the first object found; the address
// narrows the list to the objects there until it is next reopened.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace db { class Tdata_znt_form; }

namespace objectbase { class ObjectList; }

namespace app {

class TfrmSearchObj : public QDialog {
    Q_OBJECT
public:
    TfrmSearchObj(db::Tdata_znt_form& znt, objectbase::ObjectList& list, QWidget* parent = nullptr);

    // "Пошук" on the tab that is shown.
    void search();

    QTabWidget* tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void clearFields();
    void fillRegionsAndDistricts();
    void fillSettlements();
    void searchByNumber();
    void searchByDate();
    void searchByAddress();
    void nothingFound();

    db::Tdata_znt_form& znt_;
    objectbase::ObjectList& list_;
    QTabWidget* tabs_;
    QLineEdit* objCode_;
    QLineEdit* inventCode_;
    QLineEdit* justCode_;
    QLineEdit* identifier_;
    QLineEdit* date_;
    QComboBox* region_;
    QComboBox* district_;
    QComboBox* city_;
    QLineEdit* street_;
    QCheckBox* noStreet_;
};

} // namespace app
