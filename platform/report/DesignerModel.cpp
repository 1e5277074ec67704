/*
 * Holds the designer's editing state and lays the template out in millimetres down the page.
 * bandTop is the base of the layout: objectRect, bandAt, designHeight and hit all build on it.
 * Every edit pushes a snapshot of the whole template and selection before it changes anything, and
 * undo puts the latest snapshot back. Edits reach bands and objects through band() and object(),
 * which return null for indices out of range, so a stale selection turns an edit into a no-op.
 */
#include "platform/report/DesignerModel.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {
// Once more than this many snapshots are kept, the oldest is dropped.
constexpr std::size_t undoDepth = 200;
// This is the smallest width or height an edit leaves on an object or band; only a line's height
// may go lower, down to zero.
constexpr double minimumSize = 1.0; // mm
}

// Rounds to the nearest grid step: with the 0.5 mm grid, 3.3 becomes 3.5 and 3.2 becomes 3.0.
double DesignerModel::snap(double mm) { return std::round(mm / grid) * grid; }

// Adds one caption plus the band's height for each band above, then this band's own caption. With
// top margin 10, bands of 6 and 10 mm and 5 mm captions, band 0 starts at 15 and band 1 at 26. An
// index at or past the end stops after the last band.
double DesignerModel::bandTop(int band) const
{
    double top = t_.page.marginTop;
    for (int i = 0; i < band && i < static_cast<int>(t_.bands.size()); ++i)
        top += captionHeight + t_.bands[static_cast<std::size_t>(i)].height;
    return top + captionHeight;
}

double DesignerModel::designHeight() const
{
    // bandTop past the last band adds a caption with no band under it, so that caption is taken
    // off again. The result is never less than a page tall.
    const double bands = bandTop(static_cast<int>(t_.bands.size())) - captionHeight;
    return std::max(t_.page.pageHeight(), bands + t_.page.marginBottom);
}

QRectF DesignerModel::objectRect(int band, int object) const
{
    const ReportObject& o = t_.bands[static_cast<std::size_t>(band)].objects[static_cast<std::size_t>(object)];
    // Object positions are relative to the left margin and to the band's area, and negative sizes
    // become zero.
    return {t_.page.marginLeft + o.x, bandTop(band) + o.y, std::max(o.width, 0.0), std::max(o.height, 0.0)};
}

int DesignerModel::bandAt(const QPointF& mm) const
{
    for (int b = 0; b < static_cast<int>(t_.bands.size()); ++b) {
        const double top = bandTop(b);
        // The caption strip above a band's area counts as part of that band, so a point on a
        // caption selects the band.
        if (mm.y() >= top - captionHeight && mm.y() < top + t_.bands[static_cast<std::size_t>(b)].height) return b;
    }
    return -1;
}

Selection DesignerModel::hit(const QPointF& mm) const
{
    // The topmost object, which is the last drawn; thin lines get a margin.
    for (int b = static_cast<int>(t_.bands.size()) - 1; b >= 0; --b) {
        const auto& objects = t_.bands[static_cast<std::size_t>(b)].objects;
        for (int o = static_cast<int>(objects.size()) - 1; o >= 0; --o)
            if (objectRect(b, o).adjusted(-0.7, -0.7, 0.7, 0.7).contains(mm)) return {b, o};
    }
    // When no object is under the point, the band under it is selected, or nothing if the point is
    // outside every band.
    const int b = bandAt(mm);
    return b >= 0 ? Selection{b, -1} : Selection{};
}

void DesignerModel::select(Selection s)
{
    // An unknown band clears the selection, and an unknown object falls back to selecting its
    // band.
    if (s.band >= static_cast<int>(t_.bands.size())) s = {};
    if (s.band >= 0 && s.object >= static_cast<int>(t_.bands[static_cast<std::size_t>(s.band)].objects.size())) s.object = -1;
    selection_ = s;
}

Band* DesignerModel::band(int index)
{
    if (index < 0 || index >= static_cast<int>(t_.bands.size())) return nullptr;
    return &t_.bands[static_cast<std::size_t>(index)];
}

ReportObject* DesignerModel::object(const Selection& s)
{
    Band* b = band(s.band);
    if (!b || s.object < 0 || s.object >= static_cast<int>(b->objects.size())) return nullptr;
    return &b->objects[static_cast<std::size_t>(s.object)];
}

// The const accessors reuse the non-const lookups, which only read the model.
const Band* DesignerModel::selectedBand() const { return const_cast<DesignerModel*>(this)->band(selection_.band); }

const ReportObject* DesignerModel::selectedObject() const { return const_cast<DesignerModel*>(this)->object(selection_); }

void DesignerModel::remember(bool typing)
{
    // A typed edit of the same object as the previous typed edit adds no snapshot, so a run of
    // keystrokes undoes as one step. Any untyped change resets typingIn_ and ends the run.
    const bool sameTyping = typing && typingIn_ == selection_ && selection_.isObject() && !undo_.empty();
    typingIn_ = typing ? selection_ : Selection{};
    if (sameTyping) return;
    undo_.push_back({t_, selection_});
    if (undo_.size() > undoDepth) undo_.erase(undo_.begin());
}

void DesignerModel::beginChange() { remember(); }

void DesignerModel::undo()
{
    // Ends any typing run, so the next keystroke starts a new undo step.
    typingIn_ = {};
    if (undo_.empty()) return;
    t_ = std::move(undo_.back().t);
    selection_ = undo_.back().selection;
    undo_.pop_back();
}

