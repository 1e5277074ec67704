#pragma once
// Turns the mouse wheel over a grid or list into the arrow keys: one notch
// down moves the current row one down, one notch up one up, instead of
// scrolling. Installed once on the application; wheels over other widgets
// pass untouched.
//
//   qApp->installEventFilter(new widgets::WheelToArrowFilter(qApp));

#include <QObject>
#include <QPointer>

class QAbstractItemView;

namespace widgets {

class WheelToArrowFilter : public QObject {
    Q_OBJECT
public:
    explicit WheelToArrowFilter(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The item view a wheel over `widget` belongs to: the view itself, its
    // viewport, or anything inside them; nullptr when there is none.
    static QAbstractItemView* viewFor(QObject* widget);

private:
    QPointer<QAbstractItemView> m_view;
    int m_pendingDelta = 0;  // part of a notch not yet turned into a key
};

} // namespace widgets
