/*
 * Drives the report designer in two ways. DesignerModel is called directly to check hit testing,
 * clamped edits, undo grouping and the modified flag. A ReportDesigner window is driven with
 * mouse, key and drag-and-drop events and scripted message answers. Each test starts from
 * twoBands: a 20 mm title holding one text at (10, 2), 40 by 6 mm, then an 8 mm data band on
 * dataset L. Comparing against a fresh twoBands proves that undo restores everything.
 */
#include "platform/report/DesignCanvas.h"
#include "platform/report/DesignerModel.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/TemplateFile.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

Template twoBands()
{
    Template t;
    Band title;
    title.kind = BandKind::ReportTitle;
    title.height = 20;
    ReportObject o;
    o.text = QStringLiteral("Акт");
    o.x = 10;
    o.y = 2;
    o.width = 40;
    o.height = 6;
    title.objects.push_back(o);
    t.bands.push_back(title);
    Band data;
    data.dataset = QStringLiteral("L");
    data.height = 8;
    t.bands.push_back(data);
    return t;
}

TEST(DesignerModel, HitsObjectsThenBandsByTheDesignLayout)
{
    DesignerModel m(twoBands());
    const double left = m.report().page.marginLeft;
    const double top0 = m.bandTop(0);
    // A caption strip lies above each band, so band 1 starts captionHeight below the bottom of
    // band 0.
    EXPECT_EQ(m.bandTop(1), top0 + 20 + DesignerModel::captionHeight);
    EXPECT_EQ(m.hit({left + 12, top0 + 4}), (Selection{0, 0}));
    // At 100 mm the point misses the object's 10 to 50 mm span but is still on band 0, so the band
    // itself is hit.
    EXPECT_EQ(m.hit({left + 100, top0 + 4}), (Selection{0, -1}));
    EXPECT_EQ(m.hit({left + 5, m.bandTop(1) - 2}), (Selection{1, -1})); // on the caption strip
    EXPECT_EQ(m.hit({left + 5, m.bandTop(1) + 50}), Selection{});
}

TEST(DesignerModel, EditsStayInsideTheirBandAndUndoStepByStep)
{
    DesignerModel m(twoBands());
    m.select({0, 0});
    m.moveSelected(3, 100); // cannot leave the band
    EXPECT_EQ(m.selectedObject()->x, 13);
    EXPECT_EQ(m.selectedObject()->y, 14); // 20 mm band less the object's 6
    // Width 40 less 100 would be negative, so it is held at the minimum, while the height grows
    // from 6 to 7 mm.
    m.resizeSelected(-100, 1);
    EXPECT_EQ(m.selectedObject()->width, 1); // never smaller than a millimetre
    m.select({0, -1});
    m.resizeSelected(0, -50); // a band keeps room for its objects
    // The object now reaches y 14 plus height 7, which is 21 mm. Shrinking by 50 therefore leaves
    // the band at 21 mm, taller than its original 20.
    EXPECT_EQ(m.selectedBand()->height, 14 + 7);
    m.undo();
    EXPECT_EQ(m.selectedBand()->height, 20);
    // The other two undos reverse the object resize and the move, which empties the history.
    m.undo();
    m.undo();
    EXPECT_EQ(m.report(), twoBands());
    EXPECT_FALSE(m.canUndo());
}

TEST(DesignerModel, IsModifiedOnlyWhileTheTemplateDiffersFromTheSavedOne)
{
    DesignerModel m(twoBands());
    EXPECT_FALSE(m.isModified());
    m.select({0, 0});
    m.moveSelected(2, 0);
    EXPECT_TRUE(m.isModified());
    m.undo(); // back to the loaded template: nothing to save
    EXPECT_FALSE(m.isModified());
    m.moveSelected(2, 0);
    m.moveSelected(-2, 0); // a value put back by hand counts too
    EXPECT_FALSE(m.isModified());
    m.moveSelected(4, 0);
    m.markSaved();
    EXPECT_FALSE(m.isModified());
    m.undo(); // undo past a save changes the template against the saved one
    EXPECT_TRUE(m.isModified());
}

TEST(DesignerModel, TypingIntoOneTextIsOneUndoStep)
{
    DesignerModel m(twoBands());
    m.select({0, 0});
    ReportObject o = *m.selectedObject();
    for (const char* typed : {"А", "Ак", "Акт №"}) {
        o.text = QString::fromUtf8(typed);
        // Passing true folds each edit into the previous step for the same object, so the three
        // typed texts make a single undo step.
        m.setObject(o, true);
    }
    o.font.bold = true;
    m.setObject(o); // another kind of change is its own step
    m.undo();
    EXPECT_EQ(m.selectedObject()->text, QStringLiteral("Акт №"));
    EXPECT_FALSE(m.selectedObject()->font.bold);
    m.undo();
    EXPECT_EQ(m.report(), twoBands());
    EXPECT_FALSE(m.canUndo());
}

TEST(DesignerModel, AddsAndDeletesBandsAndObjects)
{
    DesignerModel m(twoBands());
    m.select({0, -1});
    m.addBand(BandKind::PageHeader);
    ASSERT_EQ(m.report().bands.size(), 3u);
    EXPECT_EQ(m.report().bands[1].kind, BandKind::PageHeader);
    EXPECT_EQ(m.selection(), (Selection{1, -1}));
    // A line is created with zero height at the snapped point, so 5.2 becomes 5 and 3.1 becomes 3.
    m.addObject(ObjectKind::Line, 1, {5.2, 3.1});
    const ReportObject* line = m.selectedObject();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 5); // snapped to the half-millimetre grid
    EXPECT_EQ(line->y, 3);
    EXPECT_EQ(line->height, 0);
    // Deleting the object leaves its band selected, so the next delete removes the band.
    m.deleteSelected();
    EXPECT_TRUE(m.report().bands[1].objects.empty());
    m.deleteSelected(); // the band itself
    EXPECT_EQ(m.report(), twoBands());
    m.select({1, -1});
    m.moveSelected(0, -1); // bands move up the list
    EXPECT_EQ(m.report().bands[0].kind, BandKind::MasterData);
}

