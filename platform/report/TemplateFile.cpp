/*
 * Reads and writes report templates as indented JSON. Writing walks template, bands, objects and
 * fonts, leaving out most values equal to the struct defaults so a saved file lists mainly what
 * differs; reading walks the same path and fills each missing key from the same defaults. Enums
 * are stored as words and frame sides as letters. Unknown band or object kinds and files lacking
 * the format marker raise ReportError, and saving goes through QSaveFile so the target is replaced
 * only when the commit succeeds.
 */
#include "platform/report/TemplateFile.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace report {

namespace {

// The switch covers every HAlign; the trailing return only satisfies the compiler and gives the
// default.
const char* hAlignName(HAlign a)
{
    switch (a) {
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
    case HAlign::Justify: return "justify";
    }
    return "left";
}

// Any unrecognised or empty string reads as Left, the same as the default that the writer omits.
HAlign hAlignFrom(const QString& s)
{
    if (s == QLatin1String("center")) return HAlign::Center;
    if (s == QLatin1String("right")) return HAlign::Right;
    if (s == QLatin1String("justify")) return HAlign::Justify;
    return HAlign::Left;
}

// Mirrors hAlignName; the trailing return gives the default Top.
const char* vAlignName(VAlign a)
{
    switch (a) {
    case VAlign::Top: return "top";
    case VAlign::Center: return "center";
    case VAlign::Bottom: return "bottom";
    }
    return "top";
}

VAlign vAlignFrom(const QString& s)
{
    if (s == QLatin1String("center")) return VAlign::Center;
    if (s == QLatin1String("bottom")) return VAlign::Bottom;
    return VAlign::Top;
}

// Frame sides as letters "LTRB", readable in a diff.
QString frameText(int frame)
{
    // Letters always come out in L, T, R, B order: FrameLeft | FrameBottom (9) becomes "LB".
    QString s;
    if (frame & FrameLeft) s += QLatin1Char('L');
    if (frame & FrameTop) s += QLatin1Char('T');
    if (frame & FrameRight) s += QLatin1Char('R');
    if (frame & FrameBottom) s += QLatin1Char('B');
    return s;
}

int frameFrom(const QString& s)
{
    // Order-insensitive and ignores other characters, so "BL" and "LB" both give 9; a missing key
    // gives FrameNone.
    int frame = FrameNone;
    if (s.contains(QLatin1Char('L'))) frame |= FrameLeft;
    if (s.contains(QLatin1Char('T'))) frame |= FrameTop;
    if (s.contains(QLatin1Char('R'))) frame |= FrameRight;
    if (s.contains(QLatin1Char('B'))) frame |= FrameBottom;
    return frame;
}

ObjectKind objectKindFrom(const QString& s)
{
    if (s == QLatin1String("line")) return ObjectKind::Line;
    if (s == QLatin1String("rect")) return ObjectKind::Rect;
    if (s == QLatin1String("picture")) return ObjectKind::Picture;
    // A missing kind reads as text; any other unknown word throws, which aborts loading the whole
    // template.
    if (s == QLatin1String("text") || s.isEmpty()) return ObjectKind::Text;
    throw ReportError(QStringLiteral("Невідомий вид об'єкта шаблону: %1").arg(s));
}

// Rounds to a hundredth of a millimetre so that saved numbers stay short.
double tidy(double mm) { return std::round(mm * 100.0) / 100.0; }

QJsonObject fontToJson(const FontSpec& f)
{
    // A default-constructed FontSpec serves as the reference for what may be omitted.
    const FontSpec d;
    QJsonObject o;
    if (f.family != d.family) o[QStringLiteral("family")] = f.family;
    // Exact comparison of doubles: a size of 10.0 is omitted, 10.5 is written.
    if (f.size != d.size) o[QStringLiteral("size")] = f.size;
    if (f.bold) o[QStringLiteral("bold")] = true;
    if (f.italic) o[QStringLiteral("italic")] = true;
    if (f.underline) o[QStringLiteral("underline")] = true;
    return o;
}

FontSpec fontFromJson(const QJsonObject& o)
{
    FontSpec f;
    f.family = o.value(QStringLiteral("family")).toString(f.family);
    f.size = o.value(QStringLiteral("size")).toDouble(f.size);
    f.bold = o.value(QStringLiteral("bold")).toBool();
    f.italic = o.value(QStringLiteral("italic")).toBool();
    f.underline = o.value(QStringLiteral("underline")).toBool();
    return f;
}

QJsonObject objectToJson(const ReportObject& ob)
{
    // Default object used as the reference for the alignment, wrap and frame width values that may
    // be left out.
    const ReportObject d;
    QJsonObject o;
    o[QStringLiteral("kind")] = objectKindName(ob.kind);
    if (!ob.name.isEmpty()) o[QStringLiteral("name")] = ob.name;
    // Geometry is always written, rounded by tidy: 12.3456 becomes 1234.56, rounds to 1235 and is
    // stored as 12.35.
    o[QStringLiteral("x")] = tidy(ob.x);
    o[QStringLiteral("y")] = tidy(ob.y);
    o[QStringLiteral("width")] = tidy(ob.width);
    o[QStringLiteral("height")] = tidy(ob.height);
    if (!ob.text.isEmpty()) o[QStringLiteral("text")] = ob.text;
    const QJsonObject font = fontToJson(ob.font);
    if (!font.isEmpty()) o[QStringLiteral("font")] = font;
    if (ob.hAlign != d.hAlign) o[QStringLiteral("align")] = QString::fromLatin1(hAlignName(ob.hAlign));
    if (ob.vAlign != d.vAlign) o[QStringLiteral("valign")] = QString::fromLatin1(vAlignName(ob.vAlign));
    // Written only when false, since true is the default.
    if (ob.wordWrap != d.wordWrap) o[QStringLiteral("wordWrap")] = ob.wordWrap;
    if (ob.stretch) o[QStringLiteral("stretch")] = true;
    if (ob.stretchToBand) o[QStringLiteral("stretchToBand")] = true;
    if (ob.frame != FrameNone) o[QStringLiteral("frame")] = frameText(ob.frame);
    if (ob.frameWidth != d.frameWidth) o[QStringLiteral("frameWidth")] = ob.frameWidth;
    if (!ob.format.isEmpty()) o[QStringLiteral("format")] = ob.format;
    // Picture bytes are stored as base64 text; an empty picture adds no key.
    if (!ob.picture.isEmpty()) o[QStringLiteral("picture")] = QString::fromLatin1(ob.picture.toBase64());
    return o;
}

ReportObject objectFromJson(const QJsonObject& o)
{
    ReportObject ob;
    // The kind is read first, so an unknown kind throws before any other field is parsed.
    ob.kind = objectKindFrom(o.value(QStringLiteral("kind")).toString());
    ob.name = o.value(QStringLiteral("name")).toString();
    ob.x = o.value(QStringLiteral("x")).toDouble();
    ob.y = o.value(QStringLiteral("y")).toDouble();
    ob.width = o.value(QStringLiteral("width")).toDouble(ob.width);
    ob.height = o.value(QStringLiteral("height")).toDouble(ob.height);
    ob.text = o.value(QStringLiteral("text")).toString();
    ob.font = fontFromJson(o.value(QStringLiteral("font")).toObject());
    ob.hAlign = hAlignFrom(o.value(QStringLiteral("align")).toString());
    ob.vAlign = vAlignFrom(o.value(QStringLiteral("valign")).toString());
    // Reads true when the key is absent, matching the writer that stores only false.
    ob.wordWrap = o.value(QStringLiteral("wordWrap")).toBool(true);
    ob.stretch = o.value(QStringLiteral("stretch")).toBool();
    ob.stretchToBand = o.value(QStringLiteral("stretchToBand")).toBool();
    ob.frame = frameFrom(o.value(QStringLiteral("frame")).toString());
    ob.frameWidth = o.value(QStringLiteral("frameWidth")).toDouble(ob.frameWidth);
    ob.format = o.value(QStringLiteral("format")).toString();
    // A missing key gives an empty string, which decodes to an empty picture.
    ob.picture = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1());
    return ob;
}

