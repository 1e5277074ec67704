/*
 * Builds older-format installations for tests by creating the main database, and optionally the
 * archive, from the older scripts, then writing rows through Side. Each Side holds one database's
 * attachment, its single transaction and a cache of statements prepared in it, keyed by SQL text.
 * The add methods pick the main or archive Side and bind record fields by position, turning empty
 * strings and absent dates into null QVariants. olderKeyFor reverses the element-code replacement
 * table and splits a code into the older four-part key. generateInstallation uses it with one
 * seeded engine to fill directories and random objects. Rows stay uncommitted until commit() or
 * close(), and a Side destroyed with an active transaction rolls it back.
 */
#include "migrator/testing/LegacyInstallation.h"

#include "db/testing/TestDatabase.h"
#include "migrator/mapping/ElementCode.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/Encoding.h"
#include "platform/fb/SqlScript.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#ifndef TX_OLDER_FORMAT_DIR_DEFAULT
// With this empty default and no TX_OLDER_FORMAT_DIR, olderFormatDir() returns "", and QDir("")
// resolves script names against the current directory.
#define TX_OLDER_FORMAT_DIR_DEFAULT ""
#endif

namespace migrator::testing {
namespace {

QString readScript(const QString& name)
{
    // The folder is looked up on every call, so a change to the environment variable takes effect
    // for the next script read.
    QFile f(QDir(olderFormatDir()).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("older-format script missing: " + f.fileName()).toStdString());
    // A missing file throws with its full path instead of running an empty script; contents are
    // decoded as UTF-8.
    return QString::fromUtf8(f.readAll());
}

// Scripts run in list order on the new file, so a later script can rely on what an earlier one
// created.
fb::Attachment createDatabase(const QString& path, const QStringList& scripts)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment att = fb::Attachment::create(params);
    for (const QString& script : scripts)
        fb::runScript(att, readScript(script), script);
    return att;
}

// An empty string and an absent date both become a null QVariant, so such fields are bound without
// a value rather than as "" or a default date.
QVariant text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant date(const std::optional<QDate>& d) { return d ? QVariant(*d) : QVariant(); }

} // namespace

