#pragma once
// The cached dataset every data module owns: the rows of a select or a
// selectable procedure held in memory, a current row with browse, edit and
// insert states, reactions to its events, master-detail links, a local order,
// filter and range, calculated and lookup fields, and a log of the changes
// posted to the cache, which applyUpdates() sends to the database in the
// order they were made.
//
// Rows are stored compactly (one QVariant per stored field, all rows in one
// vector); order, filter, range and master link select and arrange row ids in
// a view vector, so reordering never copies rows.

#include "platform/dataset/DatasetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Reactions.h"
#include "platform/dataset/RowView.h"
#include "platform/dataset/Values.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fb {
class Transaction;
class Statement;
}

namespace dataset {

class StatementCache;

enum class State { Inactive, Browse, Edit, Insert };

// LocalRange: the detail holds all its rows and shows those matching the
// master's current row; it follows the master without asking the server.
// Requery: the detail is reopened on every master move, with the parameters
// named like its detail fields set from the master's fields.
enum class MasterMode { LocalRange, Requery };

enum class RowStatus { Unchanged, Modified, Inserted, Deleted };

struct OrderField {
    QString field{};
    bool descending = false;
    bool caseInsensitive = false;
};
using Order = std::vector<OrderField>;
// "ID_OBJ;OBJ_SUB_CODE" → ascending order on both fields.
Order orderBy(const QString& semicolonSeparatedFields, bool caseInsensitive = false);

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text fields: the row's value begins with the given text
};

using RowPredicate = std::function<bool(const RowView&)>;
using Reaction = std::function<void(class Dataset&)>;
using PostErrorReaction = std::function<PostErrorAction(class Dataset&, const std::exception&)>;

