#include "platform/widgets/StatusProgressBar.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace widgets {

StatusProgressBar::StatusProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::HighlightedText, Qt::red);
    setPalette(red);
    hide();
}

StatusProgressBar::~StatusProgressBar()
{
    restoreCursor();
}

void StatusProgressBar::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void StatusProgressBar::showProgress(int maximum)
{
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    m_maximumSteps = maximum;
    setValue(0);
    show();
}

void StatusProgressBar::stepProgress(int steps)
{
    setValue(percentFor(steps, m_maximumSteps));
    // The steps run on the window's thread with no event loop in between:
    // without a paint now the bar would only ever be seen at its last value.
    if (isVisible())
        repaint();
}

void StatusProgressBar::hideProgress()
{
    setValue(100);
    m_maximumSteps = 0;
    hide();
    setValue(0);
    restoreCursor();
}

// A maximum of zero (nothing to count) shows any step as done rather than
// dividing by zero.
int StatusProgressBar::percentFor(int steps, int maximum)
{
    if (maximum <= 0)
        return steps > 0 ? 100 : 0;
    const long percent = std::lround(static_cast<double>(steps) * 100.0 / maximum);
    return static_cast<int>(std::clamp(percent, 0L, 100L));
}

QString StatusProgressBar::formatCaption(const QString& caption, int percent)
{
    QString result;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'%' && i + 1 < caption.size()) {
            if (caption[i + 1] == u'd') {
                result += QString::number(percent);
                ++i;
                continue;
            }
            if (caption[i + 1] == u'%') {
                result += u'%';
                ++i;
                continue;
            }
        }
        result += caption[i];
    }
    return result;
}

QString StatusProgressBar::text() const
{
    return formatCaption(m_caption, value());
}

void StatusProgressBar::restoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

} // namespace widgets
