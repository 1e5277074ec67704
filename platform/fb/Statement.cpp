#include "platform/fb/Statement.h"

#include "platform/fb/AttachmentState.h"
#include "platform/fb/Client.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace fb {

// ---------------------------------------------------------------- parameters

ParsedSql parseParameters(const QString& sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isIdentStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isIdent(sql[j])) ++j;
            out.parameterAt.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out.sql += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.parameterAt.emplace_back();
            out.sql += c;
            ++i;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

namespace {

constexpr ISC_DATE kJulianDayOfFirebirdEpoch = 2400001; // 17 Nov 1858

unsigned baseType(unsigned t) { return t & ~1u; }

ColumnType columnTypeOf(unsigned type, int scale, int subType)
{
    switch (baseType(type)) {
    case SQL_SHORT:
    case SQL_LONG: return scale ? ColumnType::Scaled : ColumnType::Integer;
    case SQL_INT64: return scale ? ColumnType::Scaled : ColumnType::BigInt;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_D_FLOAT: return ColumnType::Double;
    case SQL_VARYING: return ColumnType::Varchar;
    case SQL_TEXT: return ColumnType::Char;
    case SQL_TYPE_DATE: return ColumnType::Date;
    case SQL_TYPE_TIME: return ColumnType::Time;
    case SQL_TIMESTAMP: return ColumnType::Timestamp;
    case SQL_BLOB: return subType == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob;
    case SQL_BOOLEAN: return ColumnType::Boolean;
    default: return ColumnType::Unknown;
    }
}

// Description of one slot of a message: what the client puts there.
struct Slot {
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    bool operator==(const Slot&) const = default;
};

ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kJulianDayOfFirebirdEpoch); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianDayOfFirebirdEpoch); }
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

double pow10(int n)
{
    double r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

bool isNumericSlot(unsigned t)
{
    t = baseType(t);
    return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64 || t == SQL_DOUBLE || t == SQL_FLOAT || t == SQL_D_FLOAT;
}

bool isTextSlot(unsigned t)
{
    t = baseType(t);
    return t == SQL_VARYING || t == SQL_TEXT;
}

} // namespace

struct Statement::Impl {
    Transaction& tr;
    std::shared_ptr<detail::AttachmentState> att;
    QString sqlText;
    ParsedSql parsed;
    QStringList names;
    IStatement* stmt = nullptr;
    unsigned statementType = 0;

    IMessageMetadata* serverIn = nullptr;
    std::vector<Slot> serverSlots;
    IMessageMetadata* in = nullptr; // effective input metadata (may override types)
    std::vector<Slot> inSlots;
    std::vector<unsigned char> inBuffer;
    QVariantList values;

    IMessageMetadata* out = nullptr;
    std::vector<ColumnInfo> columns;
    std::vector<unsigned> outOffsets, outNullOffsets, outTypes;
    std::vector<unsigned char> outBuffer;
    bool hasRow = false;
    IResultSet* cursor = nullptr;

    Impl(Transaction& t, const QString& s) : tr(t), att(t.attachment().state()), sqlText(s) {}

    Charset charset() const { return att->charset; }

    void prepare()
    {
        parsed = parseParameters(sqlText);
        for (const QString& n : parsed.parameterAt)
            if (!n.isEmpty() && !names.contains(n)) names << n;
        if (!att || !att->handle) throw Error(QStringLiteral("База не відкрита"));
        tr.ensureActive();
        detail::guarded([&] {
            detail::Status st;
            const QByteArray text = encode(parsed.sql, charset());
            stmt = att->handle->prepare(&st, tr.handle(), 0, text.constData(), SQL_DIALECT_V6,
                                        IStatement::PREPARE_PREFETCH_METADATA);
            statementType = stmt->getType(&st);
            serverIn = stmt->getInputMetadata(&st);
            out = stmt->getOutputMetadata(&st);
            describeInput(&st);
            describeOutput(&st);
        });
        values = QVariantList(static_cast<qsizetype>(serverSlots.size()));
    }

