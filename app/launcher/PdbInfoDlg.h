// "PDB File Info": the title, compound and author texts and the counts of the file named by
// PdbFileName, read with a molecule of the dialog's own each time the dialog opens.
#pragma once

#include <QDialog>
#include <string>

class QTreeWidget;

class CPdbInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPdbInfoDlg(QWidget* parent);

    // Why the file could not be summarised (what failed, the reason on a second line), empty
    // when the rows are there. The launcher says it instead of showing an empty table.
    const std::string& Failure() const { return failure_; }

private:
    // Reads the file and fills the list; a file that cannot be read, or holds no atoms, leaves it
    // without rows.
    bool OnInitDialog();

    QTreeWidget* list_ = nullptr;
    std::string failure_;
};
