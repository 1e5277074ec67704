#pragma once
// What a navigator bar needs of the rows it moves through. A dataset offers
// it through a small adapter; the navigator knows nothing else of it.
//
// The adapter emits stateChanged() whenever anything the navigator shows may
// have changed: the current row moved, rows came or went, editing began or
// ended, the data were opened or closed.

#include <QObject>

namespace widgets {

class NavigableSource : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    using QObject::QObject;

    virtual State state() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool isFirst() const = 0;  // on the first row (true when empty)
    virtual bool isLast() const = 0;   // on the last row (true when empty)
    virtual bool canModify() const = 0;
    virtual bool canRefresh() const { return true; }

    bool isEditing() const { return state() == State::Edit || state() == State::Insert; }

    virtual void first() = 0;
    virtual void prior() = 0;
    virtual void next() = 0;
    virtual void last() = 0;
    virtual void insert() = 0;
    virtual void remove() = 0;
    virtual void edit() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0;
    virtual void refresh() = 0;

signals:
    void stateChanged();
};

} // namespace widgets
