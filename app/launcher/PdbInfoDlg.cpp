// The file-info dialog: a two-column list of the rows the command line's --info prints too.
#include "app/launcher/PdbInfoDlg.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/commands/InfoCommand.h"
#include "app/launcher/DialogUnits.h"
#include "app/setup/RunPreparation.h"
#include "molecule/Molecule.h"
#include "world/RunParameters.h"

CPdbInfoDlg::CPdbInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("PDB File Info");
    const DialogUnits du(font());
    setFixedSize(du.X(241), du.Y(212));

    list_ = new QTreeWidget(this);
    list_->setObjectName("infoList");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setColumnCount(2);
    list_->setHeaderLabels({"Header", "Data"});
    // The Data column takes what the Header column leaves of the list's width, so long texts
    // are not cut beside empty space.
    list_->header()->setStretchLastSection(true);
    list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setColumnWidth(0, 96);
    Place(list_, du, 7, 7, 227, 172);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    Place(ok, du, 96, 191, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    OnInitDialog();
}

bool CPdbInfoDlg::OnInitDialog() {
    // The file is read whole before the dialog shows; bonds and the rest of a run's load are
    // not needed for the summary.
    if (PdbFileName.empty()) {
        failure_ = "No molecule file chosen\nChoose one with Load first.";
        return true;
    }
    const MoleculeFileRead read = ReadMoleculeFile(PdbFileName, AssemblyId);
    failure_ = MoleculeFileMessage(PdbFileName, read);
    if (read.molecule) {
        for (const auto& [header, text] : InfoRows(*read.molecule)) {
            auto* item = new QTreeWidgetItem(list_);
            item->setText(0, QString::fromStdString(header));
            item->setText(1, QString::fromLocal8Bit(text.c_str()));
            // A long compound text is cut on screen; its tip shows the whole of it.
            item->setToolTip(1, item->text(1));
        }
        // The headers are never cut: a font wider than the template's widens their column.
        list_->resizeColumnToContents(0);
        list_->setColumnWidth(0, std::max(96, list_->columnWidth(0)));
    }
    return true;
}
