// Key lists: their grammar, and the ticks they are played over.
#include "app/KeyList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A small name table, so the grammar is tested apart from the real key names.
uint8_t Lookup(std::string_view name) {
    static const std::map<std::string, uint8_t, std::less<>> kNames = {
        {"ESCAPE", 0x01}, {"P", 0x19},      {"F", 0x21}, {"F3", 0x3D},
        {"F4", 0x3E},     {"LSHIFT", 0x2A}, {"UP", 0xC8}};
    const auto it = kNames.find(name);
    return it == kNames.end() ? 0 : it->second;
}

struct GoodCase {
    const char* name;
    const char* list;
    std::vector<KeyListItem> items;
};

bool operator==(const KeyListItem& a, const KeyListItem& b) {
    return a.keys == b.keys && a.ticks == b.ticks;
}

class GoodKeyLists : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodKeyLists, ParseToTheirItems) {
    const KeyListParse p = ParseKeyList(GetParam().list, Lookup);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.items.size(), GetParam().items.size());
    for (size_t i = 0; i < p.items.size(); ++i) {
        EXPECT_TRUE(p.items[i] == GetParam().items[i]) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodKeyLists,
    testing::Values(GoodCase{"Empty", "", {}}, GoodCase{"OneName", "P", {{{0x19}, 1}}},
                    GoodCase{"Held", "LSHIFT*200", {{{0x2A}, 200}}},
                    GoodCase{"Together", "LSHIFT+UP*50", {{{0x2A, 0xC8}, 50}}},
                    GoodCase{"TogetherOneTick", "LSHIFT+UP", {{{0x2A, 0xC8}, 1}}},
                    GoodCase{
                        "InOrder", "F3,F4,LSHIFT*200", {{{0x3D}, 1}, {{0x3E}, 1}, {{0x2A}, 200}}},
                    GoodCase{"SameKeyTwice", "P,P", {{{0x19}, 1}, {{0x19}, 1}}}),
    [](const testing::TestParamInfo<GoodCase>& p) { return std::string(p.param.name); });

struct BadCase {
    const char* name;
    const char* list;
    const char* unknownName;  // "" when the fault is the grammar
};

class BadKeyLists : public testing::TestWithParam<BadCase> {};

TEST_P(BadKeyLists, AreRefused) {
    const KeyListParse p = ParseKeyList(GetParam().list, Lookup);
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(p.error.empty());
    EXPECT_EQ(p.unknownName, GetParam().unknownName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadKeyLists,
    testing::Values(BadCase{"UnknownName", "F3,SPACEBAR", "SPACEBAR"},
                    BadCase{"LowerCase", "p", "p"}, BadCase{"WithPrefix", "DIK_P", "DIK_P"},
                    BadCase{"UnknownInGroup", "LSHIFT+NOPE*3", "NOPE"},
                    BadCase{"TrailingComma", "P,", ""}, BadCase{"LeadingComma", ",P", ""},
                    BadCase{"DoubleComma", "P,,F", ""}, BadCase{"EmptyName", "LSHIFT+*3", ""},
                    BadCase{"TrailingPlus", "P+", ""}, BadCase{"ZeroTicks", "P*0", ""},
                    BadCase{"NegativeTicks", "P*-2", ""}, BadCase{"NoCount", "P*", ""},
                    BadCase{"WordCount", "P*many", ""}, BadCase{"TwoCounts", "P*2*3", ""},
                    BadCase{"CountTooLarge", "P*99999999999", ""},
                    BadCase{"CountBeforeGroupEnd", "P*2+F", ""}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

// What the keyboard holds at each tick of a played list.
TEST(KeyList, EachItemIsHeldForItsTicksThenReleasedForOne) {
    const KeyListParse p = ParseKeyList("LSHIFT+UP*2,P,P", Lookup);
    ASSERT_TRUE(p.ok);
    std::map<uint8_t, bool> down;
    std::vector<std::string> ticks;
    PlayKeyList(
        p.items, [&](uint8_t key, bool isDown) { down[key] = isDown; },
        [&] {
            std::string held;
            for (const auto& [key, isDown] : down) {
                if (isDown)
                    held += std::to_string(key) + " ";
            }
            ticks.push_back(held);
        });
    const std::vector<std::string> expected = {"42 200 ", "42 200 ", "", "25 ", "", "25 ", ""};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(KeyListTicks(p.items), 7);
}

}  // namespace
