// The archive "Resources.dat" holding every bitmap and model file: its directory is read once,
// then any named resource is opened as a stream positioned at its first byte.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string name;    // lower case, "/" as separator
    int32_t offset = 0;  // absolute position of the first data byte
    int32_t size = 0;
};

class CResourceArchive {
public:
    static constexpr int kHeaderBytes = 18;
    static constexpr int kMaxNameLength = 79;

    virtual ~CResourceArchive() = default;

    // Reads the directory. A damaged directory (negative or impossible count, a name length
    // outside 1..79, data beyond the end of the file, a file that ends early) gives false with
    // the reason in error, and the archive stays unloaded: no entry of it is kept.
    bool Open(const std::string& path);
    // The directory part of Open, on an archive already opened for reading at its first byte.
    bool ReadDirectory(std::istream& in);
    // Index of the first entry whose name begins with name (case and separator insensitive).
    int FindEntry(const std::string& name) const;
    // Without a loaded archive the name is opened as a plain file.
    bool OpenEntry(const std::string& name, std::ifstream& file) const;
    // The resource's size, -1 when there is no such entry. Without a loaded archive: the length
    // of the plain file OpenEntry opened in file (-1 when it is not open).
    int32_t GetEntrySize(const std::string& name, std::ifstream& file) const;

    // Lower case (ASCII and the Latin-1 capitals) with "\" turned into "/", as entry names are
    // kept and queries compared.
    static std::string NormalizeName(const std::string& name);

    std::vector<ArchiveEntry> entries;
    std::string path;
    std::string header;
    int32_t entryCount = 0;
    bool loaded = false;
    std::string error;  // why the last Open failed
};

// The process-wide archive, created by the main frame (tests set their own).
extern CResourceArchive* theArchive;
