// A stream of bytes read front to back: a file as it is, or a file unpacked on the way. The line
// reader and the CIF reader take their text from one, whatever the file holds.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CByteSource {
public:
    virtual ~CByteSource() = default;
    // Up to n bytes into to; got 0 at the end of the stream. False when the read fails; error
    // then says why.
    virtual bool Read(char* to, size_t n, size_t& got, std::string& error) = 0;
};

// Reads a descriptor it does not own.
class CDescriptorSource : public CByteSource {
public:
    explicit CDescriptorSource(int fd) : fd_(fd) {}
    bool Read(char* to, size_t n, size_t& got, std::string& error) override;

private:
    int fd_;
};

// Hands out the bytes it was given first, then what the inner source gives: lets the first
// bytes of a stream be looked at before its reader is chosen.
class CReplaySource : public CByteSource {
public:
    CReplaySource(std::vector<char> head, std::unique_ptr<CByteSource> inner)
        : head_(std::move(head)), inner_(std::move(inner)) {}
    bool Read(char* to, size_t n, size_t& got, std::string& error) override;

private:
    std::vector<char> head_;
    size_t given_ = 0;
    std::unique_ptr<CByteSource> inner_;
};

// Reads from source until n bytes are in to or the stream ends.
bool ReadFully(CByteSource& source, char* to, size_t n, size_t& got, std::string& error);
