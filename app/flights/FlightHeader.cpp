/*
 * Turns the values that identify a flight into one line of text and back, and words how two such
 * sets differ. Reading strips from the end of the line the same pieces that writing put there, so
 * both sides must change together or flights already on disk stop being recognised. A line that
 * departs from the form yields no header rather than a partly filled one.
 */
#include "app/flights/FlightHeader.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr std::string_view kStart = " Tessaline flight of \"";
constexpr std::string_view kWindow = "\", window ";
constexpr std::string_view kSettings = ", settings ";
constexpr std::string_view kModel = ", model ";
// Nine digits stay within an int, as 999999999 is below 2147483647.
constexpr size_t kMaxModelDigits = 9;
constexpr size_t kHexDigits = 8;
constexpr size_t kMaxSideDigits = 5;

// Always eight lower case digits, with zeros in front: 0x2a gives 0000002a. The parser cuts the
// settings off by that fixed length.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to 5 decimal digits, the whole of text.
bool ReadSide(std::string_view text, int* value) {
    if (text.empty() || text.size() > kMaxSideDigits)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

// Undoes EscapedFlightName in one pass from left to right, so an escaped backslash is used up
// before the byte after it is looked at: \\x41 gives the four characters \x41, not A.
std::string UnescapedName(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '\\' || next == '"') {
                name += next;
                ++i;
                continue;
            }
            // i + 3 must be a valid index, or a name that ends in \x4 would be read past its end.
            if (next == 'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 &&
                HexValue(text[i + 3]) >= 0) {
                name += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
                i += 3;
                continue;
            }
        }
        // An older flight's raw name: the byte stands for itself.
        name += c;
    }
    return name;
}

}  // namespace

std::string EscapedFlightName(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (char c : name) {
        // Unsigned, since with a signed char the bytes of UTF-8 names would be negative and pass
        // for control bytes below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            text += escape;
        } else {
            text += c;
        }
    }
    return text;
}

std::string FormatFlightHeader(const FlightHeader& header) {
    return "#" + std::string(kStart) + EscapedFlightName(header.file) + std::string(kWindow) +
           Size(header.width, header.height) + std::string(kSettings) + Hex(header.settings) +
           (header.model > 1 ? std::string(kModel) + std::to_string(header.model) : std::string());
}

// Read from both ends: the fixed words before the name, the window and settings after it. The
// name is what lies between, so nothing it holds can be taken for the rest of the line.
std::optional<FlightHeader> ParseFlightHeader(std::string_view comment) {
    if (comment.size() > kMaxFlightHeaderLength)
        return std::nullopt;
    // A list saved with CR LF line ends leaves the CR on the comment, where it would spoil the
    // last field.
    if (!comment.empty() && comment.back() == '\r')
        comment.remove_suffix(1);
    if (comment.substr(0, kStart.size()) != kStart)
        return std::nullopt;
    FlightHeader header;
    // ", model N" at the very end: taken off first, its digits up to the words before them.
    if (const size_t model = comment.rfind(kModel); model != std::string_view::npos) {
        const std::string_view digits = comment.substr(model + kModel.size());
        int value = 0;
        // Words found inside the name fail here, since what follows them runs on through the
        // window and the settings; the line then stays whole. A first digit of 0 is refused too,
        // which rules out model 0.
        bool number = !digits.empty() && digits.size() <= kMaxModelDigits && digits[0] != '0';
        for (char c : digits) {
            number = number && c >= '0' && c <= '9';
            value = number ? value * 10 + (c - '0') : value;
        }
        if (number) {
            header.model = value;
            comment = comment.substr(0, model);
        }
    }
    // Without this the lengths subtracted below would wrap round, being unsigned.
    if (comment.size() < kStart.size() + kHexDigits)
        return std::nullopt;
    uint32_t settings = 0;
    for (char c : comment.substr(comment.size() - kHexDigits)) {
        // Written in lower case only.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
        settings = settings * 16 + static_cast<uint32_t>(HexValue(c));
    }
    header.settings = settings;
    std::string_view rest =
        comment.substr(kStart.size(), comment.size() - kStart.size() - kHexDigits);
    if (rest.size() < kSettings.size() || rest.substr(rest.size() - kSettings.size()) != kSettings)
        return std::nullopt;
    rest.remove_suffix(kSettings.size());
    // The last match, because a name can hold these words itself: escaping puts a backslash before
    // the quote but leaves the quote and the words after it in place.
    const size_t window = rest.rfind(kWindow);
    if (window == std::string_view::npos)
        return std::nullopt;
    const std::string_view size = rest.substr(window + kWindow.size());
    const size_t x = size.find('x');
    if (x == std::string_view::npos || !ReadSide(size.substr(0, x), &header.width) ||
        !ReadSide(size.substr(x + 1), &header.height))
        return std::nullopt;
    header.file = UnescapedName(rest.substr(0, window));
    return header;
}

uint32_t SettingsChecksum(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    uint32_t hash = 2166136261u;
    char buffer[4096];
    // The last read usually comes up short and fails, yet its bytes count: a file of 5000 bytes
    // gives 4096, then 904 with a failed read, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<uint8_t>(buffer[i]);
            hash *= 16777619u;
        }
    }
    return hash;
}

// Compares the values as they would be shown, so a part is named exactly when its text differs:
// window 800x600 when recorded, 1024x768 now. Parts are joined by a semicolon.
std::string FlightDifferences(const FlightHeader& recorded, const FlightHeader& replay) {
    std::string text;
    auto add = [&text](const std::string& what, const std::string& then, const std::string& now) {
        if (then == now)
            return;
        if (!text.empty())
            text += "; ";
        text += what + " " + then + " when recorded, " + now + " now";
    };
    add("file", "\"" + EscapedFlightName(recorded.file) + "\"",
        "\"" + EscapedFlightName(replay.file) + "\"");
    add("window", Size(recorded.width, recorded.height), Size(replay.width, replay.height));
    add("settings", Hex(recorded.settings), Hex(replay.settings));
    add("model", std::to_string(recorded.model), std::to_string(replay.model));
    return text;
}
