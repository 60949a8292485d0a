// Little-endian byte output shared by the asset writers: the bitmap, model and archive formats
// all store their integers and floats this way, whatever the byte order of the build machine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class ByteWriter {
public:
    void PutUInt8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void PutUInt16(uint16_t value) {
        PutUInt8(static_cast<uint8_t>(value));
        PutUInt8(static_cast<uint8_t>(value >> 8));
    }
    void PutUInt32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) PutUInt8(static_cast<uint8_t>(value >> shift));
    }
    void PutInt32(int32_t value) { PutUInt32(static_cast<uint32_t>(value)); }
    void PutFloat(float value) { PutUInt32(std::bit_cast<uint32_t>(value)); }
    void PutBytes(std::string_view bytes) { bytes_.append(bytes); }

    size_t Size() const { return bytes_.size(); }
    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};
