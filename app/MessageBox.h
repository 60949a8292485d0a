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
