#pragma once
// The thirteen element groups of an analog in the order the reference module
// keeps them (the order of its datasets and of the group boxes), their names
// and the captions that carry each group's weight.

#include <QString>
#include <QVariant>

#include <array>

namespace reference {

inline constexpr int kElementGroupCount = 13;

using GroupWeights = std::array<double, kElementGroupCount>;

// "Фундаменти та цоколь", "Стіни", … "Додаткове обладнання".
const std::array<QString, kElementGroupCount>& elementGroupNames();

// The group name, a blank, the weight in the shortest general form and "%":
// "Стіни 18%", "Стіни 23.5%", "Двері 0%".
QString groupCaption(const QString& groupName, double weight);

// Adds the weights that are present; NULL values are skipped.
class WeightSum {
public:
    void add(const QVariant& percentage);
    double value() const { return sum_; }

private:
    double sum_ = 0.0;
};

} // namespace reference
