// Modal, topmost message boxes with the text on standard error too.
#include "app/view/MessageBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QSpacerItem>

#include "app/view/MessageEcho.h"

namespace {

// What a title bar needs beside its caption: the window's icon and its buttons.
constexpr int kTitleBarExtra = 160;

// A box sized to a short text is narrower than its caption, which the window manager then
// shortens ("File...ne"). A spacer across the box's layout keeps it wide enough: the box sizes
// itself from its layout, and a minimum width set on it would be overruled.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    const int width = CaptionWidth(box, caption);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

int CaptionWidth(const QWidget& window, const QString& caption) {
    QFont titleFont = window.font();
    titleFont.setBold(true);
    // The title bar shows "CAPTION — Tessaline": Qt adds the program's name.
    QString shown = caption;
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && program != caption)
        shown += QStringLiteral(" \u2014 ") + program;
    return QFontMetrics(titleFont).horizontalAdvance(shown) + kTitleBarExtra;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                           const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    EchoMessage(caption.toLocal8Bit().toStdString(), text.toLocal8Bit().toStdString());
    return ShowBoxOnly(owner, icon, caption, text, buttons);
}

QMessageBox::StandardButton ShowBoxOnly(QWidget* owner, QMessageBox::Icon icon,
                                        const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, owner);
    MakeRoomForCaption(box, caption);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
