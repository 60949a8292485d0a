// The archive "Resources.dat" holding every bitmap and model file: its directory is read once,
// then any named resource is opened as a stream positioned at its first byte.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string name;     // lower case, "/" as separator
    int32_t offset = 0;   // absolute position of the first data byte
    int32_t size = 0;
};

class CResourceArchive {
public:
    virtual ~CResourceArchive() = default;

    bool Open(const std::string& path);
    // Index of the first entry whose name begins with name (case and separator insensitive).
    int FindEntry(const std::string& name) const;
    // Without a loaded archive the name is opened as a plain file.
    bool OpenEntry(const std::string& name, std::ifstream& file) const;
    // The resource's size, -1 when there is no such entry.
    int32_t GetEntrySize(const std::string& name, std::ifstream& file) const;

    std::vector<ArchiveEntry> entries;
    std::string path;
    std::string header;
    int32_t entryCount = 0;
    bool loaded = false;
};

// The process-wide archive, created by the main frame (tests set their own).
extern CResourceArchive* theArchive;
