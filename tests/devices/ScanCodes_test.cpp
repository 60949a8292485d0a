/*
 * Checks the two lookups that yield DIK key codes: DikFromEvdev from a key number and DikFromName
 * from text. Two parameterized suites pin single pairs, misses included; both lookups answer a
 * miss with 0. The remaining tests sweep evdev codes below 256 and the list from DikNames for
 * properties of the whole tables: no key code comes from two evdev codes, no name is listed twice,
 * and each key code that can be typed also has a name.
 */
#include "platform/input/ScanCodes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/input/KeyCodes.h"

namespace {

struct EvdevCase {
    // Becomes the test's name suffix unchanged, so it must be unique in the list and hold only
    // letters, digits or underscores, or gtest rejects the suite.
    const char* name;
    // Wide enough for codes past the swept range: 256 and 0xFFFFFFFF are passed too and must give
    // 0.
    uint32_t evdev;
    // 0 where the code must map to no key, as for 84 and 101.
    uint8_t dik;
};

class EvdevTest : public ::testing::TestWithParam<EvdevCase> {};

TEST_P(EvdevTest, MapsToTheKeyCode) {
    EXPECT_EQ(DikFromEvdev(GetParam().evdev), GetParam().dik);
}

// The first fifteen are the native scan codes seen on X11 (minus 8) for the keys the view
// uses; the rest are the extended keys whose evdev and key codes differ.
INSTANTIATE_TEST_SUITE_P(
    Keys, EvdevTest,
    ::testing::Values(
        EvdevCase{"F1", 59, DIK_F1}, EvdevCase{"Escape", 1, DIK_ESCAPE},
        EvdevCase{"Left", 105, DIK_LEFT}, EvdevCase{"Up", 103, DIK_UP},
        EvdevCase{"PageUp", 104, DIK_PRIOR}, EvdevCase{"KeypadAdd", 78, DIK_ADD},
        EvdevCase{"KeypadSubtract", 74, DIK_SUBTRACT}, EvdevCase{"Keypad7", 71, DIK_NUMPAD7},
        EvdevCase{"RightAlt", 100, DIK_RMENU}, EvdevCase{"LeftShift", 42, DIK_LSHIFT},
        EvdevCase{"LeftControl", 29, DIK_LCONTROL}, EvdevCase{"A", 30, DIK_A},
        EvdevCase{"X", 45, DIK_X}, EvdevCase{"Y", 21, DIK_Y}, EvdevCase{"Z", 44, DIK_Z},
        EvdevCase{"LeftAlt", 56, DIK_LMENU}, EvdevCase{"F10", 68, DIK_F10},
        EvdevCase{"F11", 87, DIK_F11}, EvdevCase{"F12", 88, DIK_F12},
        EvdevCase{"Keypad8", 72, DIK_NUMPAD8}, EvdevCase{"KeypadDecimal", 83, DIK_DECIMAL},
        EvdevCase{"Down", 108, DIK_DOWN}, EvdevCase{"Right", 106, DIK_RIGHT},
        EvdevCase{"PageDown", 109, DIK_NEXT}, EvdevCase{"Home", 102, DIK_HOME},
        EvdevCase{"End", 107, DIK_END}, EvdevCase{"Insert", 110, DIK_INSERT},
        EvdevCase{"Delete", 111, DIK_DELETE}, EvdevCase{"KeypadEnter", 96, DIK_NUMPADENTER},
        EvdevCase{"RightControl", 97, DIK_RCONTROL}, EvdevCase{"KeypadDivide", 98, DIK_DIVIDE},
        EvdevCase{"PrintScreen", 99, DIK_SYSRQ}, EvdevCase{"Pause", 119, DIK_PAUSE},
        EvdevCase{"LeftMeta", 125, DIK_LWIN}, EvdevCase{"RightMeta", 126, DIK_RWIN},
        EvdevCase{"Menu", 127, DIK_APPS}, EvdevCase{"Reserved", 0, 0}, EvdevCase{"NoKey84", 84, 0},
        EvdevCase{"Linefeed", 101, 0}, EvdevCase{"Last", 255, 0}, EvdevCase{"Beyond", 256, 0},
        EvdevCase{"FarBeyond", 0xFFFFFFFF, 0}),
    [](const ::testing::TestParamInfo<EvdevCase>& param) { return std::string(param.param.name); });

// Every key another part of the program asks about can be typed.
TEST(ScanCodesTest, EveryKeyTheViewAsksAboutHasAnEvdevCode) {
    // A literal list, not derived from the view: a key newly asked about is covered only once it
    // is added here.
    const uint8_t asked[] = {
        DIK_ESCAPE,   DIK_F1,    DIK_F2,   DIK_F3,       DIK_F4,   DIK_F5,   DIK_F6,    DIK_F7,
        DIK_I,        DIK_P,     DIK_F,    DIK_A,        DIK_1,    DIK_2,    DIK_S,     DIK_NUMPAD7,
        DIK_NUMPAD8,  DIK_PRIOR, DIK_NEXT, DIK_UP,       DIK_DOWN, DIK_LEFT, DIK_RIGHT, DIK_LSHIFT,
        DIK_LCONTROL, DIK_RMENU, DIK_ADD,  DIK_SUBTRACT, DIK_X,    DIK_Y,    DIK_Z};
    // Unmapped codes put 0 in this set as well, which does no harm because no entry of the asked
    // list is 0.
    std::set<uint8_t> typeable;
    for (uint32_t evdev = 0; evdev < 256; ++evdev) typeable.insert(DikFromEvdev(evdev));
    for (uint8_t dik : asked) EXPECT_TRUE(typeable.count(dik)) << "key code " << int(dik);
}

// Two keys never share a key code, or one would stand in for the other.
TEST(ScanCodesTest, NoTwoEvdevCodesShareAKeyCode) {
    std::set<uint8_t> seen;
    for (uint32_t evdev = 0; evdev < 256; ++evdev) {
        uint8_t dik = DikFromEvdev(evdev);
        // 0 is the shared answer for unmapped codes, so it is left out; otherwise 84 would clash
        // with 0.
        if (dik != 0) {
            // The second member is false when the key code was already in the set, so the message
            // names the later of the two clashing evdev codes.
            EXPECT_TRUE(seen.insert(dik).second) << "evdev " << evdev;
        }
    }
}

struct NameCase {
    const char* name;
    uint8_t dik;
};
class KeyNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNameTest, NameGivesTheKeyCode) {
    EXPECT_EQ(DikFromName(GetParam().name), GetParam().dik);
}

