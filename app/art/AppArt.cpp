// One list of shapes makes the icon both as pixels and as SVG, so the two always agree.
#include "app/art/AppArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace {

// Shapes on a 256 x 256 canvas.
struct Shape {
    enum Kind { kRoundRect, kLine, kCircle, kEllipse } kind;
    float a, b, c, d;  // rect x y w h / line x1 y1 x2 y2 / circle cx cy r / ellipse cx cy rx ry
    QColor color;
    float width = 0;  // stroke width of a line, rounding radius of a rectangle
};

// Atoms of a small ring with a side chain: carbon grey, nitrogen blue, oxygen red, sulphur yellow.
struct IconAtom {
    float x, y;
    QColor color;
};

// The order of the list is the painting order, and later shapes cover earlier ones: background,
// bonds, atoms, vessel. PaintIcon and IconSvg both walk it from front to back.
std::vector<Shape> IconShapes() {
    const QColor carbon(150, 150, 150), nitrogen(60, 90, 240), oxygen(225, 50, 45),
        sulphur(230, 200, 40), bond(205, 205, 215);
    const IconAtom atoms[] = {{84, 70, nitrogen}, {134, 52, carbon},  {176, 86, carbon},
                              {168, 138, oxygen}, {116, 156, carbon}, {76, 122, carbon},
                              {216, 60, sulphur}};
    // Pairs of indexes into atoms, so reordering that table means renumbering here. The first six
    // pairs close the ring 0 to 5; {2, 6} hangs the side chain on it.
    const int bonds[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {2, 6}};
    std::vector<Shape> shapes;
    // The values fill Shape in declaration order, with width last. The square runs from 8 to 248,
    // leaving a margin of 8 on each side, and its corners have radius 44.
    shapes.push_back({Shape::kRoundRect, 8, 8, 240, 240, QColor(0, 0, 48), 44});
    for (const auto& b : bonds) {
        const IconAtom& p = atoms[b[0]];
        const IconAtom& q = atoms[b[1]];
        shapes.push_back({Shape::kLine, p.x, p.y, q.x, q.y, bond, 10});
    }
    for (const IconAtom& a : atoms) {
        // The discs come after the bonds so that they hide the line ends meeting at each centre. A
        // circle uses c as its radius and leaves d at 0.
        shapes.push_back({Shape::kCircle, a.x, a.y, 20, 0, a.color});
    }
    // The vessel below the molecule: hull, tower and window.
    shapes.push_back({Shape::kEllipse, 132, 204, 70, 22, QColor(250, 190, 30)});
    // The tower reaches down to y = 194 while the hull's top is at 182, so the two overlap and,
    // sharing one colour, read as a single body.
    shapes.push_back({Shape::kRoundRect, 116, 168, 30, 26, QColor(250, 190, 30), 8});
    shapes.push_back({Shape::kCircle, 172, 204, 9, 0, QColor(150, 220, 255)});
    return shapes;
}

// The painter is shared by all shapes, so each filled kind clears the pen; otherwise a disc would
// be outlined with the thick pen of the bond drawn before it. A new kind needs a case here and in
// Svg.
void Paint(QPainter& p, const Shape& s) {
    switch (s.kind) {
        case Shape::kRoundRect:
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            p.drawRoundedRect(QRectF(s.a, s.b, s.c, s.d), s.width, s.width);
            break;
        case Shape::kLine:
            p.setPen(QPen(s.color, s.width, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(s.a, s.b), QPointF(s.c, s.d));
            break;
        case Shape::kCircle:
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            p.drawEllipse(QPointF(s.a, s.b), s.c, s.c);
            break;
        case Shape::kEllipse:
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            p.drawEllipse(QPointF(s.a, s.b), s.c, s.d);
            break;
    }
}

// The SVG twin of Paint: the round line cap is repeated here, and filled shapes name no stroke
// because SVG draws none by default. Each arg() fills the lowest marker still open, so the calls
// must follow the numbering.
QString Svg(const Shape& s) {
    // name() gives "#rrggbb" without alpha, which is enough because the shapes are all opaque;
    // QColor(0, 0, 48) becomes "#000030".
    const QString color = s.color.name();
    switch (s.kind) {
        case Shape::kRoundRect:
            return QString(
                       "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                       "fill=\"%6\"/>\n")
                .arg(s.a)
                .arg(s.b)
                .arg(s.c)
                .arg(s.d)
                .arg(s.width)
                .arg(color);
        case Shape::kLine:
            return QString(
                       "  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                       "stroke-width=\"%6\" stroke-linecap=\"round\"/>\n")
                .arg(s.a)
                .arg(s.b)
                .arg(s.c)
                .arg(s.d)
                .arg(color)
                .arg(s.width);
        case Shape::kCircle:
            return QString("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                .arg(s.a)
                .arg(s.b)
                .arg(s.c)
                .arg(color);
        case Shape::kEllipse:
            return QString("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\"/>\n")
                .arg(s.a)
                .arg(s.b)
                .arg(s.c)
                .arg(s.d)
                .arg(color);
    }
    return QString();
}

}  // namespace

QImage PaintIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the fill also keeps the corners outside the rounded
    // square transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 256-unit canvas to the image: at size 32 the factor is 0.125, so an atom's radius
    // of 20 becomes 2.5 pixels.
    p.scale(size / 256.0, size / 256.0);
    for (const Shape& s : IconShapes()) {
        Paint(p, s);
    }
    return image;
}