TEST(DesignerModel, ASavedTemplateLoadsBackEqual)
{
    QTemporaryDir dir;
    DesignerModel m(twoBands());
    m.select({0, 0});
    ReportObject o = *m.selectedObject();
    o.font.bold = true;
    o.font.size = 13;
    o.frame = FrameAll;
    o.hAlign = HAlign::Right;
    m.setObject(o);
    m.select({1, -1});
    Band b = *m.selectedBand();
    b.groupExpression = QStringLiteral("CITY");
    m.setBand(b);
    const QString path = dir.filePath(QStringLiteral("t.txr"));
    saveTemplate(m.report(), path);
    EXPECT_EQ(loadTemplate(path), m.report());
}

class DesignerWindow : public ::testing::Test {
protected:
    // Writes twoBands to a file with a Cyrillic name. Registers dataset L, which the data band
    // uses, and IBQuery_OBJ, which no band uses.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("акт.txr"));
        saveTemplate(twoBands(), path);
        auto letters = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("LETTER")});
        letters->addRow({QStringLiteral("А")});
        data.add(QStringLiteral("L"), std::move(letters));
        auto obj = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("OBJ_CODE")});
        data.add(QStringLiteral("IBQuery_OBJ"), std::move(obj));
    }

    QPoint pixels(const ReportDesigner& d, QPointF mm) const { return d.canvas()->toPixels(mm).toPoint(); }

    QTemporaryDir dir;
    QString path;
    DataRegistry data;
    widgets::ScriptedMessageService messages;
    // Declared after messages, so it is built after it and destroyed before it while messages
    // still exists.
    widgets::ScopedMessageService installed{messages};
};

TEST_F(DesignerWindow, DraggingAnObjectMovesItAsOneUndoStep)
{
    ReportDesigner d(path, data);
    DesignerModel& m = d.model();
    const QPointF start(m.report().page.marginLeft + 12, m.bandTop(0) + 4);
    QTest::mousePress(d.canvas(), Qt::LeftButton, {}, pixels(d, start));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(d.canvas(), pixels(d, start + QPointF(2.5 * step, 1.25 * step)));
    QTest::mouseRelease(d.canvas(), Qt::LeftButton, {}, pixels(d, start + QPointF(10, 5)));
    ASSERT_EQ(m.selection(), (Selection{0, 0}));
    // The 0.51 mm margin allows for pixel rounding and the half-millimetre grid: 10 + 10 = 20 and
    // 2 + 5 = 7.
    EXPECT_NEAR(m.selectedObject()->x, 20, 0.51);
    EXPECT_NEAR(m.selectedObject()->y, 7, 0.51);
    // Shift+Right widens the object by half a millimetre, from 40 to 40.5.
    QTest::keyClick(d.canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m.selectedObject()->width, 40.5);
    // One undo for the key press and one for the whole drag.
    m.undo();
    m.undo();
    EXPECT_EQ(m.report(), twoBands());
}

TEST_F(DesignerWindow, ADroppedFieldBecomesATextOnTheBand)
{
    ReportDesigner d(path, data);
    const QPointF onData(d.model().report().page.marginLeft + 30, d.model().bandTop(1) + 1);
    // A field of the band's own dataset L is inserted by its name alone; a field of another
    // dataset keeps its dataset prefix.
    for (const auto& [field, expected] : {std::pair{"L.LETTER", "[LETTER]"}, std::pair{"IBQuery_OBJ.OBJ_CODE", "[IBQuery_OBJ.OBJ_CODE]"}}) {
        QMimeData mime;
        mime.setData(QLatin1String(fieldMimeType), QByteArray(field));
        const QPoint at = pixels(d, onData);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d.canvas(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d.canvas(), &move);
        // The canvas must accept the drag over the data band before a drop is sent.
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d.canvas(), &drop);
        ASSERT_NE(d.model().selectedObject(), nullptr);
        EXPECT_EQ(d.model().selection().band, 1);
        EXPECT_EQ(d.model().selectedObject()->text, QString::fromLatin1(expected));
    }
}

TEST_F(DesignerWindow, SavesToTheFileItOpenedAndAsksBeforeLosingChanges)
{
    ReportDesigner d(path, data);
    d.model().select({0, 0});
    d.model().moveSelected(5, 0);
    // Answering Cancel leaves the window open with the moved object unsaved.
    messages.answerNext(widgets::Answer::Cancel, QStringLiteral("Зберегти"));
    d.reject();
    EXPECT_EQ(loadTemplate(path), twoBands()); // cancelled: nothing written, still open
    // Answering Yes writes to the path the window was opened with, giving x = 10 + 5 = 15.
    messages.answerNext(widgets::Answer::Yes, QStringLiteral("Зберегти"));
    d.reject();
    EXPECT_EQ(loadTemplate(path), d.model().report());
    EXPECT_EQ(loadTemplate(path).bands[0].objects[0].x, 15);
    EXPECT_TRUE(messages.failures().isEmpty());
}

} // namespace