// The whole text must match: the DIK_ prefix or a trailing space gives 0, while "p" finds the same
// key as "P". NUMPADPLUS and ADD are two names for one key.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyNameTest,
    ::testing::Values(NameCase{"F1", DIK_F1}, NameCase{"P", DIK_P}, NameCase{"p", DIK_P},
                      NameCase{"LSHIFT", DIK_LSHIFT}, NameCase{"NUMPADPLUS", DIK_ADD},
                      NameCase{"ADD", DIK_ADD}, NameCase{"RMENU", DIK_RMENU},
                      NameCase{"ESCAPE", DIK_ESCAPE}, NameCase{"1", DIK_1},
                      NameCase{"PRIOR", DIK_PRIOR}, NameCase{"NUMPAD7", DIK_NUMPAD7},
                      NameCase{"F15", DIK_F15}, NameCase{"DIK_F1", 0}, NameCase{"F16", 0},
                      NameCase{"", 0}, NameCase{"F1 ", 0}, NameCase{"SHIFT", 0}),
    [](const ::testing::TestParamInfo<NameCase>& param) {
        std::string name;
        // gtest allows no spaces in test names, so "F1 " turns into "F1_" here and into "n15_F1_"
        // below; the index keeps names distinct even if two texts become alike.
        for (char ch : std::string(param.param.name)) name += std::isalnum(ch) ? ch : '_';
        return "n" + std::to_string(param.index) + "_" + name;
    });

TEST(ScanCodesTest, EveryListedNameIsKnownAndListedOnce) {
    std::set<std::string_view> seen;
    for (std::string_view name : DikNames()) {
        EXPECT_NE(DikFromName(name), 0) << name;
        // Compares the texts, not the key codes, so two different names for one key pass.
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
}

TEST(ScanCodesTest, EveryTypeableKeyHasAName) {
    std::set<uint8_t> named;
    // A listed name that is not recognised would add 0, which the loop below never looks up.
    for (std::string_view name : DikNames()) named.insert(DikFromName(name));
    for (uint32_t evdev = 1; evdev < 256; ++evdev) {
        uint8_t dik = DikFromEvdev(evdev);
        if (dik != 0) {
            EXPECT_TRUE(named.count(dik)) << "evdev " << evdev;
        }
    }
}

}  // namespace
