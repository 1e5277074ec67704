/*
 * Prepares one SQL statement in a transaction, runs it and reads its results. parseParameters
 * turns :name markers into positional ? marks; Impl prepares that text and records the server's
 * input slots and output columns, and values given by set or bind wait in values until execute or
 * open. fillInput then picks a slot type for each value, rebuilds the input metadata only when
 * those types change, and writes the input message. execute fills outBuffer with at most one row,
 * while open creates a cursor that fetch advances. Each output column has a Reader chosen at
 * prepare time, and reads go into a caller's QVariant, reusing its storage where possible.
 */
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
    // Copies the text unchanged except for parameter markers: each :name becomes ? and records its
    // upper-cased name, and each ? records an empty name, so parameterAt[i] describes the i-th ?
    // of the result. Example: "a = :id OR b = ? OR c = :Id" gives "a = ? OR b = ? OR c = ?" with
    // the names ID, empty, ID.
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

// Clears the lowest bit of a type code, the bit the client library sets for nullable slots, so
// each type needs one case below.
unsigned baseType(unsigned t) { return t & ~1u; }

// A nonzero scale makes SHORT, LONG and INT64 a Scaled column. Example: an INT64 slot with scale
// -2 reads as Scaled, and with scale 0 as BigInt.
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
    // All five fields are compared; fillInput rebuilds the input metadata only when some slot
    // differs.
    bool operator==(const Slot&) const = default;
};

// Dates travel as days counted from the epoch day below: 17 Nov 1858 encodes as 0 and the next day
// as 1.
ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kJulianDayOfFirebirdEpoch); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianDayOfFirebirdEpoch); }
// Times travel in ten-thousandths of a second: 00:00:01.5 is 1500 ms and encodes as 15000.
// Decoding divides by 10 and drops anything below a millisecond.
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

// Gives 10^n for n > 0 and 1 for n <= 0. Callers pass -scale, so scale -2 gives 100.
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

// How the value of an output column is read out of the message, decided
// once when the statement is prepared.
enum class Reader : unsigned char {
    Short, Long, Int64, ScaledShort, ScaledLong, ScaledInt64, Double, Float, Boolean,
    Date, Time, Timestamp, Varying, Text, TextBlob, BinaryBlob, Unsupported
};

// Unlike columnTypeOf, FLOAT gets a reader of its own because it occupies four bytes, while DOUBLE
// and D_FLOAT are both read as eight-byte doubles.
Reader readerOf(unsigned type, int scale, int subType)
{
    switch (baseType(type)) {
    case SQL_SHORT: return scale ? Reader::ScaledShort : Reader::Short;
    case SQL_LONG: return scale ? Reader::ScaledLong : Reader::Long;
    case SQL_INT64: return scale ? Reader::ScaledInt64 : Reader::Int64;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Reader::Double;
    case SQL_FLOAT: return Reader::Float;
    case SQL_BOOLEAN: return Reader::Boolean;
    case SQL_TYPE_DATE: return Reader::Date;
    case SQL_TYPE_TIME: return Reader::Time;
    case SQL_TIMESTAMP: return Reader::Timestamp;
    case SQL_VARYING: return Reader::Varying;
    case SQL_TEXT: return Reader::Text;
    case SQL_BLOB: return subType == 1 ? Reader::TextBlob : Reader::BinaryBlob;
    default: return Reader::Unsupported;
    }
}

// Where a column sits in the message and how it is read.
struct OutputColumn {
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0; // bytes of CHAR text
    Reader reader = Reader::Unsupported;
    // Example: scale -2 gives 100, so a stored 12345 reads as 123.45.
    double divisor = 1;  // 10^-scale of a scaled number
};

// Copies the bytes out with memcpy, so a value at any offset in the message can be read regardless
// of alignment.
template <typename T>
T load(const unsigned char* p)
{
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Puts a value held inline by QVariant (numbers, dates, times) into a cell:
// over a value of the same type in place, else as a new value.
template <typename T>
void put(QVariant& into, T x)
{
    // Reaches into Qt's private variant data. The in-place write happens only when no other
    // QVariant shares the storage and it already holds a T, so a copy held by a caller never
    // changes. Example: a cell holding an int from the previous row gets the new int in place,
    // while a cell holding a double gets a new QVariant.
    QVariant::Private& d = into.data_ptr();
    if (!d.is_shared && d.typeId() == QMetaTypeId2<T>::MetaType) {
        d.is_null = false;
        *static_cast<T*>(const_cast<void*>(d.storage())) = x;
        return;
    }
    into = QVariant(x);
}

// Text into a cell: decoded into the QString the cell holds (its buffer
// reused when no copy shares it), else into a new one.
void putText(QVariant& into, std::string_view bytes, Charset cs)
{
    QVariant::Private& d = into.data_ptr();
    if (!d.is_shared && d.typeId() == QMetaType::QString) {
        d.is_null = false;
        decodeInto(bytes, cs, *static_cast<QString*>(const_cast<void*>(d.storage())));
        return;
    }
    into = decode(bytes, cs);
}

void putNull(QVariant& into)
{
    // A cell that is already invalid is left alone, which avoids an assignment for every null
    // cell.
    if (into.data_ptr().typeId() != QMetaType::UnknownType) into = QVariant();
}

} // namespace