    void describeInput(ThrowStatusWrapper* st)
    {
        const unsigned count = serverIn->getCount(st);
        serverSlots.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            Slot& s = serverSlots[i];
            s.type = baseType(serverIn->getType(st, i));
            s.subType = serverIn->getSubType(st, i);
            s.length = serverIn->getLength(st, i);
            s.scale = serverIn->getScale(st, i);
            s.charset = serverIn->getCharSet(st, i);
        }
    }

    void describeOutput(ThrowStatusWrapper* st)
    {
        const unsigned count = out->getCount(st);
        columns.resize(count);
        outOffsets.resize(count);
        outNullOffsets.resize(count);
        outTypes.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo& c = columns[i];
            c.name = QString::fromUtf8(out->getAlias(st, i));
            c.field = QString::fromUtf8(out->getField(st, i));
            c.relation = QString::fromUtf8(out->getRelation(st, i));
            outTypes[i] = baseType(out->getType(st, i));
            c.scale = out->getScale(st, i);
            c.length = out->getLength(st, i);
            c.nullable = out->isNullable(st, i);
            c.type = columnTypeOf(outTypes[i], c.scale, out->getSubType(st, i));
            outOffsets[i] = out->getOffset(st, i);
            outNullOffsets[i] = out->getNullOffset(st, i);
        }
        outBuffer.assign(out->getMessageLength(st), 0);
    }

    void releaseAll()
    {
        const bool alive = att && att->handle;
        if (cursor) {
            try { detail::Status st; if (alive) cursor->close(&st); else cursor->release(); }
            catch (const FbException&) { cursor->release(); }
            cursor = nullptr;
        }
        if (in && in != serverIn) in->release();
        in = nullptr;
        if (serverIn) serverIn->release();
        serverIn = nullptr;
        if (out) out->release();
        out = nullptr;
        if (stmt) {
            try { detail::Status st; if (alive) stmt->free(&st); else stmt->release(); }
            catch (const FbException&) { stmt->release(); }
            stmt = nullptr;
        }
    }

    // What a value asks for in a slot whose server type is `server`.
    Slot slotFor(const QVariant& v, const Slot& server, QByteArray* text) const
    {
        if (!v.isValid() || v.isNull())
            return server;
        Slot s = server;
        switch (v.typeId()) {
        case QMetaType::Bool:
            if (baseType(server.type) == SQL_BOOLEAN) return server;
            [[fallthrough]];
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            if (isNumericSlot(server.type)) return server;
            return Slot{SQL_INT64, 0, 8, 0, 0};
        case QMetaType::Double:
        case QMetaType::Float:
            if (isNumericSlot(server.type)) return server;
            return Slot{SQL_DOUBLE, 0, 8, 0, 0};
        case QMetaType::QDate:
            if (baseType(server.type) == SQL_TYPE_DATE || baseType(server.type) == SQL_TIMESTAMP) return server;
            return Slot{SQL_TYPE_DATE, 0, 4, 0, 0};
        case QMetaType::QDateTime:
            if (baseType(server.type) == SQL_TYPE_DATE || baseType(server.type) == SQL_TIMESTAMP) return server;
            return Slot{SQL_TIMESTAMP, 0, 8, 0, 0};
        case QMetaType::QTime:
            if (baseType(server.type) == SQL_TYPE_TIME) return server;
            return Slot{SQL_TYPE_TIME, 0, 4, 0, 0};
        case QMetaType::QByteArray:
            if (baseType(server.type) == SQL_BLOB) return server;
            *text = v.toByteArray();
            return Slot{SQL_VARYING, 0, static_cast<unsigned>(std::max<qsizetype>(text->size(), 1)), 0, 1 /*OCTETS*/};
        default: {
            if (baseType(server.type) == SQL_BLOB) return server;
            *text = encode(v.toString(), charset());
            if (isTextSlot(server.type)) {
                if (static_cast<unsigned>(text->size()) <= server.length && baseType(server.type) == SQL_VARYING)
                    return server;
                // Too long for the declared parameter (or fixed CHAR): pass as
                // varchar of its own length and let the server judge it.
                s = Slot{SQL_VARYING, 0, static_cast<unsigned>(std::max<qsizetype>(text->size(), 1)), 0, server.charset};
                return s;
            }
            // Text into a number or date: the server converts it by its rules.
            return Slot{SQL_VARYING, 0, static_cast<unsigned>(std::max<qsizetype>(text->size(), 1)), 0,
                        static_cast<unsigned>(charset() == Charset::Utf8 ? 4 : 52)};
        }
        }
    }

    void rebuildInput(const std::vector<Slot>& wanted)
    {
        detail::guarded([&] {
            detail::Status st;
            if (in && in != serverIn) in->release();
            in = nullptr;
            if (wanted == serverSlots) {
                in = serverIn;
            } else {
                IMetadataBuilder* b = serverIn->getBuilder(&st);
                for (unsigned i = 0; i < wanted.size(); ++i) {
                    if (wanted[i] == serverSlots[i]) continue;
                    b->setType(&st, i, wanted[i].type | 1);
                    b->setSubType(&st, i, wanted[i].subType);
                    b->setLength(&st, i, wanted[i].length);
                    b->setScale(&st, i, wanted[i].scale);
                    if (isTextSlot(wanted[i].type)) b->setCharSet(&st, i, wanted[i].charset);
                }
                in = b->getMetadata(&st);
                b->release();
            }
            inSlots = wanted;
            inBuffer.assign(in->getMessageLength(&st), 0);
        });
    }

    ISC_QUAD createBlob(const QByteArray& bytes)
    {
        ISC_QUAD id{};
        detail::guarded([&] {
            detail::Status st;
            IBlob* blob = att->handle->createBlob(&st, tr.handle(), &id, 0, nullptr);
            for (qsizetype pos = 0; pos < bytes.size(); pos += 32 * 1024) {
                const auto chunk = static_cast<unsigned>(std::min<qsizetype>(32 * 1024, bytes.size() - pos));
                blob->putSegment(&st, chunk, bytes.constData() + pos);
            }
            blob->close(&st);
        });
        return id;
    }

    void writeValue(unsigned i, const QVariant& v, const QByteArray& text)
    {
        detail::Status st;
        unsigned char* base = inBuffer.data();
        const unsigned offset = in->getOffset(&st, i);
        const unsigned nullOffset = in->getNullOffset(&st, i);
        auto* nullFlag = reinterpret_cast<short*>(base + nullOffset);
        if (!v.isValid() || v.isNull()) {
            *nullFlag = -1;
            return;
        }
        *nullFlag = 0;
        const Slot& s = inSlots[i];
        unsigned char* p = base + offset;
        auto scaled = [&](double x) -> double { return std::round(x * pow10(-s.scale)); };
        switch (baseType(s.type)) {
        case SQL_SHORT: { const auto x = static_cast<short>(s.scale ? scaled(v.toDouble()) : std::llround(v.toDouble())); std::memcpy(p, &x, 2); break; }
        case SQL_LONG: { const auto x = static_cast<ISC_LONG>(s.scale ? scaled(v.toDouble()) : (v.typeId() == QMetaType::Double ? std::llround(v.toDouble()) : v.toLongLong())); std::memcpy(p, &x, 4); break; }
        case SQL_INT64: { const auto x = static_cast<ISC_INT64>(s.scale ? scaled(v.toDouble()) : (v.typeId() == QMetaType::Double ? std::llround(v.toDouble()) : v.toLongLong())); std::memcpy(p, &x, 8); break; }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: { const double x = v.toDouble(); std::memcpy(p, &x, 8); break; }
        case SQL_FLOAT: { const float x = v.toFloat(); std::memcpy(p, &x, 4); break; }
        case SQL_BOOLEAN: { const unsigned char x = v.toBool() ? 1 : 0; *p = x; break; }
        case SQL_TYPE_DATE: { const ISC_DATE x = encodeDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate()); std::memcpy(p, &x, 4); break; }
        case SQL_TYPE_TIME: { const ISC_TIME x = encodeTime(v.toTime()); std::memcpy(p, &x, 4); break; }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            if (v.typeId() == QMetaType::QDate) { ts.timestamp_date = encodeDate(v.toDate()); ts.timestamp_time = 0; }
            else { const QDateTime dt = v.toDateTime(); ts.timestamp_date = encodeDate(dt.date()); ts.timestamp_time = encodeTime(dt.time()); }
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_VARYING: {
            const auto len = static_cast<unsigned short>(std::min<qsizetype>(text.size(), s.length));
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, text.constData(), len);
            break;
        }
        case SQL_TEXT: {
            std::memset(p, ' ', s.length);
            std::memcpy(p, text.constData(), std::min<qsizetype>(text.size(), s.length));
            break;
        }
        case SQL_BLOB: {
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : encode(v.toString(), charset());
            const ISC_QUAD id = createBlob(bytes);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            throw Error(QStringLiteral("Непідтримуваний тип параметра %1").arg(i + 1));
        }
    }

    void fillInput()
    {
        const std::size_t count = serverSlots.size();
        if (count == 0) return;
        std::vector<QByteArray> texts(count);
        std::vector<Slot> wanted(count);
        for (std::size_t i = 0; i < count; ++i)
            wanted[i] = slotFor(values[static_cast<qsizetype>(i)], serverSlots[i], &texts[i]);
        if (!in || wanted != inSlots)
            rebuildInput(wanted);
        detail::guarded([&] {
            for (std::size_t i = 0; i < count; ++i)
                writeValue(static_cast<unsigned>(i), values[static_cast<qsizetype>(i)], texts[i]);
            return 0;
        });
    }

    QString readBlobText(const ISC_QUAD& id, bool binary, QByteArray* raw) const
    {
        QByteArray bytes;
        detail::guarded([&] {
            detail::Status st;
            ISC_QUAD blobId = id;
            IBlob* blob = att->handle->openBlob(&st, tr.handle(), &blobId, 0, nullptr);
            char chunk[32 * 1024];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
                if (rc == IStatus::RESULT_NO_DATA) break;
                bytes.append(chunk, got);
            }
            blob->close(&st);
        });
        if (binary) { *raw = bytes; return {}; }
        return decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), charset());
    }

    QVariant read(int i) const
    {
        const unsigned char* base = outBuffer.data();
        if (*reinterpret_cast<const short*>(base + outNullOffsets[i]) == -1)
            return {};
        const unsigned char* p = base + outOffsets[i];
        const ColumnInfo& c = columns[i];
        switch (outTypes[i]) {
        case SQL_SHORT: { short x; std::memcpy(&x, p, 2); return c.scale ? QVariant(x / pow10(-c.scale)) : QVariant(int(x)); }
        case SQL_LONG: { ISC_LONG x; std::memcpy(&x, p, 4); return c.scale ? QVariant(x / pow10(-c.scale)) : QVariant(int(x)); }
        case SQL_INT64: { ISC_INT64 x; std::memcpy(&x, p, 8); return c.scale ? QVariant(double(x) / pow10(-c.scale)) : QVariant(qlonglong(x)); }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: { double x; std::memcpy(&x, p, 8); return x; }
        case SQL_FLOAT: { float x; std::memcpy(&x, p, 4); return double(x); }
        case SQL_BOOLEAN: return bool(*p);
        case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, p, 4); return decodeDate(x); }
        case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, p, 4); return decodeTime(x); }
        case SQL_TIMESTAMP: { ISC_TIMESTAMP ts; std::memcpy(&ts, p, sizeof ts); return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)); }
        case SQL_VARYING: {
            unsigned short len; std::memcpy(&len, p, 2);
            return decode(std::string_view(reinterpret_cast<const char*>(p + 2), len), charset());
        }
        case SQL_TEXT: {
            std::size_t len = c.length;
            while (len > 0 && p[len - 1] == ' ') --len; // CHAR pads with blanks
            return decode(std::string_view(reinterpret_cast<const char*>(p), len), charset());
        }
        case SQL_BLOB: {
            ISC_QUAD id; std::memcpy(&id, p, sizeof id);
            if (c.type == ColumnType::BinaryBlob) { QByteArray raw; readBlobText(id, true, &raw); return raw; }
            return readBlobText(id, false, nullptr);
        }
        default: return {};
        }
    }
};

