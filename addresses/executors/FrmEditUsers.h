/*
 * Declares the dialog over the module's executors. It keeps the data module by reference, so the
 * module must outlive it. It exposes its grid and navigator so callers and tests can reach those
 * widgets directly.
 */
#pragma once
// The executors editor: codes, names, passwords (set, never shown) and rights.

#include <QDialog>

class QTableView;

namespace dataset { class DatasetModel; class CurrentRowSync; }
namespace widgets { class Navigator; }
namespace addresses { class Tdata_module_address_obj_form; }

namespace addresses {

class TfrmEditUsers : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditUsers(addresses::Tdata_module_address_obj_form& module, QWidget* parent = nullptr);

    QTableView* grid() const { return grid_; }
    widgets::Navigator* navigator() const { return navigator_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    addresses::Tdata_module_address_obj_form& module_;
    dataset::DatasetModel* model_;
    QTableView* grid_;
    widgets::Navigator* navigator_;
};

} // namespace addresses
