/*
 * Forwards the reference base's opening, closing and table preparation to the data module. On
 * first request it builds the reference pane and its filter window, and wires the pane's filter
 * action to run that window.
 */
#include "reference/ui/NdiModule.h"

#include "reference/data/DataNdi.h"
#include "reference/ui/ReferencePane.h"
#include "reference/ui/SetMainFilterForm.h"

namespace reference {

bool NdiModule::OpenDataBaseNdi()
{
    return ndi_.OpenDataBaseNdi();
}

void NdiModule::CloseBaseNdi()
{
    ndi_.CloseBaseNdi();
}

void NdiModule::PrepareTables()
{
    ndi_.PrepareTables();
}

QWidget* NdiModule::createPane(QWidget* parent)
{
    // Later calls return the pane built first, so the pane and its filter form are each created
    // only once.
    if (pane_)
        return pane_;
    pane_ = new TReferencePane(ndi_, parent);
    filterForm_ = new TForm_NDI_setMainFilter(ndi_, pane_);
    pane_->setFilterAction([this] { filterForm_->Execute(); });
    return pane_;
}

void NdiModule::ChangeLengthName(int useTypeName)
{
    if (pane_)
        pane_->ChangeLengthName(useTypeName);
}

} // namespace reference