QJsonObject bandToJson(const Band& b)
{
    QJsonObject o;
    o[QStringLiteral("kind")] = bandKindName(b.kind);
    if (!b.name.isEmpty()) o[QStringLiteral("name")] = b.name;
    // Height is always written; the kind name comes from the shared band table.
    o[QStringLiteral("height")] = tidy(b.height);
    if (!b.dataset.isEmpty()) o[QStringLiteral("dataset")] = b.dataset;
    if (!b.groupExpression.isEmpty()) o[QStringLiteral("group")] = b.groupExpression;
    if (!b.masterField.isEmpty()) o[QStringLiteral("masterField")] = b.masterField;
    if (!b.detailField.isEmpty()) o[QStringLiteral("detailField")] = b.detailField;
    if (b.repeatOnNewPage) o[QStringLiteral("repeatOnNewPage")] = true;
    if (b.printIfEmpty) o[QStringLiteral("printIfEmpty")] = true;
    if (b.startNewPage) o[QStringLiteral("startNewPage")] = true;
    // Stored only when false, as true is the default; the reader uses toBool(true) to match.
    if (!b.onFirstPage) o[QStringLiteral("onFirstPage")] = false;
    QJsonArray objects;
    for (const auto& ob : b.objects) objects.append(objectToJson(ob));
    // The objects array is written even when empty.
    o[QStringLiteral("objects")] = objects;
    return o;
}

