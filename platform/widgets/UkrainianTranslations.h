#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of edits) in
// Ukrainian, from the translations the distribution ships with Qt. Every
// program with a window installs them before it creates its first window.

class QCoreApplication;

namespace widgets {

// Installs Qt's Ukrainian translations into the application and makes
// Ukrainian the default locale of the widgets. Returns false when the
// translation files are not installed: the program still runs, in English
// standard dialogs.
bool installUkrainianTranslations(QCoreApplication& application);

} // namespace widgets
