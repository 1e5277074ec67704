#pragma once
// The splash window: borderless, 800 x 450, an animated two-line title. It
// closes after ten seconds, or at once on a click or a key.

#include <QDialog>

class QTimer;
class QVariantAnimation;

namespace app {

class TStartForm : public QDialog {
    Q_OBJECT
public:
    explicit TStartForm(QWidget* parent = nullptr);
    static constexpr int kTimeoutMs = 10000;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QTimer* timer_;
    QVariantAnimation* animation_;
    double phase_ = 0;
};

} // namespace app