enum class UpdateKind { Insert, Modify, Delete };

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }

    // ---- Source
    void setTransaction(fb::Transaction* transaction);
    fb::Transaction* transaction() const { return transaction_; }
    void setCommand(const QString& sql);
    const QString& command() const { return command_; }
    // Parameters by name (":I_OBJ" is "I_OBJ"); unset parameters are NULL.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();

    // ---- Opening
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    // Reads the rows again and keeps the current row (by key fields, else by
    // row number). Refused while changes are pending.
    void refresh();
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // A hook called after every open of any dataset (the connection counts
    // them for its progress bar). Answers the hook set before.
    using OpenObserver = std::function<void(Dataset&)>;
    static OpenObserver setOpenObserver(OpenObserver observer);

    // ---- Fields
    const std::vector<Field*>& fields() const { return fieldList_; }
    Field* findField(const QString& name) const;
    Field& field(const QString& name) const; // throws DatasetError when absent
    Field& operator[](const QString& name) const { return field(name); }
    // A data field to be set up before the first open (labels, formats,
    // reactions); the query must deliver it.
    Field& declareField(const QString& name);
    Field& addCalculatedField(const QString& name, FieldType type, Field::CalcFunction calc, int size = 0);
    // The value of resultField in the lookup dataset's row whose lookupKeys
    // equal this row's keyFields.
    Field& addLookupField(const QString& name, const QStringList& keyFields, Dataset* lookupDataset,
                          const QStringList& lookupKeys, const QString& resultField);
    // A client-only field: stored with the row, never sent to the database,
    // writable in any state (also on a read-only dataset).
    Field& addInternalField(const QString& name, FieldType type, int size = 0);
    QVariant value(const QString& fieldName) const;
    void setValue(const QString& fieldName, const QVariant& value);

    // ---- Current row and navigation
    int recordCount() const { return static_cast<int>(view_.size()); }
    bool isEmpty() const { return view_.empty(); }
    int recNo() const { return cur_; } // 0-based; -1 when there is no row
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    void moveTo(int index); // clamped to the rows there are
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    // The row of the view that matches, without moving; -1 if none.
    int find(const QStringList& fields, const QVariantList& values, LocateOptions options = {}) const;
    // The value of resultField in the first cached row whose keyFields equal
    // keyValues (filter, range and master link ignored); NULL if none.
    QVariant lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& resultField) const;
    RowId lookupRow(const QStringList& keyFields, const QVariantList& keyValues) const;

    RowView rowAt(int index) const;
    RowView currentRow() const { return rowAt(cur_); }
    RowId currentRowId() const { return cur_ >= 0 ? view_[static_cast<std::size_t>(cur_)] : -1; }
    bool moveToRowId(RowId row);
    int indexOfRow(RowId row) const;
    // Every live row in the order the server delivered them (new rows last),
    // whatever the order, filter, range or master link.
    std::vector<RowView> rowsInFetchOrder() const;
    // The same rows for walks over many of them: visit(RowId, values) gets
    // the stored values of the given data or internal fields, in their
    // order, without copies (the edit buffer for the row in edit). Throws
    // DatasetError for a calculated or lookup field.
    template <typename Visit>
    void readRowsInFetchOrder(const std::vector<const Field*>& fields, Visit visit) const;
    RowStatus rowStatus(RowId row) const;

    // ---- Editing
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }
    bool canModify() const { return isOpen() && !readOnly_; }
    void edit();   // an empty dataset inserts instead
    void insert(); // before the current row
    void append(); // after the last row
    void post();
    void cancel();
    void remove();
    bool isModified() const { return modified_; }
    // Posts a modified edit, cancels an untouched one.
    void checkBrowseMode();
    // Widgets holding typed text not yet written register here: before a
    // post, or before the row is left, each writes its text into the field
    // (throwing refuses the post).
    int addPendingEditor(std::function<void()> flush);
    void removePendingEditor(int id);

    // ---- Keys and updates
    void setKeyFields(const QStringList& fields);
    void setKeyFields(const QString& semicolonSeparated);
    const QStringList& keyFields() const { return keyFields_; }
    // With key fields, a post refuses a key that another cached row has.
    void setUniqueKeys(bool on) { uniqueKeys_ = on; }
    bool uniqueKeys() const { return uniqueKeys_; }
    void setUpdateTable(const QString& table);
    QString updateTable() const;
    // Custom statements with :FIELD (current) and :OLD_FIELD (original)
    // parameters, used instead of the generated ones.
    void setUpdateSql(UpdateKind kind, const QString& sql);
    bool hasPendingChanges() const { return !log_.empty(); }
    int pendingChangeCount() const { return static_cast<int>(log_.size()); }
    // Runs the pending changes in the dataset's transaction, in the order they
    // were made, and clears the log; does not commit. On failure throws
    // fb::Error and leaves the database, the log and the rows as before.
    // An update or delete finds its row by the key and by every value it had
    // when it was read (see setCheckRowsOnApply): a row another workstation
    // changed since then is refused with RowChangedError.
    void applyUpdates();
    // The two halves of applyUpdates for a unit of work: sendUpdates runs the
    // statements and keeps the log (the changes stay pending until the unit
    // commits); markApplied clears the log once the transaction committed;
    // unsend forgets a send the unit rolled back. No change may be posted
    // between a send and its end.
    void sendUpdates();
    void markApplied();
    void unsend() { sent_ = false; }
    bool isSent() const { return sent_; }
    // Whether updates and deletes compare the row's values as read (on by
    // default; blob columns are never compared).
    void setCheckRowsOnApply(bool on) { checkRows_ = on; }
    bool checksRowsOnApply() const { return checkRows_; }
    // Discards the pending changes and restores the rows.
    void cancelUpdates();

    // ---- Order, filter, range
    void setOrder(const Order& order);
    const Order& order() const { return order_; }
    void clearOrder() { setOrder({}); }
    // Named orders, defined once and switched by name.
    void defineOrder(const QString& name, const Order& order);
    void setOrderName(const QString& name); // empty: no order
    const QString& orderName() const { return orderName_; }
    void removeOrders();

    void setFilter(RowPredicate predicate); // also switches filtering on
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_ && filter_ != nullptr; }
    void clearFilter();

    // Rows whose fields lie within [low, high] (an invalid bound is open).
    void setRange(const QStringList& fields, const QVariantList& low, const QVariantList& high);
    void setRange(const QStringList& fields, const QVariantList& equalTo) { setRange(fields, equalTo, equalTo); }
    void cancelRange();
    bool hasRange() const { return !rangeFields_.empty(); }

    // ---- Master-detail
    void setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields,
                   MasterMode mode = MasterMode::LocalRange);
    void setMaster(Dataset* master, const QString& masterFields, const QString& detailFields,
                   MasterMode mode = MasterMode::LocalRange);
    void clearMaster();
    Dataset* master() const { return master_; }
    MasterMode masterMode() const { return masterMode_; }
    // Whether the detail opens and closes with its master (default on).
    void setFollowMasterOpen(bool on) { followMasterOpen_ = on; }

    // ---- Reactions
    int on(Event event, Reaction reaction);
    int onPostError(PostErrorReaction reaction);
    void removeReaction(int id);
    bool isHeld(Event event) const { return allHeld_ > 0 || held_[static_cast<std::size_t>(event)] > 0; }

    // ---- Screens
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // ---- For RowView, Field and the model
    QVariant cellValue(RowId row, const Field& field) const;
    // The value of a data or internal field in a row without a copy (the
    // edit buffer for the row in edit); nullptr for a calculated or lookup
    // field and for no row. Valid until the rows or the edit change.
    const QVariant* storedValue(RowId row, const Field& field) const;
    // Drops cached lookup indexes and calculated values (say, after a setting
    // they depend on changed).
    void invalidateCalculated();
    quint64 contentVersion() const { return contentVersion_; }

