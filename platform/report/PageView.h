#pragma once
// One prepared page drawn at a zoom, with a found text marked.

#include "platform/report/PreparedReport.h"

#include <QWidget>

namespace report {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const PreparedPage* page, const PageSetup& setup);
    void setZoom(double zoom); // 1.0 shows the page at its real size on the screen
    double zoom() const { return zoom_; }
    void setMark(const QRectF& mm) { mark_ = mm; update(); }
    double pixelsPerMm() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedPage* page_ = nullptr;
    PageSetup setup_;
    double zoom_ = 1.0;
    QRectF mark_;
};

} // namespace report
