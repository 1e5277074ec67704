/*
 * Builds a row of tool buttons, one per NavButton, from a static table of object name, glyph and
 * default hint. Each click goes through trigger(), which checks enabledFor() against the attached
 * source and runs either the action given to setAction() or the matching source method. It then
 * recomputes every button's enabled state and emits triggered(). The enabled states are also
 * recomputed whenever the source emits stateChanged and when the bar's own enabled state changes.
 */
#include "platform/widgets/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace widgets {

namespace {

// The name becomes the button's object name, so a button can be found with findChild.
struct ButtonLook {
    NavButton button;
    const char* name;
    const char* glyph;
    const char* hint;
};

const ButtonLook kLooks[] = {
    {NavButton::First, "navFirst", "|◀", "Перша"},
    {NavButton::Prior, "navPrior", "◀", "Попередня"},
    {NavButton::Next, "navNext", "▶", "Наступна"},
    {NavButton::Last, "navLast", "▶|", "Остання"},
    {NavButton::Insert, "navInsert", "+", "Вставити"},
    {NavButton::Delete, "navDelete", "−", "Видалити"},
    {NavButton::Edit, "navEdit", "▲", "Редагувати"},
    {NavButton::Post, "navPost", "✔", "Прийняти"},
    {NavButton::Cancel, "navCancel", "✘", "Відмінити"},
    {NavButton::Refresh, "navRefresh", "↻", "Поновити інформацію з сереверу"},
};

// Linear search over the table; a value not in it yields the First entry.
const ButtonLook& lookOf(NavButton button)
{
    for (const ButtonLook& look : kLooks)
        if (look.button == button)
            return look;
    return kLooks[0];
}

} // namespace

// This order fixes the buttons' left-to-right order in the layout and the order the loops below
// walk them.
const QList<NavButton>& Navigator::allButtons()
{
    static const QList<NavButton> all = {NavButton::First,  NavButton::Prior,  NavButton::Next, NavButton::Last,
                                         NavButton::Insert, NavButton::Delete, NavButton::Edit, NavButton::Post,
                                         NavButton::Cancel, NavButton::Refresh};
    return all;
}

Navigator::Navigator(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (NavButton which : allButtons()) {
        const ButtonLook& look = lookOf(which);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(look.name));
        button->setText(QString::fromUtf8(look.glyph));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);  // the grid keeps the focus, as with a click on a tool bar
        layout->addWidget(button);
        // The button must be in m_buttons before setHint, which looks it up there.
        m_buttons.insert(which, button);
        setHint(which, defaultHint(which));
        // The lambda has this as its context, so the connection ends with the bar.
        connect(button, &QToolButton::clicked, this, [this, which] { trigger(which); });
    }
    layout->addStretch(1);
    // No source is set yet, so this disables every button.
    refreshButtons();
}

void Navigator::setSource(NavigableSource* source)
{
    // Drops the previous source's connection so its stateChanged no longer refreshes this bar.
    if (m_sourceConnection)
        disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection = connect(source, &NavigableSource::stateChanged, this, &Navigator::refreshButtons);
    refreshButtons();
}

void Navigator::setVisibleButtons(NavButtons buttons)
{
    m_visible = buttons;
    // Visibility is independent of the enabled state: a hidden button can still run through
    // trigger() if enabledFor allows it.
    for (NavButton which : allButtons())
        m_buttons.value(which)->setVisible(buttons.testFlag(which));
}

void Navigator::setHint(NavButton which, const QString& hint)
{
    // The constructor creates a button for every NavButton member, so the lookup finds one for
    // each of them.
    QToolButton* b = m_buttons.value(which);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
}

QString Navigator::hint(NavButton which) const
{
    // The hint is read back from the tooltip rather than stored separately.
    return m_buttons.value(which)->toolTip();
}

QString Navigator::defaultHint(NavButton which)
{
    return QString::fromUtf8(lookOf(which).hint);
}

void Navigator::setAction(NavButton which, std::function<void()> action)
{
    // Replaces any earlier action for the button; an empty function counts as none at trigger
    // time, so the source action runs.
    m_actions.insert(which, std::move(action));
}

QToolButton* Navigator::button(NavButton which) const
{
    return m_buttons.value(which);
}

// The rules of a database navigator: moving is possible away from the ends;
// changing needs data that may be changed; post and cancel only while
// editing; edit and delete need a row.
bool Navigator::enabledFor(NavButton which) const
{
    // With no source, or the QPointer cleared because the source was destroyed, or an inactive
    // source, even Refresh is disabled.
    if (!m_source || m_source->state() == NavigableSource::State::Inactive)
        return false;
    const NavigableSource& s = *m_source;
    const bool modifiable = s.canModify();
    switch (which) {
    case NavButton::First:
    // On empty data isFirst and isLast are both true, so all four move buttons are disabled.
    case NavButton::Prior: return !s.isFirst();
    case NavButton::Next:
    case NavButton::Last: return !s.isLast();
    case NavButton::Insert: return modifiable;
    case NavButton::Delete: return modifiable && !s.isEmpty();
    // Insert's rule has only canModify, so it stays enabled while editing; Edit does not.
    case NavButton::Edit: return modifiable && !s.isEmpty() && !s.isEditing();
    case NavButton::Post:
    case NavButton::Cancel: return modifiable && s.isEditing();
    case NavButton::Refresh: return s.canRefresh();
    }
    return false;
}

void Navigator::refreshButtons()
{
    for (NavButton which : allButtons())
        m_buttons.value(which)->setEnabled(enabledFor(which));
}

void Navigator::trigger(NavButton which)
{
    // Applies the same rules to a call from code as to a click.
    if (!enabledFor(which))
        return;
    // An action that fails (a post the data refuse) leaves by an exception;
    // the buttons still show the state it left behind.
    struct RefreshOnExit {
        Navigator* bar;
        // Runs on a normal exit and during unwinding alike.
        ~RefreshOnExit() { bar->refreshButtons(); }
    };
    {
        RefreshOnExit refreshOnExit{this};
        if (const auto custom = m_actions.value(which))
            custom();
        else
            runSourceAction(which);
    }
    // Outside the block, so it comes after the refresh and is skipped when the action throws.
    emit triggered(which);
}

void Navigator::runSourceAction(NavButton which)
{
    // Only reached from trigger(), after enabledFor has confirmed a source.
    NavigableSource& s = *m_source;
    switch (which) {
    case NavButton::First: s.first(); break;
    case NavButton::Prior: s.prior(); break;
    case NavButton::Next: s.next(); break;
    case NavButton::Last: s.last(); break;
    case NavButton::Insert: s.insert(); break;
    case NavButton::Delete: s.remove(); break;
    case NavButton::Edit: s.edit(); break;
    case NavButton::Post: s.post(); break;
    case NavButton::Cancel: s.cancel(); break;
    case NavButton::Refresh: s.refresh(); break;
    }
}

void Navigator::changeEvent(QEvent* event)
{
    // Recomputes the per-button states when the bar itself is enabled or disabled.
    if (event->type() == QEvent::EnabledChange)
        refreshButtons();
    QWidget::changeEvent(event);
}

} // namespace widgets