signals:
    void opened();
    void closed();
    void stateChanged(dataset::State state);
    // The rows shown were rebuilt (open, close, order, filter, master move).
    void viewAboutToReset();
    void viewReset();
    void rowAboutToBeInserted(int index);
    void rowInserted(int index);
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);
    // Values of the row at index changed (the current row while editing).
    void rowChanged(int index);
    void currentRowChanged(int index);
    // Any cached value changed (lookups that read this dataset listen).
    void contentChanged();

private:
    friend class Field;
    friend class RowView;
    friend class ReactionsHold;
    friend class ControlsDisabled;
    friend class DetailsHold;

    enum class Stored : unsigned char { Unchanged, Modified, Inserted, Deleted, Dead, Pending };
    struct Change {
        UpdateKind op;
        RowId row;
        std::vector<QVariant> before; // Modify, Delete
        std::vector<QVariant> after;  // Insert, Modify
    };
    struct MasterLink {
        QStringList masterFields, detailFields;
        QVariantList lastKey;
        bool linked = false;
    };
    struct ReactionEntry {
        int id;
        Reaction reaction;
    };

    // Fields
    Field& newField(const QString& name, Field::Kind kind, FieldType type);
    void requireClosedForFields(const QString& name) const;
    void setupFields(const fb::Statement& statement);
    void renumberFields();
    std::vector<Field*> resolveFields(const QStringList& names) const;

    // Rows
    QVariant& cell(RowId row, int slot) { return cells_[static_cast<std::size_t>(row) * stride_ + slot]; }
    const QVariant& cell(RowId row, int slot) const { return cells_[static_cast<std::size_t>(row) * stride_ + slot]; }
    std::vector<QVariant> rowValues(RowId row) const;
    void setRowValues(RowId row, const std::vector<QVariant>& values);
    RowId newStoredRow(Stored status);
    bool isLive(RowId row) const;
    void fetchRows();
    std::unique_ptr<fb::Statement>& selectStatement();
    void bindSelectParameters(fb::Statement& statement);
    void clearRows();
    QVariant calculatedValue(RowId row, const Field& field) const;
    QVariant lookupValue(RowId row, const Field& field) const;

    // View
    struct SortKey {
        const Field* field;
        bool stored; // read straight from the row (data and internal fields)
        bool descending;
        Qt::CaseSensitivity cs;
    };
    void resolveViewFields();
    bool rowVisible(RowId row) const;
    bool lessInOrder(RowId a, RowId b) const;
    void rebuildView();
    void sortView();
    void rebuildViewKeeping(RowId keep, int fallbackIndex);
    int repositionRow(RowId row);
    void changeView(const std::function<void()>& change);

    // Navigation
    void scrollTo(int index);
    void prepareToLeaveRow();

    // Editing
    void requireOpen() const;
    void requireModifiable() const;
    void beginInsert(bool atEnd);
    void setFieldValue(Field& field, const QVariant& value);
    void validateRecord() const;
    void writeEditBuffer();
    // Moves values into a stored row, answering the row's values before.
    void replaceRowValues(RowId row, std::vector<QVariant>& values);
    void recordChange(UpdateKind op, RowId row, std::vector<QVariant> before, std::vector<QVariant> after);
    void dropChangesOf(RowId row);
    QVariant originalValue(RowId row, const Field& field) const;

    // Apply
    void applyChange(const Change& change, StatementCache& cache);
    void rowCondition(const std::vector<QVariant>& before, StatementCache& cache, QStringList& where, QVariantList& values);
    RowChangedError rowChangedError(const std::vector<QVariant>& before, StatementCache& cache);
    QStringList effectiveKeyFields();
    std::vector<const Field*> keyFieldsOf(StatementCache& cache);
    bool checkUpdateSetup() const; // whether generated statements are needed
    QString quotedUpdateTable() const;

    // Master-detail
    QVariantList masterKey() const;
    bool matchesMaster(RowId row) const;
    void syncDetails();
    void followMaster(bool force = false);
    void detailsBeforeMasterMove();
    void openDetails();
    void closeDetails();

    // Reactions and notifications
    void fire(Event event);
    void firePostError(const std::exception& error);
    void notifyReset();
    void notifyRowChanged(int index);
    void notifyCurrent();
    void notifyState();
    void touchContent();

    // Source
    fb::Transaction* transaction_ = nullptr;
    QString command_;
    QVariantMap params_;
    std::unique_ptr<fb::Statement> select_;
    std::vector<int> columnSlots_; // stored slot of each query column, -1 when hidden

    // Fields
    std::vector<std::unique_ptr<Field>> fieldStore_;
    std::vector<Field*> fieldList_;
    QHash<QString, Field*> fieldByName_; // upper-cased names
    int stride_ = 0;

    // Rows
    std::vector<QVariant> cells_;
    std::vector<Stored> stored_;
    State state_ = State::Inactive;
    bool readOnly_ = false;

    // View
    std::vector<RowId> view_;
    int cur_ = -1;
    bool bof_ = true, eof_ = true;
    Order order_;
    QString orderName_;
    QHash<QString, Order> namedOrders_;
    RowPredicate filter_;
    bool filtered_ = false;
    QStringList rangeFields_;
    QVariantList rangeLow_, rangeHigh_;
    // Resolved once per rebuild, not per row or comparison.
    std::vector<SortKey> sortKeys_;
    std::vector<const Field*> rangeFieldPtrs_, linkFieldPtrs_;
    bool viewFieldsStale_ = true; // order, range, link or fields changed since
    // Rows by the value of the link fields, so that following a master looks
    // at the current key's rows only. Rebuilt when the rows changed.
    quint64 rowsVersion_ = 1;
    mutable quint64 linkIndexVersion_ = 0;
    mutable std::unordered_map<QString, std::vector<RowId>> linkIndex_;
    const std::vector<RowId>* linkCandidates() const;
    void rowsChanged() { ++rowsVersion_; }

    // Editing
    std::vector<QVariant> buffer_;
    RowId editRow_ = -1;
    bool modified_ = false;

    // The unique-key check of a post (DatasetKeys.cpp): stored rows by a
    // hash of their key values, kept up to date as posts change rows, so
    // that a post compares its key with the rows that may equal it only.
    // The hash agrees with sameValue() for values of one kind; a key column
    // that mixes kinds (or holds values the hash cannot tell apart) falls
    // back to comparing every row.
    struct KeyIndex {
        bool current = false; // false: rebuilt when next needed
        bool usable = false;
        std::vector<int> kinds; // per key field: the kind of its values
        std::unordered_multimap<std::size_t, RowId> rows;
    };
    const std::vector<const Field*>& resolvedKeyFields() const;
    void keyFieldsChanged();
    void checkUniqueKey() const;
    void buildKeyIndex() const;
    void keyCellsChanging(RowId row, const std::vector<QVariant>& values);
    void dropKeyIndex() { keyIndex_.current = false; }
    mutable std::vector<const Field*> keyFieldPtrs_;
    mutable bool keyFieldsResolved_ = false;
    mutable KeyIndex keyIndex_;

    // Change log
    QStringList keyFields_;
    bool uniqueKeys_ = true;
    QString updateTable_;
    QString insertSql_, modifySql_, deleteSql_;
    std::vector<Change> log_;
    std::unordered_map<RowId, std::vector<QVariant>> originals_; // as read from the database
    bool sent_ = false;      // the log went to the database in a unit not yet committed
    bool checkRows_ = true;  // updates and deletes compare the values as read

    // Master-detail
    QPointer<Dataset> master_;
    MasterMode masterMode_ = MasterMode::LocalRange;
    MasterLink link_;
    bool followMasterOpen_ = true;
    std::vector<QPointer<Dataset>> details_;
    int detailsHeld_ = 0; // DetailsHold guards alive

    std::vector<std::pair<int, std::function<void()>>> pendingEditors_;
    void flushEditors();

    // Reactions
    std::array<std::vector<ReactionEntry>, static_cast<std::size_t>(Event::Count)> reactions_;
    std::vector<std::pair<int, PostErrorReaction>> postErrorReactions_;
    std::array<int, static_cast<std::size_t>(Event::Count)> held_{};
    int allHeld_ = 0;
    int nextReactionId_ = 1;

    // Screens
    int controlsDisabled_ = 0;
    bool pendingNotify_ = false;

    // Calculated values and lookups
    mutable RowId calcRow_ = -1;
    mutable quint64 calcContentSeen_ = 0;
    mutable quint64 calcEpochSeen_ = 0;
    mutable std::unordered_map<int, QVariant> calcCache_; // field index → value, for calcRow_
    quint64 contentVersion_ = 1;
    quint64 calcEpoch_ = 1;
    struct LookupIndex {
        quint64 version = 0;
        QHash<QString, RowId> rows;
    };
    mutable QHash<QString, LookupIndex> lookupIndexes_; // by key field names
};

