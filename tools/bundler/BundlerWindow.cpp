/*
 * A fixed-size window that stays on top and shows the bundler's progress as a percentage. Of the
 * stage view calls, it acts only on progress and the busy state, and it shows no stage names or
 * operations.
 */
#include "tools/bundler/BundlerWindow.h"

#include "tools/bundler/Bundler.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace bundler {

BundlerWindow::BundlerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QString::fromUtf8(text::kWindowTitle));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QFrame(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setFrameShape(QFrame::StyledPanel);
    auto* headerLayout = new QVBoxLayout(header);
    auto* caption = new QLabel(QString::fromUtf8(text::kHeader), header);
    QFont bold = caption->font();
    bold.setBold(true);
    // The caption is 1.3 times the default size; e.g. 9 pt becomes 11.7 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    caption->setFont(bold);
    headerLayout->addWidget(caption);
    headerLayout->addWidget(new QLabel(QString::fromUtf8(text::kComment), header));
    layout->addWidget(header);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setFormat(QStringLiteral("%p%"));
    layout->addWidget(progress_);
    setFixedSize(460, 150);
}

void BundlerWindow::placeOnScreen()
{
    const QScreen* screen = QApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // Centres the whole frame on the screen's available area, then lifts it by 130 pixels; main
    // calls this after show().
    move(frame.topLeft() - QPoint(0, 130));
}

void BundlerWindow::setProgress(int percent)
{
    progress_->setValue(percent);
}

void BundlerWindow::setBusy(bool busy)
{
    // The guard keeps the override-cursor calls paired: repeated setBusy(true) pushes one cursor
    // only, so one setBusy(false) restores it.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace bundler
