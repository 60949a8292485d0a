// Recorded flights: the key list a recording writes plays back the very ticks it was given, its
// header says where it was flown, and a list file with a fault says where the fault is.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/flights/FlightHeader.h"
#include "app/flights/FlightRecorder.h"
#include "app/flights/KeyList.h"
#include "app/flights/KeyListSource.h"
#include "app/flights/KeyListWriter.h"
#include "devices/InputDevices.h"
#include "platform/fake/FakeInputSystem.h"
#include "platform/input/ScanCodes.h"
#include "tests/support/TempDir.h"

namespace {

// Names for a few codes, so the writer's output is readable in a failure.
std::string Name(uint8_t code) {
    // Built once, on the first call. It holds just the codes these tests press and name; a code
    // outside it gets an empty name, which the writer takes as a key to leave out of the list.
    static const std::map<uint8_t, std::string> kNames = {
        {0x01, "ESCAPE"}, {0x19, "P"}, {0x2A, "LSHIFT"}, {0xC8, "UP"}, {0xCB, "LEFT"}};
    const auto it = kNames.find(code);
    return it == kNames.end() ? "" : it->second;
}
// The reverse of Name, found by trying the codes from 1 to 255 in turn. The counter is an int
// because a uint8_t would wrap from 255 to 0 and the loop would never end. Zero is kept for a name
// that no code has.
uint8_t Lookup(std::string_view name) {
    for (int c = 1; c < 256; ++c)
        if (Name(static_cast<uint8_t>(c)) == name)
            return static_cast<uint8_t>(c);
    return 0;
}

// The order of the keys within a tick carries no meaning: a flight lists them as the test wrote
// them, while a replay lists them by rising code. Sorting copies of both makes {0xCB, 0x2A} equal
// {0x2A, 0xCB}. A key listed twice would still differ from the same key listed once.
bool SameTick(const TickInput& a, const TickInput& b) {
    std::vector<uint8_t> ka = a.keys, kb = b.keys;
    std::sort(ka.begin(), ka.end());
    std::sort(kb.begin(), kb.end());
    return ka == kb && a.stick == b.stick;
}

// Serves the failure message alone. A key without a name adds only a space here, although SameTick
// still compares its code.
std::string Shown(const TickInput& t) {
    std::string s;
    for (uint8_t k : t.keys) s += Name(k) + " ";
    return s + "joy " + std::to_string(t.stick.x) + "," + std::to_string(t.stick.y) + "," +
           std::to_string(t.stick.buttons);
}

// Finish has to come before the text is taken. Equal ticks are merged into one item, so the length
// of the last run is known only once the writer is told that no more ticks follow.
std::string Written(const std::vector<TickInput>& ticks) {
    std::ostringstream out;
    KeyListWriter writer(out, Name);
    for (const TickInput& t : ticks) writer.Tick(t);
    writer.Finish();
    return out.str();
}

// The ticks a list plays, read and played as a replay does.
std::vector<TickInput> Played(const std::string& list) {
    std::istringstream in(list);
    KeyListReader reader(in, Lookup);
    // State carried from one callback to the next: a key stays down until the player reports it
    // up, and the stick keeps its last value. A released key stays in the map as false.
    std::map<uint8_t, bool> down;
    JoystickInput stick;
    std::vector<TickInput> ticks;
    // The target's three callbacks are a key going down or up, the stick's new state, and the end
    // of a tick. The first two only change the state kept above; the third takes a copy of it, so
    // one TickInput is stored for each tick played.
    KeyListPlayer player(KeyListTarget{[&](uint8_t k, bool d) { down[k] = d; },
                                       [&](const JoystickInput& s) { stick = s; },
                                       [&] {
                                           TickInput t;
                                           // Skips keys that were pressed earlier and have been
                                           // released since. The map runs in code order, so the
                                           // keys of each tick come out sorted.
                                           for (const auto& [k, d] : down)
                                               if (d)
                                                   t.keys.push_back(k);
                                           t.stick = stick;
                                           ticks.push_back(t);
                                       }});
    KeyListItem item;
    while (reader.Next(&item)) player.Play(item);
    // Needed after the last item, so that the player can end it; ticks it still has to play then
    // reach the vector before it is returned.
    player.Finish();
    // Next returns false at the end of the list and also at a fault, so the loop above cannot tell
    // them apart. Without this check a list that broke off halfway would look like a short flight.
    EXPECT_FALSE(reader.Failed()) << reader.Error() << "\n" << list;
    return ticks;
}

// A replay matches the flight tick by tick; after the flight's last held tick only empty ticks
// follow (nothing is held after a list ends).
void ExpectReplayed(const std::vector<TickInput>& flight) {
    const std::string list = Written(flight);
    const std::vector<TickInput> replay = Played(list);
    // Runs to the longer of the two, with missing ticks taken as empty. The replay may be longer:
    // a last item "P" plays one tick with P down and then one with nothing held. A key still down
    // after the flight's end, or a flight cut short while keys are held, fails the comparison.
    for (size_t i = 0; i < std::max(flight.size(), replay.size()); ++i) {
        const TickInput empty;
        const TickInput& want = i < flight.size() ? flight[i] : empty;
        const TickInput& got = i < replay.size() ? replay[i] : empty;
        // ASSERT leaves only this function, so a caller that loops over many flights has to ask
        // HasFatalFailure itself.
        ASSERT_TRUE(SameTick(want, got))
            << "tick " << i + 1 << ": wanted " << Shown(want) << ", replayed " << Shown(got) << "\n"
            << list;
    }
}

// Short form for one tick: its held keys, and a stick that is default-built unless one is given.
TickInput T(std::vector<uint8_t> keys, JoystickInput stick = {}) {
    return TickInput{std::move(keys), stick};
}
std::vector<TickInput> Repeat(const TickInput& t, int n) {
    return std::vector<TickInput>(static_cast<size_t>(n), t);
}
// Joins the parts in order and adds nothing between them, so two neighbouring parts with the same
// input form one run in the written list.
std::vector<TickInput> Cat(std::initializer_list<std::vector<TickInput>> parts) {
    std::vector<TickInput> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The 76 ticks show both separators. A colon leads straight into the next item, so LSHIFT is never
// let go between the first two. A comma adds one empty tick, so the three empty ticks after LEFT
// are written as that comma and WAIT*2. A count of one is left off, as in the final P.
TEST(FlightList, RunLengthsAreMergedAndAKeyHeldOnIntoTheNextItemStaysDown) {
    const std::vector<TickInput> flight = Cat({Repeat(T({0x2A}), 60), Repeat(T({0x2A, 0xCB}), 12),
                                               Repeat(T({}), 3), Repeat(T({0x19}), 1)});
    EXPECT_EQ(Written(flight), "LSHIFT*60:\nLSHIFT+LEFT*12,\nWAIT*2:\nP\n");
    ExpectReplayed(flight);
}

// One row of the table below: the ticks to fly and the name the test is reported under.
struct FlightCase {
    const char* name;
    std::vector<TickInput> ticks;
};

class FlightReplay : public ::testing::TestWithParam<FlightCase> {};

// What is checked is the round trip and not the text, so the writer is free to choose any list
// that plays the same ticks.
TEST_P(FlightReplay, PlaysTheTicksItWasGiven) {
    ExpectReplayed(GetParam().ticks);
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there, and each name once, so a new case needs a name such as EndsWaiting. The two
// "Between" cases form a pair: with an empty tick between the items the key is released and
// pressed again, and without one the next item follows directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightReplay,
    ::testing::Values(
        FlightCase{"Nothing", {}}, FlightCase{"OnlyWaiting", Repeat(T({}), 40)},
        FlightCase{"StartsWaiting", Cat({Repeat(T({}), 7), Repeat(T({0x19}), 2)})},
        FlightCase{"OneEmptyTickBetween", {T({0x19}), T({}), T({0x19})}},
        FlightCase{"NoEmptyTickBetween", {T({0x19}), T({0x2A}), T({0x19})}},
        FlightCase{"EndsWaiting", Cat({Repeat(T({0xC8}), 3), Repeat(T({}), 9)})},
        FlightCase{"TheStickAlone", {T({}, {300, -200, 0}), T({}, {301, -200, 0}), T({})}},
        FlightCase{
            "TheStickWithKeys",
            {T({0x2A}, {0, 0, 1}), T({0x2A}, {0, 0, 3}), T({0x2A}), T({}, {-1000, 1000, 2})}},
        FlightCase{"EscapeLast", {T({0xC8}), T({0x01})}},
        // A hold longer than one item may ask for goes on in the next.
        FlightCase{"LongerThanAnItem", Cat({Repeat(T({0x2A}), kMaxKeyListTicks + 5), {T({})}})}),
    [](const ::testing::TestParamInfo<FlightCase>& p) { return std::string(p.param.name); });

TEST(FlightList, RandomFlightsReplayExactly) {
    // The fixed seed gives the same flights in each run, so a failure can be repeated. The numbers
    // are taken with % and not through a standard distribution, whose results may differ between
    // libraries.
    std::mt19937 random(18);
    // All five codes have a name. An unnamed one would be dropped by the writer and the replay
    // would rightly differ from the flight.
    const std::vector<uint8_t> keys = {0x01, 0x19, 0x2A, 0xC8, 0xCB};
    for (int flight = 0; flight < 200; ++flight) {
        std::vector<TickInput> ticks;
        // From 0 to 59 different inputs, each held for 1 to 3 ticks, so a flight has at most 177
        // ticks and may also be empty.
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            TickInput t;
            for (uint8_t k : keys)
                if (random() % 3 == 0)
                    t.keys.push_back(k);
            // The stick takes few values, x from -1 to 1 and buttons 0 or 1, so that neighbouring
            // inputs are sometimes equal and have to be merged across the repeats. The braces also
            // fix the order in which the two numbers are drawn.
            if (random() % 4 == 0)
                t.stick = {static_cast<int32_t>(random() % 3) - 1, 0,
                           static_cast<uint32_t>(random() % 2)};
            const int repeat = 1 + static_cast<int>(random() % 3);
            for (int r = 0; r < repeat; ++r) ticks.push_back(t);
        }
        ExpectReplayed(ticks);
        // Stops at the first flight that differs; otherwise up to 200 long lists would be printed
        // for a single fault.
        if (HasFatalFailure())
            return;
    }
}

// Code 0x77 has no entry in Name. Once it is dropped both ticks hold P alone, so they must merge
// into P*2: runs are compared by what is written and not by the raw keys.
TEST(FlightList, KeysWithoutANameAreLeftOut) {
    EXPECT_EQ(Written({T({0x19, 0x77}), T({0x19})}), "P*2\n");
}

TEST(FlightHeaderLine, ReadsBackWhatItWroteAndSaysWhatDiffers) {
    // The model number is not given here and is then 1, as the later comparison of two models
    // shows.
    const FlightHeader header{"1tii.pdb", 800, 600, 0x5c1e09a2u};
    const std::string line = FormatFlightHeader(header);
    EXPECT_EQ(line, "# Tessaline flight of \"1tii.pdb\", window 800x600, settings 5c1e09a2");
    // Checked before the substr(1) below, which takes off exactly this sign: a list reader hands
    // over a comment without its '#', and ParseFlightHeader expects the text in that form.
    ASSERT_EQ(line[0], '#');
    // The parser returns an optional, and an empty one never equals a value, so this also proves
    // that the line was accepted.
    EXPECT_EQ(ParseFlightHeader(line.substr(1)), header);
    EXPECT_FALSE(ParseFlightHeader(" just a comment"));
    EXPECT_EQ(FlightDifferences(header, header), "");
    EXPECT_EQ(FlightDifferences(header, FlightHeader{"1tii.pdb", 640, 480, 0x5c1e09a2u}),
              "window 800x600 when recorded, 640x480 now");
    // Only the parts that differ are named, joined by "; ". The checksum is shown with eight hex
    // digits, so 1 appears as 00000001. The window is the same in both and is not mentioned.
    EXPECT_EQ(FlightDifferences(header, FlightHeader{"2ptc.pdb", 800, 600, 1u}),
              "file \"1tii.pdb\" when recorded, \"2ptc.pdb\" now; settings 5c1e09a2 when "
              "recorded, 00000001 now");
}

// A run started on a later model says so at the end of the line; one of the first model writes
// the line as flights always had it.
TEST(FlightHeaderLine, ALaterModelIsWrittenAndReadBack) {
    // The file name itself holds ", model 7", so the parser must take the model from what follows
    // the closing quote and not from the first match in the line.
    const FlightHeader later{"nmr, model 7.pdb", 800, 600, 0x5c1e09a2u, 12};
    const std::string line = FormatFlightHeader(later);
    EXPECT_EQ(line,
              "# Tessaline flight of \"nmr, model 7.pdb\", window 800x600, settings 5c1e09a2, "
              "model 12");
    EXPECT_EQ(ParseFlightHeader(line.substr(1)), later);
    const FlightHeader first{"nmr, model 7.pdb", 800, 600, 0x5c1e09a2u};
    // Searches for the whole ", model 12" because a shorter ", model " would be found inside the
    // file name.
    EXPECT_EQ(FormatFlightHeader(first).find(", model 12"), std::string::npos);
    EXPECT_EQ(ParseFlightHeader(FormatFlightHeader(first).substr(1)), first);
    EXPECT_EQ(FlightDifferences(later, first), "model 12 when recorded, 1 now");
    // Not a model number: no header.
    EXPECT_FALSE(ParseFlightHeader(line.substr(1, line.size() - 3) + "x"));
}

// Whatever a file's name holds, its header stays one line and reads back to the same name.
TEST(FlightHeaderLine, AnyNameStaysOnOneLineAndReadsBack) {
    // The names try the characters that could break the line or end the quoted part early. One
    // imitates the rest of a header after a quote, and one holds a backslash followed by x41,
    // which must not come back as the letter A. The name with a NUL gives its length, 12, since a
    // plain literal would end at the NUL.
    const std::string names[] = {"two\nlines.pdb",
                                 "cr\r.pdb",
                                 "tab\t and \x01\x7f.pdb",
                                 std::string("nul\0byte.pdb", 12),
                                 "quote\".pdb",
                                 "back\\slash\\x41.pdb",
                                 "a\", window 1x1, settings 00000000.pdb",
                                 "caf\xc3\xa9.pdb",
                                 "\\",
                                 ""};
    for (const std::string& name : names) {
        const FlightHeader header{name, 640, 480, 0x0123abcdu};
        const std::string line = FormatFlightHeader(header);
        // The length 3 is needed for the same reason: without it the set would end before the NUL
        // and that character would not be searched for.
        EXPECT_EQ(line.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << line;
        EXPECT_EQ(ParseFlightHeader(line.substr(1)), header) << line;
        // Read as a replay reads it, from the file's first line.
        std::istringstream in(line + "\nP\n");
        KeyListReader reader(in, Lookup);
        KeyListItem item;
        // The first comment is collected while Next reads on to the item P, so FirstComment is
        // asked only after this call.
        EXPECT_TRUE(reader.Next(&item)) << reader.Error();
        EXPECT_EQ(ParseFlightHeader(reader.FirstComment()), header) << line;
    }
    // Shows the written form of each escape: a newline becomes \x0a, a quote gets a backslash
    // before it, and a backslash is doubled.
    EXPECT_EQ(FormatFlightHeader({"a\nb\"c\\.pdb", 1, 2, 3u}),
              "# Tessaline flight of \"a\\x0ab\\\"c\\\\.pdb\", window 1x2, settings 00000003");
}

// Flights written before the escapes held the name as it was.
TEST(FlightHeaderLine, OlderHeadersWithRawNamesStillRead) {
    struct Case {
        const char* line;
        const char* file;
    };
    // The first name holds bare quotes, so its end is the quote before ", window" and not the
    // first one met. The second has backslashes that start no escape the writer makes, and they
    // stay as they are. The third line ends in a carriage return, as a file with CRLF line ends
    // gives it.
    for (const Case& c : {
             Case{" Tessaline flight of \"my \"odd\" name.pdb\", window 640x480, settings 0000abcd",
                  "my \"odd\" name.pdb"},
             Case{" Tessaline flight of \"C:\\new\\b.pdb\", window 640x480, settings 0000abcd",
                  "C:\\new\\b.pdb"},
             Case{" Tessaline flight of \"1tii.pdb\", window 640x480, settings 0000abcd\r",
                  "1tii.pdb"},
         }) {
        const std::optional<FlightHeader> header = ParseFlightHeader(c.line);
        // Must stop the test on failure, because the checks below read through the optional.
        ASSERT_TRUE(header) << c.line;
        EXPECT_EQ(header->file, c.file);
        EXPECT_EQ(header->width, 640);
        EXPECT_EQ(header->height, 480);
        EXPECT_EQ(header->settings, 0xabcdu);
    }
}

TEST(FlightHeaderLine, WhatIsNoHeaderIsRefused) {
    // The first two lines end before a name is complete. Each of the others departs from a good
    // header in one place: capital or too few hex digits, a width of six digits or none, a
    // negative height, a lost space, no quotes, no leading space, or text after the checksum.
    for (const char* line : {
             "",
             " Tessaline flight of \"",
             " Tessaline flight of \"1tii.pdb\", window 640x480, settings 0000ABCD",
             " Tessaline flight of \"1tii.pdb\", window 640x480, settings 0000abc",
             " Tessaline flight of \"1tii.pdb\", window 123456x480, settings 0000abcd",
             " Tessaline flight of \"1tii.pdb\", window x480, settings 0000abcd",
             " Tessaline flight of \"1tii.pdb\", window 640x-48, settings 0000abcd",
             " Tessaline flight of \"1tii.pdb\", window 640x480,settings 0000abcd",
             " Tessaline flight of 1tii.pdb, window 640x480, settings 0000abcd",
             "Tessaline flight of \"1tii.pdb\", window 640x480, settings 0000abcd",
             " Tessaline flight of \"1tii.pdb\", window 640x480, settings 0000abcd trailing",
         })
        EXPECT_FALSE(ParseFlightHeader(line)) << line;
}

// A header naming a file of tens of thousands of characters once overflowed the stack; a name
// that long is no file's, so the line is no header, and reading it costs nothing.
TEST(FlightHeaderLine, AVeryLongHeaderIsReadWithoutHarm) {
    for (size_t length : {size_t{3000}, size_t{30000}, size_t{1000000}}) {
        const FlightHeader header{std::string(length, 'a'), 640, 480, 1u};
        const std::string line = FormatFlightHeader(header);
        const std::optional<FlightHeader> read = ParseFlightHeader(line.substr(1));
        // The limit counts the text without its '#', hence the minus one. The test takes its
        // expectation from the constant, so it still holds if the limit is changed.
        if (line.size() - 1 <= kMaxFlightHeaderLength)
            EXPECT_EQ(read, header);
        else
            EXPECT_FALSE(read) << length;
        // The second half goes through the list reader: however long the line is, it stores no
        // more than the limit and still finds the item on the next line.
        std::istringstream in(line + "\nP\n");
        KeyListReader reader(in, Lookup);
        KeyListItem item;
        EXPECT_TRUE(reader.Next(&item)) << reader.Error();
        EXPECT_LE(reader.FirstComment().size(), kMaxFlightHeaderLength);
    }
}

TEST(FlightHeaderLine, TheSettingsChecksumFollowsTheFilesBytes) {
    TempDir dir;
    // The files a.ini and c.ini have the same bytes under different names and must agree; b.ini
    // differs from them in a single digit.
    const std::string a = dir.Write("a.ini", "VESSEL_SPEED 1\n");
    const std::string b = dir.Write("b.ini", "VESSEL_SPEED 2\n");
    EXPECT_EQ(SettingsChecksum(a), SettingsChecksum(dir.Write("c.ini", "VESSEL_SPEED 1\n")));
    EXPECT_NE(SettingsChecksum(a), SettingsChecksum(b));
    // A settings file that is missing gives 0 and not an error.
    EXPECT_EQ(SettingsChecksum((dir.Path() / "missing.ini").string()), 0u);
}

TEST(FlightFile, AFaultInTheFileNamesTheFileTheLineAndTheColumn) {
    TempDir dir;
    const std::string file = dir.Write("f.flight",
                                       "# Tessaline flight of \"1tii.pdb\", window "
                                       "800x600, settings 00000001\nP:\nLSHIFT*2,\n"
                                       "UP+LEFT*x\n");
    KeyListSource source("", file, Lookup);
    EXPECT_EQ(source.CheckList(), KeyListSource::Check::kBadList);
    EXPECT_EQ(source.Error(), file + ": line 4, column 9: a tick count from 1 to 1000000");
    // The fault is a bad count and not a key name, so no unknown name is reported.
    EXPECT_EQ(source.UnknownName(), "");
}

TEST(FlightFile, IsCheckedWholeThenPlayedWithItsHeader) {
    TempDir dir;
    const std::string file = dir.Write(
        "f.flight", FormatFlightHeader({"1tii.pdb", 640, 480, 7u}) + "\nLSHIFT*3:\nUP,\nP\n");
    KeyListSource source("", file, Lookup);
    // Comes first and must succeed, since the tick count and the header below are those of the
    // checked list.
    ASSERT_EQ(source.CheckList(), KeyListSource::Check::kOk) << source.Error();
    // LSHIFT for 3 ticks, UP for 1, the empty tick of the comma, P for 1, and the empty tick after
    // the last item: 3 + 1 + 1 + 1 + 1 = 7. Play below must end the same number of ticks.
    EXPECT_EQ(source.Ticks(), 7);
    ASSERT_TRUE(source.Header());
    EXPECT_EQ(source.Header()->width, 640);
    int ticks = 0;
    EXPECT_TRUE(source.Play(KeyListTarget{[](uint8_t, bool) {}, nullptr, [&ticks] { ++ticks; }}));
    EXPECT_EQ(ticks, 7);

    KeyListSource missing("", (dir.Path() / "none.flight").string(), Lookup);
    EXPECT_EQ(missing.CheckList(), KeyListSource::Check::kUnreadable);
    EXPECT_NE(missing.Error().find("No such file"), std::string::npos) << missing.Error();
}

// A list file is read twice (checked, then played): a FIFO would give its bytes to the check
// and leave the replay waiting for ever, so only a regular file will do.
TEST(FlightFile, OnlyARegularFileIsAListFile) {
    TempDir dir;
    const std::string fifo = (dir.Path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir.Path() / "folder").string();
    std::filesystem::create_directory(folder);
    // All three paths exist, so a missing file is not the cause. Nothing ever writes to the pipe,
    // and opening it in the ordinary way would wait for a writer; the test can finish only if the
    // check does not do that.
    for (const std::string& path : {fifo, folder, std::string("/dev/null")}) {
        KeyListSource source("", path, Lookup);
        EXPECT_EQ(source.CheckList(), KeyListSource::Check::kUnreadable) << path;
        EXPECT_EQ(source.Error(), "cannot read " + path + ": not a regular file");
    }
}

// Bytes made as they are read: before, a comment line of any length, then one item.
class LongCommentBuffer : public std::streambuf {
public:
    // The length counts the x characters alone, without the '#' and the line end.
    LongCommentBuffer(std::string before, int64_t length)
        : before_(std::move(before)), left_(length) {}

protected:
    // Called by the stream when its current chunk is used up. The chunks come in a fixed order:
    // the text before with a '#', blocks of x, then the line end with the item P, and after that
    // the end of the stream on this and every later call.
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        std::string next;
        if (!started_) {
            next = before_ + "#";
            started_ = true;
        } else if (left_ > 0) {
            // At most 64 KiB at a time, with the last block taking what is left. A comment of 512
            // MiB is thus made in 8192 blocks and this buffer never holds more than one of them.
            next.assign(static_cast<size_t>(std::min<int64_t>(left_, 1 << 16)), 'x');
            left_ -= static_cast<int64_t>(next.size());
        } else if (!ended_) {
            next = "\nP\n";
            ended_ = true;
        } else {
            return traits_type::eof();
        }
        // The stream reads straight from this string, so it has to be a member that outlives the
        // call. The move comes before setg because it may change where the characters lie.
        chunk_ = std::move(next);
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string before_;
    int64_t left_;
    bool started_ = false;
    bool ended_ = false;
    std::string chunk_;
};

// Kilobytes of virtual memory the process has mapped now.
long MappedKb() {
    // The line looks like "VmSize:   12345 kB". The text after its seven-character label goes to
    // stol, which skips the blanks and stops at the unit. The result is -1 when there is no such
    // line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7));
    return -1;
}

// A comment line is streamed past, not held: in a child whose memory cannot grow by more
// than 64 MiB, a 512 MiB comment line (first or later) reads through to the item after it.
TEST(FlightFile, ACommentLineOfAnyLengthIsNotHeld) {
    // The comment is tried as the first line, of which the reader keeps a part for FirstComment,
    // and as a later one.
    for (const bool first : {true, false}) {
        // The limit must not fall on the test program itself: a lowered hard limit cannot be
        // raised again by an ordinary process, and the tests that follow would run under it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves by _exit on each path, so it neither runs the remaining tests nor
        // writes out output buffers copied from the parent. Its exit code names the cause: 3 no
        // limit could be set, 4 a fault in the list, 5 out of memory, 6 a wrong number of items.
        if (child == 0) {
            const long mapped = MappedKb();
            rlimit limit{};
            // The limit covers the whole address space, so it is set from what is mapped already.
            // Both terms are in KiB, 64 * 1024 of them being 64 MiB, and the last factor turns the
            // sum into bytes.
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mapped + 64 * 1024) * 1024;
            if (mapped < 0 || setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(3);
            // With "P," before the comment it becomes the second line and the list has two items;
            // otherwise it has one.
            LongCommentBuffer buffer(first ? "" : "P,\n", int64_t{512} << 20);
            std::istream comments(&buffer);
            int items = 0;
            try {
                KeyListItem item;
                KeyListReader reader(comments, Lookup);
                while (reader.Next(&item)) ++items;
                if (reader.Failed())
                    _exit(4);
            } catch (const std::bad_alloc&) {
                _exit(5);
            }
            _exit(items == (first ? 1 : 2) ? 0 : 6);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << (first ? "first line" : "later line");
    }
}

// The recorder on the input devices as a tick reads them: keys by their names, the joystick as
// JOY, into a file that appears whole only when the recording is finished.
TEST(FlightRecording, WritesTheHeaderAndEveryTicksInputAndAppearsOnlyWhenFinished) {
    TempDir dir;
    // The folder "flights" does not exist yet, so the recorder has to make it.
    const std::string path = (dir.Path() / "flights" / "f.flight").string();
    FakeInputSystem system;
    CInputDevices input(system);
    {
        // The inner block ends the recorder before the file is read, which also shows that its
        // destructor leaves a finished file in place.
        FlightRecorder recorder(path, FlightHeader{"1tii.pdb", 800, 600, 0xabcdef01u});
        ASSERT_TRUE(recorder.Ok()) << recorder.Error();
        // The global points to the recorder while it is recording, and Finish sets it back to
        // null.
        EXPECT_EQ(theFlightRecorder, &recorder);
        // In DirectInput's state arrays the high bit, 0x80, means pressed.
        input.keyState[DIK_LSHIFT] = 0x80;
        recorder.RecordTick(input);
        input.joystickState.lX = -420;
        // Button index 1 is written as bit 1 of the button mask, so JOY(-420,0,2) ends in 2. The
        // input is not reset between ticks, which is why LSHIFT is still held in this one.
        input.joystickState.rgbButtons[1] = 0x80;
        recorder.RecordTick(input);
        input.keyState[DIK_LSHIFT] = 0;
        input.joystickState = DIJOYSTATE{};
        input.keyState[DIK_ESCAPE] = 0x80;
        recorder.RecordTick(input);
        EXPECT_FALSE(std::filesystem::exists(path));
        std::string error;
        ASSERT_TRUE(recorder.Finish(&error)) << error;
        EXPECT_EQ(theFlightRecorder, nullptr);
    }
    EXPECT_EQ(TempDir::Read(path),
              "# Tessaline flight of \"1tii.pdb\", window 800x600, settings abcdef01\n"
              "LSHIFT:\nLSHIFT+JOY(-420,0,2):\nESCAPE\n");
    // Exactly one entry: whatever the recorder wrote to before Finish has not been left beside the
    // flight.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "flights"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(FlightRecording, AnUnfinishedRecordingLeavesNoFile) {
    TempDir dir;
    const std::string path = (dir.Path() / "f.flight").string();
    FakeInputSystem system;
    CInputDevices input(system);
    {
        FlightRecorder recorder(path, FlightHeader{"1tii.pdb", 800, 600, 1u});
        recorder.RecordTick(input);
    }
    // The recorder went out of scope without Finish, so its destructor has to remove what was
    // written, and no file of any name remains.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(FlightRecording, AFolderThatCannotBeMadeIsSaidAtOnce) {
    TempDir dir;
    // A regular file stands where the flight's folder would have to be, so the folder cannot be
    // made.
    const std::string blocker = dir.Write("file", "x");
    FlightRecorder recorder(blocker + "/f.flight", FlightHeader{});
    EXPECT_FALSE(recorder.Ok());
    // Only the start of the message is compared, since the rest may give the system's reason. A
    // recorder that is not Ok does not set the global either.
    EXPECT_EQ(recorder.Error().rfind("cannot create " + blocker, 0), 0u) << recorder.Error();
    EXPECT_EQ(theFlightRecorder, nullptr);
}

}  // namespace

// The rename at the end would fail over a folder or a pipe of the flight's name: the flight
// just flown would be lost, so the run is refused before it starts.
TEST(FlightRecording, ATargetThatIsNotARegularFileIsSaidAtOnce) {
    TempDir dir;
    const std::string folder = (dir.Path() / "folder").string();
    const std::string fifo = (dir.Path() / "pipe").string();
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder, fifo}) {
        FlightRecorder recorder(path, FlightHeader{});
        EXPECT_FALSE(recorder.Ok()) << path;
        EXPECT_EQ(recorder.Error(), "cannot write " + path + ": not a regular file");
        EXPECT_EQ(theFlightRecorder, nullptr);
    }
    // Still just the folder and the pipe made above: the refusal comes before any file is created
    // beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}
