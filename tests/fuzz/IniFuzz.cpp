// Fuzz target: the three configuration readers on arbitrary text. Each input is read as
// "Engine.ini", "Atoms.ini" and "AminoAcids.ini". Once a reader's result has been written back
// as a file, reading that file and writing it again must give the same bytes: one rewrite
// reaches a fixed point. Engine.ini is written by EngineSettings::Save itself; the two tables
// have no writer in the program, so they are written here, one keyed line per field.
//
// A word holding "}" cannot be written back into a table file (the line would close its entry
// early); such inputs are read but not checked for the fixed point.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/AminoAcidTable.h"
#include "config/AtomTable.h"
#include "config/EngineSettings.h"

namespace {

// The folder the files go to, made once per process (in memory where /dev/shm is there).
std::string folder;

void Check(bool condition, const char* what, const std::string& first, const std::string& again) {
    if (!condition) {
        std::fprintf(stderr, "%s\n--- first rewrite ---\n%s\n--- second rewrite ---\n%s\n", what,
                     first.c_str(), again.c_str());
        std::abort();
    }
}

void Put(const std::string& path, const uint8_t* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

void Put(const std::string& path, const std::string& text) {
    Put(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Real(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %f", static_cast<double>(value));
    return buffer;
}

std::string Color(uint32_t color) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %u %u %u", (color >> 16) & 0xFFu, (color >> 8) & 0xFFu,
                  color & 0xFFu);
    return buffer;
}

bool Writable(const std::string& word) {
    return word.find('}') == std::string::npos;
}

void CheckEngine(const uint8_t* bytes, size_t size) {
    const std::string path = folder + "/Engine.ini";
    Put(path, bytes, size);
    EngineSettings first(path);  // an older file is rewritten here already
    Check(first.Save(), "Save failed", "", "");
    const std::string once = Get(path);
    EngineSettings second(path);
    Check(second.version == 1.5f, "the rewrite is read back with another version", once, "");
    Check(second.Save(), "Save failed", once, "");
    Check(Get(path) == once, "Engine.ini: the rewrite is no fixed point", once, Get(path));
}

// Writes what matters of the table; false when a word cannot be written back.
bool WriteAtoms(const CAtomTable& table, std::string& text) {
    text.clear();
    for (int i = 0; i < table.count; ++i) {
        const AtomEntry& e = table.entries[i];
        if (!Writable(e.symbol) || !Writable(e.name)) {
            return false;
        }
        text += "SYMBOL " + e.symbol + "\nNAME " + e.name + "\nCOLOR" + Color(e.color) +
                "\nVDWRAD" + Real(e.vdwRadius) + "\nCHARGE" + Real(e.charge) + "\n}\n";
    }
    return true;
}

void CheckAtoms(const uint8_t* bytes, size_t size) {
    const std::string path = folder + "/Atoms.ini";
    Put(path, bytes, size);
    CAtomTable table;
    table.Load(path);
    Check(table.count >= 0 && table.count <= CAtomTable::kCapacity, "atom count out of range", "",
          "");
    std::string once;
    if (!WriteAtoms(table, once)) {
        return;
    }
    Put(path, once);
    CAtomTable again;
    Check(again.Load(path), "the rewritten Atoms.ini does not read", once, "");
    std::string twice;
    Check(WriteAtoms(again, twice) && twice == once, "Atoms.ini: the rewrite is no fixed point",
          once, twice);
}

std::string PropertyWords(uint32_t bits) {
    std::string words;
    if (bits & kPropertyPolar) {
        words += " POLAR";
    }
    if (bits & kPropertyNonpolar) {
        words += " NONPOLAR";
    }
    if (bits & kPropertyAcidic) {
        words += " ACIDIC";
    }
    if (bits & kPropertyBasic) {
        words += " BASIC";
    }
    return words;
}

// Every slot, filled or not: the lookup goes over all of them.
bool WriteAminoAcids(const CAminoAcidTable& table, std::string& text) {
    text.clear();
    for (const AminoAcidEntry& e : table.entries) {
        if (!Writable(e.code) || !Writable(e.symbol) || !Writable(e.name)) {
            return false;
        }
        text += "CODE " + e.code + "\nSYMBOL " + e.symbol + "\nNAME " + e.name + "\nPROPERTY" +
                PropertyWords(e.property) + "\nCOLOR" + Color(e.color) + "\n}\n";
    }
    return true;
}

void CheckAminoAcids(const uint8_t* bytes, size_t size) {
    const std::string path = folder + "/AminoAcids.ini";
    Put(path, bytes, size);
    CAminoAcidTable table;
    table.Load(path);
    std::string once;
    if (!WriteAminoAcids(table, once)) {
        return;
    }
    Put(path, once);
    CAminoAcidTable again;
    Check(again.Load(path), "the rewritten AminoAcids.ini does not read", once, "");
    std::string twice;
    Check(WriteAminoAcids(again, twice) && twice == once,
          "AminoAcids.ini: the rewrite is no fixed point", once, twice);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/tess_ini_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    CheckEngine(bytes, size);
    CheckAtoms(bytes, size);
    CheckAminoAcids(bytes, size);
    return 0;
}
