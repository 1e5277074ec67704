#pragma once
// The window of a stage run: a header caption and comment, the stage labels
// (pending ones grey at a large font, the running one bold, finished ones in
// the regular weight and the window-text colour), the progress bar and the
// current-operation label under it.

#include "tools/common/StageRunner.h"

#include <QList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace tools {

class StageWindow : public QWidget, public StageView {
    Q_OBJECT
public:
    StageWindow(const QString& title, const QString& header, const QString& comment, QWidget* parent = nullptr);

    void showStages(const QStringList& labels) override;
    void stageStarted(int index) override;
    void stageFinished(int index) override;
    void setProgress(int percent) override;
    void setOperation(const QString& text) override;
    void setBusy(bool busy) override;

    // For tests and screenshots.
    QLabel* stageLabel(int index) const { return labels_.value(index); }
    int progress() const;
    QString operation() const;

    enum class StageLook { Pending, Running, Finished };
    StageLook lookOf(int index) const;

private:
    void setLook(int index, StageLook look);

    QVBoxLayout* stagesLayout_ = nullptr;
    QList<QLabel*> labels_;
    QList<StageLook> looks_;
    QProgressBar* progress_ = nullptr;
    QLabel* operation_ = nullptr;
    bool busy_ = false;
};

} // namespace tools