Statement::Statement(Transaction& transaction, const QString& sql)
    : d(std::make_unique<Impl>(transaction, sql))
{
    try {
        d->prepare();
    } catch (...) {
        d->releaseAll();
        throw;
    }
}

Statement::~Statement()
{
    d->releaseAll();
}

const QString& Statement::sql() const { return d->sqlText; }
int Statement::parameterCount() const { return static_cast<int>(d->serverSlots.size()); }
const QStringList& Statement::parameterNames() const { return d->names; }
bool Statement::hasParameter(const QString& name) const { return d->names.contains(name.toUpper()); }

void Statement::set(int index, const QVariant& value)
{
    if (index < 0 || index >= d->values.size())
        throw Error(QStringLiteral("Невірний номер параметра %1").arg(index));
    d->values[index] = value;
}

void Statement::set(const QString& name, const QVariant& value)
{
    const QString upper = name.toUpper();
    bool found = false;
    for (std::size_t i = 0; i < d->parsed.parameterAt.size() && i < static_cast<std::size_t>(d->values.size()); ++i) {
        if (d->parsed.parameterAt[i] == upper) {
            d->values[static_cast<qsizetype>(i)] = value;
            found = true;
        }
    }
    if (!found)
        throw Error(QStringLiteral("Невідомий параметр %1").arg(name));
}

