// Where a run's key list comes from: the text given to --keys, or with --keys @FILE the file
// (a recorded flight, say). It is read twice: once through to the end before the run starts,
// so a fault is reported before anything is drawn, and then item by item while it plays, so a
// list of millions of ticks is never held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/flights/FlightHeader.h"
#include "app/flights/KeyList.h"

class KeyListSource {
public:
    // text: the list itself; file (when not empty): the file to read it from instead.
    KeyListSource(std::string text, std::string file, KeyLookup lookup);

    enum class Check { kOk, kUnreadable, kBadList };
    // The first reading. kBadList: Error() names the place ("FILE: line 3, column 14: ...")
    // and UnknownName() the name that is no key, if that was the fault.
    Check CheckList();
    const std::string& Error() const { return error_; }
    const std::string& UnknownName() const { return unknownName_; }
    // Known after CheckList: the list's ticks and the recorded flight's header, if it has one.
    int64_t Ticks() const { return ticks_; }
    const std::optional<FlightHeader>& Header() const { return header_; }

    // Plays the list on target, then lets go of what is still held. False when the file could
    // not be read again or changed meanwhile into something else (Error() says so).
    bool Play(const KeyListTarget& target);

private:
    // Runs the reader over the list, handing each item to each.
    template <typename Each>
    bool Read(Each each);

    std::string text_;
    std::string file_;
    KeyLookup lookup_;
    std::string error_;
    std::string unknownName_;
    bool unreadable_ = false;
    int64_t ticks_ = 0;
    std::optional<FlightHeader> header_;
};
