/*
 * Tests WheelToArrowFilter, an application-wide event filter that turns vertical wheel turns over
 * a table view, its viewport or its header, into current-row moves instead of scrolling: one row
 * per 120-unit notch, with a negative delta moving down. Fixture installs the filter on qApp and
 * lays out a 10x2 table with row 3 current above a WheelCounter. Its destructor removes the filter
 * so it does not outlive the test. wheel() sends a made-up angle-delta event straight to a widget.
 * Parts of a notch add up across events, while horizontal and zero wheels and wheels over other
 * widgets pass through.
 */
#include "platform/widgets/WheelToArrowFilter.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using widgets::WheelToArrowFilter;

namespace {

// A widget that keeps the wheel events that reach it.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        ++wheels;
        // Accepting keeps the event from travelling on to the parent window.
        e->accept();
    }
};

struct Fixture {
    Fixture()
        : model(10, 2)
    {
        qApp->installEventFilter(&filter);
        auto* layout = new QVBoxLayout(&window);
        grid = new QTableView(&window);
        other = new WheelCounter;
        other->setMinimumSize(50, 50);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setModel(&model);
        window.resize(400, 400);
        window.show();
        // Every test starts from row 3 unless it sets another row.
        grid->setCurrentIndex(model.index(3, 0));
    }
    ~Fixture() { qApp->removeEventFilter(&filter); }

    int row() const { return grid->currentIndex().row(); }

    static void wheel(QWidget* target, int dy, int dx = 0)
    {
        const QPointF at(5, 5);
        // No pixel delta, an angle delta of (dx, dy), and false for "not inverted".
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    WheelToArrowFilter filter;
    QStandardItemModel model;
    QWidget window;
    QTableView* grid;
    WheelCounter* other;
};

} // namespace

TEST(WheelToArrowFilter, EachNotchMovesTheCurrentRowOneStep)
{
    Fixture f;
    // From row 3, -120 gives 4. Then 60 and 60 make one notch up, giving 5. Then -60 leaves half a
    // notch down pending, and +120 nets half a notch up, so the row stays 5.
    const struct {
        int delta;
        int row;
    } steps[] = {
        {-120, 4}, {-120, 5}, {120, 4}, {-240, 6},  // two notches in one event
        {60, 6}, {60, 5},                           // half notches add up
        {-60, 5}, {120, 5},                         // -60 + 120 = one notch up less the half down
    };
    for (const auto& s : steps) {
        Fixture::wheel(f.grid->viewport(), s.delta);
        EXPECT_EQ(f.row(), s.row) << s.delta;
    }
}

TEST(WheelToArrowFilter, StopsAtTheEndsLikeTheArrowKeys)
{
    Fixture f;
    // At the last row, a notch down leaves it there; at row 0, a notch up does the same.
    f.grid->setCurrentIndex(f.model.index(9, 0));
    Fixture::wheel(f.grid->viewport(), -120);
    EXPECT_EQ(f.row(), 9);
    f.grid->setCurrentIndex(f.model.index(0, 0));
    Fixture::wheel(f.grid->viewport(), 120);
    EXPECT_EQ(f.row(), 0);
}

TEST(WheelToArrowFilter, WheelOverTheHeaderMovesTheGrid)
{
    Fixture f;
    // The header's viewport is handled like the grid's own.
    Fixture::wheel(f.grid->horizontalHeader()->viewport(), -120);
    EXPECT_EQ(f.row(), 4);
}

TEST(WheelToArrowFilter, GridDoesNotScrollAndOtherWidgetsKeepTheirWheel)
{
    Fixture f;
    // With 200 rows the grid has room to scroll, so a wheel it handled itself would move the
    // scroll bar off zero.
    f.model.setRowCount(200);
    f.grid->setCurrentIndex(f.model.index(0, 0));
    Fixture::wheel(f.grid->viewport(), -120);
    EXPECT_EQ(f.grid->verticalScrollBar()->value(), 0) << "the wheel moved the row instead of scrolling";

    Fixture::wheel(f.other, -120);
    // The filter leaves a wheel over another widget alone, and it arrives there once.
    EXPECT_EQ(f.other->wheels, 1);
}

TEST(WheelToArrowFilter, HorizontalAndEmptyWheelsPassThrough)
{
    Fixture f;
    // A purely horizontal wheel and an empty one must both leave the current row at 3.
    Fixture::wheel(f.grid->viewport(), 0, -120);
    Fixture::wheel(f.grid->viewport(), 0, 0);
    EXPECT_EQ(f.row(), 3);
}
