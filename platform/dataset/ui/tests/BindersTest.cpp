// Data-aware widgets: they show the current row, follow the dataset, put it
// into edit as the person types or clicks, and refuse bad values.

#include "platform/dataset/tests/DatasetTestDb.h"
#include "platform/dataset/ui/CheckBoxBinder.h"
#include "platform/dataset/ui/ComboBoxBinder.h"
#include "platform/dataset/ui/DateEditBinder.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/LabelBinder.h"
#include "platform/dataset/ui/LineEditBinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace dataset;
using namespace dataset::ui;
using dataset::testing::DatasetDbTest;

namespace {

// Fixture over ITEMS ordered by ID, three rows. Row 0 holds PRICE 1.50 and QTY 10, row 1 holds
// PRICE 2.25 and QTY 0, and QTY and MADE are NULL in row 2.
class Binders : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"), QStringLiteral("Items"));
        ds->setKeyFields(QStringLiteral("ID"));
        // With this format 1234.5 displays as "1 234.50", as the checks below expect.
        ds->declareField(QStringLiteral("PRICE")).setDisplayFormat(QStringLiteral("#,##0.00"));
        ds->open();
    }
    void TearDown() override
    {
        // The dataset goes before the database fixture is torn down.
        ds.reset();
        DatasetDbTest::TearDown();
    }
    std::unique_ptr<Dataset> ds;
    QStringList errors;
    // Keeps each reported error's text so the tests can compare messages.
    ErrorHandler collect = [this](const std::exception& e) { errors << errorText(e); };
};

TEST_F(Binders, LineEditShowsWritesAndRefuses)
{
    QLineEdit edit;
    // The binder is a child of the edit and is deleted with it.
    auto* binder = new LineEditBinder(&edit, ds.get(), QStringLiteral("PRICE"));
    binder->setErrorHandler(collect);
    EXPECT_EQ(edit.text(), QStringLiteral("1.50"));
    ds->next();
    EXPECT_EQ(edit.text(), QStringLiteral("2.25"));

    edit.selectAll();
    // Typing "1234,5" over the selection: a comma is taken as the decimal separator, and the field
    // becomes 1234.5 after Return.
    QTest::keyClicks(&edit, QStringLiteral("1234,5"));
    EXPECT_EQ(ds->state(), State::Edit); // typing starts the edit
    // Typing alone leaves the field at 2.25; only Return writes it.
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 2.25);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1 234.50"));

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("lots"));
    QTest::keyClick(&edit, Qt::Key_Return);
    // The refused text is reported once through collect. Because guarded() failed, the edit shows
    // the stored value again.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("'lots' is not a valid value for field 'PRICE'")}));
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1 234.50")); // the field's value again

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    // F2 commits the typed 7 and posts, so the dataset is back in Browse.
    QTest::keyClick(&edit, Qt::Key_F2); // writes and posts
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_DOUBLE_EQ(ds->rowAt(1).asDouble(QStringLiteral("PRICE")), 7.0);

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("9"));
    // Escape drops the typed 9 without writing, and the edit shows 7.00 again.
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("7.00"));
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 7.0);
}

TEST_F(Binders, LineEditForTextAndDates)
{
    QLineEdit code, made;
    new LineEditBinder(&code, ds.get(), QStringLiteral("CODE"));
    new LineEditBinder(&made, ds.get(), QStringLiteral("MADE"));
    // CODE is a string field of size 20, and show() copies that size into the edit's maximum
    // length.
    EXPECT_EQ(code.maxLength(), 20);
    EXPECT_EQ(made.text(), QStringLiteral("01.03.2020"));
    made.selectAll();
    // "5.6.2022" is read as day.month.year and shown back zero-padded as 05.06.2022.
    QTest::keyClicks(&made, QStringLiteral("5.6.2022"));
    QTest::keyClick(&made, Qt::Key_Return);
    EXPECT_EQ(ds->field(QStringLiteral("MADE")).asDate(), QDate(2022, 6, 5));
    EXPECT_EQ(made.text(), QStringLiteral("05.06.2022"));
    // After close there is no current row, so show() gets a null field and the text is cleared.
    ds->close();
    EXPECT_TRUE(code.text().isEmpty());
}

