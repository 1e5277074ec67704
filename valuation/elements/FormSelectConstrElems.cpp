/*
 * The element selection dialog over Tdata_select_constr_form: a group list and an element list,
 * each with a navigator and code and name search boxes, plus a box naming the element being
 * replaced and a label with the current element's name. prepare records the replaced element's
 * texts, the element to stand on and, for an element group, its dictionary class. A show from
 * show() clears the search boxes, titles the price column for the class, opens the lists for that
 * class, subscribes to both lists' scrolls and locates the current element. A hide drops the
 * subscriptions, closes the lists and forgets the texts and element but keeps the class.
 */
#include "valuation/elements/FormSelectConstrElems.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"
#include "reference/ui/NameColumns.h"
#include "valuation/elements/DataSelectConstr.h"
#include "valuation/elements/ListGrid.h"
#include "valuation/rules/element_groups.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace valuation {
namespace {

using Column = dataset::DatasetModel::Column;
using dataset::Dataset;
using dataset::Event;

constexpr int kWeightClass = 208; // its "price" is a specific weight in percent

// The unit and the material show in full or short by the name setting, as
// the element's name does.
QList<Column> elementColumns(const QString& priceTitle, bool shortNames)
{
    // Both name columns are listed and left to the setting. The unit and material columns are
    // fixed here by the flag: with shortNames false the sixth column is MATERIALS_NAME_FULL, 220
    // wide. The price title is passed in so a show can rename it.
    return {readOnlyColumn("CODE", QStringLiteral("Код"), 100),
            readOnlyColumn("NAME_FULL", QStringLiteral("Назва"), 380),
            readOnlyColumn("NAME_SHORT", QStringLiteral("Назва"), 220),
            readOnlyColumn("PRICE_MIN", priceTitle, 110),
            shortNames ? readOnlyColumn("MEASUREMENT_NAME_SHORT", QStringLiteral("Одиниця виміру"), 120)
                       : readOnlyColumn("MEASUREMENT_NAME_FULL", QStringLiteral("Одиниця виміру"), 140),
            shortNames ? readOnlyColumn("MATERIALS_NAME_SHORT", QStringLiteral("Матеріал"), 160)
                       : readOnlyColumn("MATERIALS_NAME_FULL", QStringLiteral("Матеріал"), 220)};
}

QLineEdit* searchBox(const QString& name, int width)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setMaximumWidth(width);
    return box;
}

// The bar above a list: its navigator, then the search boxes by code and by
// name (named <prefix>Code and <prefix>Name).
QHBoxLayout* searchBar(Dataset& ds, widgets::NavButtons buttons, const QString& prefix, QLineEdit*& code, QLineEdit*& name)
{
    auto* bar = new QHBoxLayout;
    auto* navigator = new widgets::Navigator;
    navigator->setVisibleButtons(buttons);
    // The navigator moves through ds by way of this source.
    navigator->setSource(new dataset::ui::DatasetNavigatorSource(&ds, navigator));
    bar->addWidget(navigator);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Код :")));
    // With prefix "Edit_Group" the boxes are named "Edit_GroupCode" and "Edit_GroupName".
    code = searchBox(prefix + QStringLiteral("Code"), 120);
    bar->addWidget(code);
    bar->addWidget(new QLabel(QStringLiteral("Назва :")));
    name = searchBox(prefix + QStringLiteral("Name"), 300);
    bar->addWidget(name);
    bar->addStretch();
    return bar;
}

} // namespace