void Statement::bind(const Params& params)
{
    for (auto it = params.named.cbegin(); it != params.named.cend(); ++it)
        set(it.key(), it.value());
    for (qsizetype i = 0; i < params.positional.size(); ++i)
        set(static_cast<int>(i), params.positional[i]);
}

void Statement::clearParameters()
{
    for (QVariant& v : d->values) v = QVariant();
}

void Statement::execute()
{
    close();
    d->tr.ensureActive();
    d->fillInput();
    detail::guarded([&] {
        detail::Status st;
        const bool withOutput = !d->columns.empty();
        d->stmt->execute(&st, d->tr.handle(), d->in, d->in ? d->inBuffer.data() : nullptr,
                         withOutput ? d->out : nullptr, withOutput ? d->outBuffer.data() : nullptr);
        d->hasRow = withOutput;
    });
}

unsigned Statement::affectedRows()
{
    return detail::guarded([&] {
        detail::Status st;
        return static_cast<unsigned>(d->stmt->getAffectedRecords(&st));
    });
}

bool Statement::isSelect() const
{
    return d->statementType == isc_info_sql_stmt_select || d->statementType == isc_info_sql_stmt_select_for_upd;
}

void Statement::open()
{
    close();
    d->tr.ensureActive();
    d->fillInput();
    detail::guarded([&] {
        detail::Status st;
        d->cursor = d->stmt->openCursor(&st, d->tr.handle(), d->in, d->in ? d->inBuffer.data() : nullptr, d->out, 0);
    });
    d->hasRow = false;
}