TEST_F(Binders, ReadOnlyDataLeavesTheWidgetsReadOnly)
{
    QLineEdit edit;
    QCheckBox box;
    new LineEditBinder(&edit, ds.get(), QStringLiteral("NAME"));
    new CheckBoxBinder(&box, ds.get(), QStringLiteral("QTY"), 10, 0);
    EXPECT_FALSE(edit.isReadOnly());
    // The read-only flag is applied by reopening; the refresh that follows finds canWrite() false.
    ds->setReadOnly(true);
    ds->close();
    ds->open();
    EXPECT_TRUE(edit.isReadOnly());
    // The check box refuses input by being disabled rather than read-only.
    EXPECT_FALSE(box.isEnabled());
}

TEST_F(Binders, CheckBoxWritesItsValues)
{
    QCheckBox box;
    // 10 is the checked value and 0 the unchecked one; row 0 holds 10, so the box starts checked.
    new CheckBoxBinder(&box, ds.get(), QStringLiteral("QTY"), 10, 0);
    EXPECT_TRUE(box.isChecked());
    ds->next();
    EXPECT_FALSE(box.isChecked());
    // A click on row 1 writes 10 and puts the dataset into edit; a second click writes 0.
    box.click();
    EXPECT_EQ(ds->state(), State::Edit);
    EXPECT_EQ(ds->value(QStringLiteral("QTY")), QVariant(10));
    box.click();
    EXPECT_EQ(ds->value(QStringLiteral("QTY")), QVariant(0));
    ds->next(); // NULL shows unchecked
    EXPECT_FALSE(box.isChecked());
}

TEST_F(Binders, ComboBoxWithPairsAndWithALookup)
{
    QComboBox combo;
    auto* binder = new ComboBoxBinder(&combo, ds.get(), QStringLiteral("QTY"));
    // The pairs map QTY 0 and 10 to texts, so row 0's 10 selects the second item.
    binder->setItems({{0, QStringLiteral("Користувач")}, {10, QStringLiteral("Адміністратор")}});
    EXPECT_EQ(combo.currentText(), QStringLiteral("Адміністратор"));
    ds->next();
    EXPECT_EQ(combo.currentText(), QStringLiteral("Користувач"));
    ds->next();
    EXPECT_EQ(combo.currentIndex(), -1); // NULL
    // activated is emitted directly as a choice of item 1, which writes 10 into the row that held
    // NULL.
    emit combo.activated(1);
    EXPECT_EQ(ds->value(QStringLiteral("QTY")), QVariant(10));

    fillGroups();
    auto groups = makeDataset(QStringLiteral("select * from GROUPS order by GROUP_ID"), QStringLiteral("Groups"));
    groups->open();
    QComboBox lookupCombo;
    auto* lookup = new ComboBoxBinder(&lookupCombo, ds.get(), QStringLiteral("ID"));
    // Binds ITEMS.ID to GROUPS rows; row 0's ID equals the third group's key, so "Third" is
    // selected.
    lookup->setLookup(groups.get(), QStringLiteral("GROUP_ID"), QStringLiteral("TITLE"));
    ASSERT_EQ(lookupCombo.count(), 3);
    EXPECT_EQ(lookupCombo.currentText(), QStringLiteral("Third"));
    // Posting a change to the lookup refills the list through rowChanged, in the lookup's own
    // order.
    groups->edit();
    groups->setValue(QStringLiteral("TITLE"), QStringLiteral("Erste"));
    groups->post();
    EXPECT_EQ(lookupCombo.itemText(0), QStringLiteral("Erste"));
    // A closed lookup gives an empty list.
    groups->close();
    EXPECT_EQ(lookupCombo.count(), 0);
}

