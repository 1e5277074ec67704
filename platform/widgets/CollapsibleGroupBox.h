#pragma once
// A group box whose checkable title folds its content away and unfolds it
// again at the height it had.

#include <QGroupBox>
#include <QList>
#include <QPointer>

namespace widgets {

class CollapsibleGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CollapsibleGroupBox(QWidget* parent = nullptr);
    explicit CollapsibleGroupBox(const QString& title, QWidget* parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // The height the box had when it was last folded.
    int expandedHeight() const { return m_expandedHeight; }
    // The height of the title alone.
    int collapsedHeight() const;

signals:
    void collapsedChanged(bool collapsed);

private:
    void collapse();
    void expand();

    bool m_collapsed = false;
    int m_expandedHeight = 0;
    int m_savedMinimumHeight = 0;
    int m_savedMaximumHeight = QWIDGETSIZE_MAX;
    QList<QPointer<QWidget>> m_hiddenByUs;
};

} // namespace widgets