QString IconSvg() {
    QString svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n";
    // No scaling is needed, since the viewBox is the same 256 x 256 canvas, and SVG also paints
    // later elements over earlier ones.
    for (const Shape& s : IconShapes()) {
        svg += Svg(s);
    }
    return svg + "</svg>\n";
}

QIcon AppIcon() {
    QIcon icon;
    // Each size is drawn from the shapes rather than shrunk from one bitmap. QPixmap needs the Qt
    // application object to exist, so this cannot be called before it.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(PaintIcon(size)));
    }
    return icon;
}

QImage PaintLauncherPicture(int width, int height) {
    // A size of zero or less would give a null image that cannot be painted on, so each side is at
    // least 1. Positions below are fractions of the resulting size, taken from the image and not
    // from the arguments.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width(), h = image.height();
    QLinearGradient sea(0, 0, 0, h);
    sea.setColorAt(0, QColor(0, 0, 72));
    sea.setColorAt(1, QColor(0, 0, 24));
    p.fillRect(image.rect(), sea);

    // A blue helix ribbon across the picture: two phases of one sine give its front and back.
    for (int pass = 0; pass < 2; ++pass) {
        QPainterPath ribbon;
        for (int i = 0; i <= 60; ++i) {
            const double t = i / 60.0;
            const double x = w * (0.05 + 0.9 * t);
            // t * 4 pi makes two full waves across the width, and the second pass is shifted by
            // half a wave, so it mirrors the first around 0.42 h. At t = 0.125 one strand is at
            // 0.58 h and the other at 0.26 h.
            const double y = h * (0.42 + 0.16 * std::sin(t * 4 * M_PI + pass * M_PI));
            if (i == 0) {
                ribbon.moveTo(x, y);
            } else {
                ribbon.lineTo(x, y);
            }
        }
        p.setPen(QPen(pass == 0 ? QColor(40, 70, 230) : QColor(20, 40, 150), h * 0.07,
                      Qt::SolidLine, Qt::RoundCap));
        // drawPath also fills with the current brush; none has been set so far, so only the stroke
        // shows. The ribbon therefore has to come before the first setBrush.
        p.drawPath(ribbon);
    }
    // A red sheet arrow below it.
    QPainterPath arrow;
    // The shaft spans 0.74 to 0.84 h and the head 0.68 to 0.90 h, with the tip at 0.79 h, the
    // middle of both.
    arrow.moveTo(w * 0.12, h * 0.74);
    arrow.lineTo(w * 0.55, h * 0.74);
    arrow.lineTo(w * 0.55, h * 0.68);
    arrow.lineTo(w * 0.68, h * 0.79);
    arrow.lineTo(w * 0.55, h * 0.90);
    arrow.lineTo(w * 0.55, h * 0.84);
    arrow.lineTo(w * 0.12, h * 0.84);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawPath(arrow);
    // Bond lines and atoms in the upper part.
    const QPointF atoms[] = {{0.15, 0.18}, {0.27, 0.10}, {0.40, 0.20}, {0.53, 0.12},
                             {0.66, 0.22}, {0.80, 0.14}, {0.90, 0.26}};
    const QColor colors[] = {QColor(60, 90, 240),   QColor(150, 150, 150), QColor(225, 50, 45),
                             QColor(150, 150, 150), QColor(230, 200, 40),  QColor(150, 150, 150),
                             QColor(225, 50, 45)};
    p.setPen(QPen(QColor(200, 200, 210), std::max(1.0, h * 0.02)));
    // Seven atoms make an open chain of six lines, drawn first so that the discs cover the joints.
    for (int i = 0; i + 1 < 7; ++i) {
        p.drawLine(QPointF(atoms[i].x() * w, atoms[i].y() * h),
                   QPointF(atoms[i + 1].x() * w, atoms[i + 1].y() * h));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        p.setBrush(colors[i]);
        // Both radii come from the height, so atoms stay round whatever the picture's proportions.
        // colors is matched to atoms by index.
        p.drawEllipse(QPointF(atoms[i].x() * w, atoms[i].y() * h), h * 0.04, h * 0.04);
    }
    // The vessel on the right, with a trail of bubbles.
    p.setBrush(QColor(250, 190, 30));
    p.drawEllipse(QPointF(w * 0.84, h * 0.72), w * 0.09, h * 0.07);
    p.drawRoundedRect(QRectF(w * 0.80, h * 0.59, w * 0.04, h * 0.08), 2, 2);
    p.setBrush(QColor(150, 220, 255));
    p.drawEllipse(QPointF(w * 0.89, h * 0.72), h * 0.025, h * 0.025);
    p.setPen(QPen(QColor(180, 220, 255), 1));
    // Without this the bubbles would be filled with the window's colour; they are outlines only.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // Each bubble sits further left and higher: from (0.74 w, 0.66 h) to (0.68 w, 0.48 h) for
        // i = 2.
        p.drawEllipse(QPointF(w * (0.74 - 0.03 * i), h * (0.66 - 0.09 * i)), h * 0.02, h * 0.02);
    }
    return image;
}