// Holds all the state of a prepared statement: the handle, the server's input description and the
// one actually used, the pending values, the output description and buffer, and the open cursor.
// The transaction is held by reference and so must outlive the statement; the attachment state is
// shared.
struct Statement::Impl {
    Transaction& tr;
    std::shared_ptr<detail::AttachmentState> att;
    QString sqlText;
    ParsedSql parsed;
    // The distinct parameter names, in order of first appearance.
    QStringList names;
    IStatement* stmt = nullptr;
    unsigned statementType = 0;

    IMessageMetadata* serverIn = nullptr;
    // One Slot for each input slot, as the server described it.
    std::vector<Slot> serverSlots;
    IMessageMetadata* in = nullptr; // effective input metadata (may override types)
    // The slot types used for the last written input; fillInput compares new wants against them to
    // decide on a rebuild.
    std::vector<Slot> inSlots;
    std::vector<unsigned char> inBuffer;
    // One value for each server input slot, sized in prepare; an invalid QVariant writes NULL.
    QVariantList values;

    IMessageMetadata* out = nullptr;
    std::vector<ColumnInfo> columns;
    std::vector<OutputColumn> outColumns;
    std::vector<unsigned char> outBuffer;
    // True while outBuffer holds a row the readers may use: after an execute with output, or after
    // a successful fetch.
    bool hasRow = false;
    IResultSet* cursor = nullptr;
    // One status for every fetch: a status of its own per row would cost an
    // allocation and a release per row.
    detail::Status fetchStatus;

    Impl(Transaction& t, const QString& s) : tr(t), att(t.attachment().state()), sqlText(s) {}

    Charset charset() const { return att->charset; }

