#pragma once
// The progress bar of a status bar: hidden except while something loads,
// bold red text made from a printf-style caption ("...[%d%%]"), driven by a
// count of steps out of a maximum, never past 100 %. While shown, the mouse
// pointer is the wait cursor.

#include <QProgressBar>

namespace widgets {

class StatusProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit StatusProgressBar(QWidget* parent = nullptr);
    ~StatusProgressBar() override;

    // "%d" stands for the percentage and "%%" for a percent sign.
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

    // Wait cursor, remember the maximum, 0 %, show.
    void showProgress(int maximum);
    // round(steps × 100 / maximum) %, kept within 0 and 100.
    void stepProgress(int steps);
    // 100 %, forget the maximum, hide, back to 0 %, normal cursor.
    void hideProgress();

    int maximumSteps() const { return m_maximumSteps; }
    QString text() const override;

    static int percentFor(int steps, int maximum);
    static QString formatCaption(const QString& caption, int percent);

private:
    void restoreCursor();

    QString m_caption = QStringLiteral("%d%%");
    int m_maximumSteps = 0;
    bool m_cursorSet = false;
};

} // namespace widgets
