#pragma once
// What the two directory pickers share: a grid over a directory of the
// address data module with its navigator and two search boxes, the buttons
// "Так", "Відміна" and "Правка"/"Вибір", and the two modes. In selection mode
// the grid is read-only and the search boxes work; in edit mode the grid and
// the navigator edit the directory.

#include "platform/dataset/DatasetModel.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;

namespace dataset { class Dataset; }
namespace widgets { class Navigator; }

namespace addresses {

namespace ui { class BoundGrid; }

class DirectoryPicker : public QDialog {
    Q_OBJECT
public:
    ~DirectoryPicker() override;

    bool inEditMode() const { return editMode_; }
    dataset::Dataset* directory() const { return directory_; }
    QTableView* grid() const { return grid_; }

    // The buttons.
    void switchToEdit();  // "Правка"
    void chooseFromEdit(); // "Вибір"
    void acceptChoice();   // "Так"
    void reject() override; // "Відміна"
    void done(int result) override;

protected:
    explicit DirectoryPicker(QWidget* parent = nullptr);

    // Binds the grid to a directory with its columns (nullptr: none).
    void bindDirectory(dataset::Dataset* directory, const QList<dataset::DatasetModel::Column>& columns);
    void setEditAllowed(bool allowed);
    // Selection mode with both boxes cleared (the activation of both windows).
    void startSelection();
    // Takes the current row as the result; false when the row has no code.
    virtual bool takeCurrentRow() = 0;
    // Called after the grid was bound, for per-column editors.
    virtual void decorateGrid() {}

private:
    void setEditMode(bool on);
    bool postPendingEdit();
    void codeReleased();
    void nameReleased();
    bool eventFilter(QObject* watched, QEvent* event) override;

    dataset::Dataset* directory_ = nullptr;
    bool editMode_ = false;
    bool editAllowed_ = true;
    QTableView* grid_;
    widgets::Navigator* navigator_;
    std::unique_ptr<ui::BoundGrid> bound_;
    QList<dataset::DatasetModel::Column> columns_;
    QLineEdit* code_;
    QLineEdit* name_;
    QPushButton* yes_;
    QPushButton* cancel_;
    QPushButton* mode_;
};

} // namespace addresses
