#pragma once
// The owner editor: finds an owner among private persons or legal entities,
// adds and edits owners, and gives the chosen one to the edited object's
// current owner link.

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dataset { class Dataset; }
namespace widgets { class Navigator; }

namespace addresses {

class TData_Owners;

namespace ui { class BoundGrid; class PatternDelegate; }

class TOwner_form : public QDialog {
    Q_OBJECT
public:
    explicit TOwner_form(TData_Owners& owners, QWidget* parent = nullptr);
    ~TOwner_form() override;

    // Shows the editor on the kind (1 or 2) and the owner code to show first
    // (-1: none); true when an owner was given to the current link.
    bool run(int kind, int code);
    void setInput(int kind, int code);

    int shownKind() const { return kind_; }
    dataset::Dataset* shownOwners() const;
    QTableView* grid() const { return grid_; }

    // "Прийняти"
    void acceptOwner();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void bindKind(int kind);
    void kindChosen(int index);
    void codeChanged(const QString& text);
    void nameChanged(const QString& text);
    void iinChanged(const QString& text);
    void headerClicked(int column);
    void showOrder();
    void searchRemoved(dataset::Dataset* directory);

    TData_Owners& owners_;
    int inputKind_ = 1;
    int inputCode_ = -1;
    int kind_ = 1;
    QComboBox* kindList_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* iin_;
    QTableView* grid_;
    widgets::Navigator* navigator_;
    std::unique_ptr<ui::BoundGrid> bound_;
    ui::PatternDelegate* iinDigits_ = nullptr;
    ui::PatternDelegate* registerDigits_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace addresses
