// The table model over a dataset and the current-row sync with a view's
// selection model.

#include "DatasetTestDb.h"
#include "platform/dataset/CurrentRowSync.h"
#include "platform/dataset/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// The fixture shows ITEMS through a model with four chosen columns; QAbstractItemModelTester
// checks the model's signals and answers throughout each test and stops it at the first
// inconsistency.
class Model : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"), QStringLiteral("Items"));
        ds->setKeyFields(QStringLiteral("ID"));
        // Field labels and display formats are set before the model exists; the model reads them
        // when it shows the field.
        ds->declareField(QStringLiteral("NAME")).setLabel(QStringLiteral("Назва"));
        ds->declareField(QStringLiteral("PRICE")).setDisplayFormat(QStringLiteral("#,##0.00"));
        model = std::make_unique<DatasetModel>(ds.get());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // A column spec is field name, header, width and format, with a fifth entry marking it
        // read-only; an empty header falls back to the field's label, then to its name, as "Назва"
        // and "PRICE" show.
        model->setColumns({{QStringLiteral("ID"), QStringLiteral("Код"), 40},
                           {QStringLiteral("NAME")},
                           {QStringLiteral("PRICE")},
                           {QStringLiteral("QTY"), QString(), 0, QStringLiteral("0.0")}});
        // The dataset opens after the model is attached, so the model has to follow the open.
        ds->open();
    }
    QString text(int row, int column) const { return model->data(model->index(row, column)).toString(); }

    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DatasetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(Model, ShowsTheChosenColumnsWithFormatsAndAlignment)
{
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Код"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Назва"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("PRICE"));
    EXPECT_EQ(model->widthOf(0), 40);
    EXPECT_EQ(text(0, 1), QStringLiteral("Apple"));
    EXPECT_EQ(text(1, 2), QStringLiteral("2.25"));
    // QTY has no field format; the column's own "0.0" formats its value 10.
    EXPECT_EQ(text(0, 3), QStringLiteral("10.0")); // the column's own format
    // Row 2's PRICE is NULL and shows as empty text.
    EXPECT_EQ(text(2, 2), QString());              // NULL
    // The edit role gives the formatted text, while ValueRole gives the raw double.
    EXPECT_EQ(model->data(model->index(1, 2), Qt::EditRole).toString(), QStringLiteral("2.25"));
    EXPECT_EQ(model->data(model->index(1, 2), DatasetModel::ValueRole), QVariant(2.25));
    const auto align = [&](int c) { return model->data(model->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    // Numbers align right and texts left.
    EXPECT_TRUE(align(2) & Qt::AlignRight);
    EXPECT_TRUE(align(1) & Qt::AlignLeft);
    // Row 5 is past the three rows, so data gives an invalid variant.
    EXPECT_FALSE(model->data(model->index(5, 1)).isValid());
}

TEST_F(Model, WithoutColumnsShowsEveryVisibleField)
{
    DatasetModel all(ds.get());
    ds->field(QStringLiteral("MADE")).setVisible(false);
    ds->close();
    ds->open();
    // Without setColumns every visible field becomes a column; hiding MADE leaves five, and
    // columnOf returns -1 for it.
    EXPECT_EQ(all.columnCount(), 5);
    EXPECT_EQ(all.columnOf(QStringLiteral("MADE")), -1);
    EXPECT_EQ(all.headerData(all.columnOf(QStringLiteral("NAME")), Qt::Horizontal).toString(), QStringLiteral("Назва"));
}

TEST_F(Model, LookupColumnFollowsItsDataset)
{
    fillGroups();
    auto groups = makeDataset(QStringLiteral("select * from GROUPS"), QStringLiteral("Groups"));
    groups->open();
    ds->close();
    // The lookup maps ITEMS.ID to GROUPS.GROUP_ID and shows TITLE; the dataset is closed while the
    // field is added and then opened again.
    ds->addLookupField(QStringLiteral("GROUP_TITLE"), {QStringLiteral("ID")}, groups.get(), {QStringLiteral("GROUP_ID")},
                       QStringLiteral("TITLE"));
    ds->open();
    model->setColumns({{QStringLiteral("ID")}, {QStringLiteral("GROUP_TITLE")}});
    // Row 1 holds ID 2, which finds the group titled "Second".
    EXPECT_EQ(text(1, 1), QStringLiteral("Second"));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    groups->moveTo(1);
    groups->edit();
    // An edit still open in the lookup dataset changes the shown text and signals dataChanged on
    // the lookup column, before any post.
    groups->setValue(QStringLiteral("TITLE"), QStringLiteral("Zweite"));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).value<QModelIndex>().column(), 1);
    EXPECT_EQ(text(1, 1), QStringLiteral("Zweite")); // the other side's values as they stand
    changed.clear();
    groups->cancel();
    // Cancelling the edit signals again, and the old title comes back.
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(text(1, 1), QStringLiteral("Second"));
}

