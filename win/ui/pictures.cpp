// The button pictures, drawn rather than loaded so that the program needs no
// image plug-in and no files beside itself.
#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

#include "win/ui/pictures.h"

namespace kal::ui {

namespace {

const QColor kInk(0, 0, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kRed(192, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kGray(128, 128, 128);

void Arrow(QPainter& p, int tipY, int dir) {
    // A filled triangle 11 wide pointing up (dir -1) or down (dir 1).
    QPolygon tri;
    tri << QPoint(8, tipY) << QPoint(8 - 5, tipY - dir * 5) << QPoint(8 + 5, tipY - dir * 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(tri);
}

void CalendarPage(QPainter& p, const QRect& r, const QColor& band) {
    p.setPen(kInk);
    p.setBrush(kWhite);
    p.drawRect(r);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 3), band);
}

}  // namespace

QPixmap PicturePixmap(Picture pic) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (pic) {
    case Picture::Text:  // a pencil over a line of writing
        p.setPen(QPen(kInk, 1));
        p.drawLine(2, 14, 13, 14);
        p.setPen(QPen(kYellow.darker(130), 3));
        p.drawLine(4, 11, 12, 3);
        p.setPen(QPen(kInk, 1));
        p.drawLine(3, 12, 4, 11);
        break;
    case Picture::Today:  // a calendar page with today's mark
        CalendarPage(p, QRect(1, 1, 13, 13), kRed);
        p.fillRect(QRect(5, 7, 5, 4), kRed);
        break;
    case Picture::Date:  // a calendar page with a grid of days
        CalendarPage(p, QRect(1, 1, 13, 13), kNavy);
        p.setPen(kGray);
        for (int x = 3; x <= 11; x += 3)
            for (int y = 7; y <= 12; y += 3) p.drawPoint(x, y);
        break;
    case Picture::Delete:  // a red cross
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kRed, 2.5));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case Picture::Help: {  // a question mark in a circle
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kNavy);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        // Drawn, not written: a picture needs no font.
        QPainterPath hook;
        hook.arcMoveTo(QRectF(5.25, 3, 5.5, 5), 160);
        hook.arcTo(QRectF(5.25, 3, 5.5, 5), 160, -250);
        hook.lineTo(8, 9.75);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kWhite, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawEllipse(QRectF(6.9, 10.9, 2.2, 2.2));
        break;
    }
    case Picture::Print:  // a printer with a sheet
        p.setPen(kInk);
        p.setBrush(kWhite);
        p.drawRect(4, 1, 7, 6);
        p.setBrush(kGray);
        p.drawRect(1, 7, 13, 5);
        p.setBrush(kWhite);
        p.drawRect(4, 10, 7, 4);
        p.fillRect(QRect(11, 8, 2, 1), kGreen);
        break;
    case Picture::Exit:  // an open door
        p.setPen(kInk);
        p.setBrush(kDarkRed);
        p.drawRect(3, 1, 8, 13);
        p.setBrush(kWhite);
        p.drawPolygon(QPolygon({QPoint(11, 1), QPoint(14, 3), QPoint(14, 14), QPoint(11, 14)}));
        p.fillRect(QRect(5, 7, 2, 2), kYellow);
        break;
    case Picture::Minimize:  // a bar at the bottom
        p.fillRect(QRect(3, 11, 10, 3), kInk);
        break;
    case Picture::Up:
        Arrow(p, 5, -1);
        break;
    case Picture::Down:
        Arrow(p, 10, 1);
        break;
    case Picture::PageUp:
        Arrow(p, 2, -1);
        Arrow(p, 8, -1);
        p.fillRect(QRect(3, 14, 11, 1), kInk);
        break;
    case Picture::PageDown:
        p.fillRect(QRect(3, 1, 11, 1), kInk);
        Arrow(p, 8, 1);
        Arrow(p, 14, 1);
        break;
    case Picture::Ok:  // a green tick
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGreen, 2.5));
        p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6, 12.5), QPointF(13.5, 3.5)}));
        break;
    case Picture::Cancel:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kRed, 2.5));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    }
    return pm;
}

namespace {

// The same picture as liturden.svg: a calendar page with a cross.
void DrawProgramIcon(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(3, 4, 26, 25), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkRed);
    p.drawRect(QRectF(3.75, 4.75, 24.5, 6));
    p.setBrush(kInk);
    p.drawRect(QRectF(9, 1.5, 2, 5));
    p.drawRect(QRectF(21, 1.5, 2, 5));
    p.setBrush(QColor(200, 160, 0));
    p.drawRect(QRectF(14.5, 13, 3, 14));
    p.drawRect(QRectF(10, 17, 12, 3));
}

// Draws the icon at a size only once something asks for that size: a window
// system that shows no icons draws none at the start.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        p->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        for (const QPixmap& pm : drawn_)
            if (pm.size() == size) return pm;
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        const int side = std::min(size.width(), size.height());
        p.translate((size.width() - side) / 2, (size.height() - side) / 2);
        DrawProgramIcon(p, side);
        p.end();
        drawn_.push_back(pm);
        return pm;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("liturden"); }

private:
    QList<QPixmap> drawn_;
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace kal::ui
