// Key lists: their grammar, and the ticks they are played over.
#include "app/flights/KeyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A small name table, so the grammar is tested apart from the real key names.
uint8_t Lookup(std::string_view name) {
    // The transparent std::less<> lets find take the string_view as it is, without building a
    // std::string for each lookup.
    static const std::map<std::string, uint8_t, std::less<>> kNames = {
        {"ESCAPE", 0x01}, {"P", 0x19},      {"F", 0x21}, {"F3", 0x3D},
        {"F4", 0x3E},     {"LSHIFT", 0x2A}, {"UP", 0xC8}};
    const auto it = kNames.find(name);
    // 0 stands for a name that isn't in the table, so no entry may use 0 as its key code. The
    // parser's "unknown key" faults below rest on this answer.
    return it == kNames.end() ? 0 : it->second;
}

struct GoodCase {
    const char* name;
    const char* list;
    std::vector<KeyListItem> items;
};

// The order of keys counts: "UP + P" has to give {0xC8, 0x19}, not the sorted pair. The joystick
// flag is compared apart from the stick position, so an item with a centred stick differs from one
// with no stick.
bool operator==(const KeyListItem& a, const KeyListItem& b) {
    return a.keys == b.keys && a.ticks == b.ticks && a.release == b.release &&
           a.joystick == b.joystick && a.stick == b.stick;
}

// The item that a ':' in the list should give: release is off, so the next item follows with no
// tick in between where everything is up. Items written as plain braces in the cases keep the
// default release.
KeyListItem Joined(std::vector<uint8_t> keys, int ticks) {
    KeyListItem item{std::move(keys), ticks};
    item.release = false;
    return item;
}

// Release is a parameter here because a joystick item can stand before a ':' (false) or end its
// group (true); the "Joystick" case has one of each.
KeyListItem Stick(std::vector<uint8_t> keys, int ticks, JoystickInput stick, bool release) {
    KeyListItem item{std::move(keys), ticks};
    item.joystick = true;
    item.stick = stick;
    item.release = release;
    return item;
}

class GoodKeyLists : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodKeyLists, ParseToTheirItems) {
    const KeyListParse p = ParseKeyList(GetParam().list, Lookup);
    // A failed parse or a wrong item count ends the test here, so the loop never indexes past the
    // end of the expected items.
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.items.size(), GetParam().items.size());
    for (size_t i = 0; i < p.items.size(); ++i) {
        EXPECT_TRUE(p.items[i] == GetParam().items[i]) << "item " << i;
    }
}

// An empty list is valid and gives no items, and a missing count means one tick. In the last case
// spaces, CRLF and whole-line comments may stand between parts, even after a ',' that still waits
// for its item. The lambda turns each case's name into the test's name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodKeyLists,
    testing::Values(
        GoodCase{"Empty", "", {}}, GoodCase{"OneName", "P", {{{0x19}, 1}}},
        GoodCase{"Held", "LSHIFT*200", {{{0x2A}, 200}}},
        GoodCase{"Together", "LSHIFT+UP*50", {{{0x2A, 0xC8}, 50}}},
        GoodCase{"TogetherOneTick", "LSHIFT+UP", {{{0x2A, 0xC8}, 1}}},
        GoodCase{"InOrder", "F3,F4,LSHIFT*200", {{{0x3D}, 1}, {{0x3E}, 1}, {{0x2A}, 200}}},
        GoodCase{"SameKeyTwice", "P,P", {{{0x19}, 1}, {{0x19}, 1}}},
        GoodCase{"JoinedWithoutRelease",
                 "LSHIFT*60:LSHIFT+UP*12,P",
                 {Joined({0x2A}, 60), {{0x2A, 0xC8}, 12}, {{0x19}, 1}}},
        GoodCase{"Wait", "WAIT*5:P", {Joined({}, 5), {{0x19}, 1}}},
        GoodCase{"Joystick",
                 "JOY(-1000,250,3)*4:LSHIFT+JOY(0,-7,0)",
                 {Stick({}, 4, {-1000, 250, 3}, false), Stick({0x2A}, 1, {0, -7, 0}, true)}},
        GoodCase{"LinesSpacesAndComments",
                 "# a flight\nLSHIFT * 2 :\r\n  UP + P ,\n# more\nF",
                 {Joined({0x2A}, 2), {{0xC8, 0x19}, 1}, {{0x21}, 1}}}),
    [](const testing::TestParamInfo<GoodCase>& p) { return std::string(p.param.name); });

