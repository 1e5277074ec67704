#pragma once
// The address editor: the four address directories side by side, where the
// appraiser picks an object's region, district, settlement and street, types
// the house number and, when allowed, edits the directories themselves.

#include "addresses/data/AddressChoice.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace widgets { class CollapsibleGroupBox; class Navigator; }
namespace dataset { class Dataset; }

namespace addresses {

class Tdata_module_address_obj_form;

namespace ui { class BoundGrid; }

class TOwner_Address_form : public QDialog {
    Q_OBJECT
public:
    explicit TOwner_Address_form(Tdata_module_address_obj_form& module, QWidget* parent = nullptr);
    ~TOwner_Address_form() override;

    // Shows the editor on the input address; the chosen address on OK.
    // objectId is the object whose address is chosen (another object at the
    // same address is what the duplicate rule looks for).
    std::optional<AddressValues> choose(const AddressValues& input, double objectId);

    // The input of the next showing, and the result after OK.
    void setInput(const AddressValues& input, double objectId);
    const AddressValues& result() const { return result_; }
    bool directoriesEditable() const { return editable_; }

    // "Прийняти"
    void acceptAddress();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void bindGrids();
    void positionOnInput();
    void setDirectoriesReadOnly(bool readOnly);
    bool postDirectories();
    void cityCodeChanged(const QString& text);
    void cityNameChanged(const QString& text);
    void streetCodeChanged(const QString& text);
    void streetNameChanged(const QString& text);
    void streetHeaderClicked(int column);
    void showStreetOrder();
    void searchRemoved(dataset::Dataset* directory);
    void clearSearchBoxes();

    Tdata_module_address_obj_form& module_;
    AddressValues input_, result_;
    double objectId_ = -1;
    bool editable_ = false;
    bool readOnlyChanged_ = false;

    widgets::CollapsibleGroupBox* regionBox_;
    widgets::CollapsibleGroupBox* districtBox_;
    std::unique_ptr<ui::BoundGrid> regions_, districts_, cities_, streets_;
    QLineEdit* cityCode_;
    QLineEdit* cityName_;
    QLineEdit* streetCode_;
    QLineEdit* streetName_;
    QLineEdit* number_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace addresses
