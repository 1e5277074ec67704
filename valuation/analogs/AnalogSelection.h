#pragma once
// The work of the page "Вибір потенційного об'єкта аналога": the search of
// the potential analogs of the current letter over the object data module's
// Obj_Params_DSet (parametric for houses, by keyword for the rest), the
// ordering of the list, the group weights of the current analog, and the
// choice of an analog, which writes it into the letter, has the database
// copy its elements (COPY_ANALOG) and recalculates and saves the object.
//
// The figures come from the valuation rules (analog_search.h, the analog
// tables through the data module's AnalogTableLookup); this class carries
// them between the datasets and asks the appraiser. The page that shows it
// is AnalogPage.
//
// The search's figures live in the client-only columns of Obj_Params_DSet
// (C_VOLUME, C_PRICE, DELTA_V, SECTOR_NUMBER) and the list shows the rows the
// search kept until the next search. The list's code column CODE ("ТИП №
// 1-10(2)") is added here when the data module has not declared it.

#include "valuation/forms/ObjectPaneController.h"
#include "valuation/rules/analog_search.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace dataset { class Dataset; }
namespace reference { class Tdata_ndi_form; }

namespace valuation {

class Tdata_obj_form;

// Texts of the search and of the choice.
inline const QString kNoVolumeText = QStringLiteral("Введіть об'єм");
inline const QString kNoPerimeterText = QStringLiteral("Введіть периметр");
inline const QString kNoBaseAreaText = QStringLiteral("Введіть площу основи");
inline const QString kImpossibleShapeText = QStringLiteral("Неможливе співвідношення периметра та площі!");
inline const QString kSideRatioText = QStringLiteral("Помилка визначення параметру К. Прийнято за 1.");
inline const QString kNoAnalogsByNText = QStringLiteral("Не знайдено аналогів за параметром n. Перевірте дані!");
inline const QString kShapeFilterOffText = QStringLiteral("Не знайдено аналогів за параметром А. Відбір за ним відключено!");
inline const QString kShowAllText = QStringLiteral("Не знайдено аналогів в межах 20%. Виведено всі.");
inline const QString kNoAnalogsText = QStringLiteral("Не знайдено аналогів. Перевірте дані!");
inline const QString kNoKeywordMatchText = QStringLiteral("Не знайдено аналогів за ключевим словом. Перевірте дані!");
inline const QString kSameAnalogQuestion = QStringLiteral("Обрали той самий аналог повторно ?");
inline const QString kEnterPerimeterText = QStringLiteral("Введіть периметр!");
inline const QString kSimplifiedQuestion =
    QStringLiteral("Ви обрали спрощений об'єкт аналог. Використати підвищуючий коефіцієнт 1,2 ?");
inline const QString kNewAnalogQuestion =
    QStringLiteral("Ви обрали новий об'єкт аналог, це призведе до перерахунку результатів оцінки. Продовжити?");
inline const QString kNoAnalogYetText = QStringLiteral("Аналог ще не обраний");
inline const QString kChosenAnalogText = QStringLiteral("Обраний аналог : ");

// Whether an analog's name contains the letter's keyword, without regard
// to case. The keyword is plain text: no character of it is a wildcard.
bool nameContainsKeyword(const QString& name, const QString& keyword);

class AnalogSelection : public QObject {
    Q_OBJECT
public:
    using ReportItem = ObjectPaneController::ReportItem;
    // What the page asks of the object pane.
    struct Hooks {
        std::function<void()> showLettersPage;    // a search ended with its message: page 1
        std::function<void()> showCalculationTab; // an analog was chosen
        std::function<void(ReportItem item, bool enabled)> reportItem;
    };

    AnalogSelection(Tdata_obj_form& obj, reference::Tdata_ndi_form& ndi, QObject* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Tdata_obj_form& objectModule() const { return obj_; }
    reference::Tdata_ndi_form& referenceModule() const { return ndi_; }

    // Page 2 entered: the search for the current letter. False when it ended
    // with its message and page 1 is to be shown again.
    bool Search();
    // The last search was the parametric one (its columns are shown).
    bool parametricSearch() const { return parametric_; }

    // "Відсортувати за :" — the items in their order.
    static const QStringList& sortItemTexts();
    // Orders the list by the item; answers the item the box is to show (the
    // item of the ordering in force when this one is refused).
    int Sort_ComboBoxChange(int item);
    int sortItem() const { return sortItem_; }

    // "Обрати аналог" for the current potential analog.
    void ChooseBtnClick();
    // COPY_ANALOG for the current letter and the current potential analog,
    // then the save and the re-reading of the letter's details. False when
    // the procedure or the save failed (reported).
    bool CopyAnalogElements();

    // The list's scroll reaction: the group boxes' captions by the current
    // analog's weights. Attached once (and run) when an object opens.
    void AttachAnalogListReaction();
    void Obj_Params_DSetAfterScroll();
    const QString& analogGroupCaption(int group) const { return captions_[static_cast<std::size_t>(group)]; }

    const QString& statusText() const { return status_; }

signals:
    void analogGroupCaptionChanged(int group, const QString& caption);
    void statusTextChanged(const QString& text);
    // After a search: whether the parametric columns show.
    void searchFinished(bool parametric);
    // The sort box is to show this item.
    void sortItemChanged(int item);

private:
    bool checkGeometry();
    QString letterKeyword();
    void showNotices(const std::vector<SearchNotice>& notices);
    void positionOnLetterAnalog();
    void refreshStatus();
    void report(ReportItem item, bool enabled);
    void backToLetters();
    int itemOfOrderInForce() const;
    QString sortField(int item) const;
    bool candidateIsLetterAnalog() const;
    void takeAnalogOver(bool raise);

    Tdata_obj_form& obj_;
    reference::Tdata_ndi_form& ndi_;
    Hooks hooks_;
    std::array<QString, 13> captions_;
    QString status_;
    bool parametric_ = true;
    int sortItem_ = 3;
    int scrollReaction_ = 0;
};

} // namespace valuation
