// "Config": opens Engine.ini, Atoms.ini and AminoAcids.ini in the desktop's editor, and resets
// Engine.ini to its defaults after asking.
#pragma once

#include <QDialog>

class IDesktopServices;

class CConfigDlg : public QDialog {
    Q_OBJECT
public:
    CConfigDlg(IDesktopServices& desktop, QWidget* parent);

    void OnReset();
};