TFormSelectConstrElems::TFormSelectConstrElems(Tdata_select_constr_form& data, int useTypeName, QWidget* parent)
    : QDialog(parent), data_(data), useTypeName_(useTypeName)
{
    setObjectName(QStringLiteral("FormSelectConstrElems"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);

    replaced_ = new QGroupBox;
    replaced_->setObjectName(QStringLiteral("GroupBox_Replaced"));
    auto* replacedLayout = new QVBoxLayout(replaced_);
    replacedName_ = new QLabel;
    replacedName_->setWordWrap(true);
    replacedLayout->addWidget(replacedName_);
    layout->addWidget(replaced_);

    groupBox_ = new QGroupBox;
    groupBox_->setObjectName(QStringLiteral("glGroupBox5"));
    auto* groupLayout = new QVBoxLayout(groupBox_);
    // Which name columns show follows the setting, also after the lists are read again.
    const auto nameSetting = [this] { return useTypeName_; };
    // The group bar gets refresh as well as move buttons, and the element bar only move buttons.
    groupLayout->addLayout(searchBar(data_.IBClientGetGroupConstr, widgets::kMoveAndRefreshButtons,
                                     QStringLiteral("Edit_Group"), groupCode_, groupName_));
    groupGrid_ = readOnlyListGrid(data_.IBClientGetGroupConstr,
                                  {readOnlyColumn("CODE", QStringLiteral("Код"), 100),
                                   readOnlyColumn("NAME_FULL", QStringLiteral("Назва"), 500),
                                   readOnlyColumn("NAME_SHORT", QStringLiteral("Назва"), 300)},
                                  QStringLiteral("DBGrid_Groups"), nameSetting);
    groupLayout->addWidget(groupGrid_);
    layout->addWidget(groupBox_, 2);

    auto* elementBox = new QGroupBox(QStringLiteral("Вкажіть конструктивний елементї"));
    auto* elementLayout = new QVBoxLayout(elementBox);
    elementLayout->addLayout(searchBar(data_.IBClientGetConstr, widgets::kMoveButtons, QStringLiteral("Edit_Element"),
                                       elementCode_, elementName_));
    // These columns use the setting at construction; each show rebuilds them with the current
    // setting and class.
    elementGrid_ = readOnlyListGrid(data_.IBClientGetConstr, elementColumns(QStringLiteral("Ціна"), useTypeName_ == 2),
                                    QStringLiteral("DBGrid_Elements"), nameSetting);
    elementLayout->addWidget(elementGrid_);
    layout->addWidget(elementBox, 3);

    auto* currentBox = new QGroupBox(QStringLiteral("Конструктивний елемент"));
    auto* currentLayout = new QVBoxLayout(currentBox);
    currentName_ = new QLabel;
    currentName_->setObjectName(QStringLiteral("Label_ElementName"));
    currentName_->setWordWrap(true);
    currentLayout->addWidget(currentName_);
    layout->addWidget(currentBox);

    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);

    connect(ok_, &QPushButton::clicked, this, &TFormSelectConstrElems::OkBtnClick);
    // textEdited fires only on typing, not on the clear() calls in show and hide, so clearing
    // never starts a search.
    for (QLineEdit* box : {groupCode_, groupName_, elementCode_, elementName_})
        connect(box, &QLineEdit::textEdited, this, [this, box] { searchBoxChanged(box); });
    // Double-clicking an element takes it, as "Так" does.
    connect(elementGrid_, &QTableView::doubleClicked, this, [this] {
        // Does nothing while the element list is empty, as the disabled "Так" would.
        if (ok_->isEnabled()) OkBtnClick();
    });
    resize(1000, 700);
}

QString TFormSelectConstrElems::nameField() const
{
    // Only setting 2 gives short names; 1 or any other value gives the full name.
    return useTypeName_ == 2 ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL");
}

void TFormSelectConstrElems::prepare(const QString& codeText, const QString& nameText, int group, double currentCode)
{
    codeText_ = codeText;
    nameText_ = nameText;
    currentCode_ = currentCode;
    // Any other group leaves the class of the last element group prepared, so the next show lists
    // that class again.
    if (IsElementGroup(group)) classCode_ = GroupDictionaryClass(group);
}

void TFormSelectConstrElems::attachReactions()
{
    // The ids are stored so detachReactions removes exactly these two.
    groupReaction_ = data_.IBClientGetGroupConstr.on(Event::AfterScroll, [this](Dataset&) { IBClientGetGroupConstrAfterScroll(); });
    elementReaction_ = data_.IBClientGetConstr.on(Event::AfterScroll, [this](Dataset&) { IBClientGetConstrAfterScroll(); });
}

void TFormSelectConstrElems::detachReactions()
{
    if (groupReaction_) data_.IBClientGetGroupConstr.removeReaction(groupReaction_);
    if (elementReaction_) data_.IBClientGetConstr.removeReaction(elementReaction_);
    groupReaction_ = elementReaction_ = 0;
}

void TFormSelectConstrElems::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    setWindowState(windowState() | Qt::WindowMaximized);
    // Detaching first keeps the handlers quiet while the lists reopen and keeps a second show from
    // subscribing twice.
    detachReactions();
    for (QLineEdit* box : {groupCode_, groupName_, elementCode_, elementName_}) box->clear();
    // For example, class 208 titles the price column "Питома вага %", and every other class titles
    // it "Ціна".
    const QString priceTitle = classCode_ == kWeightClass ? QStringLiteral("Питома вага %") : QStringLiteral("Ціна");
    // The columns change only when the grid's model is a DatasetModel.
    if (auto* model = qobject_cast<dataset::DatasetModel*>(elementGrid_->model())) model->setColumns(elementColumns(priceTitle, useTypeName_ == 2));
    // An empty code text hides the replaced box; its title and name are still set.
    replaced_->setVisible(!codeText_.isEmpty());
    replaced_->setTitle(QStringLiteral("Замінюємий конструктивний елемент - ") + codeText_);
    replacedName_->setText(nameText_);
    // If open fails, the translated error is shown and "Так" is disabled. The dialog stays open
    // with no reactions, so only cancelling is left.
    try {
        data_.open(classCode_);
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translatePostError(e));
        ok_->setEnabled(false);
        return;
    }
    reference::ChangeLengthName(*groupGrid_, useTypeName_);
    reference::ChangeLengthName(*elementGrid_, useTypeName_);
    attachReactions();
    // Both handlers run once by hand so the title, label and OK reflect the rows the lists opened
    // on.
    IBClientGetGroupConstrAfterScroll();
    IBClientGetConstrAfterScroll();
    // Locating after the reactions are attached lets any scroll it causes update the title and
    // label.
    if (currentCode_ > 0) data_.locateElement(currentCode_);
}

