#include "app/flights/KeyListSource.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

KeyListSource::KeyListSource(std::string text, std::string file, KeyLookup lookup)
    : text_(std::move(text)), file_(std::move(file)), lookup_(std::move(lookup)) {}

template <typename Each>
bool KeyListSource::Read(Each each) {
    std::ifstream fileIn;
    std::istringstream textIn;
    std::istream* in = &textIn;
    if (file_.empty()) {
        textIn.str(text_);
    } else {
        fileIn.open(file_, std::ios::binary);
        if (!fileIn) {
            error_ = "cannot read " + file_ + ": " + std::strerror(errno);
            unreadable_ = true;
            return false;
        }
        in = &fileIn;
    }
    KeyListReader reader(*in, lookup_);
    KeyListItem item;
    while (reader.Next(&item)) each(item);
    if (reader.Failed()) {
        error_ = (file_.empty() ? std::string("--keys") : file_) + ": " + reader.Error();
        unknownName_ = reader.UnknownName();
        return false;
    }
    if (in->bad()) {
        error_ = "cannot read " + file_ + ": " + std::strerror(errno);
        unreadable_ = true;
        return false;
    }
    header_ = ParseFlightHeader(reader.FirstComment());
    return true;
}

KeyListSource::Check KeyListSource::CheckList() {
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
    player.Finish();
    return ok;
}
