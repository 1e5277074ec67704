/*
 * Builds the stage window and maps each StageView call onto its widgets: a list of looks, kept
 * index for index with the stage labels, records each label's state, and setLook restyles a label
 * whenever that state changes.
 */
#include "tools/common/StageWindow.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tools {

StageWindow::StageWindow(const QString& title, const QString& header, const QString& comment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);

    auto* headerFrame = new QFrame(this);
    headerFrame->setAutoFillBackground(true);
    headerFrame->setBackgroundRole(QPalette::Base);
    headerFrame->setFrameShape(QFrame::StyledPanel);
    auto* headerLayout = new QVBoxLayout(headerFrame);
    auto* caption = new QLabel(header, headerFrame);
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.4);
    caption->setFont(captionFont);
    headerLayout->addWidget(caption);
    headerLayout->addWidget(new QLabel(comment, headerFrame));
    layout->addWidget(headerFrame);

    stagesLayout_ = new QVBoxLayout;
    stagesLayout_->setContentsMargins(24, 16, 24, 16);
    stagesLayout_->setSpacing(10);
    layout->addLayout(stagesLayout_);
    // The stretch keeps the stage labels at the top and pushes the progress bar and operation
    // label to the bottom.
    layout->addStretch(1);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);
    operation_ = new QLabel(this);
    // The object name lets the label be found with findChild.
    operation_->setObjectName(QStringLiteral("operation"));
    layout->addWidget(operation_);
}

void StageWindow::showStages(const QStringList& labels)
{
    // Labels from an earlier call are deleted, so a second call replaces the list instead of
    // adding to it.
    qDeleteAll(labels_);
    labels_.clear();
    looks_.clear();
    for (const QString& text : labels) {
        auto* label = new QLabel(text, this);
        stagesLayout_->addWidget(label);
        labels_ << label;
        looks_ << StageLook::Pending;
        setLook(labels_.size() - 1, StageLook::Pending);
    }
}

void StageWindow::setLook(int index, StageLook look)
{
    QLabel* label = labels_.value(index);
    // An index outside the list is ignored, which also keeps looks_[index] in range.
    if (!label) return;
    looks_[index] = look;
    // The font is taken from the application, not the label, so repeated calls do not compound: a
    // 10 pt font becomes 15 pt every time.
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(look == StageLook::Running);
    label->setFont(font);
    QPalette palette = label->palette();
    const QPalette app = QApplication::palette();
    palette.setColor(QPalette::WindowText,
                     look == StageLook::Pending ? app.color(QPalette::Disabled, QPalette::WindowText)
                                                : app.color(QPalette::Active, QPalette::WindowText));
    label->setPalette(palette);
}

StageWindow::StageLook StageWindow::lookOf(int index) const
{
    return looks_.value(index, StageLook::Pending);
}

void StageWindow::stageStarted(int index) { setLook(index, StageLook::Running); }
void StageWindow::stageFinished(int index) { setLook(index, StageLook::Finished); }
void StageWindow::setProgress(int percent) { progress_->setValue(percent); }
void StageWindow::setOperation(const QString& text) { operation_->setText(text); }
int StageWindow::progress() const { return progress_->value(); }
QString StageWindow::operation() const { return operation_->text(); }

void StageWindow::setBusy(bool busy)
{
    // Qt's override cursors stack, so the guard keeps each set matched by exactly one restore.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace tools