void TFormSelectConstrElems::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    // Same order as show: reactions off, then the lists closed.
    detachReactions();
    data_.close();
    codeText_.clear();
    nameText_.clear();
    // With currentCode_ zeroed, the next show locates no element unless prepare names one, and
    // empty texts hide the replaced box.
    currentCode_ = 0;
    for (QLineEdit* box : {groupCode_, groupName_, elementCode_, elementName_}) box->clear();
}

void TFormSelectConstrElems::IBClientGetGroupConstrAfterScroll()
{
    // The data module's handler runs first; the title and OK then read the lists as it left them.
    data_.IBClientGetGroupConstrAfterScroll();
    const Dataset& groups = data_.IBClientGetGroupConstr;
    // The title is the current group's name in the chosen length, or empty when there is none.
    groupBox_->setTitle(groups.isOpen() && !groups.isEmpty() ? groups.field(nameField()).asString() : QString());
    // OK follows the element list, not the group list, so a group with no elements disables it.
    ok_->setEnabled(data_.IBClientGetConstr.isOpen() && !data_.IBClientGetConstr.isEmpty());
}

void TFormSelectConstrElems::IBClientGetConstrAfterScroll()
{
    const Dataset& elements = data_.IBClientGetConstr;
    currentName_->setText(elements.isOpen() && !elements.isEmpty() ? elements.field(nameField()).asString() : QString());
}

void TFormSelectConstrElems::searchBoxChanged(QLineEdit* box)
{
    // For example, typing in elementName_ searches elements by name and clears elementCode_.
    const bool groups = box == groupCode_ || box == groupName_;
    QLineEdit* other = box == groupCode_ ? groupName_ : box == groupName_ ? groupCode_ : box == elementCode_ ? elementName_ : elementCode_;
    const auto kind = box == groupCode_ || box == elementCode_ ? Tdata_select_constr_form::Box::Code
                                                               : Tdata_select_constr_form::Box::Name;
    const QString text = box->text();
    // Clearing the other box keeps only one search term active; emptying a box leaves the other
    // untouched.
    if (!text.isEmpty()) other->clear();
    const bool shortNames = useTypeName_ == 2;
    const bool found = groups ? data_.searchGroups(kind, text, shortNames) : data_.searchElements(kind, text, shortNames);
    // A miss only beeps; the position is whatever the search left.
    if (!found) widgets::messages().beep();
    // A group search can move the element list too, so both handlers run; an element search
    // touches only the elements.
    if (groups) {
        IBClientGetGroupConstrAfterScroll();
        IBClientGetConstrAfterScroll();
    } else {
        IBClientGetConstrAfterScroll();
    }
}

void TFormSelectConstrElems::OkBtnClick()
{
    const Dataset& e = data_.IBClientGetConstr;
    if (!e.isOpen() || e.isEmpty()) return;
    // Reset so fields from an earlier pick never carry over.
    result_ = ChosenElement{};
    result_.constrCode = e.field(QStringLiteral("CONSTR_CODE")).asDouble();
    result_.code = e.field(QStringLiteral("CODE")).asString();
    result_.nameFull = e.field(QStringLiteral("NAME_FULL")).asString();
    result_.nameShort = e.field(QStringLiteral("NAME_SHORT")).asString();
    // A null unit leaves measurementUnit as ChosenElement{} set it instead of reading the null as
    // a number.
    if (!e.field(QStringLiteral("MEASUREMENT_UNIT")).isNull()) result_.measurementUnit = e.field(QStringLiteral("MEASUREMENT_UNIT")).asInt();
    result_.unitFull = e.field(QStringLiteral("MEASUREMENT_NAME_FULL")).asString();
    result_.unitShort = e.field(QStringLiteral("MEASUREMENT_NAME_SHORT")).asString();
    // For the weight class this "price" is the specific weight in percent.
    result_.price = e.field(QStringLiteral("PRICE_MIN")).asDouble();
    accept();
}

} // namespace valuation
