#pragma once
// The facing list ("Облицювання": a navigator and a read-only grid of code,
// names and price); "Так" takes the current facing. The list is the
// reference module's NDI_Facing_DSet: opened when the dialog shows and
// positioned on the row's facing, closed again when it hides (unless it was
// open before).

#include <QDialog>

class QPushButton;
class QTableView;

namespace dataset { class Dataset; }

namespace valuation {

class TfrmSelectFacing : public QDialog {
    Q_OBJECT
public:
    TfrmSelectFacing(dataset::Dataset& facings, int useTypeName, QWidget* parent = nullptr);

    // The row's facing code; -1 for none.
    void prepare(int facingCode);

    struct Facing {
        int code = 0;
        QString nameFull, nameShort;
        double price = 0;
    };
    // After OK: the facing taken.
    const Facing& result() const { return result_; }

    QTableView* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OkBtnClick();

    dataset::Dataset& facings_;
    int useTypeName_;
    int code_ = -1;
    bool openedHere_ = false;
    Facing result_;
    QTableView* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace valuation
