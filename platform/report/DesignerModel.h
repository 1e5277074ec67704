#pragma once
// The designer's working state without any widget: the template being edited,
// what is selected, the design layout of the bands (stacked down the page,
// each under a caption strip), and undo by snapshots. The designer window and
// its canvas only call these operations, which the tests call directly.

#include "platform/report/Template.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

struct Selection {
    int band = -1;
    int object = -1; // -1 with a band: the band itself is selected
    bool isObject() const { return band >= 0 && object >= 0; }
    bool isBand() const { return band >= 0 && object < 0; }
    friend bool operator==(const Selection&, const Selection&) = default;
};

class DesignerModel {
public:
    static constexpr double captionHeight = 5.0; // mm of the strip naming a band
    static constexpr double grid = 0.5;          // mm that moves and sizes snap to

    DesignerModel() = default;
    explicit DesignerModel(Template t) : t_(std::move(t)), saved_(t_) {}

    const Template& report() const { return t_; }
    // Differs from the template as it was last saved (or loaded): changes
    // that undo took back, or that put a value back, leave nothing to save.
    bool isModified() const { return t_ != saved_; }
    void markSaved() { saved_ = t_; }

    // ---- layout of the design view (mm from the page's top-left corner)
    double bandTop(int band) const;        // top of the band's area, under its caption
    double designHeight() const;
    QRectF objectRect(int band, int object) const; // on the page
    // The object under a point, else the band whose caption or area holds it.
    Selection hit(const QPointF& mm) const;
    // The band whose area holds the point, -1 if none.
    int bandAt(const QPointF& mm) const;

    // ---- selection
    const Selection& selection() const { return selection_; }
    void select(Selection s);
    const Band* selectedBand() const;
    const ReportObject* selectedObject() const;

    // ---- editing; every change can be undone
    void addBand(BandKind kind);                 // after the selected band, else at the end; selected
    void addObject(ObjectKind kind, int band, const QPointF& onBand, const QString& text = {}); // selected
    void deleteSelected();
    void moveSelected(double dx, double dy);     // an object on its band; a band down or up the list (dy)
    void resizeSelected(double dw, double dh);   // an object's size, or a band's height
    // Replaces the selected object. Typing is one change: successive edits
    // with `typing` of the same object make a single undo step.
    void setObject(const ReportObject& object, bool typing = false);
    void setBand(const Band& band);              // replaces the selected band's settings, keeps its objects
    void setPage(const PageSetup& page);
    // Drags in progress call begin once and then the *Untracked forms, so that
    // one drag is one undo step.
    void beginChange();
    void moveSelectedUntracked(double dx, double dy);
    void resizeSelectedUntracked(double dw, double dh);

    bool canUndo() const { return !undo_.empty(); }
    void undo();

private:
    struct Snapshot {
        Template t;
        Selection selection;
    };
    void remember(bool typing = false);
    static double snap(double mm);
    Band* band(int index);
    ReportObject* object(const Selection& s);

    Template t_;
    Selection selection_;
    std::vector<Snapshot> undo_;
    Template saved_;
    Selection typingIn_; // the object the last typed change went to
};

} // namespace report
