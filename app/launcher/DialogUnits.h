// Converts dialog-template positions (dialog units) into pixels with the metrics of the dialog's
// font, so a layout drawn for one font holds with any other.
#pragma once

#include <QFont>
#include <QRect>

class QWidget;

class DialogUnits {
public:
    // One horizontal unit is a quarter of the font's average character width, one vertical unit
    // an eighth of its height.
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

private:
    int baseX_ = 1;
    int baseY_ = 1;
};

// Puts widget at its template position. A combo box keeps the height its font needs: the
// template's height is that of its open list.
void Place(QWidget* widget, const DialogUnits& units, int x, int y, int width, int height);
// Puts a label that ends where the control it names begins: right-aligned, and widened to the
// left when the font needs more room than the template gave.
void PlaceLabelBefore(QWidget* label, const DialogUnits& units, int x, int y, int width,
                      int height);