Band bandFromJson(const QJsonObject& o)
{
    Band b;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    // An unknown band name throws and the whole template fails to load.
    if (!bandKindFromName(kind, b.kind))
        throw ReportError(QStringLiteral("Невідомий вид смуги шаблону: %1").arg(kind));
    b.name = o.value(QStringLiteral("name")).toString();
    b.height = o.value(QStringLiteral("height")).toDouble(b.height);
    b.dataset = o.value(QStringLiteral("dataset")).toString();
    b.groupExpression = o.value(QStringLiteral("group")).toString();
    b.masterField = o.value(QStringLiteral("masterField")).toString();
    b.detailField = o.value(QStringLiteral("detailField")).toString();
    b.repeatOnNewPage = o.value(QStringLiteral("repeatOnNewPage")).toBool();
    b.printIfEmpty = o.value(QStringLiteral("printIfEmpty")).toBool();
    b.startNewPage = o.value(QStringLiteral("startNewPage")).toBool();
    b.onFirstPage = o.value(QStringLiteral("onFirstPage")).toBool(true);
    // Objects keep their file order; one unknown object kind aborts the band and so the template.
    for (const auto& v : o.value(QStringLiteral("objects")).toArray()) b.objects.push_back(objectFromJson(v.toObject()));
    return b;
}

} // namespace

QByteArray templateToJson(const Template& report)
{
    QJsonObject page;
    // Page values are written as they are, not rounded, and width and height stay unswapped;
    // landscape alone decides which one is used as the page width.
    page[QStringLiteral("width")] = report.page.width;
    page[QStringLiteral("height")] = report.page.height;
    if (report.page.landscape) page[QStringLiteral("landscape")] = true;
    page[QStringLiteral("marginLeft")] = report.page.marginLeft;
    page[QStringLiteral("marginTop")] = report.page.marginTop;
    page[QStringLiteral("marginRight")] = report.page.marginRight;
    page[QStringLiteral("marginBottom")] = report.page.marginBottom;

    QJsonArray bands;
    for (const auto& b : report.bands) bands.append(bandToJson(b));

    QJsonObject root;
    // The reader checks this marker but not the version number.
    root[QStringLiteral("format")] = QStringLiteral("tarvex-report-template");
    root[QStringLiteral("version")] = 1;
    if (!report.title.isEmpty()) root[QStringLiteral("title")] = report.title;
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("bands")] = bands;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Template templateFromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Fails both when parsing fails and when the top level is an array rather than an object.
    if (doc.isNull() || !doc.isObject())
        throw ReportError(QStringLiteral("Шаблон звіту пошкоджений: %1").arg(error.errorString()));
    const QJsonObject root = doc.object();
    // Guards against loading valid JSON of another kind as a template.
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("tarvex-report-template"))
        throw ReportError(QStringLiteral("Файл не є шаблоном звіту"));

    Template t;
    t.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // Each page value falls back to the A4 portrait default when absent.
    t.page.width = page.value(QStringLiteral("width")).toDouble(t.page.width);
    t.page.height = page.value(QStringLiteral("height")).toDouble(t.page.height);
    t.page.landscape = page.value(QStringLiteral("landscape")).toBool();
    t.page.marginLeft = page.value(QStringLiteral("marginLeft")).toDouble(t.page.marginLeft);
    t.page.marginTop = page.value(QStringLiteral("marginTop")).toDouble(t.page.marginTop);
    t.page.marginRight = page.value(QStringLiteral("marginRight")).toDouble(t.page.marginRight);
    t.page.marginBottom = page.value(QStringLiteral("marginBottom")).toDouble(t.page.marginBottom);
    // Bands keep their file order, which is the order they are laid out.
    for (const auto& v : root.value(QStringLiteral("bands")).toArray()) t.bands.push_back(bandFromJson(v.toObject()));
    return t;
}

Template loadTemplate(const QString& path)
{
    QFile file(path);
    // Only the open is checked here; content errors come from templateFromJson as ReportError.
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Не вдалося відкрити шаблон звіту %1").arg(path));
    return templateFromJson(file.readAll());
}

void saveTemplate(const Template& report, const QString& path)
{
    QSaveFile file(path);
    // Failure to open, write or commit throws; since QSaveFile writes to a temporary file, the
    // existing template stays intact unless the commit succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(templateToJson(report)) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Не вдалося записати шаблон звіту %1").arg(path));
}

} // namespace report
