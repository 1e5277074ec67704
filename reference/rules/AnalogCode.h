#pragma once
// The code text of an analog as the lists show it: "ТИП № 2-15", followed by
// the additional code in brackets when the analog has one ("ТИП № 2-15(3)").

#include <QString>
#include <QVariant>

#include <optional>

namespace reference {

QString analogCodeText(int objType, int objCode, std::optional<int> subCode);

// The same from the row's values; a NULL sub-code adds nothing.
QString analogCodeText(const QVariant& objType, const QVariant& objCode, const QVariant& subCode);

} // namespace reference
