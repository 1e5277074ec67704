/*
 * Adapts a Dataset to the navigator interface. The query methods turn the dataset's state and
 * position into what the bar shows. Each button method passes one dataset call through run(),
 * which uses runGuarded with this adapter's handler, else the program-wide one. Every dataset
 * signal that can change those answers is forwarded as stateChanged, so the bar asks again.
 */
#include "platform/dataset/ui/DatasetNavigatorSource.h"

namespace dataset::ui {

DatasetNavigatorSource::DatasetNavigatorSource(Dataset* dataset, QObject* parent)
    : widgets::NavigableSource(parent), dataset_(dataset)
{
    // Without a dataset nothing is connected, and every query answers as for an inactive, empty
    // source that cannot be modified.
    if (!dataset) return;
    const auto changed = [this] { emit stateChanged(); };
    connect(dataset, &Dataset::stateChanged, this, changed);
    connect(dataset, &Dataset::currentRowChanged, this, changed);
    connect(dataset, &Dataset::viewReset, this, changed);
    connect(dataset, &Dataset::rowInserted, this, changed);
    connect(dataset, &Dataset::rowRemoved, this, changed);
    // A destroyed dataset also makes the bar ask again; dataset_ is a QPointer, so once the
    // dataset is gone the queries answer Inactive.
    connect(dataset, &Dataset::destroyed, this, changed);
}

widgets::NavigableSource::State DatasetNavigatorSource::state() const
{
    if (!dataset_) return State::Inactive;
    switch (dataset_->state()) {
    case dataset::State::Inactive: return State::Inactive;
    case dataset::State::Browse: return State::Browse;
    case dataset::State::Edit: return State::Edit;
    case dataset::State::Insert: return State::Insert;
    }
    // Reached only when the dataset reports a state outside the four handled above.
    return State::Inactive;
}

bool DatasetNavigatorSource::isEmpty() const { return !dataset_ || dataset_->isEmpty(); }
bool DatasetNavigatorSource::isFirst() const { return !dataset_ || dataset_->recNo() <= 0; }
// With 3 records, recNo 2 is the last. With none, recordCount() - 1 is -1, so any recNo of -1 or
// more counts as last.
bool DatasetNavigatorSource::isLast() const { return !dataset_ || dataset_->recNo() >= dataset_->recordCount() - 1; }
bool DatasetNavigatorSource::canModify() const { return dataset_ && dataset_->canModify(); }
bool DatasetNavigatorSource::canRefresh() const { return dataset_ && dataset_->isOpen(); }

void DatasetNavigatorSource::run(const std::function<void(Dataset&)>& action)
{
    if (!dataset_) return;
    // An Abort ends quietly. Any other exception goes to errorHandler_, else to the program
    // handler, else it leaves run() to the navigator.
    runGuarded([&] { action(*dataset_); }, errorHandler_);
}

void DatasetNavigatorSource::first() { run([](Dataset& d) { d.first(); }); }
void DatasetNavigatorSource::prior() { run([](Dataset& d) { d.prior(); }); }
void DatasetNavigatorSource::next() { run([](Dataset& d) { d.next(); }); }
void DatasetNavigatorSource::last() { run([](Dataset& d) { d.last(); }); }
void DatasetNavigatorSource::insert() { run([](Dataset& d) { d.insert(); }); }
void DatasetNavigatorSource::remove() { run([](Dataset& d) { d.remove(); }); }
void DatasetNavigatorSource::edit() { run([](Dataset& d) { d.edit(); }); }
void DatasetNavigatorSource::post() { run([](Dataset& d) { d.post(); }); }
void DatasetNavigatorSource::cancel() { run([](Dataset& d) { d.cancel(); }); }
void DatasetNavigatorSource::refresh() { run([](Dataset& d) { d.refresh(); }); }

} // namespace dataset::ui
