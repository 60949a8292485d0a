// The configuration dialog.
#include "app/launcher/ConfigDlg.h"

#include <QGroupBox>
#include <QPushButton>

#include "app/launcher/DialogUnits.h"
#include "app/launcher/LinkStatic.h"
#include "app/view/MessageBox.h"
#include "config/EngineSettings.h"

CConfigDlg::CConfigDlg(IDesktopServices& desktop, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Config");
    const DialogUnits du(font());
    setFixedSize(du.X(179), du.Y(133));

    // The frame is created before the links, since later siblings lie above earlier ones: the
    // links inside it stay on top and get the clicks.
    Place(new QGroupBox("Select Configuration File to edit:", this), du, 7, 7, 165, 69);
    struct File {
        const char* name;
        int y;
    };
    for (const File& f :
         {File{"Engine.ini", 25}, File{"Atoms.ini", 40}, File{"AminoAcids.ini", 55}}) {
        auto* link = new CLinkStatic(f.name, "a text editor", desktop, this);
        link->setObjectName(f.name);
        Place(link, du, 41, f.y, 98, 8);
    }
    auto* reset = new QPushButton("Reset Engine.ini", this);
    reset->setObjectName("resetButton");
    // A push button in a dialog is auto-default unless told otherwise: with the focus on it,
    // Return would ask for a reset. Switched off, Return goes to OK.
    reset->setAutoDefault(false);
    Place(reset, du, 32, 86, 116, 15);
    connect(reset, &QPushButton::clicked, this, &CConfigDlg::OnReset);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    Place(ok, du, 64, 112, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CConfigDlg::OnReset() {
    const auto answer = ShowMessageBox(this, QMessageBox::Warning, "Warning",
                                       "Do you really want to reset Engine.ini ?",
                                       QMessageBox::Yes | QMessageBox::No);
    // An answer other than Yes leaves the settings as they are. theSettings is null until settings
    // are loaded, and then a Yes does nothing either.
    if (answer == QMessageBox::Yes && theSettings) {
        theSettings->Reset();
    }
}
