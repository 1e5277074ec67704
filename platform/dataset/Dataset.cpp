// Source, fields, opening and closing, reactions and screen notifications.

#include "platform/dataset/Dataset.h"

#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace dataset {
namespace {

// A function-local static, so every Dataset shares the single hook that setOpenObserver installs
// and open() calls; it is built on first use.
Dataset::OpenObserver& openObserver()
{
    static Dataset::OpenObserver observer;
    return observer;
}

// Empty pieces are dropped twice: SkipEmptyParts drops "" between ";;", and the trimmed check
// drops blank pieces, so "ID_OBJ; ;OBJ_SUB_CODE" gives two names.
QStringList splitNames(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

} // namespace

Order orderBy(const QString& semicolonSeparatedFields, bool caseInsensitive)
{
    Order order;
    // Each name becomes an ascending entry, and all of them share the one case flag.
    for (const QString& name : splitNames(semicolonSeparatedFields)) order.push_back({name, false, caseInsensitive});
    return order;
}

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

// The master and its details point at each other, so each side is unhooked here. Neither keeps a
// pointer to this dataset after it is gone.
Dataset::~Dataset()
{
    if (master_) {
        auto& siblings = master_->details_;
        // This is an erase-remove on QPointer equality. It drops every entry of this dataset from
        // the master's details list.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), QPointer<Dataset>(this)), siblings.end());
    }
    for (const auto& d : details_)
        if (d) d->master_ = nullptr;
}

// ---- Source -----------------------------------------------------------

void Dataset::setTransaction(fb::Transaction* transaction)
{
    // A prepared select built for the old transaction is dropped only while the dataset is closed.
    // An open dataset keeps its statement until close() resets it, and selectStatement() then
    // rebuilds it lazily.
    if (transaction_ == transaction) return;
    transaction_ = transaction;
    if (!isOpen()) select_.reset();
}

void Dataset::setCommand(const QString& sql)
{
    if (command_ == sql) return;
    command_ = sql;
    // This follows the same rule as setTransaction: an open dataset keeps its prepared statement
    // until close.
    if (!isOpen()) select_.reset();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Keys are stored trimmed, upper-cased and without a leading colon, so " :i_obj " is stored as
    // "I_OBJ".
    QString key = name.trimmed().toUpper();
    if (key.startsWith(QLatin1Char(':'))) key.remove(0, 1);
    params_.insert(key, value);
}

QVariant Dataset::param(const QString& name) const { return params_.value(name.trimmed().toUpper()); }

void Dataset::clearParams() { params_.clear(); }

Dataset::OpenObserver Dataset::setOpenObserver(OpenObserver observer)
{
    // The old hook is moved out before the new one is moved in, and it is returned so the caller
    // can put it back later.
    OpenObserver previous = std::move(openObserver());
    openObserver() = std::move(observer);
    return previous;
}

// ---- Fields -----------------------------------------------------------

Field* Dataset::findField(const QString& name) const
{
    // Names are mostly asked for as they are kept (upper case): no copy then.
    if (Field* f = fieldByName_.value(name, nullptr)) return f;
    // The slower path runs only for names not already in stored form, for example " id_obj " or
    // "Id_Obj".
    return fieldByName_.value(name.trimmed().toUpper(), nullptr);
}

Field& Dataset::field(const QString& name) const
{
    Field* f = findField(name);
    if (!f) throw DatasetError(messages::fieldNotFound(name));
    return *f;
}

// Every name goes through field(), so the first unknown name throws and no partial list is
// returned.
std::vector<Field*> Dataset::resolveFields(const QStringList& names) const
{
    std::vector<Field*> out;
    out.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& n : names) out.push_back(&field(n));
    return out;
}

