/*
 * A dialog for choosing a row from a directory dataset, with a grid and navigator bound to it,
 * search fields for a code and a name, and Yes, Cancel and mode buttons. It works in two modes. In
 * selection, whole rows are picked and typing in the search fields moves or filters the dataset.
 * In edit, cells open editors on typing, the navigator works and the search fields are disabled.
 * bindDirectory supplies the dataset, and startSelection clears the fields and returns to
 * selection for a new use. Accepting, choosing and cancelling all end in done, which drops any
 * search filter; choosing from edit and cancelling first post a pending edit and stay open if that
 * post fails.
 */
#include "addresses/ui/DirectoryPicker.h"

#include "addresses/data/DirectoryConventions.h"
#include "addresses/data/DirectorySearch.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace addresses {
namespace {
// Editors open on typing or a click, not on every move: an editor open on
// the current cell while the list is re-read would hand its focus on and
// drag the current row along.
constexpr QAbstractItemView::EditTriggers kTypingEditTriggers = QAbstractItemView::DoubleClicked
    | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
} // namespace

DirectoryPicker::DirectoryPicker(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kDirectoryCaption);
    // Removes the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    navigator_ = new widgets::Navigator;
    navigator_->setObjectName(QStringLiteral("Navigator_Directory"));
    navigator_->setVisibleButtons(widgets::kAllButtons);
    ui::setDirectoryHints(navigator_);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid_Directory"));
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The bound grid ties the grid and navigator to whatever dataset bindDirectory gives it later.
    bound_ = std::make_unique<ui::BoundGrid>(grid_, navigator_);

    code_ = new QLineEdit;
    code_->setObjectName(QStringLiteral("Edit_Code"));
    code_->setFixedWidth(90);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("Edit_Name"));
    // Both search fields report their key releases to eventFilter, which is how typing drives the
    // search.
    code_->installEventFilter(this);
    name_->installEventFilter(this);

    const widgets::DialogButtons buttons = widgets::makeDialogButtons(
        *this, {.okName = QStringLiteral("YesBtn"), .okIsDefault = false, .autoDefault = false});
    yes_ = buttons.ok;
    cancel_ = buttons.cancel;
    mode_ = new QPushButton(QStringLiteral("Правка"));
    mode_->setObjectName(QStringLiteral("ModeBtn"));
    mode_->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Код")));
    search->addWidget(code_);
    search->addWidget(new QLabel(QStringLiteral("Назва")));
    search->addWidget(name_, 1);
    buttons.row->insertWidget(0, mode_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigator_);
    layout->addWidget(grid_, 1);
    layout->addLayout(search);
    layout->addLayout(buttons.row);
    resize(720, 480);

    connect(yes_, &QPushButton::clicked, this, &DirectoryPicker::acceptChoice);
    // One button toggles: in selection it enters edit mode, and in edit it posts and chooses the
    // current row.
    connect(mode_, &QPushButton::clicked, this, [this] {
        if (editMode_)
            chooseFromEdit();
        else
            switchToEdit();
    });
    // In edit mode a double click opens a cell editor, so it does not also accept the dialog.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (!editMode_)
            acceptChoice();
    });
}

DirectoryPicker::~DirectoryPicker() = default;

void DirectoryPicker::bindDirectory(dataset::Dataset* directory, const QList<dataset::DatasetModel::Column>& columns)
{
    directory_ = directory;
    columns_ = columns;
    bound_->bind(directory, columns, true);
    decorateGrid();
}

void DirectoryPicker::setEditAllowed(bool allowed)
{
    editAllowed_ = allowed;
    // The button stays enabled while edit mode is on, even when editing is no longer allowed, so
    // the dialog can still leave edit mode.
    mode_->setEnabled(allowed || editMode_);
}

void DirectoryPicker::startSelection()
{
    ui::clearQuietly(code_);
    ui::clearQuietly(name_);
    setEditMode(false);
}

void DirectoryPicker::setEditMode(bool on)
{
    editMode_ = on;
    // Without a bound model only the widgets switch.
    if (auto* model = bound_->model())
        model->setReadOnly(!on);
    // Selection picks whole rows; edit picks single cells and opens editors only on the typing
    // triggers above.
    grid_->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grid_->setEditTriggers(on ? kTypingEditTriggers : QAbstractItemView::NoEditTriggers);
    navigator_->setEnabled(on);
    yes_->setEnabled(!on);
    mode_->setText(on ? QStringLiteral("Вибір") : QStringLiteral("Правка"));
    mode_->setEnabled(on || editAllowed_);
    code_->setEnabled(!on);
    name_->setEnabled(!on);
}

void DirectoryPicker::switchToEdit()
{
    // Does nothing when editing is not allowed or edit mode is already on.
    if (!editAllowed_ || editMode_)
        return;
    // The search filter would hide what is being edited.
    ui::clearQuietly(name_);
    if (directory_)
        removeSearchFilter(*directory_);
    setEditMode(true);
}

bool DirectoryPicker::postPendingEdit()
{
    if (!directory_)
        return true;
    dataset::Dataset* ds = directory_;
    // Posts only an edit that is open; a failure is shown through the stop message handler. The
    // result is what chooseFromEdit and reject check before closing.
    return dataset::ui::runGuarded([ds] {
        if (ds->isEditing()) ds->post();
    }, ui::stopMessageHandler());
}

void DirectoryPicker::chooseFromEdit()
{
    if (!postPendingEdit())
        return;
    takeCurrentRow();
    done(QDialog::Accepted);
}

void DirectoryPicker::acceptChoice()
{
    takeCurrentRow(); // a row without a code leaves the previous result
    done(QDialog::Accepted);
}

void DirectoryPicker::reject()
{
    // A change already typed into the grid is posted rather than lost on cancel; if the post
    // fails, the dialog stays open.
    if (!postPendingEdit())
        return;
    done(QDialog::Rejected);
}

void DirectoryPicker::done(int result)
{
    // A search filter left in place would keep restricting the directory after the dialog closes,
    // so it is removed for every result.
    if (directory_)
        removeSearchFilter(*directory_);
    setEditMode(false);
    QDialog::done(result);
}

bool DirectoryPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == code_)
            codeReleased();
        else if (watched == name_)
            nameReleased();
    }
    // The event is not consumed, so the fields still receive their keys.
    return QDialog::eventFilter(watched, event);
}

void DirectoryPicker::codeReleased()
{
    // Only text that is a whole number moves the cursor; empty text or a non-number leaves
    // everything as it is.
    if (!directory_ || !wholeNumber(code_->text()))
        return;
    ui::clearQuietly(name_);
    // The name filter is dropped first so that it cannot hide the row with the typed code.
    removeSearchFilter(*directory_);
    moveToCodeFrom(*directory_, QStringLiteral("CODE"), code_->text());
}

void DirectoryPicker::nameReleased()
{
    if (!directory_)
        return;
    // Searching by name replaces a code search. An empty name is still passed on to
    // filterByTextPart.
    if (!name_->text().isEmpty())
        ui::clearQuietly(code_);
    filterByTextPart(*directory_, QStringLiteral("NAME"), name_->text());
}

} // namespace addresses
