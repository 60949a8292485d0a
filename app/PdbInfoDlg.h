// "PDB File Info": the title, compound and author texts and the counts of the file named by
// PdbFileName, read with a molecule of the dialog's own each time the dialog opens.
#pragma once

#include <QDialog>

class QTreeWidget;

class CPdbInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPdbInfoDlg(QWidget* parent);

private:
    // Reads the file and fills the list; a file that cannot be read leaves it without rows.
    bool OnInitDialog();

    QTreeWidget* list_ = nullptr;
};