Field& Dataset::newField(const QString& name, Field::Kind kind, FieldType type)
{
    if (name.trimmed().isEmpty()) throw DatasetError(QStringLiteral("A field needs a name"));
    if (findField(name)) throw DatasetError(QStringLiteral("Field '%1' already exists").arg(name));
    // fieldStore_ owns the Field and fieldList_ gives its position. renumberFields then sets its
    // index and its name entry, which findField needs in order to see it.
    fieldStore_.push_back(std::unique_ptr<Field>(new Field(this, name.trimmed(), kind, type)));
    fieldList_.push_back(fieldStore_.back().get());
    renumberFields();
    return *fieldStore_.back();
}

void Dataset::renumberFields()
{
    // Indexes and pointers may shift, so the resolved key fields and the view's resolved fields
    // are invalidated before the map is rebuilt from fieldList_.
    keyFieldsChanged();
    viewFieldsStale_ = true;
    fieldByName_.clear();
    for (std::size_t i = 0; i < fieldList_.size(); ++i) {
        fieldList_[i]->index_ = static_cast<int>(i);
        fieldByName_.insert(fieldList_[i]->name().toUpper(), fieldList_[i]);
    }
}

void Dataset::requireClosedForFields(const QString& name) const
{
    if (isOpen()) throw DatasetError(QStringLiteral("Field '%1' can be added only while dataset '%2' is closed").arg(name, this->name()));
}

Field& Dataset::declareField(const QString& name)
{
    // An existing field of any kind is returned as it is, even while the dataset is open. Only
    // creating a new field needs the dataset to be closed.
    if (Field* f = findField(name)) return *f;
    requireClosedForFields(name);
    Field& f = newField(name, Field::Kind::Data, FieldType::Unknown);
    // A declared field that the query does not deliver makes setupFields throw fieldNotFound
    // instead of silently dropping it.
    f.declared_ = true;
    return f;
}

Field& Dataset::addCalculatedField(const QString& name, FieldType type, Field::CalcFunction calc, int size)
{
    Field& f = newField(name, Field::Kind::Calculated, type);
    f.calc_ = std::move(calc);
    f.size_ = size;
    return f;
}

Field& Dataset::addLookupField(const QString& name, const QStringList& keyFields, Dataset* lookupDataset,
                               const QStringList& lookupKeys, const QString& resultField)
{
    if (!lookupDataset || keyFields.isEmpty() || keyFields.size() != lookupKeys.size())
        throw DatasetError(QStringLiteral("Lookup field '%1' needs a dataset and as many lookup keys as key fields").arg(name));
    // The result field's type is copied only if the lookup dataset already has that field;
    // otherwise the new field's type is Unknown.
    const Field* result = lookupDataset->findField(resultField);
    Field& f = newField(name, Field::Kind::Lookup, result ? result->type() : FieldType::Unknown);
    f.lookupKeyFields_ = keyFields;
    f.lookupDataset_ = lookupDataset;
    f.lookupResultKeys_ = lookupKeys;
    f.lookupResultField_ = resultField;
    // Cached calculated values may read lookups: drop them when the other side changes.
    connect(lookupDataset, &Dataset::contentChanged, this, &Dataset::invalidateCalculated, Qt::UniqueConnection);
    return f;
}

Field& Dataset::addInternalField(const QString& name, FieldType type, int size)
{
    // Internal fields take a row slot, so they can only be added while the dataset is closed; a
    // new slot changes the stride.
    requireClosedForFields(name);
    Field& f = newField(name, Field::Kind::Internal, type);
    f.size_ = size;
    return f;
}

QVariant Dataset::value(const QString& fieldName) const { return field(fieldName).value(); }

void Dataset::setValue(const QString& fieldName, const QVariant& value) { field(fieldName).setValue(value); }

