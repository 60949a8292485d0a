// What happens before every run of the view, whether the launcher's Start or the command line
// asks for it: the molecule file is checked, and only then are the run parameters written. It
// returns what to say when the run cannot go on; each caller says it its own way (a message
// box, a line on standard error).
#pragma once

#include <string>

// The run asked for.
struct RunChoice {
    std::string file;  // the molecule file, as the file system's bytes
    // The display mode; a depth of 0 means none was chosen (the launcher had none to offer).
    int width = 0;
    int height = 0;
    int depth = 0;
    bool windowed = true;
    int driver = 0;  // index of the display driver and of its device
    int device = 0;
};

struct RunPreparation {
    bool ready = false;
    // When not ready: the message's caption and its text (the reason on a second line).
    std::string caption;
    std::string text;
};

// Why the molecule file cannot be opened for reading, or empty when it can: the system's reason,
// or "not a regular file" for a folder, a pipe, a device. Never blocks, however the file is
// swapped meanwhile: checked before opening and again on what was opened.
std::string MoleculeFileProblem(const std::string& file);

class CMolecule;

// Reads file into molecule as a run does (ReadPdb), after the check above. Returns what to say
// when the file cannot be used, the reason on a second line ("PATH holds no atoms" when it reads
// but has no atom record); empty when the molecule has atoms.
std::string ReadMoleculeFile(const std::string& file, CMolecule& molecule);

// Checks the file (it must name a regular file that opens, in which the molecule reader finds
// atoms) and the display mode, then writes the run parameters. When it is not ready, nothing
// has been written. The working directory is the run directory (the reader's tables).
RunPreparation PrepareRun(const RunChoice& choice);
