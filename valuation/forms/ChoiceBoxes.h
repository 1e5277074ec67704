#pragma once
// Check boxes of one choice that exclude each other (the level of finish,
// the seismicity of the region): each box stands for a value; ticking one
// unticks the others and hands its value on, and the boxes can be set from
// the data without writing anything back.

#include <QObject>
#include <QVector>

#include <functional>
#include <optional>

class QCheckBox;

namespace valuation {

class ChoiceBoxes : public QObject {
    Q_OBJECT
public:
    explicit ChoiceBoxes(QObject* parent = nullptr);

    void add(QCheckBox* box, int value);
    // Called with the value of the box the person ticked.
    void setOnChosen(std::function<void(int)> chosen) { chosen_ = std::move(chosen); }

    // Ticks the box of the value and unticks the rest (none for another value).
    void showValue(std::optional<int> value);
    std::optional<int> shownValue() const;
    QCheckBox* box(int value) const;
    void setEnabled(bool on);

private:
    void clicked(QCheckBox* box, int value, bool checked);

    struct Entry {
        QCheckBox* box;
        int value;
    };
    QVector<Entry> entries_;
    std::function<void(int)> chosen_;
    bool showing_ = false;
};

} // namespace valuation
