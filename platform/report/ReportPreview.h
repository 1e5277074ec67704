#pragma once
// The modal preview of a prepared report: zoom (whole page, page width or a
// percentage), page navigation, find, print, save as PDF or as the engine's
// own file, open such a file, close. A prepared report is not editable here.

#include "platform/report/PreparedReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }
    int currentPage() const { return page_; } // 0-based
    void showPage(int page);

    enum class ZoomMode { WholePage, PageWidth, Percent };
    void setZoom(ZoomMode mode, int percent = 100);
    double zoom() const;

    // Finds the next item whose text contains the text (case-insensitive),
    // from the item after the last hit, across pages, wrapping at the end.
    bool findNext(const QString& text);
    // Saves as PDF when the name ends in ".pdf", else in the engine's own file.
    void saveTo(const QString& path);        // throws ReportError
    void openFile(const QString& path);      // throws ReportError

public slots:
    void print();

protected:
    // The zoom follows the viewport's size (whole page, page width).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void applyZoom();
    void updateNavigation();
    void onOpen();
    void onSave();
    void onFind();

    PreparedReport report_;
    int page_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    int hitPage_ = -1;
    int hitItem_ = -1;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
};

// Shows the prepared report modally; returns when the preview is closed.
void showPreview(const PreparedReport& report, QWidget* parent = nullptr);

} // namespace report
