// Reading and playing the key lists of the scripted runs and of recorded flights.
#include "app/flights/KeyList.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "app/flights/FlightHeader.h"

namespace {

// ASCII alone, whatever the locale: a key name is never more.
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsNameCharacter(int c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Only a is raised to upper case, so b must be given in upper case: wait matches WAIT, but a b
// holding a lower case letter never matches.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? static_cast<char>(x - 'a' + 'A') : x) == y;
           });
}

// A byte as a message shows it: what the terminal cannot print (a NUL, a control byte, one
// byte of a longer UTF-8 character) as an escape.
std::string Shown(int c) {
    if (c == EOF)
        return "the end of the list";
    if (c == '\n')
        return "the end of the line";
    if (c >= 0x20 && c < 0x7F)
        return std::string("'") + static_cast<char>(c) + "'";
    char escape[16];
    std::snprintf(escape, sizeof escape, "'\\x%02x'", static_cast<unsigned>(c) & 0xFFu);
    return escape;
}

}  // namespace

KeyListReader::KeyListReader(std::istream& in, KeyLookup lookup)
    : in_(in), lookup_(std::move(lookup)) {}

int KeyListReader::Peek() {
    return in_.peek();
}

// Keeps line_ and column_ on the byte to be read next, both counted from 1. Columns count bytes,
// so a UTF-8 character of two bytes moves column_ by 2.
int KeyListReader::Get() {
    const int c = in_.get();
    if (c == '\n') {
        ++line_;
        column_ = 1;
    } else if (c != EOF) {
        ++column_;
    }
    return c;
}

void KeyListReader::SkipRestOfLine() {
    in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (!in_.eof()) {
        ++line_;
        column_ = 1;
    }
}

void KeyListReader::SkipBlanks() {
    for (;;) {
        const int c = Peek();
        // A '#' opens a comment only at column 1; after a blank or an item it is left unread, and
        // the caller fails on it.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            Get();
        } else if (c == '#' && column_ == 1) {
            // Streamed past, whatever its length; only the first line's is kept, as far as a
            // header can reach.
            const bool first = line_ == 1;
            Get();
            if (!first) {
                SkipRestOfLine();
                continue;
            }
            bool tooLong = false;
            // Stops before the line break, which the outer loop then takes, moving line_ to 2; so
            // no later comment is added to this one.
            while (Peek() != EOF && Peek() != '\n') {
                const char text = static_cast<char>(Get());
                // Up to 4096 bytes are kept; one more clears the text, as a cut header must not
                // pass for a whole one.
                if (firstComment_.size() < kMaxFlightHeaderLength) {
                    firstComment_ += text;
                } else {
                    tooLong = true;
                    SkipRestOfLine();
                    break;
                }
            }
            if (tooLong)
                firstComment_.clear();
        } else {
            return;
        }
    }
}

// Returns false so that callers can return its result directly. With ended_ set, Next gives no
// further items and the first message stands.
bool KeyListReader::Fail(const std::string& what, int64_t line, int64_t column) {
    error_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    ended_ = true;
    return false;
}

bool KeyListReader::ReadWord(std::string* word) {
    // One character past the limit is kept, so that Next can tell an overlong word by its length.
    // A word of 40 letters is read to its end, held as 33 and shown as 32 with dots after it.
    word->clear();
    while (IsNameCharacter(Peek())) {
        const char c = static_cast<char>(Get());
        // A word longer than any name is no key: it is cut, not held whole.
        if (word->size() <= kMaxKeyNameLength)
            *word += c;
    }
    return !word->empty();
}

// Reports a fault at the number's first character. A minus sign is taken only when min is
// negative; the range must then reach no further below 0 than above it, since the cap of max + 1
// is applied before the sign.
bool KeyListReader::ReadNumber(int64_t min, int64_t max, int64_t* value, const char* what) {
    const int64_t line = line_, column = column_;
    bool negative = false;
    if (Peek() == '-' && min < 0) {
        Get();
        negative = true;
    }
    int64_t v = 0;
    bool any = false;
    while (IsDigit(Peek())) {
        // Capped at one past max, so a long run of digits cannot overflow and still ends out of
        // range: with max 1000, 99999 goes 9, 99, 999, 1001, 1001.
        v = std::min<int64_t>(v * 10 + (Get() - '0'), max + 1);
        any = true;
    }
    if (negative)
        v = -v;
    // A name character right after the digits makes 12A a fault, not 12 followed by a key.
    if (!any || v < min || v > max || IsNameCharacter(Peek()))
        return Fail(
            std::string(what) + " from " + std::to_string(min) + " to " + std::to_string(max), line,
            column);
    *value = v;
    return true;
}

// After "JOY": "(x,y,buttons)".
bool KeyListReader::ReadJoystick(KeyListItem* item) {
    auto expect = [this](char wanted) {
        SkipBlanks();
        if (Peek() == wanted) {
            Get();
            SkipBlanks();
            return true;
        }
        return Fail("JOY(x,y,buttons) expected " + Shown(wanted) + ", not " + Shown(Peek()), line_,
                    column_);
    };
    int64_t x = 0, y = 0, buttons = 0;
    if (!expect('(') || !ReadNumber(-kJoystickAxisLimit, kJoystickAxisLimit, &x, "JOY's x") ||
        !expect(',') || !ReadNumber(-kJoystickAxisLimit, kJoystickAxisLimit, &y, "JOY's y") ||
        !expect(',') || !ReadNumber(0, UINT32_MAX, &buttons, "JOY's buttons") || !expect(')'))
        return false;
    item->joystick = true;
    item->stick = JoystickInput{static_cast<int32_t>(x), static_cast<int32_t>(y),
                                static_cast<uint32_t>(buttons)};
    return true;
}

