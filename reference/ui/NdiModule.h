#pragma once
// The reference base as the main window sees it (modules::ReferenceModule): the
// data module's opening and closing, and the reference pane with its filter
// window, both created once.

#include "db/modules/Modules.h"

namespace reference {

class Tdata_ndi_form;
class TForm_NDI_setMainFilter;
class TReferencePane;

class NdiModule : public modules::ReferenceModule {
public:
    explicit NdiModule(Tdata_ndi_form& ndi) : ndi_(ndi) {}

    bool OpenDataBaseNdi() override;
    void CloseBaseNdi() override;
    void PrepareTables() override;
    // The pane glPageControl_NDI and the window TForm_NDI_setMainFilter;
    // a second call answers the same pane.
    QWidget* createPane(QWidget* parent) override;

    // The name setting ("USE_TYPE_NAME") for every grid of the pane.
    void ChangeLengthName(int useTypeName);

    Tdata_ndi_form& data() const { return ndi_; }
    TReferencePane* pane() const { return pane_; }
    TForm_NDI_setMainFilter* filterForm() const { return filterForm_; }

private:
    Tdata_ndi_form& ndi_;
    TReferencePane* pane_ = nullptr;
    TForm_NDI_setMainFilter* filterForm_ = nullptr;
};

} // namespace reference
