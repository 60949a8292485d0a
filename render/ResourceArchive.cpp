// Reading the directory of "Resources.dat" and opening its resources. Every count and size in
// the file is checked against the bytes the file really holds before it is used, so a damaged
// archive is refused instead of being read past its end.
#include "render/ResourceArchive.h"

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

CResourceArchive* theArchive = nullptr;

namespace {

constexpr int64_t kCountBytes = 4;
constexpr int64_t kDirectoryStart = CResourceArchive::kHeaderBytes + kCountBytes;
// The smallest entry: name length, one name byte, data size, no data.
constexpr int64_t kMinEntryBytes = 4 + 1 + 4;
// Offsets are stored as signed 32-bit values, so nothing past this can be addressed.
constexpr int64_t kMaxArchiveBytes = std::numeric_limits<int32_t>::max();

// Reads the archive front to back and knows how many bytes are left, so that no length read
// from the file is trusted before it has been compared with what remains.
class DirectoryReader {
public:
    DirectoryReader(std::istream& in, int64_t length) : in_(in), length_(length) {}

    int64_t Position() const { return position_; }
    int64_t Remaining() const { return length_ - position_; }

    bool ReadBytes(char* out, int64_t count) {
        if (count < 0 || count > Remaining())
            return false;
        in_.read(out, count);
        if (in_.gcount() != count)
            return false;
        position_ += count;
        return true;
    }

    bool ReadInt32(int32_t& value) {
        unsigned char b[4];
        if (!ReadBytes(reinterpret_cast<char*>(b), 4))
            return false;
        const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                           (static_cast<uint32_t>(b[2]) << 16) |
                           (static_cast<uint32_t>(b[3]) << 24);
        value = static_cast<int32_t>(u);
        return true;
    }

    bool Skip(int64_t count) {
        if (count < 0 || count > Remaining())
            return false;
        in_.seekg(count, std::ios::cur);
        if (!in_)
            return false;
        position_ += count;
        return true;
    }

private:
    std::istream& in_;
    int64_t length_;
    int64_t position_ = 0;
};

// Length of the stream from its current position to its end; the position is kept.
int64_t StreamLength(std::istream& in) {
    const std::streampos start = in.tellg();
    if (start < 0)
        return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(start);
    if (end < 0 || !in)
        return -1;
    return static_cast<int64_t>(end - start);
}

bool Fail(CResourceArchive& archive, std::string reason) {
    archive.entries.clear();
    archive.header.clear();
    archive.entryCount = 0;
    archive.loaded = false;
    archive.error = std::move(reason);
    return false;
}

}  // namespace

std::string CResourceArchive::NormalizeName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u == '\\') {
            c = '/';
        } else if (u >= 'A' && u <= 'Z') {
            c = static_cast<char>(u + ('a' - 'A'));
        } else if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
            // The names are single-byte Windows-1252 text ("Würfel.n3d" has ü as 0xFC): its
            // Latin-1 capitals (0xD7 is the multiplication sign) and the four it adds below.
            c = static_cast<char>(u + 0x20);
        } else if (u == 0x8A || u == 0x8C || u == 0x8E) {
            c = static_cast<char>(u + 0x10);  // Š Œ Ž
        } else if (u == 0x9F) {
            c = static_cast<char>(0xFF);  // Ÿ
        }
    }
    return out;
}

bool CResourceArchive::Open(const std::string& archivePath) {
    path = archivePath;
    std::ifstream file(archivePath, std::ios::binary);
    if (!file)
        return Fail(*this, "cannot open " + archivePath);
    return ReadDirectory(file);
}

bool CResourceArchive::ReadDirectory(std::istream& in) {
    entries.clear();
    header.clear();
    entryCount = 0;
    loaded = false;
    error.clear();

    const int64_t length = StreamLength(in);
    if (length < 0)
        return Fail(*this, "cannot read the archive");
    if (length > kMaxArchiveBytes)
        return Fail(*this, "archive larger than 2 GiB");
    DirectoryReader reader(in, length);

    char headerText[kHeaderBytes];
    if (!reader.ReadBytes(headerText, kHeaderBytes))
        return Fail(*this, "archive header cut short");
    int32_t count = 0;
    if (!reader.ReadInt32(count))
        return Fail(*this, "archive entry count missing");
    if (count < 0)
        return Fail(*this, "negative entry count " + std::to_string(count));
    if (count > (length - kDirectoryStart) / kMinEntryBytes) {
        return Fail(*this, "entry count " + std::to_string(count) + " larger than the file holds");
    }

    std::vector<ArchiveEntry> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i) + ": ";
        int32_t nameLength = 0;
        if (!reader.ReadInt32(nameLength))
            return Fail(*this, where + "file ends early");
        if (nameLength < 1 || nameLength > kMaxNameLength) {
            return Fail(*this, where + "name length " + std::to_string(nameLength));
        }
        char name[kMaxNameLength];
        if (!reader.ReadBytes(name, nameLength))
            return Fail(*this, where + "name cut short");
        int32_t size = 0;
        if (!reader.ReadInt32(size))
            return Fail(*this, where + "file ends early");
        if (size < 0 || size > reader.Remaining()) {
            return Fail(*this, where + "data size " + std::to_string(size) + " beyond the file");
        }
        ArchiveEntry entry;
        entry.name = NormalizeName(std::string(name, static_cast<size_t>(nameLength)));
        entry.offset = static_cast<int32_t>(reader.Position());
        entry.size = size;
        if (!reader.Skip(size))
            return Fail(*this, where + "data cut short");
        read.push_back(std::move(entry));
    }

    header.assign(headerText, kHeaderBytes);
    entries = std::move(read);
    entryCount = count;
    loaded = true;
    return true;
}

int CResourceArchive::FindEntry(const std::string& name) const {
    const std::string query = NormalizeName(name);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.starts_with(query))
            return static_cast<int>(i);
    }
    return -1;
}

bool CResourceArchive::OpenEntry(const std::string& name, std::ifstream& file) const {
    if (file.is_open())
        file.close();
    file.clear();
    if (!loaded) {
        file.open(name, std::ios::binary);
        return file.is_open();
    }
    const int index = FindEntry(name);
    if (index < 0)
        return false;
    file.open(path, std::ios::binary);
    if (!file.is_open())
        return false;
    file.seekg(entries[static_cast<size_t>(index)].offset);
    return static_cast<bool>(file);
}

int32_t CResourceArchive::GetEntrySize(const std::string& name, std::ifstream& file) const {
    if (loaded) {
        const int index = FindEntry(name);
        return index < 0 ? -1 : entries[static_cast<size_t>(index)].size;
    }
    if (!file.is_open())
        return -1;
    const std::streampos here = file.tellg();
    file.seekg(0, std::ios::end);
    const std::streampos end = file.tellg();
    file.seekg(here);
    if (end < 0 || here < 0)
        return -1;
    const int64_t length = static_cast<int64_t>(end);
    return length > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(length);
}
