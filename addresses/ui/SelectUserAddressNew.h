#pragma once
// The building-name picker: chooses the name of a letter (with its purpose,
// kind and the keyword of the analog search) and edits the building names.

#include "addresses/ui/DirectoryPicker.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

namespace addresses {

class Tdata_module_address_obj_form;

struct BuildingName {
    int code = 0;
    QString name;
    int formObj = 0;  // FORM_OBJ, the kind of building
    int typeObj = 0;  // TYPE_OBJ, the purpose
    QString analogObj; // ANALOG_OBJ, the keyword
};

class Tfrm_select_usesr_address_new : public DirectoryPicker {
    Q_OBJECT
public:
    explicit Tfrm_select_usesr_address_new(Tdata_module_address_obj_form& module, QWidget* parent = nullptr);

    // Shows the picker on the row with the input code (nothing or a code
    // below 1: the first row); the chosen name on OK.
    std::optional<BuildingName> pick(std::optional<int> inputCode);

    void setInputCode(std::optional<int> code) { inputCode_ = code; }
    const BuildingName& result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool takeCurrentRow() override;
    void decorateGrid() override;

private:
    Tdata_module_address_obj_form& module_;
    std::optional<int> inputCode_;
    BuildingName result_;
    QPointer<QStyledItemDelegate> purposes_, kinds_;
};

} // namespace addresses
