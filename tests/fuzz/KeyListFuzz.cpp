// Fuzz target: key lists and recorded flights' headers on arbitrary bytes, with the program's
// own key names. The input is read as a list given on the command line and as a list file's
// stream; a list that reads is played, written back as a recording writes it, and must read
// and play again to the very same ticks. A fault's message must be printable ASCII (it goes to
// a terminal). The input is also taken as a header's comment (whatever reads back as a header
// must write and read back to the same header, on one line) and as a file name (which must
// come back from its header byte for byte).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/flights/FlightHeader.h"
#include "app/flights/KeyList.h"
#include "app/flights/KeyListWriter.h"
#include "platform/input/ScanCodes.h"

namespace {

// Lists longer than this are read and checked, but not played tick by tick.
constexpr int64_t kMaxPlayedTicks = 20000;

void Check(bool condition, const char* what, std::string_view input) {
    if (!condition) {
        std::fprintf(stderr, "%s\n--- input ---\n%.*s\n", what, static_cast<int>(input.size()),
                     input.data());
        std::abort();
    }
}

bool Printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::vector<TickInput> PlayedTicks(const std::vector<KeyListItem>& items) {
    std::map<uint8_t, bool> down;
    JoystickInput stick;
    std::vector<TickInput> ticks;
    KeyListPlayer player(KeyListTarget{[&](uint8_t key, bool isDown) { down[key] = isDown; },
                                       [&](const JoystickInput& s) { stick = s; },
                                       [&] {
                                           TickInput tick;
                                           for (const auto& [key, isDown] : down)
                                               if (isDown)
                                                   tick.keys.push_back(key);
                                           tick.stick = stick;
                                           ticks.push_back(tick);
                                       }});
    for (const KeyListItem& item : items) player.Play(item);
    player.Finish();
    return ticks;
}

bool SameTicks(std::vector<TickInput> a, std::vector<TickInput> b) {
    // The writer leaves out the empty ticks at the end: nothing is held after a list anyway.
    auto trim = [](std::vector<TickInput>& t) {
        while (!t.empty() && t.back().keys.empty() && t.back().stick == JoystickInput{})
            t.pop_back();
    };
    trim(a);
    trim(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].keys != b[i].keys || !(a[i].stick == b[i].stick))
            return false;
    }
    return true;
}

void FuzzList(std::string_view input) {
    const KeyListParse parsed = ParseKeyList(input, DikFromName);

    // The stream reader gives the same items and the same fault.
    std::istringstream in{std::string(input)};
    KeyListReader reader(in, DikFromName);
    std::vector<KeyListItem> streamed;
    KeyListItem item;
    while (reader.Next(&item)) streamed.push_back(item);
    Check(reader.Failed() == !parsed.ok, "the stream and the text disagree", input);
    Check(reader.FirstComment().size() <= kMaxFlightHeaderLength, "the first comment is held",
          input);
    if (!parsed.ok) {
        Check(!parsed.error.empty(), "a fault without a message", input);
        Check(Printable(parsed.error), "a message that cannot be printed", input);
        Check(parsed.error == reader.Error(), "two messages for one fault", input);
        return;
    }
    Check(streamed.size() == parsed.items.size(), "the stream and the text differ", input);
    for (const KeyListItem& each : parsed.items) {
        Check(each.ticks >= 1 && each.ticks <= kMaxKeyListTicks, "a hold out of range", input);
        Check(std::abs(each.stick.x) <= kJoystickAxisLimit &&
                  std::abs(each.stick.y) <= kJoystickAxisLimit,
              "a stick out of range", input);
        for (uint8_t key : each.keys) Check(key != 0, "key code 0", input);
    }
    if (KeyListTicks(parsed.items) > kMaxPlayedTicks)
        return;

    // Played, recorded and read again: the same ticks.
    const std::vector<TickInput> ticks = PlayedTicks(parsed.items);
    Check(static_cast<int64_t>(ticks.size()) == KeyListTicks(parsed.items),
          "the ticks played are not the ticks counted", input);
    std::ostringstream written;
    KeyListWriter writer(written, [](uint8_t code) { return std::string(DikName(code)); });
    for (const TickInput& tick : ticks) writer.Tick(tick);
    writer.Finish();
    const KeyListParse again = ParseKeyList(written.str(), DikFromName);
    Check(again.ok, "a recording that does not read back", written.str());
    Check(SameTicks(ticks, PlayedTicks(again.items)), "a recording that plays otherwise", input);
}

void FuzzHeader(std::string_view input) {
    if (const std::optional<FlightHeader> header = ParseFlightHeader(input)) {
        const std::string line = FormatFlightHeader(*header);
        Check(line.find_first_of(std::string("\n\r", 2)) == std::string::npos,
              "a header of two lines", input);
        Check(ParseFlightHeader(std::string_view(line).substr(1)) == header,
              "a header that does not read back", input);
    }
    if (input.size() <= kMaxFlightHeaderLength / 4 - 64) {
        const FlightHeader named{std::string(input), 800, 600, 0x5c1e09a2u};
        const std::string line = FormatFlightHeader(named);
        Check(line.find_first_of(std::string("\n\r\0", 3)) == std::string::npos,
              "a name that breaks the line", input);
        std::istringstream in(line + "\nP\n");
        KeyListReader reader(in, DikFromName);
        KeyListItem item;
        Check(reader.Next(&item), "a header that stops the list", input);
        Check(ParseFlightHeader(reader.FirstComment()) == named, "a name that does not come back",
              input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzList(input);
    FuzzHeader(input);
    return 0;
}
