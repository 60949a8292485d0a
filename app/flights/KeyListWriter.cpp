#include "app/flights/KeyListWriter.h"

#include <algorithm>

KeyListWriter::KeyListWriter(std::ostream& out, std::function<std::string(uint8_t)> name)
    : out_(out), name_(std::move(name)) {}

void KeyListWriter::Tick(const TickInput& input) {
    ++ticks_;
    std::vector<uint8_t> keys;
    for (uint8_t key : input.keys) {
        if (!name_(key).empty())
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (haveRun_ && run_.Same(keys, input.stick)) {
        ++run_.length;
        return;
    }
    if (haveRun_)
        CloseRun();
    run_ = Run{std::move(keys), input.stick, 1};
    haveRun_ = true;
}

void KeyListWriter::Finish() {
    if (haveRun_ && !run_.Empty())
        CloseRun();
    haveRun_ = false;
    if (!pending_.empty())
        out_ << pending_ << '\n';
    pending_.clear();
    out_.flush();
}

void KeyListWriter::EndPending(char separator) {
    if (pending_.empty())
        return;
    out_ << pending_ << separator << '\n';
    pending_.clear();
}

std::string KeyListWriter::ItemText(const Run& run, int64_t ticks) const {
    std::string text;
    for (uint8_t key : run.keys) {
        if (!text.empty())
            text += '+';
        text += name_(key);
    }
    if (!(run.stick == JoystickInput{})) {
        if (!text.empty())
            text += '+';
        text += "JOY(" + std::to_string(run.stick.x) + "," + std::to_string(run.stick.y) + "," +
                std::to_string(run.stick.buttons) + ")";
    }
    if (text.empty())
        text = "WAIT";
    if (ticks > 1)
        text += "*" + std::to_string(ticks);
    return text;
}

void KeyListWriter::CloseRun() {
    int64_t left = run_.length;
    if (run_.Empty()) {
        // Only the first run of a flight has no item before it; every other empty run begins
        // with the release tick of the item before.
        if (!pending_.empty()) {
            EndPending(',');
            --left;
        }
    } else {
        EndPending(':');
    }
    // Holds longer than one item may ask for go on in the next item, the keys kept down.
    while (left > 0) {
        const int64_t part = std::min<int64_t>(left, kMaxKeyListTicks);
        EndPending(':');
        pending_ = ItemText(run_, part);
        left -= part;
    }
}
