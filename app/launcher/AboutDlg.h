// "Info": the product name and version, the icon and the product's web page.
#pragma once

#include <QDialog>

class IDesktopServices;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(IDesktopServices& desktop, QWidget* parent);
};
