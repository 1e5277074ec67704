#include "platform/widgets/WheelToArrowFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

namespace widgets {

namespace {

// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;

} // namespace

WheelToArrowFilter::WheelToArrowFilter(QObject* parent)
    : QObject(parent)
{
}

QAbstractItemView* WheelToArrowFilter::viewFor(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        // A header is a view of its own; the wheel over it is meant for the grid.
        if (auto* view = qobject_cast<QAbstractItemView*>(o); view && !qobject_cast<QHeaderView*>(o))
            return view;
        if (auto* widget = qobject_cast<QWidget*>(o); widget && widget->isWindow())
            return nullptr;
    }
    return nullptr;
}

// Fine-grained wheels and touch pads report parts of a notch: they are added
// up, so the row moves once per whole notch; an event without vertical
// movement (horizontal tilt, the start or end of a touch-pad scroll) moves
// nothing and goes on as it came.
bool WheelToArrowFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    QAbstractItemView* view = viewFor(watched);
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (!view || !view->isEnabled() || delta == 0)
        return false;

    if (view != m_view) {
        m_view = view;
        m_pendingDelta = 0;
    }
    m_pendingDelta += delta;
    const int notches = m_pendingDelta / kNotch;
    m_pendingDelta -= notches * kNotch;
    const Qt::Key key = notches > 0 ? Qt::Key_Up : Qt::Key_Down;
    for (int i = 0; i < std::abs(notches); ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    return true;
}

} // namespace widgets
