// Packs named resources into the "Resources.dat" layout: an 18-byte header text, the entry
// count, then per entry the name length, the name bytes (no terminator), the data size and the
// data, all integers 32-bit little-endian.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/assets/ByteWriter.h"

class ArchiveWriter {
public:
    static constexpr size_t kHeaderBytes = 18;
    static constexpr size_t kMaxNameLength = 79;  // what the program's reader accepts

    // name is kept byte for byte ("W\xFCrfel.n3d" stays one byte per letter).
    bool Add(std::string name, std::string data, std::string& error) {
        if (name.empty() || name.size() > kMaxNameLength) {
            error = "resource name of " + std::to_string(name.size()) + " bytes: " + name;
            return false;
        }
        entries_.emplace_back(std::move(name), std::move(data));
        return true;
    }

    // header is cut or padded with spaces to its 18 bytes.
    std::string Bytes(std::string_view header) const {
        std::string text(header.substr(0, kHeaderBytes));
        text.resize(kHeaderBytes, ' ');
        ByteWriter out;
        out.PutBytes(text);
        out.PutInt32(static_cast<int32_t>(entries_.size()));
        for (const auto& [name, data] : entries_) {
            out.PutInt32(static_cast<int32_t>(name.size()));
            out.PutBytes(name);
            out.PutInt32(static_cast<int32_t>(data.size()));
            out.PutBytes(data);
        }
        return out.Take();
    }

    // Written beside the target first and renamed over it, so a failed run never leaves a
    // half-written archive where the program would find it.
    bool WriteFile(const std::string& path, std::string_view header, std::string& error) const {
        const std::string temporary = path + ".part";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            const std::string bytes = Bytes(header);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!file) {
                error = "cannot write " + temporary;
                return false;
            }
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            error = "cannot rename " + temporary + " to " + path;
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }

    size_t Count() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};
