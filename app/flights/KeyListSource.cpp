/*
 * Feeds a key list, given as text or as the name of a file, through the reader one item at a time.
 * Checking and playing each make their own pass through Read and differ in what they do with an
 * item; Read leaves the error or, when it succeeds, the flight header in the object. Playing
 * happens while reading, so a fault in the middle shows only after the items before it have been
 * played; a CheckList beforehand finds it without playing anything.
 */
#include "app/flights/KeyListSource.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <streambuf>

#include "molecule/unpacking/RegularFile.h"

namespace {

// The bytes of an open descriptor as a stream, read a buffer at a time.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    int Errno() const { return errno_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        ssize_t got;
        do {
            got = read(fd_, buffer_, sizeof buffer_);
        } while (got < 0 && errno == EINTR);
        // A failed read looks like the end of the list to the stream, so the error number is kept
        // for Read to tell them apart.
        if (got <= 0) {
            if (got < 0)
                errno_ = errno;
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + got);
        // to_int_type keeps a 0xFF byte distinct from the end of the stream.
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    int errno_ = 0;
    char buffer_[1 << 16];
};

}  // namespace

KeyListSource::KeyListSource(std::string text, std::string file, KeyLookup lookup)
    : text_(std::move(text)), file_(std::move(file)), lookup_(std::move(lookup)) {}

template <typename Each>
bool KeyListSource::Read(Each each) {
    std::istringstream textIn;
    std::istream* in = &textIn;
    // A list file is read twice, so it must be one that reads the same twice: a FIFO would
    // give its bytes to the check and leave the replay waiting for ever, a device never ends.
    CRegularFile file;
    // Declared after file and before the stream, so that each is destroyed before what it reads
    // from.
    std::unique_ptr<DescriptorBuffer> fileBuffer;
    std::unique_ptr<std::istream> fileIn;
    if (file_.empty()) {
        textIn.str(text_);
    } else {
        std::string unused;
        if (!file.Open(file_, unused)) {
            error_ = "cannot read " + file_ + ": " + file.Reason();
            unreadable_ = true;
            return false;
        }
        fileBuffer = std::make_unique<DescriptorBuffer>(file.Descriptor());
        fileIn = std::make_unique<std::istream>(fileBuffer.get());
        in = fileIn.get();
    }
    KeyListReader reader(*in, lookup_);
    KeyListItem item;
    while (reader.Next(&item)) each(item);
    if (reader.Failed()) {
        error_ = (file_.empty() ? std::string("--keys") : file_) + ": " + reader.Error();
        unknownName_ = reader.UnknownName();
        return false;
    }
    if (fileBuffer && fileBuffer->Errno() != 0) {
        error_ = "cannot read " + file_ + ": " + std::strerror(fileBuffer->Errno());
        unreadable_ = true;
        return false;
    }
    header_ = ParseFlightHeader(reader.FirstComment());
    return true;
}

KeyListSource::Check KeyListSource::CheckList() {
    // Stays 0 when the list fails, so a count from an earlier check is not kept.
    ticks_ = 0;
    int64_t ticks = 0;
    const bool ok =
        Read([&ticks](const KeyListItem& item) { ticks += item.ticks + (item.release ? 1 : 0); });
    if (!ok)
        return unreadable_ ? Check::kUnreadable : Check::kBadList;
    ticks_ = ticks;
    return Check::kOk;
}

bool KeyListSource::Play(const KeyListTarget& target) {
    KeyListPlayer player(target);
    const bool ok = Read([&player](const KeyListItem& item) { player.Play(item); });
    // Also after a fault, so that no key stays down.
    player.Finish();
    return ok;
}
