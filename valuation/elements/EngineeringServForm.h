#pragma once
// The engineering equipment dialog: "Групи конструктивних елементів" above,
// the items of the current group offered for the letter's analog in
// "Вкажіть конструктивний елементї" below with their weight ("%"), and the
// buttons "OK" and "Відміна". "OK" is enabled exactly while the current
// group offers an item. The lists are Tfrm_data_sel_eng's and are open only
// while the dialog shows.

#include <QDialog>

#include <optional>

class QPushButton;
class QTableView;

namespace valuation {

class Tfrm_data_sel_eng;

class TfrmEngineeringServ : public QDialog {
    Q_OBJECT
public:
    TfrmEngineeringServ(Tfrm_data_sel_eng& data, int useTypeName, QWidget* parent = nullptr);

    // The letter's analog and volume.
    void prepare(std::optional<int> analogType, std::optional<int> analogCode, std::optional<double> volume);

    struct Item {
        std::optional<double> workPercentage; // WORK_PERCENAGE
        QString nameFull, nameShort, code;
        double constrCode = 0;
    };
    // After OK: the item taken.
    const Item& result() const { return result_; }

    QTableView* groupGrid() const { return groupGrid_; }
    QTableView* itemGrid() const { return itemGrid_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void groupChanged();
    void OkBtnClick();

    Tfrm_data_sel_eng& data_;
    int useTypeName_;
    std::optional<int> analogType_, analogCode_;
    std::optional<double> volume_;
    Item result_;
    int groupReaction_ = 0;
    QTableView* groupGrid_ = nullptr;
    QTableView* itemGrid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace valuation
