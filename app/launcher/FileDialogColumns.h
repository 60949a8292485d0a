// The Load dialog's details view: its Size, Type and Date columns are made as wide as what they
// show, and the dialog wide enough for all of them, each time a folder has been listed.
#pragma once

class QFileDialog;

void FitFileDialogColumns(QFileDialog& dialog);