// Takes one item together with its separator, which decides whether the item ends in a release
// tick. The contents of item count only when the result is true; on a fault it may be partly
// filled.
bool KeyListReader::Next(KeyListItem* item) {
    if (ended_)
        return false;
    SkipBlanks();
    if (Peek() == EOF) {
        ended_ = true;
        // A list of "F3," fails here, as its comma promised another item; an empty list has no
        // separator behind it and just ends.
        if (separatorPending_)
            return Fail("empty item at the end of the list", line_, column_);
        return false;
    }
    started_ = true;
    *item = KeyListItem{};
    bool wait = false;
    for (bool firstPart = true;; firstPart = false) {
        SkipBlanks();
        const int64_t line = line_, column = column_;
        std::string word;
        if (!ReadWord(&word)) {
            if (firstPart && (Peek() == ',' || Peek() == ':'))
                return Fail("empty item", line, column);
            if (firstPart && Peek() != '+' && Peek() != '*')
                return Fail("a key name expected, not " + Shown(Peek()), line, column);
            return Fail("missing key name before " + Shown(Peek()), line, column);
        }
        if (SameWord(word, "WAIT")) {
            wait = true;
        } else if (SameWord(word, "JOY")) {
            if (item->joystick)
                return Fail("two JOY parts in one item", line, column);
            if (!ReadJoystick(item))
                return false;
        } else {
            const uint8_t code = word.size() > kMaxKeyNameLength ? 0 : lookup_(word);
            if (code == 0) {
                if (word.size() > kMaxKeyNameLength)
                    word = word.substr(0, kMaxKeyNameLength) + "...";
                unknownName_ = word;
                return Fail("unknown key " + word, line, column);
            }
            if (std::find(item->keys.begin(), item->keys.end(), code) == item->keys.end())
                item->keys.push_back(code);
        }
        // Tested after each part, so WAIT+F3 fails at F3 and F3+WAIT at WAIT.
        if (wait && (!item->keys.empty() || item->joystick))
            return Fail("WAIT holds nothing and stands alone", line, column);
        SkipBlanks();
        if (Peek() != '+')
            break;
        Get();
    }
    SkipBlanks();
    if (Peek() == '*') {
        Get();
        SkipBlanks();
        int64_t ticks = 1;
        if (!ReadNumber(1, kMaxKeyListTicks, &ticks, "a tick count"))
            return false;
        item->ticks = static_cast<int>(ticks);
    }
    SkipBlanks();
    const int c = Peek();
    separatorPending_ = c == ',' || c == ':';
    if (separatorPending_) {
        Get();
        item->release = c == ',';
    } else if (c == EOF) {
        // The last item may go without a separator; release keeps its default, so a release tick
        // follows it as after a comma.
        ended_ = true;
    } else {
        return Fail("',' or ':' expected after an item, not " + Shown(c), line_, column_);
    }
    return true;
}

KeyListParse ParseKeyList(std::string_view list, const KeyLookup& lookup) {
    std::istringstream in{std::string(list)};
    KeyListReader reader(in, lookup);
    KeyListParse result;
    KeyListItem item;
    while (reader.Next(&item)) result.items.push_back(item);
    if (reader.Failed()) {
        result.ok = false;
        result.items.clear();
        result.error = reader.Error();
        result.unknownName = reader.UnknownName();
    }
    return result;
}

// F3,LSHIFT*60:LEFT*12 takes 75 ticks: 1 + 1, then 60 with no release, then 12 + 1.
int64_t KeyListTicks(const std::vector<KeyListItem>& items) {
    int64_t ticks = 0;
    for (const KeyListItem& item : items) ticks += item.ticks + (item.release ? 1 : 0);
    return ticks;
}

// Moves from what is held to what is wanted through the differences alone. From LSHIFT to
// LSHIFT+LEFT only LEFT is sent, so LSHIFT is not seen to go up. Releases are sent before presses,
// and no tick runs here.
void KeyListPlayer::Hold(const std::vector<uint8_t>& keys, const JoystickInput& stick) {
    for (uint8_t key : held_) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            target_.setKey(key, false);
    }
    for (uint8_t key : keys) {
        if (std::find(held_.begin(), held_.end(), key) == held_.end())
            target_.setKey(key, true);
    }
    held_ = keys;
    // stick_ starts centred, so a list without JOY sends nothing to the joystick.
    if (!(stick == stick_) && target_.setJoystick)
        target_.setJoystick(stick);
    stick_ = stick;
}

void KeyListPlayer::Play(const KeyListItem& item) {
    // An item without JOY centres the stick again, even across a ':' join.
    Hold(item.keys, item.joystick ? item.stick : JoystickInput{});
    for (int i = 0; i < item.ticks; ++i) target_.tick();
    if (item.release) {
        Hold({}, JoystickInput{});
        target_.tick();
    }
}

void KeyListPlayer::Finish() {
    Hold({}, JoystickInput{});
}

void PlayKeyList(const std::vector<KeyListItem>& items,
                 const std::function<void(uint8_t, bool)>& setKey,
                 const std::function<void()>& tick) {
    KeyListPlayer player(KeyListTarget{setKey, nullptr, tick});
    for (const KeyListItem& item : items) player.Play(item);
    player.Finish();
}
