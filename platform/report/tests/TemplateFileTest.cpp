/*
 * Tests of template files. richTemplate() sets band and object properties away from the plain
 * values of an empty Band and ReportObject. The tests then check that saving and loading gives
 * back an equal template, that the JSON text is readable and leaves default values out, and that
 * malformed or foreign input throws ReportError.
 */
#include "platform/report/ReportError.h"
#include "platform/report/TemplateFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

Template richTemplate()
{
    Template t;
    t.title = QStringLiteral("Перевірка");
    t.page.landscape = true;
    t.page.marginLeft = 15.5;
    Band title;
    title.kind = BandKind::ReportTitle;
    title.name = QStringLiteral("Title");
    title.height = 20;
    ReportObject text;
    text.text = QStringLiteral("Акт [IBQuery_OBJ.OBJ_CODE]");
    // Font name, size and three boolean flags, all set so that each must survive the round trip.
    text.font = {QStringLiteral("DejaVu Sans"), 14, true, true, true};
    text.hAlign = HAlign::Center;
    text.vAlign = VAlign::Bottom;
    text.wordWrap = false;
    text.stretch = true;
    text.frame = FrameLeft | FrameBottom;
    text.frameWidth = 0.5;
    text.format = QStringLiteral("0.00");
    title.objects.push_back(text);
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.x = 1.25;
    line.width = 100;
    line.height = 0;
    title.objects.push_back(line);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    // A six-byte binary payload, enough to check that picture bytes survive saving and loading.
    picture.picture = QByteArray("\x89PNG\r\n", 6);
    title.objects.push_back(picture);
    t.bands.push_back(title);

    Band data;
    data.kind = BandKind::DetailData;
    data.dataset = QStringLiteral("frDBDataSet5");
    data.masterField = QStringLiteral("ID");
    data.detailField = QStringLiteral("MASTER_ID");
    data.repeatOnNewPage = true;
    data.printIfEmpty = true;
    data.startNewPage = true;
    data.onFirstPage = false;
    data.groupExpression = QStringLiteral("CITY");
    t.bands.push_back(data);
    return t;
}

TEST(TemplateFile, EveryPropertySurvivesSavingAndLoading)
{
    QTemporaryDir dir;
    const Template original = richTemplate();
    const QString path = dir.filePath(QStringLiteral("t.txr"));
    saveTemplate(original, path);
    // The loaded template must compare equal to the saved one, so any property lost or changed on
    // the way fails here.
    EXPECT_EQ(loadTemplate(path), original);
}

TEST(TemplateFile, IsReadableTextWithDefaultsLeftOut)
{
    const QString json = QString::fromUtf8(templateToJson(richTemplate()));
    // The text must appear unescaped, Cyrillic included, with a space after the colon; on failure
    // the whole JSON is printed.
    EXPECT_TRUE(json.contains(QStringLiteral("\"text\": \"Акт [IBQuery_OBJ.OBJ_CODE]\""))) << json.toStdString();
    // The flags FrameLeft | FrameBottom are written as the letters "LB".
    EXPECT_TRUE(json.contains(QStringLiteral("\"frame\": \"LB\"")));
    Template plain;
    plain.bands.push_back(Band{});
    plain.bands.back().objects.push_back(ReportObject{});
    const QString small = QString::fromUtf8(templateToJson(plain));
    // A template holding one default band with one default object must leave out keys whose values
    // are defaults, such as wordWrap and font.
    EXPECT_FALSE(small.contains(QStringLiteral("wordWrap")));
    EXPECT_FALSE(small.contains(QStringLiteral("font")));
}

TEST(TemplateFile, DamagedOrForeignFilesAreRefused)
{
    // Each of these throws: broken JSON, a format marker other than the template's, an unknown
    // band kind, and a path that cannot be read.
    EXPECT_THROW(templateFromJson("{not json"), ReportError);
    EXPECT_THROW(templateFromJson("{\"format\": \"other\"}"), ReportError);
    EXPECT_THROW(templateFromJson(R"({"format":"tarvex-report-template","bands":[{"kind":"sideways"}]})"), ReportError);
    EXPECT_THROW(loadTemplate(QStringLiteral("/nonexistent/folder/t.txr")), ReportError);
}

} // namespace
