#pragma once
// Opens a document with the program the desktop registers for its type.

#include <QString>

namespace widgets {

// False when the file does not exist or no program could take it.
bool openDocument(const QString& path);

} // namespace widgets