// Fields follow the query's columns: existing fields keep their settings and
// reactions, new columns get new fields, and a field that a calculated or
// lookup field of the same name hides takes no column.
void Dataset::setupFields(const fb::Statement& statement)
{
    const auto& columns = statement.columns();
    // This flag changes only the size of non-blob string fields below, where the column length is
    // divided by four.
    const bool utf8 = transaction_ && transaction_->attachment().charset() == fb::Charset::Utf8;

    std::vector<Field*> dataFields;
    std::vector<int> columnSlots(columns.size(), -1);
    QHash<QString, int> seen;
    int slot = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const fb::ColumnInfo& col = columns[c];
        // The name is taken from the column alias, then from the source field, then from the
        // 1-based position, as in "COLUMN3".
        QString name = col.name.isEmpty() ? col.field : col.name;
        if (name.isEmpty()) name = QStringLiteral("COLUMN%1").arg(c + 1);
        // Duplicate names are counted without regard to case. A second "ID" becomes "ID_1" and a
        // third becomes "ID_2".
        const int n = seen.value(name.toUpper(), 0);
        seen.insert(name.toUpper(), n + 1);
        if (n > 0) name += QStringLiteral("_%1").arg(n);

        Field* f = findField(name);
        // The column keeps slot -1 in columnSlots and uses up no slot, so fetchRows skips reading
        // it.
        if (f && f->kind() != Field::Kind::Data) continue; // hidden by the owner's own field
        if (!f) {
            fieldStore_.push_back(std::unique_ptr<Field>(new Field(this, name, Field::Kind::Data, fieldTypeOf(col))));
            f = fieldStore_.back().get();
            // Required is taken from nullability only when the field is created. A field that
            // already exists keeps its own setting.
            f->required_ = !col.nullable;
        }
        f->type_ = fieldTypeOf(col);
        f->originColumn_ = col.field;
        f->originRelation_ = col.relation;
        f->comparable_ = col.type != fb::ColumnType::TextBlob && col.type != fb::ColumnType::BinaryBlob;
        if (f->type_ == FieldType::String && col.type != fb::ColumnType::TextBlob)
            f->size_ = static_cast<int>(utf8 ? col.length / 4 : col.length);
        // Data fields get dense slots in column order: the n-th delivered column that is not
        // hidden gets slot n-1.
        f->slot_ = slot;
        columnSlots[c] = slot++;
        dataFields.push_back(f);
    }

    // Data fields the query no longer delivers.
    for (const auto& owned : fieldStore_) {
        Field* f = owned.get();
        if (f->kind() != Field::Kind::Data) continue;
        if (std::find(dataFields.begin(), dataFields.end(), f) != dataFields.end()) continue;
        if (f->declared_) throw DatasetError(messages::fieldNotFound(f->name()));
        f->slot_ = -1;
    }
    fieldStore_.erase(std::remove_if(fieldStore_.begin(), fieldStore_.end(),
                                     [&](const std::unique_ptr<Field>& f) {
                                         return f->kind() == Field::Kind::Data && f->slot_ < 0;
                                     }),
                      fieldStore_.end());

    // The new order is: data fields in column order, then the remaining fields in creation order.
    // Internal fields take the slots after the columns, so three columns and one internal field
    // give a stride of 4, with the internal field at slot 3.
    fieldList_ = dataFields;
    for (const auto& owned : fieldStore_) {
        Field* f = owned.get();
        if (f->kind() == Field::Kind::Data) continue;
        if (f->kind() == Field::Kind::Internal) f->slot_ = slot++;
        fieldList_.push_back(f);
    }
    stride_ = slot;
    renumberFields();
    columnSlots_ = std::move(columnSlots);
}

// ---- Opening and closing ----------------------------------------------

std::unique_ptr<fb::Statement>& Dataset::selectStatement()
{
    // Both checks come before ensureActive, and the statement is created only once and then reused
    // on every open until it is reset.
    if (!transaction_) throw DatasetError(QStringLiteral("Dataset '%1' has no transaction").arg(name()));
    if (command_.trimmed().isEmpty()) throw DatasetError(QStringLiteral("Dataset '%1' has no command").arg(name()));
    transaction_->ensureActive();
    if (!select_) select_ = std::make_unique<fb::Statement>(*transaction_, command_);
    return select_;
}

