/*
 * Runs the filter dialog as a mirror of a SectionFilter. Each click is passed to the filter, and
 * then showState copies the filter's state back into the check boxes and the OK button. Each
 * showing restarts from the data module's current sections through FormActivate. OK hands the
 * filter's accepted choice to the module.
 */
#include "reference/ui/SetMainFilterForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "reference/data/DataNdi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace reference {

// With CustomizeWindowHint only the hints named are shown: a title bar without close, minimize or
// maximize buttons.
TForm_NDI_setMainFilter::TForm_NDI_setMainFilter(Tdata_ndi_form& ndi, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ndi_(ndi)
{
    setObjectName(QStringLiteral("Form_NDI_setMainFilter"));
    setWindowTitle(db::kZntCaption);
    setModal(true);

    allBox_ = new QCheckBox(QStringLiteral("Всі розділи"), this);
    allBox_->setObjectName(QStringLiteral("CheckBox_All"));
    connect(allBox_, &QCheckBox::clicked, this, &TForm_NDI_setMainFilter::AllSectionsClick);

    auto* group = new QGroupBox(QStringLiteral("Вкажіть типи для фільтрації"), this);
    group->setObjectName(QStringLiteral("GroupBox_Types"));
    auto* groupLayout = new QVBoxLayout(group);
    // The boxes start without text; their captions, visibility and checks all come from the filter
    // in showState. Each box passes its own index i on to the filter.
    for (int i = 0; i < kSectionBoxCount; ++i) {
        auto* box = new QCheckBox(group);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { SectionClick(i, checked); });
        groupLayout->addWidget(box);
        boxes_[std::size_t(i)] = box;
    }

    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this, {.okText = QStringLiteral("OK")});
    okButton_ = buttons.ok;
    cancelButton_ = buttons.cancel;
    connect(okButton_, &QPushButton::clicked, this, &TForm_NDI_setMainFilter::OKBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(allBox_);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
}

bool TForm_NDI_setMainFilter::Execute()
{
    // The count is checked before the dialog runs, so with too many sections neither the window
    // nor FormActivate appears.
    if (SectionFilter::tooManySections(ndi_.Types_DataSet->recordCount())) {
        widgets::messages().warning(db::kZntCaption, kTooManySectionsText);
        return false;
    }
    return widgets::execDialog(*this) == QDialog::Accepted;
}

void TForm_NDI_setMainFilter::showEvent(QShowEvent* event)
{
    // The boxes are filled from the filter before the base class shows the window, so it never
    // appears with stale state.
    FormActivate();
    QDialog::showEvent(event);
}

void TForm_NDI_setMainFilter::FormActivate()
{
    filter_.activate(ndi_.sections());
    showState();
}

void TForm_NDI_setMainFilter::AllSectionsClick(bool checked)
{
    filter_.clickAll(checked);
    showState();
}

void TForm_NDI_setMainFilter::SectionClick(int index, bool checked)
{
    filter_.clickBox(index, checked);
    showState();
}

void TForm_NDI_setMainFilter::OKBtnClick()
{
    // OK's enabled state already follows okEnabled. This guard keeps a choice the filter rejects
    // from ever reaching the module.
    if (!filter_.okEnabled())
        return;
    ndi_.setSectionChoice(filter_.accept());
    accept();
}

void TForm_NDI_setMainFilter::showState()
{
    // The blockers keep these programmatic changes from emitting the boxes' signals while the
    // state is copied in.
    const QSignalBlocker blockAll(allBox_);
    allBox_->setChecked(filter_.allChecked());
    for (int i = 0; i < kSectionBoxCount; ++i) {
        const auto& state = filter_.boxes()[std::size_t(i)];
        QCheckBox* box = boxes_[std::size_t(i)];
        const QSignalBlocker block(box);
        box->setVisible(state.visible);
        box->setText(state.caption);
        box->setChecked(state.checked);
    }
    okButton_->setEnabled(filter_.okEnabled());
    // The dialog is resized as boxes are hidden or shown.
    adjustSize();
}

} // namespace reference