// Inline: walks over many cells call these once per value.
inline const QVariant* Dataset::storedValue(RowId row, const Field& field) const
{
    // Only data and internal fields have a slot in the row.
    if (field.slot_ < 0 || row < 0 || static_cast<std::size_t>(row) >= stored_.size()) return nullptr;
    if (row == editRow_ && isEditing()) return &buffer_[static_cast<std::size_t>(field.slot_)];
    return &cell(row, field.slot_);
}

template <typename Visit>
void Dataset::readRowsInFetchOrder(const std::vector<const Field*>& fields, Visit visit) const
{
    std::vector<std::size_t> positions;
    for (const Field* f : fields) {
        if (f->slot_ < 0) throw DatasetError(QStringLiteral("Field '%1' is not stored with the rows").arg(f->name()));
        positions.push_back(static_cast<std::size_t>(f->slot_));
    }
    std::vector<const QVariant*> values(fields.size());
    for (std::size_t r = 0; r < stored_.size(); ++r) {
        const Stored s = stored_[r];
        if (s != Stored::Unchanged && s != Stored::Modified && s != Stored::Inserted) continue;
        const auto row = static_cast<RowId>(r);
        const QVariant* cells = row == editRow_ && isEditing() ? buffer_.data() : &cells_[r * static_cast<std::size_t>(stride_)];
        for (std::size_t k = 0; k < positions.size(); ++k) values[k] = cells + positions[k];
        visit(row, static_cast<const QVariant* const*>(values.data()));
    }
}

inline const QVariant* RowView::storedValue(const Field& field) const
{
    return dataset_ && row_ >= 0 ? dataset_->storedValue(row_, field) : nullptr;
}

} // namespace dataset
