#pragma once
// The workstation's settings file "znt_default.ini": the main window's filter,
// the last object looked at, the report form, summation rules, the current
// building-cost index, address editing rules and the choice of full or short
// names. Values follow the private-profile conventions: booleans as 1 or 0,
// dates and numbers in the computer's locale.

#include <QDate>
#include <QLocale>
#include <QString>

namespace sys {

struct DefaultSettings {
    // Section "Options".
    int InExcel = 1;           // 1 Excel workbooks, 2 the program's own reports
    int NeedSum = 1;           // house and its parts: 1 summed by letter, 2 not summed
    int NeedSum_Build = 1;     // outbuildings and structures: 1 summed, 2 not summed
    int EditAddress = 1;       // 1 administrators edit addresses, 2 every user
    double IndexBMR = 1.0;     // current index of construction costs for new objects
    int DublicateAddress = 0;  // 1 two objects may share an address, 0 they may not

    // Section "OptionsView".
    bool ViewExecutor = false;
    bool ViewByDate = false;
    QDate ViewDate1 = QDate::currentDate();
    QDate ViewDate2 = QDate::currentDate();
    int USE_TYPE_NAME = 1;              // 1 full names, 2 short names
    double LastActiveViewObject = 0;    // identifier of the last object shown

    friend bool operator==(const DefaultSettings&, const DefaultSettings&) = default;
};

inline constexpr char kDefaultSettingsFileName[] = "znt_default.ini";
inline constexpr char kOptionsSection[] = "Options";
inline constexpr char kOptionsViewSection[] = "OptionsView";

class DefaultSettingsFile {
public:
    // An empty path or a bare file name places the file in the settings
    // folder (TX_SETTINGS_DIR, else the user's configuration folder).
    explicit DefaultSettingsFile(const QString& path = {}, const QLocale& locale = QLocale::system());

    QString path() const { return m_path; }
    const QLocale& locale() const { return m_locale; }

    // Every value that is missing or cannot be read takes its default.
    DefaultSettings load() const;

    // Writes every key, keeping whatever else the file holds.
    bool save(const DefaultSettings& settings, QString* error = nullptr) const;

    static QString defaultFolder();
    static QString defaultPath();

    // Text forms used in the file, in this object's locale.
    QString formatDate(const QDate& date) const;
    QDate parseDate(const QString& text) const;
    QString formatNumber(double value) const;
    bool parseNumber(const QString& text, double& value) const;

private:
    QString m_path;
    QLocale m_locale;
};

} // namespace sys
