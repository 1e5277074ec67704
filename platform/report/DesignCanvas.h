#pragma once
// The designer's drawing of the template: the page with its bands stacked
// under caption strips and their objects. Selects, moves and resizes with the
// mouse (drag an object, its lower-right handle, or a band's lower edge) and
// the keyboard (arrows move, Shift+arrows resize, Delete removes), and takes
// dropped fields as new texts.

#include "platform/report/DesignerModel.h"

#include <QWidget>

namespace report {

inline constexpr char fieldMimeType[] = "application/x-tarvex-report-field";

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerModel& model, QWidget* parent = nullptr);

    double pixelsPerMm() const;
    QPointF toMm(const QPointF& pixels) const;
    QPointF toPixels(const QPointF& mm) const;
    QSize sizeHint() const override;
    void refresh(); // after the model changed elsewhere

signals:
    void selectionChanged();
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    QRectF handleRect(const QRectF& objectMm) const; // mm
    DesignerModel& model_;
    Drag drag_ = Drag::None;
    bool dragStarted_ = false;
    QPointF pressMm_;
    QPointF applied_;
};

} // namespace report
