// What happens before every run of the view, whether the launcher's Start or the command line
// asks for it: the molecule file is checked, and only then are the run parameters written. It
// returns what to say when the run cannot go on; each caller says it its own way (a message
// box, a line on standard error).
#pragma once

#include <memory>
#include <string>

// The run asked for.
struct RunChoice {
    std::string file;      // the molecule file, as the file system's bytes
    std::string assembly;  // the assembly to build, by id; empty for the deposited model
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

// A molecule file read as a run reads it (ReadPdb), or what stood in the way.
struct MoleculeFileRead {
    enum class Problem { kNone, kCannotOpen, kCannotRead, kOutOfMemory, kNoAtoms, kAssembly };
    Problem problem = Problem::kNone;
    // The molecule with its atoms; null whenever there is a problem.
    std::unique_ptr<CMolecule> molecule;
    // When the read failed: the reader's words (naming the path), and for a file that cannot
    // be opened the system's bare reason as MoleculeFileProblem gives it.
    std::string readerError;
    std::string openReason;
    // kAssembly: why the assembly asked for cannot be built (BuildAssembly's words).
    std::string assemblyError;

    MoleculeFileRead();
    MoleculeFileRead(MoleculeFileRead&&) noexcept;
    MoleculeFileRead& operator=(MoleculeFileRead&&) noexcept;
    ~MoleculeFileRead();
};

// Reads file once, the one read every user of a molecule file goes through (a run, the Info
// dialog, the command line's summary). Never throws: running out of memory anywhere on the way,
// the molecule's tables included, is the kOutOfMemory problem. The working directory is the run
// directory (the reader's tables). With an assembly id, the molecule is that assembly of the
// file, built once here (kAssembly when it cannot be built).
MoleculeFileRead ReadMoleculeFile(const std::string& file, const std::string& assembly = {});

// What to say when the read of file did not give a molecule, the reason on a second line
// ("PATH holds no atoms" when it reads but has no atom record); empty when it did.
std::string MoleculeFileMessage(const std::string& file, const MoleculeFileRead& read);

// Checks the file (it must name a regular file that opens, in which the molecule reader finds
// atoms) and the display mode, then writes the run parameters and hands the molecule it read to
// the molecule cache, so that the run does not read the file again. When it is not ready,
// nothing has been written or handed over. The working directory is the run directory (the
// reader's tables).
RunPreparation PrepareRun(const RunChoice& choice);