    void prepare()
    {
        // Parsing comes first, so the server only ever receives ? placeholders.
        parsed = parseParameters(sqlText);
        for (const QString& n : parsed.parameterAt)
            if (!n.isEmpty() && !names.contains(n)) names << n;
        // Fails before touching the server when the attachment state or its handle is missing.
        if (!att || !att->handle) throw Error(QStringLiteral("База не відкрита"));
        tr.ensureActive();
        detail::guarded([&] {
            detail::Status st;
            const QByteArray text = encode(parsed.sql, charset());
            // Metadata is prefetched with the prepare. Both descriptions are read inside the same
            // guarded call, so any failure leaves as an fb::Error and the constructor releases
            // whatever was obtained.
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
            // The nullable bit is cleared so that Slot comparisons ignore it; rebuildInput sets it
            // again.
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
        outColumns.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo& c = columns[i];
            // The alias is the column name that columnIndex and value(name) search.
            c.name = QString::fromUtf8(out->getAlias(st, i));
            c.field = QString::fromUtf8(out->getField(st, i));
            c.relation = QString::fromUtf8(out->getRelation(st, i));
            const unsigned type = baseType(out->getType(st, i));
            const int subType = out->getSubType(st, i);
            c.scale = out->getScale(st, i);
            c.length = out->getLength(st, i);
            c.nullable = out->isNullable(st, i);
            c.type = columnTypeOf(type, c.scale, subType);
            OutputColumn& o = outColumns[i];
            o.offset = out->getOffset(st, i);
            o.nullOffset = out->getNullOffset(st, i);
            o.length = c.length;
            o.reader = readerOf(type, c.scale, subType);
            o.divisor = pow10(-c.scale);
        }
        // One zeroed buffer receives every fetched row, and the offsets above point into it.
        outBuffer.assign(out->getMessageLength(st), 0);
    }

    void releaseAll()
    {
        // With the attachment gone, the handles are released locally instead of being closed or
        // freed on the server.
        const bool alive = att && att->handle;
        if (cursor) {
            // If closing fails, the cursor interface is released instead.
            try { detail::Status st; if (alive) cursor->close(&st); else cursor->release(); }
            catch (const FbException&) { cursor->release(); }
            cursor = nullptr;
        }
        // in is released only when it is a rebuilt copy, because it may be serverIn itself, which
        // is released just below.
        if (in && in != serverIn) in->release();
        in = nullptr;
        if (serverIn) serverIn->release();
        serverIn = nullptr;
        if (out) out->release();
        out = nullptr;
        // The cursor is handled before the statement it belongs to.
        if (stmt) {
            try { detail::Status st; if (alive) stmt->free(&st); else stmt->release(); }
            catch (const FbException&) { stmt->release(); }
            stmt = nullptr;
        }
    }

    // What a value asks for in a slot whose server type is `server`.
    Slot slotFor(const QVariant& v, const Slot& server, QByteArray* text) const
    {
        // NULL keeps the server's slot unchanged; only the null flag is written for it.
        if (!v.isValid() || v.isNull())
            return server;
        Slot s = server;
        // Each case keeps the server slot when the value can be written into it, and otherwise
        // asks for a slot of the value's own type. An int into an INTEGER slot keeps it, and an
        // int into a VARCHAR slot becomes INT64. A 20-byte QString into a 10-byte VARCHAR slot
        // becomes VARCHAR of 20 in the slot's charset, and a QString into an INTEGER slot becomes
        // VARCHAR in the connection charset.
        switch (v.typeId()) {
        // A bool into a slot that is not boolean falls through and is handled as an integer.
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
            // Lengths are at least 1, so an empty value still gets a valid slot.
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
            // When the wants equal the server's description, the prepared metadata is used as it
            // is and nothing is built.
            if (wanted == serverSlots) {
                in = serverIn;
            } else {
                IMetadataBuilder* b = serverIn->getBuilder(&st);
                for (unsigned i = 0; i < wanted.size(); ++i) {
                    if (wanted[i] == serverSlots[i]) continue;
                    // Only the differing slots are overridden; type | 1 keeps them nullable, so
                    // they keep the null flag that writeValue sets.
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
            // The message buffer is resized to the new layout's length and zeroed.
            inBuffer.assign(in->getMessageLength(&st), 0);
        });
    }

    // Writes the bytes in segments of at most 32 KiB, so 70000 bytes go as 32768, 32768 and 4464;
    // empty data creates a blob with no segments. The new blob's id is returned for the message.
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
        // Offsets come from the metadata actually used, in, which may differ from the server's.
        auto* nullFlag = reinterpret_cast<short*>(base + nullOffset);
        if (!v.isValid() || v.isNull()) {
            *nullFlag = -1;
            return;
        }
        *nullFlag = 0;
        const Slot& s = inSlots[i];
        unsigned char* p = base + offset;
        // Scaled slots store x * 10^-scale, rounded: 123.456 into scale -2 gives 12346.
        auto scaled = [&](double x) -> double { return std::round(x * pow10(-s.scale)); };
        switch (baseType(s.type)) {
        case SQL_SHORT: { const auto x = static_cast<short>(s.scale ? scaled(v.toDouble()) : std::llround(v.toDouble())); std::memcpy(p, &x, 2); break; }
        // Unscaled integer slots take doubles by rounding and every other value through
        // toLongLong, which keeps all 64 bits of integer values.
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
            // VARYING is a two-byte length followed by the bytes, clipped to the slot length.
            const auto len = static_cast<unsigned short>(std::min<qsizetype>(text.size(), s.length));
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, text.constData(), len);
            break;
        }
        case SQL_TEXT: {
            // CHAR is padded with blanks to its full length and clipped when the text is longer.
            std::memset(p, ' ', s.length);
            std::memcpy(p, text.constData(), std::min<qsizetype>(text.size(), s.length));
            break;
        }
        case SQL_BLOB: {
            // A blob parameter is created in the transaction on every write, either from raw bytes
            // or from text encoded in the connection charset.
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : encode(v.toString(), charset());
            const ISC_QUAD id = createBlob(bytes);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            // Any other slot type throws, naming the one-based parameter number.
            throw Error(QStringLiteral("Непідтримуваний тип параметра %1").arg(i + 1));
        }
    }

