#pragma once
// "Редагування автономних шаблонів": the nine working templates, each opened
// in the designer, restored from its master copy, or all restored at once.

#include "reports/printed/ReportTemplates.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace reports {

class TfrmDesign_Report : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesign_Report(ReportTemplateFiles files, QWidget* parent = nullptr);

    // Opens the designer on the working template of an index; without one
    // set, the designer opens with no data.
    using Designer = std::function<void(int templateIndex)>;
    void setDesigner(Designer designer) { designer_ = std::move(designer); }
    void setFiles(ReportTemplateFiles files) { files_ = std::move(files); }

    bool CopyOriginalTemplate(int index);
    bool CopyAllTemplate();

    // The buttons' actions.
    void editSelected();
    void restoreSelected();
    void restoreAll();

    QListWidget* ListBox_report = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ReportTemplateFiles files_;
    Designer designer_;
};

} // namespace reports