bool Statement::fetch()
{
    if (!d->cursor) return false;
    const bool got = detail::guarded([&] {
        detail::Status st;
        return d->cursor->fetchNext(&st, d->outBuffer.data()) == IStatus::RESULT_OK;
    });
    d->hasRow = got;
    return got;
}

void Statement::close()
{
    if (!d->cursor) return;
    IResultSet* c = d->cursor;
    d->cursor = nullptr;
    d->hasRow = false;
    try {
        detail::Status st;
        c->close(&st);
    } catch (const FbException& e) {
        c->release();
        throwTyped(detail::toError(e));
    }
}

bool Statement::isOpen() const { return d->cursor != nullptr; }
int Statement::columnCount() const { return static_cast<int>(d->columns.size()); }
const std::vector<ColumnInfo>& Statement::columns() const { return d->columns; }

int Statement::columnIndex(const QString& name) const
{
    for (std::size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant Statement::value(int column) const
{
    if (!d->hasRow || column < 0 || column >= columnCount())
        return {};
    return d->read(column);
}

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Немає поля %1").arg(name));
    return value(i);
}

bool Statement::isNull(int column) const
{
    return !value(column).isValid();
}

QVariantList Statement::row() const
{
    QVariantList r;
    r.reserve(columnCount());
    for (int i = 0; i < columnCount(); ++i) r << value(i);
    return r;
}

Transaction& Statement::transaction() { return d->tr; }

// ---------------------------------------------------------------- helpers

void execute(Transaction& tr, const QString& sql, const Params& params)
{
    Statement st(tr, sql);
    st.bind(params);
    st.execute();
}

QVariant selectValue(Transaction& tr, const QString& sql, const Params& params)
{
    Statement st(tr, sql);
    st.bind(params);
    if (!st.isSelect()) {
        st.execute();
        return st.value(0);
    }
    st.open();
    return st.fetch() ? st.value(0) : QVariant();
}

std::vector<QVariantList> selectRows(Transaction& tr, const QString& sql, const Params& params)
{
    Statement st(tr, sql);
    st.bind(params);
    std::vector<QVariantList> rows;
    st.open();
    while (st.fetch()) rows.push_back(st.row());
    return rows;
}

bool exists(Transaction& tr, const QString& sql, const Params& params)
{
    Statement st(tr, sql);
    st.bind(params);
    st.open();
    return st.fetch();
}

} // namespace fb