    void fillInput()
    {
        const std::size_t count = serverSlots.size();
        // Statements without parameters send no input message.
        if (count == 0) return;
        // texts carries the encoded text from slotFor to writeValue, so each value is encoded only
        // once.
        std::vector<QByteArray> texts(count);
        std::vector<Slot> wanted(count);
        for (std::size_t i = 0; i < count; ++i)
            wanted[i] = slotFor(values[static_cast<qsizetype>(i)], serverSlots[i], &texts[i]);
        // Rebuilt on the first execution and whenever a value's type changes the wanted slots;
        // repeated runs with the same types reuse the metadata and the buffer.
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
                // Segments of up to 32 KiB are appended until the blob reports that no data is
                // left.
                const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
                if (rc == IStatus::RESULT_NO_DATA) break;
                bytes.append(chunk, got);
            }
            blob->close(&st);
        });
        // Binary blobs hand their bytes back through raw, while text blobs are decoded in the
        // connection charset.
        if (binary) { *raw = bytes; return {}; }
        return decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), charset());
    }

    // Builds the value of column i of the current row in `into`.
    void readInto(int i, QVariant& into) const
    {
        const OutputColumn& c = outColumns[static_cast<std::size_t>(i)];
        const unsigned char* base = outBuffer.data();
        // A null flag of -1 means NULL, whatever the value bytes hold.
        if (load<short>(base + c.nullOffset) == -1) {
            putNull(into);
            return;
        }
        const unsigned char* p = base + c.offset;
        switch (c.reader) {
        // SHORT and LONG both become int, INT64 becomes qlonglong, and scaled numbers become
        // double.
        case Reader::Short: put(into, int(load<short>(p))); return;
        case Reader::Long: put(into, int(load<ISC_LONG>(p))); return;
        case Reader::Int64: put(into, qlonglong(load<ISC_INT64>(p))); return;
        case Reader::ScaledShort: put(into, load<short>(p) / c.divisor); return;
        case Reader::ScaledLong: put(into, load<ISC_LONG>(p) / c.divisor); return;
        case Reader::ScaledInt64: put(into, double(load<ISC_INT64>(p)) / c.divisor); return;
        case Reader::Double: put(into, load<double>(p)); return;
        case Reader::Float: put(into, double(load<float>(p))); return;
        case Reader::Boolean: put(into, bool(*p)); return;
        case Reader::Date: put(into, decodeDate(load<ISC_DATE>(p))); return;
        case Reader::Time: put(into, decodeTime(load<ISC_TIME>(p))); return;
        case Reader::Timestamp: {
            const auto ts = load<ISC_TIMESTAMP>(p);
            // A timestamp gets a new QDateTime assigned for every row, with no reuse.
            into = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
            return;
        }
        case Reader::Varying: {
            const auto len = load<unsigned short>(p);
            putText(into, std::string_view(reinterpret_cast<const char*>(p + 2), len), charset());
            return;
        }
        case Reader::Text: {
            // Trailing blanks are removed, so a CHAR(5) holding "ab" reads as "ab".
            std::size_t len = c.length;
            while (len > 0 && p[len - 1] == ' ') --len; // CHAR pads with blanks
            putText(into, std::string_view(reinterpret_cast<const char*>(p), len), charset());
            return;
        }
        // Blobs are read from the server on each call, within the statement's transaction.
        case Reader::TextBlob: into = readBlobText(load<ISC_QUAD>(p), false, nullptr); return;
        case Reader::BinaryBlob: {
            QByteArray raw;
            readBlobText(load<ISC_QUAD>(p), true, &raw);
            into = raw;
            return;
        }
        // Column types without a reader read as NULL.
        case Reader::Unsupported: putNull(into); return;
        }
    }

    bool columnIsNull(int i) const
    {
        return load<short>(outBuffer.data() + outColumns[static_cast<std::size_t>(i)].nullOffset) == -1;
    }
};

Statement::Statement(Transaction& transaction, const QString& sql)
    : d(std::make_unique<Impl>(transaction, sql))
{
    // When preparing fails the destructor does not run, so the handles obtained so far are
    // released here before the exception is rethrown.
    try {
        d->prepare();
    } catch (...) {
        d->releaseAll();
        throw;
    }
}

Statement::~Statement()
{
    // Closes the cursor and frees the statement, or releases them locally when the attachment is
    // gone.
    d->releaseAll();
}

const QString& Statement::sql() const { return d->sqlText; }
int Statement::parameterCount() const { return static_cast<int>(d->serverSlots.size()); }
const QStringList& Statement::parameterNames() const { return d->names; }
// Names are stored upper-cased, so the lookup ignores case.
bool Statement::hasParameter(const QString& name) const { return d->names.contains(name.toUpper()); }

void Statement::set(int index, const QVariant& value)
{
    // Indexes are zero-based over the input slots.
    if (index < 0 || index >= d->values.size())
        throw Error(QStringLiteral("Невірний номер параметра %1").arg(index));
    d->values[index] = value;
}

