#pragma once
// The general picker: chooses an executor (kind 5), a checking person
// (kind 6) or a building name (kind 7) and, when the settings and the user's
// rights allow it, edits that directory on the spot.

#include "addresses/ui/DirectoryPicker.h"

#include <optional>

namespace addresses {

class Tdata_module_address_obj_form;

struct PickedEntry {
    int code = 0;
    QString name;
};

class Tfrm_select_usesr_address : public DirectoryPicker {
    Q_OBJECT
public:
    explicit Tfrm_select_usesr_address(Tdata_module_address_obj_form& module, QWidget* parent = nullptr);

    // Shows the picker on a kind; the chosen entry on OK (the previous
    // choice when "Так" met a row without a code).
    std::optional<PickedEntry> pick(int kind);

    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    const PickedEntry& result() const { return result_; }
    bool editAllowed() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool takeCurrentRow() override;

private:
    Tdata_module_address_obj_form& module_;
    int kind_ = 6;
    PickedEntry result_;
};

} // namespace addresses
