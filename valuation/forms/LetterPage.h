#pragma once
// The object pane's page "Житлові будівлі, прибудови та госп. споруди": the
// letters of the edited object in a grid with its navigator, and the current
// letter's measured values, year, depreciation period, wear, level of finish
// and prices. Every field is bound to the object data module's letters; the
// page holds no rule of its own: a change typed here sets off the module's
// reactions.

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace widgets { class Navigator; }

namespace valuation {

class ChoiceBoxes;
class Tdata_obj_form;

class LetterPage : public QWidget {
    Q_OBJECT
public:
    explicit LetterPage(Tdata_obj_form& obj, QWidget* parent = nullptr);

    // The letter's after-scroll on this page: the captions and what shows
    // for a structure (purpose 7), and the boxes that follow the data.
    void followLetter();
    // The boxes of the work method, the finish and the building type show
    // the current letter's values (nothing is written back).
    void showChoices();

    QTableView* letterGrid() const { return grid_; }
    widgets::Navigator* letterNavigator() const { return navigator_; }
    QGroupBox* measurementsGroup() const { return measurements_; }
    // The edit bound to a letter field (nullptr for none); the base area has two.
    QLineEdit* edit(const QString& field) const { return edits_.value(field); }
    QLabel* caption(const QString& key) const { return captions_.value(key); }
    QToolButton* priceButton() const { return priceButton_; }
    QToolButton* nameButton() const { return nameButton_; }
    QComboBox* devaluationBox() const { return devaluation_; }
    ChoiceBoxes& finishBoxes() const { return *finish_; }
    ChoiceBoxes& workBoxes() const { return *work_; }
    ChoiceBoxes& materialBoxes() const { return *material_; }
    QLabel* structureName() const { return structureName_; }
    QLabel* unitLabel() const { return unit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLetterList();
    QWidget* buildMeasurements();
    QWidget* buildCharacteristics();
    QLineEdit* boundEdit(const char* field);
    QLabel* boundLabel(const char* field);
    QLabel* addCaption(const QString& key, const QString& text);
    void bindDevaluation();

    Tdata_obj_form& obj_;
    QTableView* grid_ = nullptr;
    widgets::Navigator* navigator_ = nullptr;
    QGroupBox* measurements_ = nullptr;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, QLabel*> captions_;
    QToolButton* priceButton_ = nullptr;
    QToolButton* nameButton_ = nullptr;
    QComboBox* devaluation_ = nullptr;
    QLabel* unit_ = nullptr;
    QLabel* structureName_ = nullptr;
    QLabel* structureNameCaption_ = nullptr;
    ChoiceBoxes* finish_ = nullptr;
    ChoiceBoxes* work_ = nullptr;
    ChoiceBoxes* material_ = nullptr;
};

// Captions of the letter page that change with the kind of letter.
inline const QString kFloorsCaption = QStringLiteral("Фактична кількість поверхів");
inline const QString kUnitsCaption = QStringLiteral("Кількість одиниць");
inline const QString kPriceCaption = QStringLiteral("Вартість м3(грн.)");
inline const QString kUnitPriceCaption = QStringLiteral("Вартість одиниці (грн.)");
inline const QString kCalcPriceCaption = QStringLiteral("Вартість м3 з урах. поправок (грн.)");
inline const QString kUnitCalcPriceCaption = QStringLiteral("Вартість одиниці з урах. поравок (грн.)");

} // namespace valuation