void Dataset::bindSelectParameters(fb::Statement& statement)
{
    statement.clearParameters();
    // In Requery mode the parameters named like the detail fields take the master key by position,
    // matched without regard to case, and they override setParam values. For example, detail field
    // ID_OBJ with master key [42] sets :ID_OBJ to 42, and a key that is too short gives NULL.
    const bool fromMaster = master_ && masterMode_ == MasterMode::Requery;
    const QVariantList key = fromMaster ? masterKey() : QVariantList();
    for (const QString& name : statement.parameterNames()) {
        QVariant v = params_.value(name);
        if (fromMaster) {
            for (qsizetype i = 0; i < link_.detailFields.size(); ++i)
                if (link_.detailFields[i].compare(name, Qt::CaseInsensitive) == 0)
                    v = i < key.size() ? key[i] : QVariant();
        }
        statement.set(name, v);
    }
}

// Reads every row of the query. The rows are built aside and taken only when
// the whole fetch succeeded, so a failure leaves the cache as it was.
void Dataset::fetchRows()
{
    // The statement is opened before setupFields because the slots and the stride used below come
    // from its columns.
    auto& statement = selectStatement();
    bindSelectParameters(*statement);
    statement->open();
    setupFields(*statement);

    std::vector<QVariant> cells;
    std::vector<Stored> stored;
    const std::size_t stride = static_cast<std::size_t>(stride_);
    const int columnCount = static_cast<int>(columnSlots_.size());
    while (statement->fetch()) {
        const std::size_t base = cells.size();
        // Each row appends stride_ default cells. Hidden columns are not read, and the cells of
        // internal fields stay null.
        cells.resize(base + stride);
        for (int c = 0; c < columnCount; ++c) {
            const int s = columnSlots_[static_cast<std::size_t>(c)];
            if (s >= 0) statement->readValue(c, cells[base + static_cast<std::size_t>(s)]);
        }
        stored.push_back(Stored::Unchanged);
    }
    statement->close();
    cells_ = std::move(cells);
    // Row ids now refer to the new rows. The key index and the row version are therefore
    // invalidated, and the log and originals, which were keyed by the old ids, are cleared.
    dropKeyIndex();
    rowsChanged();
    stored_ = std::move(stored);
    log_.clear();
    originals_.clear();
}

void Dataset::clearRows()
{
    cells_.clear();
    // shrink_to_fit returns the memory of a large result instead of only emptying the vectors.
    cells_.shrink_to_fit();
    dropKeyIndex();
    rowsChanged();
    stored_.clear();
    stored_.shrink_to_fit();
    view_.clear();
    log_.clear();
    originals_.clear();
    buffer_.clear();
    editRow_ = -1;
    modified_ = false;
    cur_ = -1;
    bof_ = eof_ = true;
}

void Dataset::open()
{
    if (isOpen()) return;
    // A detail without a transaction of its own takes its master's transaction.
    if (master_ && !transaction_) transaction_ = master_->transaction_;
    // If fetchRows throws, state_ stays Inactive and none of the notifications, detail opens or
    // reactions below run. viewReset is still emitted by changeView.
    changeView([&] {
        fetchRows();
        state_ = State::Browse;
        if (master_) {
            link_.lastKey = masterKey();
            // The link counts as set only when the master delivers a non-empty key.
            link_.linked = !link_.lastKey.isEmpty();
        }
        rebuildView();
        // With an empty view the current row is -1 and eof is true; otherwise the dataset starts
        // at row 0 with bof true and eof false.
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
    });
    touchContent();
    notifyState();
    notifyCurrent();
    openDetails();
    emit opened();
    if (openObserver()) openObserver()(*this);
    fire(Event::AfterOpen);
    fire(Event::AfterScroll);
}

void Dataset::close()
{
    if (!isOpen()) return;
    // BeforeClose runs while the rows and the details are still present, so reactions can still
    // read them.
    fire(Event::BeforeClose);
    closeDetails();
    changeView([&] {
        clearRows();
        state_ = State::Inactive;
    });
    // The prepared statement is dropped so that the next open prepares it again with the current
    // command and transaction.
    select_.reset();
    touchContent();
    notifyState();
    notifyCurrent();
    emit closed();
    fire(Event::AfterClose);
}

