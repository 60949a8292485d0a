// Key lists of --snapshot and --benchmark, and recorded flights: "F3,F4,LSHIFT*200",
// "LSHIFT+UP*50", "LSHIFT*60:LSHIFT+LEFT*12", "WAIT*20", "JOY(-500,200,1)*8".
//
// Items are played in order; each holds its keys (and its joystick position) for its ticks.
// After an item comes one release tick with nothing held, so that a key pressed twice in a row
// is seen up in between; an item followed by ':' instead of ',' goes on into the next item at
// once, the keys both hold staying down. WAIT holds nothing. JOY(x,y,buttons) holds the
// joystick at x and y (-1000 to 1000) with the buttons whose bits are set (bit 0 the first
// button); without it the stick is centred and its buttons are up. Spaces and line breaks
// between the parts are ignored; a line whose first character is '#' is a comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct JoystickInput {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t buttons = 0;  // bit i: button i down
    bool operator==(const JoystickInput&) const = default;
};

struct KeyListItem {
    KeyListItem() = default;
    KeyListItem(std::vector<uint8_t> heldKeys, int heldTicks)
        : keys(std::move(heldKeys)), ticks(heldTicks) {}

    std::vector<uint8_t> keys;  // key codes held together
    int ticks = 1;              // how long they are held
    bool joystick = false;      // the item holds the joystick at stick
    JoystickInput stick;
    bool release = true;  // a release tick follows (false: ':' joins the next item)
};

// The longest hold an item may ask for (about 5.5 hours of ticks).
constexpr int kMaxKeyListTicks = 1000000;
// Longer words are no key name (the longest is 12 letters); a message shows them cut here.
constexpr size_t kMaxKeyNameLength = 32;
// The stick's travel, as the joystick reads it.
constexpr int32_t kJoystickAxisLimit = 1000;

using KeyLookup = std::function<uint8_t(std::string_view)>;

// Reads a key list item by item from a stream, so that a list of millions of ticks is never
// held whole. The first failure ends the reading; its message names the line and the column.
class KeyListReader {
public:
    // lookup gives the key code of a name, 0 for a name that is no key.
    KeyListReader(std::istream& in, KeyLookup lookup);

    // The next item; false at the end of the list or on a fault (then Failed()).
    bool Next(KeyListItem* item);

    bool Failed() const { return !error_.empty(); }
    // "line L, column C: what was wrong".
    const std::string& Error() const { return error_; }
    // Set when the fault is a name that is no key.
    const std::string& UnknownName() const { return unknownName_; }
    // The list's first line when it is a comment (a recorded flight's header), without its '#';
    // empty when it is longer than a header may be.
    const std::string& FirstComment() const { return firstComment_; }

private:
    int Peek();
    int Get();
    void SkipBlanks();
    // Past the next line break, or to the end.
    void SkipRestOfLine();
    bool Fail(const std::string& what, int64_t line, int64_t column);
    bool ReadWord(std::string* word);
    bool ReadNumber(int64_t min, int64_t max, int64_t* value, const char* what);
    bool ReadJoystick(KeyListItem* item);

    std::istream& in_;
    KeyLookup lookup_;
    // 64 bits: a line of blanks may be longer than an int counts.
    int64_t line_ = 1;
    int64_t column_ = 1;
    bool atLineStart_ = true;
    bool started_ = false;
    bool ended_ = false;
    bool separatorPending_ = false;  // a separator was read: an item must follow
    std::string error_;
    std::string unknownName_;
    std::string firstComment_;
};

struct KeyListParse {
    bool ok = true;
    std::vector<KeyListItem> items;
    std::string error;        // what was wrong, when not ok
    std::string unknownName;  // set when the fault is a name that is no key
};

// The whole list at once, for lists given on the command line. An empty list has no item.
KeyListParse ParseKeyList(std::string_view list, const KeyLookup& lookup);

// Ticks the list takes: each item's hold plus its release tick.
int64_t KeyListTicks(const std::vector<KeyListItem>& items);

// What a played list drives: the live keyboard, the joystick (null: ignored), one tick.
struct KeyListTarget {
    std::function<void(uint8_t, bool)> setKey;
    std::function<void(const JoystickInput&)> setJoystick;
    std::function<void()> tick;
};

// Plays items one after another on target, the keys of one item and the next kept down across
// a ':' join. Call Finish after the last item: it lets go of what is still held.
class KeyListPlayer {
public:
    explicit KeyListPlayer(KeyListTarget target) : target_(std::move(target)) {}
    void Play(const KeyListItem& item);
    void Finish();

private:
    void Hold(const std::vector<uint8_t>& keys, const JoystickInput& stick);

    KeyListTarget target_;
    std::vector<uint8_t> held_;
    JoystickInput stick_;
};

// Plays the list: setKey(code, down) changes the live keyboard, tick runs one tick.
void PlayKeyList(const std::vector<KeyListItem>& items,
                 const std::function<void(uint8_t, bool)>& setKey,
                 const std::function<void()>& tick);