TEST_F(Binders, DateEditShowsNullAsBlank)
{
    QDateEdit edit;
    // A fixed minimum date makes the NULL display predictable.
    edit.setMinimumDate(QDate(1900, 1, 1));
    new DateEditBinder(&edit, ds.get(), QStringLiteral("MADE"));
    EXPECT_EQ(edit.date(), QDate(2020, 3, 1));
    // The last row's MADE is NULL, so the edit shows the minimum date with the blank special text.
    ds->last();
    EXPECT_EQ(edit.date(), edit.minimumDate());
    EXPECT_EQ(edit.text(), QStringLiteral(" "));
    edit.setDate(QDate(2023, 4, 5));
    // editingFinished is emitted directly; the binder writes the date without needing focus.
    emit edit.editingFinished();
    EXPECT_EQ(ds->field(QStringLiteral("MADE")).asDate(), QDate(2023, 4, 5));
    // Setting the minimum date and finishing clears the field to NULL.
    edit.setDate(edit.minimumDate());
    emit edit.editingFinished();
    EXPECT_TRUE(ds->field(QStringLiteral("MADE")).isNull());
}

TEST_F(Binders, LabelFollowsTheCurrentRowAndEdits)
{
    QLabel label;
    new LabelBinder(&label, ds.get(), QStringLiteral("PRICE"));
    EXPECT_EQ(label.text(), QStringLiteral("1.50"));
    ds->edit();
    // A value set in edit changes the current row, so the label follows it at once; cancel brings
    // back 1.50.
    ds->setValue(QStringLiteral("PRICE"), 3);
    EXPECT_EQ(label.text(), QStringLiteral("3.00"));
    ds->cancel();
    EXPECT_EQ(label.text(), QStringLiteral("1.50"));
    {
        // While controls are disabled, the dataset's moves do not reach the label. When the scope
        // ends the label shows the last row, whose PRICE gives empty text.
        ControlsDisabled quiet(*ds);
        ds->last();
        EXPECT_EQ(label.text(), QStringLiteral("1.50")); // screens wait
    }
    EXPECT_TRUE(label.text().isEmpty());
}

TEST_F(Binders, GridSyncsWithTheDataset)
{
    QTableView view;
    // ID gets the caption "Код" and width 55; NAME keeps the model's defaults.
    auto* grid = new GridBinder(&view, ds.get(), {{QStringLiteral("ID"), QStringLiteral("Код"), 55}, {QStringLiteral("NAME")}});
    grid->setErrorHandler(collect);
    EXPECT_EQ(view.columnWidth(0), 55);
    EXPECT_EQ(view.currentIndex().row(), 0);
    ds->last();
    EXPECT_EQ(view.currentIndex().row(), 2);
    // Setting the view's current index moves the dataset through the row sync.
    view.setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_EQ(ds->recNo(), 1);
    // setData on the model puts row 1 into edit with the new name.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(1, 1), QStringLiteral("Quince")));
    // ID 1 repeats a key already present, so the post that leaving the row triggers fails. The
    // error is reported and the view stays on row 1.
    ds->setValue(QStringLiteral("ID"), 1);
    view.setCurrentIndex(grid->model()->index(0, 1)); // the post fails: the grid stays
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Key violation")}));
    EXPECT_EQ(view.currentIndex().row(), 1);
}

TEST_F(Binders, F2InAGridCellWritesTheCellAndPostsTheRow)
{
    QTableView view;
    auto* grid = new GridBinder(&view, ds.get(), {{QStringLiteral("ID")}, {QStringLiteral("NAME")}});
    grid->setErrorHandler(collect);
    // Shown so that the cell editor can open and take the focus.
    view.show();
    const QModelIndex cell = grid->model()->index(1, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    // The delegate's editor is a QLineEdit child of the viewport.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Quince"));
    // F2 is not used by the cell editor, so it reaches GridBinder's filter, which commits the
    // cell, closes the editor and posts the row.
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_EQ(ds->rowAt(1).value(QStringLiteral("NAME")), QVariant(QStringLiteral("Quince")));

    // A row the dataset refuses stays in edit, and the refusal is reported.
    ds->edit();
    ds->setValue(QStringLiteral("ID"), 1);
    // F2 sent to the view with no editor open goes straight to the post; the key violation is
    // reported and the row stays in edit.
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Key violation")}));
    EXPECT_EQ(ds->state(), State::Edit);
    ds->cancel();
}

} // namespace

