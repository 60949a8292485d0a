#include "app/launcher/FileDialogColumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace {

// Qt's dialog sizes these columns for short English texts ("mp3Folder", "10/29/81 02:02PM"),
// which the type names and the locale's dates outgrow: they are cut, and the Date column lies
// beyond the view's right edge.
void Fit(QFileDialog& dialog, QTreeView& view) {
    QHeaderView* header = view.header();
    for (int column = 1; column < header->count(); ++column) {
        const int before = header->sectionSize(column);
        view.resizeColumnToContents(column);
        // A folder with shorter entries does not narrow what the user has seen already.
        header->resizeSection(column, std::max(before, header->sectionSize(column)));
    }
    const int missing = header->length() - view.viewport()->width();
    if (missing <= 0)
        return;
    int width = dialog.width() + missing;
    if (const QScreen* screen =
            dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}

}  // namespace

void FitFileDialogColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>("treeView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;  // a native dialog: its columns are its own
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                     [&dialog, view] { Fit(dialog, *view); });
}
