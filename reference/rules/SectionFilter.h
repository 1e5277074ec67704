#pragma once
// The choice of sections of the analog base: the state behind the window
// "Фільтрування" (ten section boxes and "Всі розділи"), the choice it keeps
// between openings, and the result it hands to the analog list: the sections
// to show and the caption of the analog group.

#include <QString>

#include <array>
#include <vector>

namespace reference {

inline constexpr int kSectionBoxCount = 10;

inline const QString kAnalogGroupTitle = QStringLiteral("Обєкти аналоги");
// The caption the analog group has before any choice was made.
inline const QString kAnalogGroupInitialCaption = QStringLiteral("Обєкти аналоги  (Всі розділи)");
inline const QString kTooManySectionsText =
    QStringLiteral("Забагато типів об'єктів у базі НДІ. Зверніться до розробників.");

struct Section {
    int code = 0;
    QString name; // NAME_FULL
};

// Which sections the analog list shows: all of them, or those listed.
struct SectionChoice {
    bool all = true;
    std::vector<int> codes; // in box order, when not all

    bool accepts(int objType) const;
    // "Обєкти аналоги (Всі розділи)" or "Обєкти аналоги (Розділи : 1 , 3) ".
    QString caption() const;
    friend bool operator==(const SectionChoice&, const SectionChoice&) = default;
};

class SectionFilter {
public:
    struct Box {
        bool visible = false;
        bool checked = false;
        int code = 0;
        QString caption; // " Розділ 1 - Житлові будинки"
    };

    // More sections than boxes cannot be filtered.
    static bool tooManySections(int sectionCount) { return sectionCount > kSectionBoxCount; }

    // The window is shown: one box per section in the given (CODE) order,
    // ticked as saved when the saved choice was partial, else all ticked.
    // Sections beyond the ten boxes are ignored (tooManySections() first).
    void activate(const std::vector<Section>& sections);

    // "Всі розділи" clicked, now ticked or not.
    void clickAll(bool checked);
    // Section box `index` clicked, now ticked or not.
    void clickBox(int index, bool checked);

    const std::array<Box, kSectionBoxCount>& boxes() const { return boxes_; }
    bool allChecked() const { return allBox_; }
    bool partial() const { return partial_; }
    // "OK" is enabled exactly when at least one box is ticked.
    bool okEnabled() const;

    // "OK": keeps the state of every box and the flag for the next opening
    // and answers the choice. "Відміна" needs nothing: the saved choice stays.
    SectionChoice accept();

    // The choice of the last "OK" (all sections before any).
    const SectionChoice& choice() const { return choice_; }

private:
    bool everyVisibleBoxChecked() const;
    void setAllBoxes(bool checked);

    std::array<Box, kSectionBoxCount> boxes_{};
    bool allBox_ = true;
    bool partial_ = false;

    // The saved choice.
    bool savedPartial_ = false;
    std::array<bool, kSectionBoxCount> savedChecked_{};
    SectionChoice choice_;
};

} // namespace reference
