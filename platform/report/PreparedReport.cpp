/*
 * Lists a prepared report's texts per page, and saves and loads whole prepared reports as
 * compressed JSON. Each item becomes an object with short keys. Empty text and pictures are left
 * out, and a frame is stored only when it matters. Loading checks the format name, then rebuilds
 * the page setup and items in the order they were saved.
 */
#include "platform/report/PreparedReport.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace report {

QStringList PreparedReport::pageTexts(int page) const
{
    QStringList texts;
    // A page number out of range gives an empty list.
    if (page < 0 || page >= pageCount()) return texts;
    for (const auto& item : pages[static_cast<std::size_t>(page)].items)
        if (item.kind == ObjectKind::Text && !item.text.isEmpty()) texts.append(item.text);
    return texts;
}

QStringList PreparedReport::allTexts() const
{
    QStringList texts;
    for (int i = 0; i < pageCount(); ++i) texts += pageTexts(i);
    return texts;
}

namespace {

const char* const fileFormat = "tarvex-prepared-report";

// Short keys keep the file small; the rectangle is stored as x, y, width, height.
QJsonObject itemToJson(const PreparedItem& it)
{
    QJsonObject o;
    o[QStringLiteral("k")] = static_cast<int>(it.kind);
    o[QStringLiteral("r")] = QJsonArray{it.rect.x(), it.rect.y(), it.rect.width(), it.rect.height()};
    if (!it.text.isEmpty()) o[QStringLiteral("t")] = it.text;
    o[QStringLiteral("f")] = QJsonArray{it.font.family, it.font.size, it.font.bold, it.font.italic, it.font.underline};
    o[QStringLiteral("a")] = QJsonArray{static_cast<int>(it.hAlign), static_cast<int>(it.vAlign), it.wordWrap};
    // Lines and rectangles keep their line width even with no frame, stored as frame 0.
    if (it.frame != FrameNone) o[QStringLiteral("fr")] = QJsonArray{it.frame, it.frameWidth};
    else if (it.kind == ObjectKind::Line || it.kind == ObjectKind::Rect) o[QStringLiteral("fr")] = QJsonArray{0, it.frameWidth};
    if (!it.picture.isEmpty()) o[QStringLiteral("p")] = QString::fromLatin1(it.picture.toBase64());
    return o;
}

// Absent keys read as 0, empty or false. Without "fr", the item's default frame stays.
PreparedItem itemFromJson(const QJsonObject& o)
{
    PreparedItem it;
    it.kind = static_cast<ObjectKind>(o.value(QStringLiteral("k")).toInt());
    const QJsonArray r = o.value(QStringLiteral("r")).toArray();
    it.rect = QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble());
    it.text = o.value(QStringLiteral("t")).toString();
    const QJsonArray f = o.value(QStringLiteral("f")).toArray();
    it.font = {f.at(0).toString(), f.at(1).toDouble(), f.at(2).toBool(), f.at(3).toBool(), f.at(4).toBool()};
    const QJsonArray a = o.value(QStringLiteral("a")).toArray();
    it.hAlign = static_cast<HAlign>(a.at(0).toInt());
    it.vAlign = static_cast<VAlign>(a.at(1).toInt());
    it.wordWrap = a.at(2).toBool();
    if (o.contains(QStringLiteral("fr"))) {
        const QJsonArray fr = o.value(QStringLiteral("fr")).toArray();
        it.frame = fr.at(0).toInt();
        it.frameWidth = fr.at(1).toDouble();
    }
    // An absent "p" decodes to an empty picture.
    it.picture = QByteArray::fromBase64(o.value(QStringLiteral("p")).toString().toLatin1());
    return it;
}

} // namespace

void savePrepared(const PreparedReport& report, const QString& path)
{
    QJsonArray pages;
    for (const auto& page : report.pages) {
        QJsonArray items;
        for (const auto& item : page.items) items.append(itemToJson(item));
        pages.append(items);
    }
    const PageSetup& p = report.page;
    QJsonObject root;
    root[QStringLiteral("format")] = QString::fromLatin1(fileFormat);
    // The version is written, but loadPrepared does not read it.
    root[QStringLiteral("version")] = 1;
    root[QStringLiteral("title")] = report.title;
    root[QStringLiteral("page")] =
        QJsonArray{p.width, p.height, p.landscape, p.marginLeft, p.marginTop, p.marginRight, p.marginBottom};
    root[QStringLiteral("pages")] = pages;

    QSaveFile file(path);
    const QByteArray bytes = qCompress(QJsonDocument(root).toJson(QJsonDocument::Compact));
    // QSaveFile writes to a temporary file that commit puts in place, so a failed save leaves any
    // earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Не вдалося записати звіт у файл %1").arg(path));
}

PreparedReport loadPrepared(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ReportError(QStringLiteral("Не вдалося відкрити файл %1").arg(path));
    // Data that does not uncompress or parse yields an empty object, and the format check below
    // then throws.
    const QJsonDocument doc = QJsonDocument::fromJson(qUncompress(file.readAll()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(fileFormat))
        throw ReportError(QStringLiteral("Файл %1 не є підготовленим звітом").arg(path));
    PreparedReport report;
    report.title = root.value(QStringLiteral("title")).toString();
    const QJsonArray p = root.value(QStringLiteral("page")).toArray();
    // The order of fields must match the "page" array written by savePrepared.
    report.page = {p.at(0).toDouble(), p.at(1).toDouble(), p.at(2).toBool(), p.at(3).toDouble(),
                   p.at(4).toDouble(), p.at(5).toDouble(), p.at(6).toDouble()};
    for (const auto& pageValue : root.value(QStringLiteral("pages")).toArray()) {
        PreparedPage page;
        for (const auto& itemValue : pageValue.toArray()) page.items.push_back(itemFromJson(itemValue.toObject()));
        report.pages.push_back(std::move(page));
    }
    return report;
}

} // namespace report