QString olderFormatDir()
{
    // A non-empty environment value always wins over the build default; its bytes are decoded with
    // the local 8-bit codec.
    const QByteArray env = qgetenv("TX_OLDER_FORMAT_DIR");
    return env.isEmpty() ? QStringLiteral(TX_OLDER_FORMAT_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

// att is declared before tr, so it is already initialised when tr is built from it; the
// transaction is started at once so the first write needs no setup.
struct LegacyInstallation::Side {
    explicit Side(fb::Attachment a) : att(std::move(a)), tr(att) { tr.start(); }
    ~Side()
    {
        // The cached statements were prepared in tr, so they are released before any uncommitted
        // rows are rolled back.
        statements.clear();
        if (tr.isActive())
            tr.rollback();
    }

    // Looks for an exact match on the SQL text, so each add method prepares its insert once per
    // Side and reuses it for every later row. ensureActive is needed because commit() may have
    // ended the transaction since the last write.
    fb::Statement& prepared(const QString& sql)
    {
        for (auto& s : statements)
            if (s->sql() == sql)
                return *s;
        tr.ensureActive();
        statements.push_back(std::make_unique<fb::Statement>(tr, sql));
        return *statements.back();
    }

    // Values are bound from index 0 in list order, so the list must follow the placeholders of the
    // SQL exactly.
    void run(const QString& sql, std::initializer_list<QVariant> values)
    {
        tr.ensureActive();
        fb::Statement& st = prepared(sql);
        int i = 0;
        for (const QVariant& v : values)
            st.set(i++, v);
        st.execute();
    }

    fb::Attachment att;
    fb::Transaction tr;
    std::vector<std::unique_ptr<fb::Statement>> statements;
};

// The main database gets both scripts, while the archive gets only letters.sql, so it has just the
// letter tables. The closing commit makes the schema and the VERSION_INFO row (1, minorVersion)
// durable before callers add rows.
LegacyInstallation::LegacyInstallation(const QString& folder, int minorVersion, bool withArchive) : folder_(folder)
{
    QDir().mkpath(folder_);
    main_ = std::make_unique<Side>(createDatabase(mainPath(), {QStringLiteral("main.sql"), QStringLiteral("letters.sql")}));
    execute(QStringLiteral("insert into VERSION_INFO (MAJOR_VERSION, MINOR_VERSION) values (1, ?)"),
            QVariantList{minorVersion});
    if (withArchive) {
        // The archive path lies in arc/, and the folder has to exist before the database file can
        // be created there.
        QDir(folder_).mkpath(QStringLiteral("arc"));
        archive_ = std::make_unique<Side>(createDatabase(archivePath(), {QStringLiteral("letters.sql")}));
    }
    commit();
}

LegacyInstallation::~LegacyInstallation() = default;

QString LegacyInstallation::mainPath() const { return QDir(folder_).filePath(QStringLiteral("tarvex.gdb")); }
QString LegacyInstallation::archivePath() const { return QDir(folder_).filePath(QStringLiteral("arc/tarvex_arc.gdb")); }

// Asking for the archive of an installation built without one throws logic_error instead of
// writing to the main database.
LegacyInstallation::Side& LegacyInstallation::side(LetterSource where)
{
    if (where == LetterSource::Archive) {
        if (!archive_)
            throw std::logic_error("this installation has no archive");
        return *archive_;
    }
    return *main_;
}

void LegacyInstallation::addObject(const OldObject& o)
{
    // Objects always go to the main database, whatever side their letters use;
    // generateInstallation marks archived objects through USAGE_FLAG instead.
    main_->run(QStringLiteral("insert into OBJ (OBJ_CODE, INVENT_CODE, REESTR_CODE, JUST_CODE, REGION_CODE, "
                              "DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, CALCULATION_DATE, INVENT_DATE, "
                              "EXECUTER_CODE, SUPERVISOR_CODE, SEISMICITY, MOUNT_KOEFF, USAGE_FLAG, OWNER) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {o.OBJ_CODE, text(o.INVENT_CODE), text(o.REESTR_CODE), text(o.JUST_CODE), o.REGION_CODE,
                o.DISTRICT_CODE, o.CITY_CODE, o.STREET_CODE, text(o.NUMBER), date(o.CALCULATION_DATE),
                date(o.INVENT_DATE), o.EXECUTER_CODE, o.SUPERVISOR_CODE, o.SEISMICITY, o.MOUNT_KOEFF, o.USAGE_FLAG,
                text(o.OWNER)});
}

void LegacyInstallation::addLetter(LetterSource where, const OldLetter& l)
{
    // 36 columns and 36 placeholders, and the value list follows the column order one for one.
    side(where).run(
        QStringLiteral("insert into OBJECTS (OBJ_CODE, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE, B_TYPE, FLOORS_FACT, "
                       "DATE_OF_BUILDING, VOLUME, PERIMETER, AREA_BASEMENT, AREA_FLOOR_1, AREA_FLOOR_2, AREA_FLOOR_3, "
                       "AREA_FLOOR_4, AREA_OTHER, BASEMENT_HEIGHT, BUILD_TYPE, DECORATIONS, MATERIALS, DEVAL_CODE, "
                       "PRICE, CALC_KOEFF, SUM_KOEFF, CALC_PRICE, REBUILD_PRICE, WEAR_PERCENTAGE, INVENT_PRICE, "
                       "ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, ANALOG_VOLUME, ANALOG_DELTA, ANALOG_FOR_7, "
                       "MEASUREMENT_UNIT_FOR_7_CODE, TECH_NOTES, SINGLE_NOTES) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {l.OBJ_CODE, l.OBJ_SUB_CODE, l.NAME_CODE, l.PURPOSE_CODE, text(l.B_TYPE), l.FLOORS_FACT, l.DATE_OF_BUILDING,
         l.VOLUME, l.PERIMETER, l.AREA_BASEMENT, l.AREA_FLOOR_1, l.AREA_FLOOR_2, l.AREA_FLOOR_3, l.AREA_FLOOR_4,
         l.AREA_OTHER, l.BASEMENT_HEIGHT, l.BUILD_TYPE, l.DECORATIONS, l.MATERIALS, l.DEVAL_CODE, l.PRICE,
         l.CALC_KOEFF, l.SUM_KOEFF, l.CALC_PRICE, l.REBUILD_PRICE, l.WEAR_PERCENTAGE, l.INVENT_PRICE, l.ANALOG_TYPE,
         l.ANALOG_CODE, l.ANALOG_SUB_CODE, l.ANALOG_VOLUME, l.ANALOG_DELTA, text(l.ANALOG_FOR_7),
         l.MEASUREMENT_UNIT_FOR_7_CODE, text(l.TECH_NOTES), text(l.SINGLE_NOTES)});
}

void LegacyInstallation::addElement(LetterSource where, int objCode, const QString& sub, const OldElement& e)
{
    side(where).run(
        QStringLiteral("insert into OBJECT_ELEMENTS (OBJ_CODE, OBJ_SUB_CODE, CONSTR_TYPE, CONSTR_CODE1, CONSTR_CODE2, "
                       "CONSTR_CODE3, FACING_CODE, PRICE_OLD, PRICE_NEW, KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW, "
                       "UNITARY_PRICE_OLD, USER_KOEFF, ANALOG_FLAG, WEAR_PERCENTAGE, TECH_NOTES) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {objCode, sub, e.key.CONSTR_TYPE, e.key.CONSTR_CODE1, e.key.CONSTR_CODE2, e.key.CONSTR_CODE3, e.FACING_CODE,
         e.PRICE_OLD, e.PRICE_NEW, e.KOEFF, e.PERCENTAGE_OLD, e.PERCENTAGE_NEW, e.UNITARY_PRICE_OLD, e.USER_KOEFF,
         e.ANALOG_FLAG, e.WEAR_PERCENTAGE, text(e.TECH_NOTES)});
}

void LegacyInstallation::addAdditional(LetterSource where, int objCode, const QString& sub, const OldAdditional& a)
{
    side(where).run(QStringLiteral("insert into OBJECT_ADDITIONALS (OBJ_CODE, OBJ_SUB_CODE, CODE_ADDITION, VOLUME, "
                                   "PERIMETER, AREA, FLOORS_NUMBER, HEIGHT, PERIMETER_TO_AREA) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {objCode, sub, a.CODE_ADDITION, a.VOLUME, a.PERIMETER, a.AREA, a.FLOORS_NUMBER, a.HEIGHT,
                     a.PERIMETER_TO_AREA});
}

void LegacyInstallation::addAnalog(LetterSource where, int objCode, const QString& sub, const OldAnalog& a)
{
    side(where).run(QStringLiteral("insert into ANALOGS_ADDS (OBJ_CODE, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE, "
                                   "ANALOG_SUB_CODE, VOLUME, DELTA) values (?, ?, ?, ?, ?, ?, ?)"),
                    {objCode, sub, a.ANALOG_TYPE, a.ANALOG_CODE, a.ANALOG_SUB_CODE, a.VOLUME, a.DELTA});
}

void LegacyInstallation::addNote(LetterSource where, int objCode, const QString& sub, const OldNote& n)
{
    side(where).run(QStringLiteral("insert into OBJECT_NOTES (OBJ_CODE, OBJ_SUB_CODE, CONSTR_TYPE, CONSTR_CODE1, "
                                   "CONSTR_CODE2, CONSTR_CODE3, PERCENTAGE) values (?, ?, ?, ?, ?, ?, ?)"),
                    {objCode, sub, n.key.CONSTR_TYPE, n.key.CONSTR_CODE1, n.key.CONSTR_CODE2, n.key.CONSTR_CODE3,
                     n.PERCENTAGE});
}

// Runs only on the main database and prepares afresh through fb::execute, bypassing the Side's
// statement cache.
void LegacyInstallation::execute(const QString& sql, const fb::Params& params)
{
    main_->tr.ensureActive();
    fb::execute(main_->tr, sql, params);
}

void LegacyInstallation::commit()
{
    // A missing archive is a null pointer and is skipped, as is a side whose transaction is
    // already ended. The next write restarts its transaction via ensureActive.
    for (Side* s : {main_.get(), archive_.get()})
        if (s && s->tr.isActive())
            s->tr.commit();
}

void LegacyInstallation::close()
{
    // After the commit no transaction is active, so destroying the Sides rolls nothing back; it
    // only releases the attachments.
    commit();
    main_.reset();
    archive_.reset();
}

// First looks for a replacement whose result is code and takes that replacement's source. A code
// the table rewrites to something else has no older key. For any other code the code itself is
// split.
std::optional<OldElementKey> olderKeyFor(std::int64_t code)
{
    std::int64_t older = code;
    bool found = false;
    for (const CodeReplacement& r : elementCodeReplacements()) {
        if (r.becomes == code) {
            older = r.computed;
            found = true;
            break;
        }
    }
    if (!found && replaceElementCode(code) != code)
        return std::nullopt; // the table would turn it into something else
    // older is split into x = older / 10^7 and a seven-digit rest. For example, 650203004 gives x
    // 65 and rest 203004, hence CONSTR_CODE1 2, CONSTR_CODE2 3 and CONSTR_CODE3 4.
    const std::int64_t x = older / 10'000'000;
    const std::int64_t rest = older % 10'000'000;
    OldElementKey key;
    if (x < 256) {
        // An x below 256 is one byte, decoded as Windows-1251 into the one-character type.
        key.CONSTR_TYPE = fb::fromWin1251(std::string(1, static_cast<char>(x)));
    } else if (x >= 7000 && x < 7256) {
        // An x from 7000 to 7255 gives the fixed prefix plus the character of byte x - 7000. For
        // example, 70650203004 gives x 7065 and byte 65; any other x has no key.
        key.CONSTR_TYPE = QStringLiteral("Е") + fb::fromWin1251(std::string(1, static_cast<char>(x - 7000)));
    } else {
        return std::nullopt;
    }
    key.CONSTR_CODE1 = static_cast<int>(rest / 100'000);
    key.CONSTR_CODE2 = static_cast<int>((rest % 100'000) / 1000);
    key.CONSTR_CODE3 = static_cast<int>(rest % 1000);
    return key;
}

namespace {

// Index 0 of kKinds is used only for purpose 1. The eight sub-codes cap the letters per object at
// eight.
const QString kKinds[] = {QStringLiteral("Будинок чи його частина"), QStringLiteral("Господарська будівля"),
                          QStringLiteral("Господарська споруда")};
const QString kSubCodes[] = {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("Г"),
                             QStringLiteral("Д"), QStringLiteral("Е"), QStringLiteral("Ж"), QStringLiteral("З")};

// Every value comes from one seeded mt19937, so the same seed and the same sequence of draws
// rebuild the same installation. Adding or reordering a draw shifts every later value.
class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    // A figure with two decimals, as appraisers type them.
    double figure(double lo, double hi)
    {
        // Rounds to two decimals; for example, a draw of 123.456 becomes 12345.6, then 12346, then
        // 123.46.
        return std::round(std::uniform_real_distribution<double>(lo, hi)(engine_) * 100.0) / 100.0;
    }
    // Compares a draw in [0, 1) with p, so p of 0 is never true and p of 1 is always true.
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
    std::mt19937& engine() { return engine_; }

private:
    std::mt19937 engine_;
};

void addDirectories(LegacyInstallation& inst)
{
    // The ranges here match the codes drawn for objects: regions 1–2, districts 1–3, cities 1–3
    // per district, streets 1–4 per city, supervisors and executors 1–2, and names 1–8.
    for (int r = 1; r <= 2; ++r)
        inst.execute(QStringLiteral("insert into REGIONS (CODE, NAME) values (?, ?)"),
                     QVariantList{r, QStringLiteral("Область %1").arg(r)});
    for (int d = 1; d <= 3; ++d) {
        inst.execute(QStringLiteral("insert into DISTRICTS (CODE, NAME) values (?, ?)"),
                     QVariantList{d, QStringLiteral("Район %1").arg(d)});
        for (int c = 1; c <= 3; ++c) {
            inst.execute(QStringLiteral("insert into CITIES (DISTRICT_CODE, CODE, NAME) values (?, ?, ?)"),
                         QVariantList{d, c, QStringLiteral("Село %1-%2").arg(d).arg(c)});
            for (int s = 1; s <= 4; ++s)
                inst.execute(
                    QStringLiteral("insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (?, ?, ?, ?)"),
                    QVariantList{d, c, s, QStringLiteral("вул. Садова %1").arg(s)});
        }
    }
    for (int s = 1; s <= 2; ++s)
        inst.execute(QStringLiteral("insert into SUPERVISERS (CODE, NAME) values (?, ?)"),
                     QVariantList{s, QStringLiteral("Перевіряючий %1").arg(s)});
    inst.execute(QStringLiteral("insert into EXECUTORS (CODE, NAME, PASSWORDS, RIGHTS_FLAG) values (1, ?, ?, 1)"),
                 QVariantList{QStringLiteral("Адміністратор"), QStringLiteral("admin1")});
    inst.execute(QStringLiteral("insert into EXECUTORS (CODE, NAME, PASSWORDS, RIGHTS_FLAG) values (2, ?, ?, 0)"),
                 QVariantList{QStringLiteral("Оцінювач"), QStringLiteral("пароль2")});
    for (int n = 1; n <= 8; ++n)
        inst.execute(QStringLiteral("insert into OBJ_NAMES (CODE, NAME, TYPE_OBJ, FORM_OBJ) values (?, ?, 1, 1)"),
                     QVariantList{n, QStringLiteral("Будівля %1").arg(n)});
    // Holds six types of 50 codes, covering ANALOG_TYPE 1–6 and ANALOG_CODE 1–50 drawn in
    // randomLetter. The unit is 1 + (type + code) % 4, always 1–4; for example, type 2 with code 5
    // gives 4.
    for (int type = 1; type <= 6; ++type)
        for (int code = 1; code <= 50; ++code)
            inst.execute(QStringLiteral("insert into MAIN (OBJ_TYPE, OBJ_CODE, MEASUREMENT_UNIT) values (?, ?, ?)"),
                         QVariantList{type, code, 1 + (type + code) % 4});
    inst.commit();
}

OldLetter randomLetter(Random& rnd, int objCode, const QString& sub, const std::vector<std::int64_t>& structures)
{
    OldLetter l;
    l.OBJ_CODE = objCode;
    l.OBJ_SUB_CODE = sub;
    l.NAME_CODE = rnd.integer(1, 8);
    // Purpose 1 fills three of the seven slots, so it is drawn with probability 3/7.
    const int purposes[] = {1, 1, 1, 2, 3, 6, 7};
    l.PURPOSE_CODE = purposes[rnd.integer(0, 6)];
    l.B_TYPE = kKinds[l.PURPOSE_CODE == 1 ? 0 : rnd.integer(1, 2)];
    l.DATE_OF_BUILDING = rnd.integer(1900, 2020);
    l.DEVAL_CODE = rnd.integer(0, 9);
    l.AREA_FLOOR_1 = rnd.figure(30, 150);
    l.AREA_FLOOR_2 = rnd.chance(0.3) ? rnd.figure(20, 100) : 0.0;
    l.AREA_BASEMENT = rnd.chance(0.3) ? rnd.figure(10, 60) : 0.0;
    l.AREA_OTHER = rnd.chance(0.2) ? rnd.figure(1, 10) : 0.0;
    l.PERIMETER = rnd.figure(24, 60);
    l.VOLUME = rnd.figure(100, 900);
    l.BASEMENT_HEIGHT = rnd.figure(0.5, 1.5);
    l.BUILD_TYPE = rnd.integer(1, 2);
    l.DECORATIONS = rnd.integer(1, 3);
    l.MATERIALS = rnd.integer(1, 2);
    l.PRICE = rnd.figure(800, 5000);
    l.WEAR_PERCENTAGE = rnd.figure(0, 60);
    l.CALC_KOEFF = rnd.figure(0.5, 1.5); // the older figures are recomputed anyway
    l.ANALOG_TYPE = rnd.integer(1, 6);
    // For type 6, half the time the code is 40 or 48, each with equal chance. chance() is drawn
    // only for type 6 because && short-circuits, so the number of draws depends on the type.
    l.ANALOG_CODE = l.ANALOG_TYPE == 6 && rnd.chance(0.5) ? (rnd.chance(0.5) ? 40 : 48) : rnd.integer(1, 50);
    l.ANALOG_SUB_CODE = rnd.integer(0, 2);
    l.ANALOG_VOLUME = rnd.figure(100, 900);
    l.ANALOG_DELTA = rnd.figure(0, 30);
    l.TECH_NOTES = QStringLiteral("Примітка літери %1").arg(sub);
    if (l.PURPOSE_CODE == 7) {
        l.FLOORS_FACT = rnd.integer(1, 30);
        // structures holds only codes that generateInstallation kept because olderKeyFor gave a
        // key, so dereferencing key is defined. The analog columns then carry that structure's
        // older key.
        if (!structures.empty() && rnd.chance(0.7)) {
            const std::optional<OldElementKey> key =
                olderKeyFor(structures[static_cast<std::size_t>(rnd.integer(0, int(structures.size()) - 1))]);
            l.ANALOG_FOR_7 = key->CONSTR_TYPE;
            l.ANALOG_TYPE = key->CONSTR_CODE1;
            l.ANALOG_CODE = key->CONSTR_CODE2;
            l.ANALOG_SUB_CODE = key->CONSTR_CODE3;
            l.MEASUREMENT_UNIT_FOR_7_CODE = rnd.integer(1, 4);
        }
    } else {
        // Outside purpose 7, the floor count follows the second-floor area: 2 when it is positive,
        // else 1.
        l.FLOORS_FACT = l.AREA_FLOOR_2 > 0 ? 2 : 1;
    }
    return l;
}

OldElement randomElement(Random& rnd, const OldElementKey& key)
{
    OldElement e;
    e.key = key;
    // About 5% of elements get KOEFF 0, which makes PERCENTAGE_NEW 0. Otherwise, for example,
    // KOEFF 1.1 and PERCENTAGE_OLD 4.5 give 4.95.
    e.KOEFF = rnd.chance(0.05) ? 0.0 : rnd.figure(0.7, 1.3);
    e.PERCENTAGE_OLD = rnd.figure(1, 9);
    e.PERCENTAGE_NEW = std::round(e.KOEFF * e.PERCENTAGE_OLD * 100.0) / 100.0;
    e.PRICE_OLD = rnd.figure(50, 900);
    e.PRICE_NEW = e.PRICE_OLD;
    e.UNITARY_PRICE_OLD = e.PRICE_OLD;
    e.USER_KOEFF = 1.0;
    e.ANALOG_FLAG = 1;
    e.WEAR_PERCENTAGE = rnd.integer(5, 60);
    e.FACING_CODE = rnd.chance(0.2) ? rnd.integer(1, 5) : 0;
    if (rnd.chance(0.3))
        e.TECH_NOTES = QStringLiteral("стан задовільний");
    return e;
}

} // namespace

void generateInstallation(LegacyInstallation& inst, const std::vector<std::int64_t>& dictionaryCodes,
                          const GeneratorOptions& options)
{
    Random rnd(options.seed);
    addDirectories(inst);
    std::vector<std::int64_t> buildingCodes, structureCodes;
    // Codes without an older key, or whose key has CONSTR_CODE1 0, are dropped. Codes of
    // 70,000,000,000 and above, those with x of at least 7000, become structures, and the rest
    // become building codes for elements.
    for (std::int64_t code : dictionaryCodes) {
        if (!olderKeyFor(code) || olderKeyFor(code)->CONSTR_CODE1 == 0)
            continue;
        (code >= 70'000'000'000 ? structureCodes : buildingCodes).push_back(code);
    }
    // Clamped to the eight sub-codes so kSubCodes is never indexed past its end.
    const int letters = std::min<int>(options.lettersPerObject, std::size(kSubCodes));
    for (int i = 1; i <= options.objects; ++i) {
        // The archive draw decides where all of this object's letters and child rows go.
        const bool archived = rnd.chance(options.archiveShare);
        const LetterSource where = archived ? LetterSource::Archive : LetterSource::Main;
        OldObject o;
        o.OBJ_CODE = i;
        o.INVENT_CODE = QStringLiteral("І-%1").arg(i);
        o.REGION_CODE = rnd.integer(1, 2);
        o.DISTRICT_CODE = rnd.integer(1, 3);
        o.CITY_CODE = rnd.integer(1, 3);
        o.STREET_CODE = rnd.integer(1, 4);
        o.NUMBER = QString::number(rnd.integer(1, 200));
        o.CALCULATION_DATE = QDate(2004, 1, 1).addDays(rnd.integer(0, 3000));
        if (rnd.chance(0.5))
            o.INVENT_DATE = QDate(2003, 1, 1).addDays(rnd.integer(0, 3000));
        o.EXECUTER_CODE = rnd.integer(1, 2);
        o.SUPERVISOR_CODE = rnd.integer(1, 2);
        o.SEISMICITY = rnd.integer(1, 3);
        o.MOUNT_KOEFF = rnd.figure(1, 12);
        o.USAGE_FLAG = archived ? 2 : 0;
        o.OWNER = QStringLiteral("Власник %1").arg(i);
        inst.addObject(o);
        for (int li = 0; li < letters; ++li) {
            const OldLetter l = randomLetter(rnd, i, kSubCodes[li], structureCodes);
            inst.addLetter(where, l);
            std::vector<std::int64_t> sample;
            // std::sample takes up to elementsPerLetter distinct codes and keeps their input
            // order. It takes fewer when fewer building codes exist.
            std::sample(buildingCodes.begin(), buildingCodes.end(), std::back_inserter(sample),
                        options.elementsPerLetter, rnd.engine());
            int unknown = 0;
            for (std::int64_t code : sample) {
                OldElementKey key = *olderKeyFor(code);
                // The unknown counter restarts for each letter, so made-up keys within one letter
                // get CONSTR_CODE3 900, 901 and so on and do not collide.
                if (rnd.chance(0.05)) // a code no dictionary knows
                    key = {QStringLiteral("А"), 9, 9, 900 + unknown++};
                inst.addElement(where, i, l.OBJ_SUB_CODE, randomElement(rnd, key));
            }
            for (int a = 1; a <= rnd.integer(0, 2); ++a)
                inst.addAdditional(where, i, l.OBJ_SUB_CODE,
                                   {a, rnd.figure(10, 80), rnd.figure(8, 30), rnd.figure(4, 30), 1, rnd.figure(2, 3),
                                    rnd.figure(0.3, 1.5)});
            for (int a = 1; a <= rnd.integer(0, 3); ++a)
                inst.addAnalog(where, i, l.OBJ_SUB_CODE,
                               {l.ANALOG_TYPE == 0 ? 1 : l.ANALOG_TYPE, 50 + a, 0, rnd.figure(100, 900),
                                rnd.figure(0, 30)});
            // The note uses the real older key of the first sampled code, even if that element was
            // swapped for a made-up key.
            if (!sample.empty() && rnd.chance(0.3)) {
                const OldElementKey key = *olderKeyFor(sample.front());
                inst.addNote(where, i, l.OBJ_SUB_CODE, {key, rnd.figure(10, 60)});
            }
        }
        // Committing every 500 objects keeps the uncommitted work bounded; the final commit covers
        // the remainder.
        if (i % 500 == 0)
            inst.commit();
    }
    inst.commit();
}

std::vector<std::int64_t> dictionaryCodesOfEmptyDatabase()
{
    db::testing::TestDatabase copy(db::DatabaseKind::Empty);
    fb::Attachment att = copy.attach();
    fb::ScopedTransaction tr(att);
    std::vector<std::int64_t> codes;
    for (const QVariantList& row : fb::selectRows(tr, QStringLiteral("select CONSTR_CODE from ELEMENTS_DICTIONARY")))
        codes.push_back(static_cast<std::int64_t>(row.at(0).toDouble()));
    // Sorting fixes the input order whatever order the select returns, which std::sample and the
    // seed need to reproduce the same installation.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace migrator::testing