namespace {

TEST_F(Binders, TypedTextIsWrittenBeforeAPostFromElsewhere)
{
    QLineEdit edit;
    new LineEditBinder(&edit, ds.get(), QStringLiteral("NAME"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("Typed"));
    // post() asks the pending editors first, so the text still in the edit is written before the
    // record is posted.
    ds->post(); // a navigator's button takes no focus: the text is still in the edit
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_EQ(ds->rowAt(0).value(QStringLiteral("NAME")), QVariant(QStringLiteral("Typed")));

    QLineEdit qty;
    auto* binder = new LineEditBinder(&qty, ds.get(), QStringLiteral("QTY"));
    binder->setErrorHandler(collect);
    qty.selectAll();
    // "x" is no valid QTY, so flushPending() fails and the pending-editor callback throws Abort.
    QTest::keyClicks(&qty, QStringLiteral("x"));
    // The Abort leaves next(), the dataset stays on row 0, and collect holds one error.
    EXPECT_THROW(ds->next(), Abort); // the refused text stops the move
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ds->recNo(), 0);
}

TEST_F(Binders, TypingIntoAnEmptyDatasetInserts)
{
    auto empty = makeDataset(QStringLiteral("select * from DIRS"), QStringLiteral("Dirs"));
    empty->open();
    QLineEdit edit;
    new LineEditBinder(&edit, empty.get(), QStringLiteral("NAME"));
    // In an empty dataset beginEdit() makes edit() insert a row. startingEdit_ keeps the typed
    // text through the refresh the insert causes, so the edit still shows "first".
    QTest::keyClicks(&edit, QStringLiteral("first"));
    EXPECT_EQ(empty->state(), State::Insert);
    EXPECT_EQ(edit.text(), QStringLiteral("first"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(empty->value(QStringLiteral("NAME")), QVariant(QStringLiteral("first")));
}

// ------------------------------------------------------------------ a refused value and what is shown after it

// Refuses a price above 1000 as the program refuses a typed value: a modal
// message (which takes the focus while it shows), then a silent Abort. With
// `asError` the refusal is an error for the widget's handler instead, which
// shows the same message.
class RefusedValues : public Binders {
protected:
    void SetUp() override
    {
        Binders::SetUp();
        // Prices up to 1000 pass. Above that comes either a DatasetError, or a modal message and
        // then a silent Abort.
        ds->field(QStringLiteral("PRICE")).onValidate([this](const Field&, const QVariant& proposed) {
            if (proposed.toDouble() <= 1000) return;
            if (asError) throw DatasetError(QStringLiteral("too dear"));
            showMessage();
            throw Abort{};
        });
        window.resize(500, 300);
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit;
        other = new QLineEdit;
        view = new QTableView;
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addWidget(view);
        auto* binder = new LineEditBinder(edit, ds.get(), QStringLiteral("PRICE"));
        binder->setErrorHandler(showing);
        // The grid shares the same handler, so a refused cell also shows one message.
        grid = new GridBinder(view, ds.get(), {{QStringLiteral("NAME")}, {QStringLiteral("PRICE")}});
        grid->setErrorHandler(showing);
        window.show();
        // The window must be active for focus changes and key clicks to behave as a person's
        // would.
        activate();
    }
    // The window takes the focus back after a message, as a person's click would.
    void activate()
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void showMessage()
    {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Refused"), QStringLiteral("too dear"), QMessageBox::Ok, &window);
        // After 20 ms the timer records which widget held the focus while the box showed, then
        // closes it.
        QTimer::singleShot(20, &box, [&box] {
            focusDuringMessage = QApplication::focusWidget();
            box.accept();
        });
        // exec() runs a nested event loop until the timer accepts the box.
        box.exec();
        ++messagesShown;
    }
    // The cell editor the grid shows now, if any.
    QLineEdit* openCellEditor() const
    {
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }

    bool asError = false;
    int messagesShown = 0;
    // Static, because the timer's lambda captures only the box.
    inline static QWidget* focusDuringMessage = nullptr;
    // A reported error shows the same message, so both kinds of refusal count in messagesShown.
    ErrorHandler showing = [this](const std::exception&) { showMessage(); };
    QWidget window;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QTableView* view = nullptr;
    GridBinder* grid = nullptr;
};

// However the typing ends (Enter, the focus moving on, F2), after the
// message the edit shows the field's value again, and the row holds it.
TEST_F(RefusedValues, TheLineEditShowsTheFieldsValueAgainAfterTheMessage)
{
    // Each entry is a way to end the typing, whether it raises an error instead of the message,
    // and the action that ends it.
    const struct {
        const char* how;
        bool asError;
        std::function<void()> finish;
    } endings[] = {
        {"Enter", false, [this] { QTest::keyClick(edit, Qt::Key_Return); }},
        {"focus to another field", false, [this] { other->setFocus(Qt::TabFocusReason); }},
        {"F2", false, [this] { QTest::keyClick(edit, Qt::Key_F2); }},
        {"a post from a button that takes no focus", false, [this] { EXPECT_THROW(ds->post(), Abort); }},
        {"a move to the next row", false, [this] { EXPECT_THROW(ds->next(), Abort); }},
        {"Enter, refused by an error", true, [this] { QTest::keyClick(edit, Qt::Key_Return); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.how);
        asError = e.asError;
        messagesShown = 0;
        focusDuringMessage = nullptr;
        // Each round takes the activation and focus back from the previous round's message.
        activate();
        edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        // 5000 is above the 1000 limit, so every ending below is refused.
        QTest::keyClicks(edit, QStringLiteral("5000"));
        EXPECT_EQ(edit->text(), QStringLiteral("5000"));
        e.finish();
        QApplication::processEvents();
        EXPECT_EQ(messagesShown, 1);
        // The message must take the focus from the edit, as a real modal box does.
        EXPECT_NE(focusDuringMessage, edit) << "the message took the focus";
        EXPECT_EQ(ds->recNo(), 0);
        EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 1.5);
        const Field& price = ds->field(QStringLiteral("PRICE"));
        // With focus the edit shows the edit text, without it the display text; either way it is
        // the stored 1.5, never the refused text.
        EXPECT_EQ(edit->text(), edit->hasFocus() ? price.editText() : price.displayText());
        EXPECT_NE(edit->text(), QStringLiteral("5000"));
        // Leaving the edit afterwards writes nothing and asks nothing more.
        activate();
        // typed_ was cleared by the refusal, so this focus-out commits nothing and no second
        // message appears.
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), QStringLiteral("1.50"));
        EXPECT_EQ(messagesShown, 1);
        // Drops any edit the round left open, so the next round starts from Browse.
        ds->cancel();
    }
}

// A refused cell: the editor closes after the message and the cell shows
// the row's value, whichever way the cell was left.
TEST_F(RefusedValues, TheGridCellShowsTheRowsValueAgainAfterTheMessage)
{
    const struct {
        const char* how;
        bool asError;
        std::function<void(QLineEdit*)> finish;
    } endings[] = {
        {"Enter", false, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }},
        {"Tab", false, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }},
        {"focus to another field", false, [this](QLineEdit*) { other->setFocus(Qt::MouseFocusReason); }},
        {"F2", false, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F2); }},
        {"a click on another row", false, [this](QLineEdit*) { view->setCurrentIndex(grid->model()->index(1, 1)); }},
        {"Enter, refused by an error", true, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }},
    };
    // Row 0's PRICE cell, the second column of the NAME, PRICE grid.
    const QModelIndex cell = grid->model()->index(0, 1);
    const QString shown = cell.data(Qt::DisplayRole).toString();
    ASSERT_EQ(shown, QStringLiteral("1.50"));
    for (const auto& e : endings) {
        SCOPED_TRACE(e.how);
        asError = e.asError;
        messagesShown = 0;
        activate();
        ds->first();
        view->setFocus(Qt::OtherFocusReason);
        view->setCurrentIndex(cell);
        view->edit(cell);
        QLineEdit* editor = openCellEditor();
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::OtherFocusReason);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("5000"));
        e.finish(editor);
        // Several passes let the events queued after the message close the editor and repaint.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(messagesShown, 1);
        EXPECT_DOUBLE_EQ(ds->rowAt(0).asDouble(QStringLiteral("PRICE")), 1.5);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), shown);
        // No editor is left open with the refused text; one the move opened
        // on the next cell shows that cell's own value.
        if (QLineEdit* left = openCellEditor()) {
            // Only an editor opened on another cell by the move may remain, and it holds that
            // cell's value.
            EXPECT_NE(left->text(), QStringLiteral("5000"));
        }
        // Clears any edit left by the round before the next one starts.
        ds->cancel();
    }
}

} // namespace

