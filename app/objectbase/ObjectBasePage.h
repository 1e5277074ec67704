#pragma once
// The first tab of the object pane, "База об'єктів оцінки": the object list
// with its tool bar while browsing, the card of the edited object while
// editing, and in both the address panel, the seismicity of the region, the
// construction-cost index and the owners.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QTableView;
class QTabWidget;
class QVBoxLayout;
class QToolButton;

namespace dataset { class Dataset; }
namespace widgets { class Navigator; }
namespace valuation { class Tdata_obj_form; }
namespace addresses { class Tdata_module_address_obj_form; class TData_Owners; class OwnersPanel; }
namespace dataset::ui { class GridBinder; class DatasetNavigatorSource; }

namespace app {

class ObjectBaseWindows;

class ObjectBasePage : public QWidget {
    Q_OBJECT
public:
    // What the page asks of the main window and of other parts. A report or
    // transfer command without a hook leaves its button disabled.
    struct Hooks {
        std::function<void()> editObject; // "Редагувати об'єкт" (also after a new object)
        std::function<void()> lockObject; // "Заблокувати об'єкт"
        std::function<void()> exportObject, importObject;
        std::function<void()> titlePage, summaryAct, summaryActByCity;
    };

    ObjectBasePage(valuation::Tdata_obj_form& objects, addresses::Tdata_module_address_obj_form& addresses,
                   addresses::TData_Owners& owners, ObjectBaseWindows& windows, QWidget* parent = nullptr);
    ~ObjectBasePage() override;

    void setHooks(Hooks hooks);

    // The modes of the main window.
    void enterView();
    void leaveView();
    void enterEdit();
    void leaveEdit();

    // Commands of the tab.
    void createObject();       // the navigator's insert
    void deleteObject();       // the navigator's delete
    void refreshList();        // the navigator's refresh
    void searchObject();       // "Пошук"
    bool changeAddress();      // "..." of the address panel; true when the address changed
    void changeIdentifier();   // "№"
    void chooseSupervisor();   // "..." of the checking person
    void seismicityClicked(int value);

    // For the tests and the main window.
    QTableView* listGrid() const { return listGrid_; }
    widgets::Navigator* listNavigator() const { return listNavigator_; }
    QGroupBox* listGroup() const { return listGroup_; }
    QGroupBox* editGroup() const { return editGroup_; }
    addresses::OwnersPanel* ownersPanel() const { return ownersPanel_; }
    int shownSeismicity() const; // 0 when no box is ticked

private:
    enum class Mode { None, View, Edit };
    using Hook = std::function<void()> Hooks::*;

    void enter(Mode mode);
    void leave();
    void runHook(Hook hook) const; // nothing without the hook
    void connectHook(QToolButton* button, Hook hook);
    void buildLayout();
    QWidget* buildListGroup();
    QWidget* buildEditGroup();
    QWidget* buildAddressPanel();
    QWidget* buildSeismicityAndIndex();
    void bindCommon(dataset::Dataset* ds, bool editable);
    void bindEdited();
    void unbindAll();
    QLineEdit* bindLine(QLineEdit* edit, dataset::Dataset* ds, const QString& field, bool readOnly);
    void showSeismicity();
    void followSeismicity(dataset::Dataset* ds);
    void updateCommandButtons();
    void showTabsFor(Mode mode);
    QTabWidget* pane() const;

    valuation::Tdata_obj_form& objects_;
    addresses::Tdata_module_address_obj_form& addresses_;
    addresses::TData_Owners& owners_;
    ObjectBaseWindows& windows_;
    Hooks hooks_;
    Mode mode_ = Mode::None;
    QVBoxLayout* layout_ = nullptr;

    QGroupBox* listGroup_ = nullptr;
    widgets::Navigator* listNavigator_ = nullptr;
    QTableView* listGrid_ = nullptr;
    dataset::ui::GridBinder* listBinder_ = nullptr;
    dataset::ui::DatasetNavigatorSource* listSource_ = nullptr;
    QToolButton* editButton_ = nullptr;
    QToolButton* exportButton_ = nullptr;
    QToolButton* importButton_ = nullptr;
    QToolButton* titleButton_ = nullptr;
    QToolButton* summaryButton_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QToolButton* summaryByCityButton_ = nullptr;

    QGroupBox* editGroup_ = nullptr;
    QLineEdit* idEdit_ = nullptr;
    QLineEdit* objCode_ = nullptr;
    QLineEdit* inventCode_ = nullptr;
    QLineEdit* justCode_ = nullptr;
    QLineEdit* calcDate_ = nullptr;
    QLineEdit* inventDate_ = nullptr;
    QLineEdit* executor_ = nullptr;
    QLineEdit* supervisor_ = nullptr;
    QLineEdit* rebuildPrice_ = nullptr;
    QLineEdit* inventPrice_ = nullptr;

    QLineEdit* region_ = nullptr;
    QLineEdit* district_ = nullptr;
    QLineEdit* city_ = nullptr;
    QLineEdit* street_ = nullptr;
    QLineEdit* number_ = nullptr;
    QToolButton* addressButton_ = nullptr;

    QGroupBox* seismicityGroup_ = nullptr;
    QButtonGroup* seismicity_ = nullptr;
    QLineEdit* mountKoeff_ = nullptr;

    addresses::OwnersPanel* ownersPanel_ = nullptr;

    std::vector<QObject*> binders_;              // field binders of the current mode
    std::vector<QMetaObject::Connection> follow_; // what the seismicity boxes follow
};

inline const QString kObjectBaseTabCaption = QStringLiteral("База об'єктів оцінки");

} // namespace app