struct BadCase {
    const char* name;
    const char* list;
    const char* unknownName;  // "" when the fault is the grammar
};

class BadKeyLists : public testing::TestWithParam<BadCase> {};

// A refusal needs a message as well as ok being false. unknownName separates the two kinds of
// fault: it holds the name the lookup didn't know, and stays empty when the grammar is broken.
TEST_P(BadKeyLists, AreRefused) {
    const KeyListParse p = ParseKeyList(GetParam().list, Lookup);
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(p.error.empty());
    EXPECT_EQ(p.unknownName, GetParam().unknownName);
}

// Several cases sit just outside a limit: 0 ticks where 1 is the least, and 1001 on an axis where
// the good cases reach -1000. "P*2+F" fails because a count closes its group, and "P #x" because a
// comment needs its own line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadKeyLists,
    testing::Values(
        BadCase{"UnknownName", "F3,SPACEBAR", "SPACEBAR"}, BadCase{"LowerCase", "p", "p"},
        BadCase{"WithPrefix", "DIK_P", "DIK_P"}, BadCase{"UnknownInGroup", "LSHIFT+NOPE*3", "NOPE"},
        BadCase{"TrailingComma", "P,", ""}, BadCase{"LeadingComma", ",P", ""},
        BadCase{"DoubleComma", "P,,F", ""}, BadCase{"EmptyName", "LSHIFT+*3", ""},
        BadCase{"TrailingPlus", "P+", ""}, BadCase{"ZeroTicks", "P*0", ""},
        BadCase{"NegativeTicks", "P*-2", ""}, BadCase{"NoCount", "P*", ""},
        BadCase{"WordCount", "P*many", ""}, BadCase{"TwoCounts", "P*2*3", ""},
        BadCase{"CountTooLarge", "P*99999999999", ""}, BadCase{"CountBeforeGroupEnd", "P*2+F", ""},
        BadCase{"TrailingJoin", "P:", ""}, BadCase{"WaitWithKey", "WAIT+P", ""},
        BadCase{"JoystickTooFar", "JOY(1001,0,0)", ""}, BadCase{"JoystickShort", "JOY(1,2)", ""},
        BadCase{"JoystickNegativeButtons", "JOY(1,2,-1)", ""},
        BadCase{"TwoJoysticks", "JOY(0,0,1)+JOY(0,0,2)", ""}, BadCase{"CommentMidLine", "P #x", ""},
        BadCase{"StrayCharacter", "P;F", ""}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

// What the keyboard holds at each tick of a played list.
TEST(KeyList, EachItemIsHeldForItsTicksThenReleasedForOne) {
    const KeyListParse p = ParseKeyList("LSHIFT+UP*2,P,P", Lookup);
    ASSERT_TRUE(p.ok);
    std::map<uint8_t, bool> down;
    std::vector<std::string> ticks;
    // Key changes must arrive before the tick they apply to, since the tick callback records
    // whatever is down at that moment.
    PlayKeyList(
        p.items, [&](uint8_t key, bool isDown) { down[key] = isDown; },
        [&] {
            std::string held;
            for (const auto& [key, isDown] : down) {
                // A released key stays in the map with the value false, so being present doesn't
                // mean being held.
                if (isDown)
                    held += std::to_string(key) + " ";
            }
            ticks.push_back(held);
        });
    // 42, 200 and 25 are 0x2A, 0xC8 and 0x19 in decimal, in the map's ascending order. Two held
    // ticks and one empty, then twice one held and one empty, make 7. The empty tick between the
    // two P items is what makes them two presses.
    const std::vector<std::string> expected = {"42 200 ", "42 200 ", "", "25 ", "", "25 ", ""};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(KeyListTicks(p.items), 7);
}

TEST(KeyList, AFaultNamesItsLineAndColumn) {
    const KeyListParse p = ParseKeyList("# header\nP,\n  LSHIFT+NOPE*3", Lookup);
    EXPECT_FALSE(p.ok);
    // Columns count from 1 and include the indent: two spaces, six letters of LSHIFT and the '+'
    // fill columns 1 to 9, so NOPE starts at 10.
    EXPECT_EQ(p.error, "line 3, column 10: unknown key NOPE");
    EXPECT_EQ(p.unknownName, "NOPE");
    EXPECT_EQ(ParseKeyList("P*0", Lookup).error,
              "line 1, column 3: a tick count from 1 to 1000000");
}

// A message goes to the terminal: a byte it cannot print (a NUL, a control byte, one byte of a
// longer UTF-8 character) is shown as an escape, and a word longer than any key name is cut.
TEST(KeyList, AFaultShowsWhatCannotBePrintedAsEscapes) {
    // list is a std::string, not a char pointer, so that the first case can carry its NUL byte
    // with an explicit length of 2.
    struct Case {
        std::string list;
        std::string error;
    };
    const std::string longWord(100000, 'A');
    for (const Case& c : {
             Case{std::string("P\0", 2),
                  "line 1, column 2: ',' or ':' expected after an item, not '\\x00'"},
             Case{"P,\xc3\xa9", "line 1, column 3: a key name expected, not '\\xc3'"},
             Case{"P\x1b[2J", "line 1, column 2: ',' or ':' expected after an item, not '\\x1b'"},
             Case{"JOY(1\x01", "line 1, column 6: JOY(x,y,buttons) expected ',', not '\\x01'"},
             Case{"P+\xff", "line 1, column 3: missing key name before '\\xff'"},
             Case{"P;", "line 1, column 2: ',' or ':' expected after an item, not ';'"},
             Case{longWord, "line 1, column 1: unknown key " + std::string(32, 'A') + "..."},
         }) {
        const KeyListParse p = ParseKeyList(c.list, Lookup);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.error, c.error);
    }
    // The cut to 32 characters plus "..." applies to unknownName too, not just to the message.
    EXPECT_EQ(ParseKeyList(longWord, Lookup).unknownName, std::string(32, 'A') + "...");
}