TEST_F(Model, ColoursAndFontsComeFromTheCallback)
{
    // The callback is asked for each style role with the row and field; an empty variant leaves
    // the role unset.
    model->setCellStyle([](const RowView& row, const Field& field, int role) -> QVariant {
        if (role == Qt::ForegroundRole && field.name() == QStringLiteral("PRICE")) return QColor(Qt::gray);
        if (role == Qt::BackgroundRole && row.asInt(QStringLiteral("QTY")) == 0) return QColor(Qt::yellow);
        return {};
    });
    EXPECT_EQ(model->data(model->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::ForegroundRole).isValid());
    // Row 1 has QTY 0, so its cells get the yellow background.
    EXPECT_EQ(model->data(model->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
}

TEST_F(Model, SetDataEditsThroughTheDataset)
{
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // Setting the text already held succeeds without putting the dataset into Edit.
    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("Pear")));
    EXPECT_EQ(ds->state(), State::Browse); // unchanged text: no edit
    // A changed value moves the dataset to that row and opens an edit there; the value is set but
    // not posted.
    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("Nashi")));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(ds->state(), State::Edit);
    EXPECT_EQ(ds->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Nashi")));
    EXPECT_GE(changed.count(), 1);
    // The text is read as a number with a comma decimal and a space between groups, so "1 000,5"
    // becomes 1000.5 and shows as "1 000.50".
    EXPECT_TRUE(model->setData(model->index(1, 2), QStringLiteral("1 000,5")));
    EXPECT_EQ(text(1, 2), QStringLiteral("1 000.50"));

    QStringList errors;
    // Errors go to the handler instead of out of setData, which returns false and leaves the field
    // as it was.
    model->setErrorHandler([&](const std::exception& e) { errors << errorText(e); });
    EXPECT_FALSE(model->setData(model->index(1, 3), QStringLiteral("many")));
    EXPECT_EQ(errors, (QStringList{QStringLiteral("'many' is not a valid integer value for field 'QTY'")}));
    EXPECT_EQ(ds->value(QStringLiteral("QTY")), QVariant(0));

    // Another row: the edit is posted first.
    EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Apple!")));
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(ds->rowAt(1).value(QStringLiteral("NAME")), QVariant(QStringLiteral("Nashi")));
    EXPECT_EQ(ds->pendingChangeCount(), 1);

    ds->field(QStringLiteral("CODE")).setReadOnly(true);
    // A read-only field and a column marked read-only by its fifth entry both drop ItemIsEditable,
    // and setData on them fails.
    model->setColumns({{QStringLiteral("CODE")}, {QStringLiteral("NAME"), QString(), 0, QString(), true}});
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("X")));
}

TEST_F(Model, FollowsInsertsDeletesAndReorders)
{
    ds->setOrder({{"NAME"}});
    ds->moveTo(2);
    // The inserted row appears in the model before it is posted.
    ds->insert();
    EXPECT_EQ(model->rowCount(), 4);
    ds->setValue(QStringLiteral("ID"), 9);
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("Apricot"));
    ds->post();
    // After the post, the order by NAME places Apricot second.
    EXPECT_EQ(text(1, 1), QStringLiteral("Apricot"));
    ds->first();
    // The first row is Apple; removing it makes Apricot row 0.
    ds->remove();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(text(0, 1), QStringLiteral("Apricot"));
    ds->close();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(Model, ResetOfManyRowsIsOneSignal)
{
    // Adds 2000 rows, IDs 4 to 2003, for 2003 rows in all.
    for (int i = 4; i < 2004; ++i) exec(QStringLiteral("insert into ITEMS (ID, QTY) values (%1, %2)").arg(i).arg(i % 7));
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    ds->refresh();
    ds->setOrder({{"QTY"}, {"ID", true}});
    // A refresh and a new order each reset the model once.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model->rowCount(), 2003);
    {
        // While controls are disabled the edits send no dataChanged; ending the scope resets the
        // model once.
        ControlsDisabled quiet(*ds);
        for (ds->first(); !ds->eof(); ds->next()) {
            ds->edit();
            ds->setValue(QStringLiteral("NAME"), QStringLiteral("n"));
            ds->post();
        }
    }
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(Model, CurrentRowFollowsBothWays)
{
    QItemSelectionModel selection(model.get());
    CurrentRowSync sync(model.get(), &selection);
    // The sync puts the view on the dataset's current row at once.
    EXPECT_EQ(selection.currentIndex().row(), 0);

    ds->last(); // the dataset moves: the view follows
    EXPECT_EQ(selection.currentIndex().row(), 2);

    // The view's move sets the dataset's row, and the view keeps the chosen column 2.
    selection.setCurrentIndex(model->index(1, 2), QItemSelectionModel::ClearAndSelect); // the view moves
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(selection.currentIndex().column(), 2);

    // Leaving a row whose post fails: the view returns to the dataset's row.
    QStringList errors;
    sync.setErrorHandler([&](const std::exception& e) { errors << errorText(e); });
    ds->edit();
    // ID is the key and another row already holds ID 1, so the post on leaving this row fails.
    ds->setValue(QStringLiteral("ID"), 1); // duplicate key
    selection.setCurrentIndex(model->index(2, 2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Key violation")}));
    // The failed post goes to the handler; the dataset stays on row 1 and the view is put back
    // there.
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(selection.currentIndex().row(), 1);
    ds->cancel();

    // A post that reorders moves the view with the row.
    ds->setOrder({{"NAME"}});
    ASSERT_TRUE(ds->locate(QStringLiteral("NAME"), QStringLiteral("Apple")));
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ds->edit();
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("Zucchini"));
    // The post moves Zucchini to the end of the NAME order, and the view follows the row to 2.
    ds->post();
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(selection.currentIndex().row(), 2);
}

} // namespace
