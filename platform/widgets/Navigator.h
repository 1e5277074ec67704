#pragma once
// A navigator bar: first, prior, next, last, insert, delete, edit, post,
// cancel and refresh buttons over a NavigableSource. Which buttons show and
// their hints are set per bar; which are enabled follows the source. The bar
// asks nothing before a delete: the data's own rules do that.

#include "platform/widgets/NavigableSource.h"

#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace widgets {

enum class NavButton : unsigned {
    First = 0x001,
    Prior = 0x002,
    Next = 0x004,
    Last = 0x008,
    Insert = 0x010,
    Delete = 0x020,
    Edit = 0x040,
    Post = 0x080,
    Cancel = 0x100,
    Refresh = 0x200,
};
Q_DECLARE_FLAGS(NavButtons, NavButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(NavButtons)

inline constexpr NavButtons kMoveButtons = NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last;
inline constexpr NavButtons kMoveAndRefreshButtons = kMoveButtons | NavButton::Refresh;
inline constexpr NavButtons kEditButtons = kMoveButtons | NavButton::Insert | NavButton::Delete | NavButton::Edit
    | NavButton::Post | NavButton::Cancel;
inline constexpr NavButtons kAllButtons = kEditButtons | NavButton::Refresh;

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    // The bar follows the source until another is set, nullptr is set, or the
    // source is destroyed. Without a source every button is disabled.
    void setSource(NavigableSource* source);
    NavigableSource* source() const { return m_source; }

    void setVisibleButtons(NavButtons buttons);
    NavButtons visibleButtons() const { return m_visible; }

    void setHint(NavButton button, const QString& hint);
    QString hint(NavButton button) const;
    static QString defaultHint(NavButton button);

    // Replaces what a button does (the source's own action otherwise), for a
    // form whose insert, say, opens a dialog first.
    void setAction(NavButton button, std::function<void()> action);

    QToolButton* button(NavButton button) const;
    static const QList<NavButton>& allButtons();

public slots:
    // Enables the buttons by the source's current state.
    void refreshButtons();
    // Does what pressing the button does.
    void trigger(NavButton button);

signals:
    // After a button's action has run.
    void triggered(widgets::NavButton button);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool enabledFor(NavButton button) const;
    void runSourceAction(NavButton button);

    QPointer<NavigableSource> m_source;
    QMetaObject::Connection m_sourceConnection;
    NavButtons m_visible = kAllButtons;
    QHash<NavButton, QToolButton*> m_buttons;
    QHash<NavButton, std::function<void()>> m_actions;
};

} // namespace widgets
