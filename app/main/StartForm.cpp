/*
 * A borderless splash dialog that closes itself after kTimeoutMs or on any click or key, and while
 * shown repaints a gradient, faint house outlines and a gently moving two-line title. The
 * constructor wires a single-shot timer to accept and a looping animation whose value becomes
 * phase_. showEvent centres the window and starts both, paintEvent draws from phase_, and done
 * stops both before the dialog closes.
 */
#include "app/main/StartForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace app {

TStartForm::TStartForm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("StartForm"));
    setFixedSize(800, 450);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kTimeoutMs);
    // The timeout goes through accept, so the caller sees Accepted whether the user waited or
    // clicked.
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    // One loop sweeps phase_ through a full sine period in 4000 ms, and a loop count of -1 repeats
    // it until it is stopped; each new value triggers a repaint.
    animation_->setEndValue(2 * M_PI);
    animation_->setDuration(4000);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

void TStartForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the primary screen; with no screen the window stays where the window system put
    // it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Both start only on show, so the ten-second countdown begins when the splash is visible, not
    // at construction.
    timer_->start();
    animation_->start();
}

void TStartForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(18, 52, 96));
    background.setColorAt(1, QColor(46, 120, 160));
    p.fillRect(rect(), background);
    // A few faint house outlines as the background picture.
    p.setPen(QPen(QColor(255, 255, 255, 40), 3));
    for (int i = 0; i < 4; ++i) {
        // Worked example: i=0 gives x=60 and h=90, so the walls span y 310 to 400 and the roof
        // apex is at (125, 250); i=3 gives x=630 and h=120, with the right eave at x=770, inside
        // the 800-pixel width.
        const int x = 60 + i * 190, base = 400, w = 130, h = 90 + (i % 2) * 30;
        p.drawRect(x, base - h, w, h);
        p.drawLine(x - 10, base - h, x + w / 2, base - h - 60);
        p.drawLine(x + w / 2, base - h - 60, x + w + 10, base - h);
    }
    // The title floats gently up and down.
    const int lift = static_cast<int>(std::sin(phase_) * 12);
    p.setPen(Qt::white);
    QFont big = font();
    big.setBold(true);
    big.setPixelSize(96);
    p.setFont(big);
    // The first line moves by +lift and the second by -lift, so with sin in -1..1 they drift apart
    // and together by up to 12 pixels each.
    p.drawText(QRect(0, 60 + lift, width(), 120), Qt::AlignCenter, QStringLiteral("ЗНТ"));
    big.setPixelSize(72);
    p.setFont(big);
    p.drawText(QRect(0, 180 - lift, width(), 110), Qt::AlignCenter, QStringLiteral("Vavezeruv"));
    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.drawText(rect().adjusted(0, 0, -16, -12), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Версія 2.0.2.0; "));
}

void TStartForm::mousePressEvent(QMouseEvent*) { accept(); }
void TStartForm::keyPressEvent(QKeyEvent*) { accept(); }

// Every way out (timer, click, key) ends here; stopping both first keeps the timer from firing
// accept again and the animation from repainting a closed dialog.
void TStartForm::done(int result)
{
    timer_->stop();
    animation_->stop();
    QDialog::done(result);
}

} // namespace app
