#pragma once
// The template designer: the page drawing in the middle, the fields of the
// available datasets on the left (drag one onto a band), the properties of
// the selected object or band on the right, and a tool bar to save, undo,
// preview with the current data, add bands and objects and delete them.

#include "platform/report/DesignerModel.h"
#include "platform/report/ReportData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;

namespace report {

class DesignCanvas;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // data may be empty: the field list and the preview then have nothing to show.
    ReportDesigner(const QString& templatePath, const ReportData& data, QWidget* parent = nullptr);

    DesignerModel& model() { return model_; }
    DesignCanvas* canvas() const { return canvas_; }
    bool save(); // to the file it opened; shows the error and answers false
    void preview();
    // Prepares the template with the designer's data and lists, under the
    // page, every text that does not fit its box even at the smallest size
    // (band, object, field). Runs by itself a moment after each change.
    void checkFit();
    QStringList fitWarnings() const;
    void reject() override; // closing asks about unsaved changes

private:
    void buildUi();
    QWidget* buildProperties();
    void fillFieldList();
    void showSelection();
    void objectEdited(bool typing = false);
    void bandEdited();
    void modelChanged();

    QString path_;
    const ReportData& data_;
    DesignerModel model_;
    DesignCanvas* canvas_ = nullptr;
    QTreeWidget* fields_ = nullptr;
    QListWidget* warnings_ = nullptr;
    QTimer* fitCheck_ = nullptr;
    bool loading_ = false;

    // object properties
    QGroupBox* objectBox_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QFontComboBox* fontFamily_ = nullptr;
    QDoubleSpinBox* fontSize_ = nullptr;
    QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr;
    QComboBox *hAlign_ = nullptr, *vAlign_ = nullptr;
    QCheckBox *wordWrap_ = nullptr, *stretch_ = nullptr, *stretchToBand_ = nullptr;
    QCheckBox *frameLeft_ = nullptr, *frameTop_ = nullptr, *frameRight_ = nullptr, *frameBottom_ = nullptr;
    QDoubleSpinBox* frameWidth_ = nullptr;
    QLineEdit* format_ = nullptr;
    QDoubleSpinBox *x_ = nullptr, *y_ = nullptr, *width_ = nullptr, *height_ = nullptr;
    // band properties
    QGroupBox* bandBox_ = nullptr;
    QComboBox* bandKind_ = nullptr;
    QComboBox* dataset_ = nullptr;
    QDoubleSpinBox* bandHeight_ = nullptr;
    QLineEdit *group_ = nullptr, *masterField_ = nullptr, *detailField_ = nullptr;
    QCheckBox *repeat_ = nullptr, *printIfEmpty_ = nullptr, *newPage_ = nullptr, *firstPage_ = nullptr;
};

// Opens the designer modally on a template file; it saves back to that file.
// Throws ReportError when the template cannot be read.
void designTemplate(const QString& templatePath, const ReportData& data, QWidget* parent = nullptr);

} // namespace report
