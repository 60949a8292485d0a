// The program's own pictures, painted from code: the icon (a small molecule with the explorer
// vessel, also written as SVG and PNG files for the desktop) and the launcher's picture.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The icon as a square image of size pixels.
QImage PaintIcon(int size);
// The same drawing as an SVG document (a 256 x 256 view box).
QString IconSvg();
// The icon at the usual sizes.
QIcon AppIcon();
// The launcher's picture: the molecule, ribbons and the vessel in the dark blue of the view.
QImage PaintLauncherPicture(int width, int height);
