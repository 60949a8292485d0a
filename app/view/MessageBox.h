// The shell's message boxes. Each text also goes to standard error as
// "tessaline: CAPTION: TEXT", so a run without anyone watching still says what happened.
#pragma once

#include <QMessageBox>

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                           const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// The box alone, for a caller that has written the text to standard error itself.
QMessageBox::StandardButton ShowBoxOnly(QWidget* owner, QMessageBox::Icon icon,
                                        const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// How wide a window must be for the window manager to show CAPTION whole in its title bar,
// beside the bar's icon and buttons (a narrower one gets "Fetchin...ssaline").
int CaptionWidth(const QWidget& window, const QString& caption);