// What a played list holds at each tick, keys and joystick, as one line per tick.
std::vector<std::string> PlayedTicks(const std::vector<KeyListItem>& items) {
    std::map<uint8_t, bool> down;
    JoystickInput stick;
    std::vector<std::string> ticks;
    // Items go to the player one at a time, so it has to remember between calls what a joined item
    // left held. The callbacks capture the locals above by reference, and those must outlive the
    // player.
    KeyListPlayer player(KeyListTarget{[&](uint8_t key, bool isDown) { down[key] = isDown; },
                                       [&](const JoystickInput& s) { stick = s; },
                                       [&] {
                                           std::string held;
                                           for (const auto& [key, isDown] : down)
                                               if (isDown)
                                                   held += std::to_string(key) + " ";
                                           // A stick at rest adds nothing, so a tick with no keys
                                           // and a centred stick is recorded as an empty string.
                                           if (!(stick == JoystickInput{}))
                                               held += "joy " + std::to_string(stick.x) + " " +
                                                       std::to_string(stick.y) + " " +
                                                       std::to_string(stick.buttons);
                                           ticks.push_back(held);
                                       }});
    for (const KeyListItem& item : items) player.Play(item);
    // Finish comes after the last item and before the check that no key is left down.
    player.Finish();
    EXPECT_TRUE(down.empty() ||
                std::none_of(down.begin(), down.end(), [](const auto& kv) { return kv.second; }));
    return ticks;
}

TEST(KeyList, AJoinKeepsTheSharedKeysDownAndSkipsTheReleaseTick) {
    const KeyListParse p = ParseKeyList("LSHIFT*2:LSHIFT+UP:JOY(5,-5,1),P", Lookup);
    ASSERT_TRUE(p.ok) << p.error;
    // LSHIFT is held for 2 ticks, then with UP for 1, then the stick alone for 1; neither ':' adds
    // an empty tick. The ',' brings the first one, and P with its release makes 7.
    const std::vector<std::string> expected = {"42 ", "42 ", "42 200 ", "joy 5 -5 1",
                                               "",    "25 ", ""};
    EXPECT_EQ(PlayedTicks(p.items), expected);
    EXPECT_EQ(KeyListTicks(p.items), 7);
}

}  // namespace
