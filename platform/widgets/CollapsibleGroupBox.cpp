/*
 * A group box whose check box folds and unfolds its content. Clicking the title or calling
 * setCollapsed both lead to setCollapsed. collapse saves the height and size limits, hides the
 * visible direct children and fixes the height to the title. expand restores the limits and shows
 * only the children it hid.
 */
#include "platform/widgets/CollapsibleGroupBox.h"

#include <QStyle>
#include <QStyleOptionGroupBox>

namespace widgets {

CollapsibleGroupBox::CollapsibleGroupBox(QWidget* parent)
    : CollapsibleGroupBox(QString(), parent)
{
}

CollapsibleGroupBox::CollapsibleGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
    setCheckable(true);
    setChecked(true);
    // Checked means unfolded, so toggled(on) maps to setCollapsed(!on).
    connect(this, &QGroupBox::toggled, this, [this](bool on) { setCollapsed(!on); });
}

void CollapsibleGroupBox::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    // Set before setChecked. A call setCollapsed(true) on a checked box runs setChecked(false),
    // which emits toggled(false) and calls setCollapsed(true) again. That second call returns at
    // the guard above instead of collapsing twice.
    m_collapsed = collapsed;
    if (collapsed)
        collapse();
    else
        expand();
    if (isChecked() == collapsed)
        setChecked(!collapsed);
    emit collapsedChanged(collapsed);
}

int CollapsibleGroupBox::collapsedHeight() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect box = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // bottom() is inclusive, hence +1. A title whose rects end at y=17 with a frame width of 1
    // gives 18+1=19.
    return box.united(label).bottom() + 1 + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
}

void CollapsibleGroupBox::collapse()
{
    // Saved before setFixedHeight overwrites both the minimum and the maximum.
    m_expandedHeight = height();
    m_savedMinimumHeight = minimumHeight();
    m_savedMaximumHeight = maximumHeight();
    m_hiddenByUs.clear();
    // Only children that were showing are hidden, and only they come back.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows are skipped, and already hidden children are not recorded, so expand does
        // not show them.
        if (!child->isWindow() && !child->isHidden()) {
            child->hide();
            m_hiddenByUs.append(child);
        }
    }
    setFixedHeight(collapsedHeight());
}

void CollapsibleGroupBox::expand()
{
    setMinimumHeight(m_savedMinimumHeight);
    setMaximumHeight(m_savedMaximumHeight);
    // The QPointer is null for a child deleted while folded, which is then skipped.
    for (const QPointer<QWidget>& child : std::as_const(m_hiddenByUs))
        if (child)
            child->show();
    m_hiddenByUs.clear();
    // Clamps into the restored limits: with a minimum of 50, a maximum of 200 and a saved height
    // of 30, the box gets 50.
    resize(width(), qBound(m_savedMinimumHeight, m_expandedHeight, m_savedMaximumHeight));
    updateGeometry();
}

} // namespace widgets