void Statement::set(const QString& name, const QVariant& value)
{
    const QString upper = name.toUpper();
    bool found = false;
    // Every occurrence of the name is set, because :id used twice occupies two slots; the bound on
    // values keeps the loop inside the vector even when the parsed markers and the server slots
    // differ in number.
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
    // Named values are set first and positional ones afterwards, so a positional value wins over a
    // name for the same slot.
    for (auto it = params.named.cbegin(); it != params.named.cend(); ++it)
        set(it.key(), it.value());
    for (qsizetype i = 0; i < params.positional.size(); ++i)
        set(static_cast<int>(i), params.positional[i]);
}

void Statement::clearParameters()
{
    // Every value becomes invalid, which writes NULL at the next execution.
    for (QVariant& v : d->values) v = QVariant();
}

void Statement::execute()
{
    // Any open cursor is closed first, and hasRow is reset with it.
    close();
    d->tr.ensureActive();
    d->fillInput();
    detail::guarded([&] {
        detail::Status st;
        // Statements with output columns but no cursor, such as EXECUTE PROCEDURE or INSERT ...
        // RETURNING, receive their single row into outBuffer, which value() then reads.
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
    // SELECT and SELECT ... FOR UPDATE count as selects; other statement types are run with
    // execute.
    return d->statementType == isc_info_sql_stmt_select || d->statementType == isc_info_sql_stmt_select_for_upd;
}

void Statement::open()
{
    close();
    d->tr.ensureActive();
    d->fillInput();
    detail::guarded([&] {
        detail::Status st;
        // The cursor returns rows in the layout of out, and no row is read until fetch.
        d->cursor = d->stmt->openCursor(&st, d->tr.handle(), d->in, d->in ? d->inBuffer.data() : nullptr, d->out, 0);
    });
    d->hasRow = false;
}

bool Statement::fetch()
{
    // Without an open cursor there is nothing to fetch.
    if (!d->cursor) return false;
    const bool got = detail::guarded([&] {
        // Uses the shared fetchStatus. RESULT_NO_DATA ends the rows and clears hasRow, so value()
        // then reads NULL.
        return d->cursor->fetchNext(d->fetchStatus.get(), d->outBuffer.data()) == IStatus::RESULT_OK;
    });
    d->hasRow = got;
    return got;
}

void Statement::close()
{
    if (!d->cursor) return;
    // The cursor is detached from the statement before it is closed, so even a failed close leaves
    // the statement without a cursor; the failure is rethrown as a typed error after the cursor is
    // released.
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
    // Returns the first column whose alias matches, ignoring case, or -1 when none does.
    for (std::size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant Statement::value(int column) const
{
    QVariant v;
    readValue(column, v);
    return v;
}

void Statement::readValue(int column, QVariant& into) const
{
    // Reading without a current row, or outside the columns, gives NULL instead of throwing.
    if (!d->hasRow || column < 0 || column >= columnCount()) {
        putNull(into);
        return;
    }
    d->readInto(column, into);
}

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    // Unlike value(int), an unknown name throws.
    if (i < 0)
        throw Error(QStringLiteral("Немає поля %1").arg(name));
    return value(i);
}

bool Statement::isNull(int column) const
{
    if (!d->hasRow || column < 0 || column >= columnCount()) return true;
    const ColumnType type = d->columns[static_cast<std::size_t>(column)].type;
    // A column of unsupported type counts as null, matching what readInto writes for it.
    return d->columnIsNull(column) || type == ColumnType::Unknown;
}

QVariantList Statement::row() const
{
    QVariantList r(columnCount());
    // Each cell is read in place into the new list.
    for (int i = 0; i < columnCount(); ++i) readValue(i, r[i]);
    return r;
}

Transaction& Statement::transaction() { return d->tr; }

// ---------------------------------------------------------------- helpers

void execute(Transaction& tr, const QString& sql, const Params& params)
{
    // A temporary statement that is prepared, bound and executed, then freed when it goes out of
    // scope.
    Statement st(tr, sql);
    st.bind(params);
    st.execute();
}

QVariant selectValue(Transaction& tr, const QString& sql, const Params& params)
{
    Statement st(tr, sql);
    st.bind(params);
    // A statement that is not a select is executed and answers column 0 of its output row; with no
    // output columns the answer is NULL.
    if (!st.isSelect()) {
        st.execute();
        return st.value(0);
    }
    st.open();
    // Only the first row is read, and no row gives NULL.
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
    // True when the query yields at least one row; only that first row is fetched.
    return st.fetch();
}

} // namespace fb
