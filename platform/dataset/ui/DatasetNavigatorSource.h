#pragma once
// The dataset as a navigator's source: the bar's buttons move, insert,
// delete, edit, post, cancel and refresh the dataset, and the bar follows
// the dataset's state. A failed action goes to the error handler when one is
// set (this adapter's, else the program's); otherwise it leaves by its
// exception, as the navigator expects. Abort is silent.

#include "platform/dataset/Dataset.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/widgets/NavigableSource.h"

#include <QPointer>

namespace dataset::ui {

class DatasetNavigatorSource : public widgets::NavigableSource {
    Q_OBJECT
public:
    explicit DatasetNavigatorSource(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

    State state() const override;
    bool isEmpty() const override;
    bool isFirst() const override;
    bool isLast() const override;
    bool canModify() const override;
    bool canRefresh() const override;

    void first() override;
    void prior() override;
    void next() override;
    void last() override;
    void insert() override;
    void remove() override;
    void edit() override;
    void post() override;
    void cancel() override;
    void refresh() override;

private:
    void run(const std::function<void(Dataset&)>& action);

    QPointer<Dataset> dataset_;
    ErrorHandler errorHandler_;
};

} // namespace dataset::ui
