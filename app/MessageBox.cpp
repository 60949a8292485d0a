// Modal, topmost message boxes with the text on standard error too.
#include "app/MessageBox.h"

#include "app/MessageEcho.h"

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                           const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    // Written before the box opens, because exec() blocks until the user closes it; the line is
    // out while the box still waits.
    EchoMessage(caption.toLocal8Bit().toStdString(), text.toLocal8Bit().toStdString());
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // exec() returns the pressed standard button as an int, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