void Dataset::refresh()
{
    requireOpen();
    // checkBrowseMode posts or cancels an edit first. Only then does the pending-change check
    // below apply to the log as it stands.
    checkBrowseMode();
    if (hasPendingChanges()) throw DatasetError(messages::pendingChanges(name()));
    QVariantList key;
    std::vector<Field*> keyFields;
    // The key is captured from the current row before the refetch, and only when key fields and a
    // current row exist.
    if (!keyFields_.isEmpty() && cur_ >= 0) {
        keyFields = resolveFields(keyFields_);
        for (Field* f : keyFields) key << cellValue(currentRowId(), *f);
    }
    const int at = cur_;
    detailsBeforeMasterMove();
    changeView([&] {
        fetchRows();
        rebuildView();
        int index = -1;
        if (!key.isEmpty()) {
            // This is a linear search for the first row of the view whose key fields all equal the
            // saved key under sameValue.
            for (std::size_t i = 0; i < view_.size() && index < 0; ++i) {
                bool all = true;
                for (std::size_t k = 0; k < keyFields.size() && all; ++k)
                    all = sameValue(cellValue(view_[i], *keyFields[k]), key[static_cast<qsizetype>(k)]);
                if (all) index = static_cast<int>(i);
            }
        }
        // When the key is not found, the old row number is clamped. For example, an old row 7 with
        // only 5 rows left gives 4, and no previous row (-1) gives 0.
        if (index < 0 && !view_.empty()) index = std::clamp(at, 0, recordCount() - 1);
        cur_ = view_.empty() ? -1 : index;
        bof_ = cur_ <= 0;
        eof_ = view_.empty();
    });
    touchContent();
    notifyCurrent();
    syncDetails();
    fire(Event::AfterRefresh);
}

// ---- Reactions --------------------------------------------------------

int Dataset::on(Event event, Reaction reaction)
{
    // Count only marks the size of the reaction arrays. PostError and FieldChange have their own
    // ways to register and are refused here.
    if (event == Event::PostError || event == Event::FieldChange || event == Event::Count)
        throw std::invalid_argument("Dataset::on: use onPostError or Field::onChange for this event");
    // One counter serves both on() and onPostError(), so an id is never reused and removeReaction
    // can search every list with it.
    const int id = nextReactionId_++;
    reactions_[static_cast<std::size_t>(event)].push_back({id, std::move(reaction)});
    return id;
}

int Dataset::onPostError(PostErrorReaction reaction)
{
    const int id = nextReactionId_++;
    postErrorReactions_.emplace_back(id, std::move(reaction));
    return id;
}

void Dataset::removeReaction(int id)
{
    for (auto& list : reactions_)
        list.erase(std::remove_if(list.begin(), list.end(), [id](const ReactionEntry& e) { return e.id == id; }), list.end());
    postErrorReactions_.erase(std::remove_if(postErrorReactions_.begin(), postErrorReactions_.end(),
                                             [id](const auto& e) { return e.first == id; }),
                              postErrorReactions_.end());
}

void Dataset::fire(Event event)
{
    if (isHeld(event)) return;
    // A copy: a reaction may add or remove reactions. Most events have one
    // reaction or none, which need no list.
    const auto& live = reactions_[static_cast<std::size_t>(event)];
    if (live.empty()) return;
    if (live.size() == 1) {
        // The single reaction is copied, so a reaction that removes itself does not destroy the
        // function while it is running.
        const Reaction only = live.front().reaction;
        only(*this);
        return;
    }
    // Reactions added during this firing wait for the next one, and reactions removed during it
    // still run this time.
    const auto list = live;
    for (const ReactionEntry& e : list) e.reaction(*this);
}

void Dataset::firePostError(const std::exception& error)
{
    if (isHeld(Event::PostError)) return;
    // The first reaction that answers Abort throws Abort, and the reactions after it do not run.
    const auto list = postErrorReactions_;
    for (const auto& e : list)
        if (e.second(*this, error) == PostErrorAction::Abort) throw Abort{};
}

ReactionsHold::ReactionsHold(Dataset& dataset) : dataset_(dataset) { ++dataset_.allHeld_; }

