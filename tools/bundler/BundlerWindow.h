#pragma once
// The bundler's small window: header, comment and a progress bar. It stays
// on top, centred a little above the middle of the screen.

#include "tools/common/StageRunner.h"

#include <QWidget>

class QProgressBar;

namespace bundler {

class BundlerWindow : public QWidget, public tools::StageView {
    Q_OBJECT
public:
    explicit BundlerWindow(QWidget* parent = nullptr);

    void showStages(const QStringList&) override {}
    void stageStarted(int) override {}
    void stageFinished(int) override {}
    void setProgress(int percent) override;
    void setOperation(const QString&) override {}
    void setBusy(bool busy) override;

    void placeOnScreen();

private:
    QProgressBar* progress_;
    bool busy_ = false;
};

} // namespace bundler
