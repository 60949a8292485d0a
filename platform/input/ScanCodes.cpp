/*
 * Turns evdev key codes and typed key names into the one-byte codes that index the keyboard state,
 * and those codes back into names. Evdev codes go through a 256-entry table built at compile time
 * from a run of equal numbers plus a list of exceptions, so a lookup is one bounds check and one
 * read. Names go through a linear scan of a single list shared by the three name functions, and
 * its order decides which of a key's names comes first. In both directions 0 stands for no key.
 */
#include "platform/input/ScanCodes.h"

#include <array>
#include <cctype>

#include "platform/input/KeyCodes.h"

namespace {

// Linux input event codes of the keys outside the main block, where evdev and the keyboard
// state's numbering part ways.
struct EvdevKey {
    // Used as an index into the 256-entry table, so it must stay below 256 although the type
    // allows more; the highest here is 226.
    uint16_t evdev;
    uint8_t dik;
};
// The up arrow shows why the list is needed: evdev numbers it 103, while the keyboard state keeps
// it at byte 200 (0xC8). Each evdev code stands here once; of two entries with the same code the
// later would win.
constexpr EvdevKey kExtendedKeys[] = {
    {89, DIK_ABNT_C1},        // KEY_RO
    {92, DIK_CONVERT},        // KEY_HENKAN
    {93, DIK_KANA},           // KEY_KATAKANAHIRAGANA
    {94, DIK_NOCONVERT},      // KEY_MUHENKAN
    {96, DIK_NUMPADENTER},    // KEY_KPENTER
    {97, DIK_RCONTROL},       // KEY_RIGHTCTRL
    {98, DIK_DIVIDE},         // KEY_KPSLASH
    {99, DIK_SYSRQ},          // KEY_SYSRQ (Print Screen)
    {100, DIK_RMENU},         // KEY_RIGHTALT
    {102, DIK_HOME},          // KEY_HOME
    {103, DIK_UP},            // KEY_UP
    {104, DIK_PRIOR},         // KEY_PAGEUP
    {105, DIK_LEFT},          // KEY_LEFT
    {106, DIK_RIGHT},         // KEY_RIGHT
    {107, DIK_END},           // KEY_END
    {108, DIK_DOWN},          // KEY_DOWN
    {109, DIK_NEXT},          // KEY_PAGEDOWN
    {110, DIK_INSERT},        // KEY_INSERT
    {111, DIK_DELETE},        // KEY_DELETE
    {113, DIK_MUTE},          // KEY_MUTE
    {114, DIK_VOLUMEDOWN},    // KEY_VOLUMEDOWN
    {115, DIK_VOLUMEUP},      // KEY_VOLUMEUP
    {116, DIK_POWER},         // KEY_POWER
    {117, DIK_NUMPADEQUALS},  // KEY_KPEQUAL
    {119, DIK_PAUSE},         // KEY_PAUSE
    {121, DIK_NUMPADCOMMA},   // KEY_KPCOMMA
    {124, DIK_YEN},           // KEY_YEN
    {125, DIK_LWIN},          // KEY_LEFTMETA
    {126, DIK_RWIN},          // KEY_RIGHTMETA
    {127, DIK_APPS},          // KEY_COMPOSE (the menu key)
    {128, DIK_WEBSTOP},       // KEY_STOP
    {140, DIK_CALCULATOR},    // KEY_CALC
    {142, DIK_SLEEP},         // KEY_SLEEP
    {143, DIK_WAKE},          // KEY_WAKEUP
    {155, DIK_MAIL},          // KEY_MAIL
    {156, DIK_WEBFAVORITES},  // KEY_BOOKMARKS
    {157, DIK_MYCOMPUTER},    // KEY_COMPUTER
    {158, DIK_WEBBACK},       // KEY_BACK
    {159, DIK_WEBFORWARD},    // KEY_FORWARD
    {163, DIK_NEXTTRACK},     // KEY_NEXTSONG
    {164, DIK_PLAYPAUSE},     // KEY_PLAYPAUSE
    {165, DIK_PREVTRACK},     // KEY_PREVIOUSSONG
    {166, DIK_MEDIASTOP},     // KEY_STOPCD
    {172, DIK_WEBHOME},       // KEY_HOMEPAGE
    {173, DIK_WEBREFRESH},    // KEY_REFRESH
    {183, DIK_F13},           // KEY_F13
    {184, DIK_F14},           // KEY_F14
    {185, DIK_F15},           // KEY_F15
    {217, DIK_WEBSEARCH},     // KEY_SEARCH
    {226, DIK_MEDIASELECT},   // KEY_MEDIA
};

// The table starts as all zeros, so a code that neither step fills, such as 101 or 112, maps to 0
// and counts as no key. As this runs at compile time, an index past the end would stop the build
// instead of writing out of bounds.
constexpr std::array<uint8_t, 256> BuildEvdevTable() {
    std::array<uint8_t, 256> table{};
    // The main block, function keys F1-F12 and the keypad: evdev numbers them as the
    // keyboard's own scan codes (evdev 84 and 85 have no key of their own here).
    for (uint16_t code = 1; code <= 88; ++code) {
        // Code 30, the A key, stays 30 (0x1E). The cast loses nothing because the loop ends at 88.
        if (code != 84 && code != 85)
            table[code] = static_cast<uint8_t>(code);
    }
    // Runs second, so an entry for a code up to 88 would replace the equal number set above. The
    // list starts at 89, so the two steps do not overlap.
    for (const EvdevKey& k : kExtendedKeys) table[k.evdev] = k.dik;
    return table;
}
constexpr std::array<uint8_t, 256> kEvdevToDik = BuildEvdevTable();

struct KeyName {
    // Views a string literal, so it stays valid for the whole run and can be handed out without a
    // copy.
    std::string_view name;
    uint8_t dik;
};
// In key code order; another name of a key follows its first.
constexpr KeyName kKeyNames[] = {
    {"ESCAPE", DIK_ESCAPE},
    {"1", DIK_1},
    {"2", DIK_2},
    {"3", DIK_3},
    {"4", DIK_4},
    {"5", DIK_5},
    {"6", DIK_6},
    {"7", DIK_7},
    {"8", DIK_8},
    {"9", DIK_9},
    {"0", DIK_0},
    {"MINUS", DIK_MINUS},
    {"EQUALS", DIK_EQUALS},
    {"BACK", DIK_BACK},
    {"BACKSPACE", DIK_BACKSPACE},
    {"TAB", DIK_TAB},
    {"Q", DIK_Q},
    {"W", DIK_W},
    {"E", DIK_E},
    {"R", DIK_R},
    {"T", DIK_T},
    {"Y", DIK_Y},
    {"U", DIK_U},
    {"I", DIK_I},
    {"O", DIK_O},
    {"P", DIK_P},
    {"LBRACKET", DIK_LBRACKET},
    {"RBRACKET", DIK_RBRACKET},
    {"RETURN", DIK_RETURN},
    {"LCONTROL", DIK_LCONTROL},
    {"A", DIK_A},
    {"S", DIK_S},
    {"D", DIK_D},
    {"F", DIK_F},
    {"G", DIK_G},
    {"H", DIK_H},
    {"J", DIK_J},
    {"K", DIK_K},
    {"L", DIK_L},
    {"SEMICOLON", DIK_SEMICOLON},
    {"APOSTROPHE", DIK_APOSTROPHE},
    {"GRAVE", DIK_GRAVE},
    {"LSHIFT", DIK_LSHIFT},
    {"BACKSLASH", DIK_BACKSLASH},
    {"Z", DIK_Z},
    {"X", DIK_X},
    {"C", DIK_C},
    {"V", DIK_V},
    {"B", DIK_B},
    {"N", DIK_N},
    {"M", DIK_M},
    {"COMMA", DIK_COMMA},
    {"PERIOD", DIK_PERIOD},
    {"SLASH", DIK_SLASH},
    {"RSHIFT", DIK_RSHIFT},
    {"MULTIPLY", DIK_MULTIPLY},
    {"NUMPADSTAR", DIK_NUMPADSTAR},
    {"LMENU", DIK_LMENU},
    {"LALT", DIK_LALT},
    {"SPACE", DIK_SPACE},
    {"CAPITAL", DIK_CAPITAL},
    {"CAPSLOCK", DIK_CAPSLOCK},
    {"F1", DIK_F1},
    {"F2", DIK_F2},
    {"F3", DIK_F3},
    {"F4", DIK_F4},
    {"F5", DIK_F5},
    {"F6", DIK_F6},
    {"F7", DIK_F7},
    {"F8", DIK_F8},
    {"F9", DIK_F9},
    {"F10", DIK_F10},
    {"NUMLOCK", DIK_NUMLOCK},
    {"SCROLL", DIK_SCROLL},
    {"NUMPAD7", DIK_NUMPAD7},
    {"NUMPAD8", DIK_NUMPAD8},
    {"NUMPAD9", DIK_NUMPAD9},
    {"SUBTRACT", DIK_SUBTRACT},
    {"NUMPADMINUS", DIK_NUMPADMINUS},
    {"NUMPAD4", DIK_NUMPAD4},
    {"NUMPAD5", DIK_NUMPAD5},
    {"NUMPAD6", DIK_NUMPAD6},
    {"ADD", DIK_ADD},
    {"NUMPADPLUS", DIK_NUMPADPLUS},
    {"NUMPAD1", DIK_NUMPAD1},
    {"NUMPAD2", DIK_NUMPAD2},
    {"NUMPAD3", DIK_NUMPAD3},
    {"NUMPAD0", DIK_NUMPAD0},
    {"DECIMAL", DIK_DECIMAL},
    {"NUMPADPERIOD", DIK_NUMPADPERIOD},
    {"OEM_102", DIK_OEM_102},
    {"F11", DIK_F11},
    {"F12", DIK_F12},
    {"F13", DIK_F13},
    {"F14", DIK_F14},
    {"F15", DIK_F15},
    {"KANA", DIK_KANA},
    {"ABNT_C1", DIK_ABNT_C1},
    {"CONVERT", DIK_CONVERT},
    {"NOCONVERT", DIK_NOCONVERT},
    {"YEN", DIK_YEN},
    {"ABNT_C2", DIK_ABNT_C2},
    {"NUMPADEQUALS", DIK_NUMPADEQUALS},
    {"PREVTRACK", DIK_PREVTRACK},
    {"CIRCUMFLEX", DIK_CIRCUMFLEX},
    {"AT", DIK_AT},
    {"COLON", DIK_COLON},
    {"UNDERLINE", DIK_UNDERLINE},
    {"KANJI", DIK_KANJI},
    {"STOP", DIK_STOP},
    {"AX", DIK_AX},
    {"UNLABELED", DIK_UNLABELED},
    {"NEXTTRACK", DIK_NEXTTRACK},
    {"NUMPADENTER", DIK_NUMPADENTER},
    {"RCONTROL", DIK_RCONTROL},
    {"MUTE", DIK_MUTE},
    {"CALCULATOR", DIK_CALCULATOR},
    {"PLAYPAUSE", DIK_PLAYPAUSE},
    {"MEDIASTOP", DIK_MEDIASTOP},
    {"VOLUMEDOWN", DIK_VOLUMEDOWN},
    {"VOLUMEUP", DIK_VOLUMEUP},
    {"WEBHOME", DIK_WEBHOME},
    {"NUMPADCOMMA", DIK_NUMPADCOMMA},
    {"DIVIDE", DIK_DIVIDE},
    {"NUMPADSLASH", DIK_NUMPADSLASH},
    {"SYSRQ", DIK_SYSRQ},
    {"RMENU", DIK_RMENU},
    {"RALT", DIK_RALT},
    {"PAUSE", DIK_PAUSE},
    {"HOME", DIK_HOME},
    {"UP", DIK_UP},
    {"UPARROW", DIK_UPARROW},
    {"PRIOR", DIK_PRIOR},
    {"PGUP", DIK_PGUP},
    {"LEFT", DIK_LEFT},
    {"LEFTARROW", DIK_LEFTARROW},
    {"RIGHT", DIK_RIGHT},
    {"RIGHTARROW", DIK_RIGHTARROW},
    {"END", DIK_END},
    {"DOWN", DIK_DOWN},
    {"DOWNARROW", DIK_DOWNARROW},
    {"NEXT", DIK_NEXT},
    {"PGDN", DIK_PGDN},
    {"INSERT", DIK_INSERT},
    {"DELETE", DIK_DELETE},
    {"LWIN", DIK_LWIN},
    {"RWIN", DIK_RWIN},
    {"APPS", DIK_APPS},
    {"POWER", DIK_POWER},
    {"SLEEP", DIK_SLEEP},
    {"WAKE", DIK_WAKE},
    {"WEBSEARCH", DIK_WEBSEARCH},
    {"WEBFAVORITES", DIK_WEBFAVORITES},
    {"WEBREFRESH", DIK_WEBREFRESH},
    {"WEBSTOP", DIK_WEBSTOP},
    {"WEBFORWARD", DIK_WEBFORWARD},
    {"WEBBACK", DIK_WEBBACK},
    {"MYCOMPUTER", DIK_MYCOMPUTER},
    {"MAIL", DIK_MAIL},
    {"MEDIASELECT", DIK_MEDIASELECT},
};

// Upper-cases both sides one byte at a time, so "lShift" equals "LSHIFT". There is no trimming: a
// space before or after the name makes it a different one.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths make it valid to index b with a's positions, and keep "F1" from matching the
    // start of "F10".
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // toupper is defined only for EOF and the values of an unsigned char. A plain char can be
        // negative for bytes above 127, hence the cast on both sides.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// Codes from 256 up give 0 instead of reading past the table. So does an X11 scan code below 8
// once 8 is subtracted: 7 - 8 arrives in the unsigned parameter as 4294967295.
uint8_t DikFromEvdev(uint32_t evdevCode) {
    return evdevCode < kEvdevToDik.size() ? kEvdevToDik[evdevCode] : 0;
}

// Both names of a key lead to the same code, so BACK and BACKSPACE are interchangeable here. An
// empty name matches no entry and gives 0, as does one that still has its "DIK_" prefix.
uint8_t DikFromName(std::string_view name) {
    for (const KeyName& k : kKeyNames) {
        if (SameNameIgnoringCase(k.name, name))
            return k.dik;
    }
    return 0;
}

// The vector is built anew on each call, but its views point at literals and so may outlive it.
std::vector<std::string_view> DikNames() {
    std::vector<std::string_view> names;
    names.reserve(std::size(kKeyNames));
    for (const KeyName& k : kKeyNames) names.push_back(k.name);
    return names;
}

// DikFromName turns the result back into the same dik, since no name is listed twice. The other
// way round the spelling can change: BACKSPACE gives a code that comes back as BACK.
std::string_view DikName(uint8_t dik) {
    // The first name of a key is the one DikNames lists first: BACK before BACKSPACE.
    for (const KeyName& k : kKeyNames) {
        // 0 means no key, so it gets no name even if an entry should ever carry that code.
        if (k.dik == dik && dik != 0)
            return k.name;
    }
    // A default view has size 0 and a null data(), so test it with empty() and do not pass data()
    // to C string functions.
    return {};
}
