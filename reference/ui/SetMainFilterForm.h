#pragma once
// The window "Фільтрування" of the analog list: "Всі розділи", ten section
// boxes in the group "Вкажіть типи для фільтрації", "OK" and "Відміна". It
// lives for the whole run and keeps the choice between openings; the rules
// of the boxes are SectionFilter's, the window only mirrors them.

#include "reference/rules/SectionFilter.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace reference {

class Tdata_ndi_form;

class TForm_NDI_setMainFilter : public QDialog {
    Q_OBJECT
public:
    explicit TForm_NDI_setMainFilter(Tdata_ndi_form& ndi, QWidget* parent = nullptr);

    // The tool button's action: more than ten sections give the warning and
    // no window; otherwise the window runs modally and "OK" sets the choice
    // on the analog list. Answers whether the choice was set.
    bool Execute();

    const SectionFilter& state() const { return filter_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void AllSectionsClick(bool checked);
    void SectionClick(int index, bool checked);
    void OKBtnClick();
    void showState();

    Tdata_ndi_form& ndi_;
    SectionFilter filter_;
    QCheckBox* allBox_ = nullptr;
    std::array<QCheckBox*, kSectionBoxCount> boxes_{};
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool showing_ = false;
};

} // namespace reference
