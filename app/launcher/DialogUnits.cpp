// Dialog units from the font's average character width and height.
#include "app/launcher/DialogUnits.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the 52 letters, rounded to the nearest pixel.
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 gives twice the average width, and the halving rounds it: an advance of 338
    // gives 13, then 14 / 2 = 7 for an average of 6.5. The lower bound of 1 keeps layouts from
    // collapsing to nothing.
    baseX_ = std::max(1, (letters / 26 + 1) / 2);
    baseY_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const {
    // Adding half the divisor rounds to the nearest pixel: 27 units at a base of 7 are 191 / 4 =
    // 47, for 47.25.
    return (units * baseX_ + 2) / 4;
}

int DialogUnits::Y(int units) const {
    return (units * baseY_ + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}

void Place(QWidget* widget, const DialogUnits& units, int x, int y, int width, int height) {
    QRect r = units.Rect(x, y, width, height);
    if (qobject_cast<QComboBox*>(widget)) {
        r.setHeight(widget->sizeHint().height());
    }
    widget->setGeometry(r);
}

void PlaceLabelBefore(QWidget* label, const DialogUnits& units, int x, int y, int width,
                      int height) {
    QRect r = units.Rect(x, y, width, height);
    const int needed = label->sizeHint().width();
    if (needed > r.width()) {
        // QRect::right() is the last pixel inside, hence the + 1. Moving the left edge keeps the
        // right one: left 40, width 60 and 80 needed give left 20.
        r.setLeft(std::max(0, r.right() + 1 - needed));
    }
    if (auto* text = qobject_cast<QLabel*>(label)) {
        text->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    label->setGeometry(r);
}
