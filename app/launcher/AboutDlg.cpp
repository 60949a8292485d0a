// The about box.
#include "app/launcher/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/art/AppArt.h"
#include "app/launcher/DialogUnits.h"
#include "app/launcher/MailStatic.h"
#include "app/setup/ProgramVersion.h"

CAboutDlg::CAboutDlg(IDesktopServices& desktop, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Info");
    const DialogUnits du(font());
    setFixedSize(du.X(172), du.Y(130));

    auto* name = new QLabel(QString("Tessaline, Version ") + kProgramVersion, this);
    Place(name, du, 27, 15, 117, 8);
    // The icon keeps its own size in the middle of its cell, as an icon control shows it.
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(PaintIcon(32)));
    icon->setAlignment(Qt::AlignCenter);
    Place(icon, du, 75, 30, 20, 20);
    auto* web = new CMailStatic(kProductWebPage, desktop, this);
    web->setObjectName("webLink");
    Place(web, du, 7, 56, 158, 8);

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    Place(ok, du, 70, 109, 32, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
