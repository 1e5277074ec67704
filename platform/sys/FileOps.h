#pragma once
// File operations the programs share, and the mapping of the program's
// Windows-style relative paths ("Utils\compactor.exe", "Шаблоны\") onto the
// program folder of this platform.

#include <QString>

namespace sys {

// The folder of the running executable.
QString programFolder();

// `base` joined with a relative path written with backslashes.
QString pathUnder(const QString& base, const QString& windowsRelativePath);

// As pathUnder, for a program: ".exe" is dropped where programs carry no
// extension.
QString programPathUnder(const QString& base, const QString& windowsRelativePath);

enum class Overwrite { No, Yes };

// Copies a file. With Overwrite::Yes an existing target is replaced in one
// step (a half-written target never takes its place); with Overwrite::No an
// existing target makes the copy fail. The copy gets the source's permissions.
bool copyFile(const QString& source, const QString& target, Overwrite overwrite);

// False when the file is missing or cannot be removed.
bool removeFile(const QString& path);

// Creates the folder with its missing parents; true if it exists afterwards.
bool makeFolder(const QString& path);

// The name of the file in `folder` that matches `name` when letter case is
// ignored ("zov_data.fdb" finds "Zov_Data.fdb"); `name` itself when the folder
// holds no such file. An exact match wins over the others.
QString existingFileName(const QString& folder, const QString& name);

} // namespace sys