ReactionsHold::ReactionsHold(Dataset& dataset, std::initializer_list<Event> events) : dataset_(dataset)
{
    // One bit is used per Event value. An empty list leaves the mask at zero and holds every
    // event, like the other constructor, and the destructor uses the same zero test to undo it.
    for (Event e : events) events_ |= std::uint32_t(1) << static_cast<unsigned>(e);
    if (events_ == 0) {
        ++dataset_.allHeld_;
        return;
    }
    for (std::size_t e = 0; e < dataset_.held_.size(); ++e)
        if (events_ & (std::uint32_t(1) << e)) ++dataset_.held_[e];
}

ReactionsHold::~ReactionsHold()
{
    if (events_ == 0) {
        --dataset_.allHeld_;
        return;
    }
    for (std::size_t e = 0; e < dataset_.held_.size(); ++e)
        if (events_ & (std::uint32_t(1) << e)) --dataset_.held_[e];
}

FieldReactionsHold::FieldReactionsHold(Field& field) : field_(field) { ++field_.holdCount_; }
FieldReactionsHold::~FieldReactionsHold() { --field_.holdCount_; }

// ---- Screens ----------------------------------------------------------

void Dataset::disableControls() { ++controlsDisabled_; }

void Dataset::enableControls()
{
    if (controlsDisabled_ == 0) return;
    // An extra call made while the count is zero is ignored. Only the call that brings the count
    // to zero sends anything, and only if a notification was suppressed; it then sends a full
    // reset plus the state and current row instead of replaying each change.
    if (--controlsDisabled_ > 0 || !pendingNotify_) return;
    pendingNotify_ = false;
    emit viewAboutToReset();
    emit viewReset();
    emit stateChanged(state_);
    emit currentRowChanged(cur_);
}

ControlsDisabled::ControlsDisabled(Dataset& dataset) : dataset_(dataset) { dataset_.disableControls(); }
ControlsDisabled::~ControlsDisabled() { dataset_.enableControls(); }

DetailsHold::DetailsHold(Dataset& master) : master_(master) { ++master_.detailsHeld_; }

DetailsHold::~DetailsHold()
{
    // Only the last hold to end synchronizes the details, and only while the master is open.
    if (--master_.detailsHeld_ > 0 || !master_.isOpen()) return;
    try {
        master_.syncDetails();
    } catch (const std::exception&) {
        // A detail whose open edit could not be posted keeps showing its
        // row; it follows at the master's next move.
    }
}

void Dataset::changeView(const std::function<void()>& change)
{
    // While controls are disabled, the change runs without signals and the reset is owed to
    // enableControls.
    if (controlsDisabled_ > 0) {
        pendingNotify_ = true;
        change();
        return;
    }
    emit viewAboutToReset();
    struct Done {
        Dataset* d;
        // viewReset comes from a destructor, so it is emitted even if the change throws, and each
        // viewAboutToReset always gets its matching viewReset.
        ~Done() { emit d->viewReset(); }
    } done{this};
    change();
}

void Dataset::notifyRowChanged(int index)
{
    if (controlsDisabled_ > 0) {
        pendingNotify_ = true;
        return;
    }
    // A negative index, meaning no row, produces no signal.
    if (index >= 0) emit rowChanged(index);
}

void Dataset::notifyCurrent()
{
    if (controlsDisabled_ > 0) {
        pendingNotify_ = true;
        return;
    }
    emit currentRowChanged(cur_);
}

void Dataset::notifyState()
{
    if (controlsDisabled_ > 0) {
        pendingNotify_ = true;
        return;
    }
    emit stateChanged(state_);
}

void Dataset::touchContent()
{
    // Unlike the other notifications, this one is not suppressed by disableControls. Lookup fields
    // in other datasets connect contentChanged to invalidateCalculated.
    ++contentVersion_;
    rowsChanged();
    emit contentChanged();
}

// This only raises the epoch counter; nothing is freed here.
void Dataset::invalidateCalculated() { ++calcEpoch_; }

} // namespace dataset