void DesignerModel::addBand(BandKind kind)
{
    remember();
    Band b;
    b.kind = kind;
    // Data bands start 6 mm tall and every other kind starts 10 mm tall.
    b.height = kind == BandKind::MasterData || kind == BandKind::DetailData ? 6 : 10;
    // With band 2 selected, the new band goes to index 3 and its name ends in 4.
    const int at = selection_.band >= 0 ? selection_.band + 1 : static_cast<int>(t_.bands.size());
    b.name = bandKindName(kind) + QString::number(at + 1);
    t_.bands.insert(t_.bands.begin() + at, std::move(b));
    selection_ = {at, -1};
}

void DesignerModel::addObject(ObjectKind kind, int bandIndex, const QPointF& onBand, const QString& text)
{
    Band* b = band(bandIndex);
    if (!b) return;
    remember();
    b = band(bandIndex);
    ReportObject o;
    o.kind = kind;
    o.x = std::max(0.0, snap(onBand.x()));
    o.y = std::max(0.0, snap(onBand.y()));
    o.text = text;
    // Lines and rects or pictures get fixed sizes here, while other kinds keep the size a new
    // ReportObject has.
    if (kind == ObjectKind::Line) {
        o.width = 50;
        o.height = 0;
    } else if (kind == ObjectKind::Rect || kind == ObjectKind::Picture) {
        o.width = 30;
        o.height = 15;
    }
    // Shrinks the object to fit above the band's bottom and inside the printable width. It still
    // keeps at least 1 mm of width when it starts at or past the right edge.
    o.height = std::min(o.height, std::max(0.0, b->height - o.y));
    o.width = std::min(o.width, std::max(minimumSize, t_.page.printableWidth() - o.x));
    o.name = objectKindName(kind) + QString::number(b->objects.size() + 1);
    b->objects.push_back(std::move(o));
    selection_ = {bandIndex, static_cast<int>(b->objects.size()) - 1};
}

void DesignerModel::deleteSelected()
{
    if (selection_.isObject()) {
        remember();
        auto& objects = band(selection_.band)->objects;
        objects.erase(objects.begin() + selection_.object);
        selection_.object = -1;
    } else if (selection_.isBand()) {
        remember();
        t_.bands.erase(t_.bands.begin() + selection_.band);
        selection_ = {};
    }
}

void DesignerModel::moveSelectedUntracked(double dx, double dy)
{
    if (ReportObject* o = object(selection_)) {
        const Band& b = *band(selection_.band);
        // x stays within the printable width less 1 mm, and y keeps the object's bottom inside the
        // band. For a 10 mm band and a 4 mm object, y is clamped to the range 0 to 6.
        o->x = std::clamp(snap(o->x + dx), 0.0, std::max(0.0, t_.page.printableWidth() - minimumSize));
        o->y = std::clamp(snap(o->y + dy), 0.0, std::max(0.0, b.height - std::min(o->height, b.height)));
    } else if (selection_.isBand() && dy != 0) {
        // A band moves one place per call in the direction of dy's sign, whatever dy's size. At
        // either end of the list the call does nothing.
        const int to = selection_.band + (dy > 0 ? 1 : -1);
        if (to < 0 || to >= static_cast<int>(t_.bands.size())) return;
        std::swap(t_.bands[static_cast<std::size_t>(selection_.band)], t_.bands[static_cast<std::size_t>(to)]);
        selection_.band = to;
    }
}

void DesignerModel::resizeSelectedUntracked(double dw, double dh)
{
    if (ReportObject* o = object(selection_)) {
        const double minHeight = o->kind == ObjectKind::Line ? 0.0 : minimumSize;
        o->width = std::max(minimumSize, snap(o->width + dw));
        o->height = std::max(minHeight, snap(o->height + dh));
    } else if (Band* b = band(selection_.band)) {
        double lowest = minimumSize;
        // A band shrinks no further than its lowest object bottom: objects ending at 4 and 7.5 mm
        // keep it at least 7.5 mm tall.
        for (const auto& o : b->objects) lowest = std::max(lowest, o.y + o.height);
        b->height = std::max(lowest, snap(b->height + dh)); // never cut an object off
    }
}

void DesignerModel::moveSelected(double dx, double dy)
{
    // With nothing selected, no snapshot is taken.
    if (selection_.band < 0) return;
    remember();
    moveSelectedUntracked(dx, dy);
}

void DesignerModel::resizeSelected(double dw, double dh)
{
    if (selection_.band < 0) return;
    remember();
    resizeSelectedUntracked(dw, dh);
}

void DesignerModel::setObject(const ReportObject& changed, bool typing)
{
    ReportObject* o = object(selection_);
    // An unchanged object leaves the undo stack alone.
    if (!o || *o == changed) return;
    remember(typing);
    *object(selection_) = changed;
}

void DesignerModel::setBand(const Band& changed)
{
    Band* b = band(selection_.band);
    if (!b) return;
    Band next = changed;
    // Copying the current objects in makes the comparison and the replacement concern only the
    // band's own settings.
    next.objects = b->objects;
    if (*b == next) return;
    remember();
    *band(selection_.band) = std::move(next);
}

void DesignerModel::setPage(const PageSetup& page)
{
    if (t_.page == page) return;
    remember();
    t_.page = page;
}

} // namespace report
