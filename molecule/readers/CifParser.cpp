// gemmi's CIF grammar with actions of our own, over a streaming input.
#include "molecule/readers/CifParser.h"

#include <gemmi/cif.hpp>

#include <stdexcept>
#include <vector>

#include "molecule/unpacking/ByteSource.h"

namespace {

namespace pegtl = tao::pegtl;
namespace rules = gemmi::cif::rules;

// Ends the parse where the handler asked, with nothing wrong.
struct StopHere {};

// A fault found at a line of the text, by the handler or by the checks here.
struct LineError {
    size_t line;
    std::string message;
};

struct ParseState {
    explicit ParseState(CCifHandler& h) : handler(h) {}
    CCifHandler& handler;
    bool inFrame = false;
    std::string tag;  // of the pair being read
    size_t loopTags = 0;
    size_t loopValues = 0;
    std::string loopFirstTag;
    size_t loopLine = 0;       // where the loop being read begins
    size_t lastValueLine = 0;  // where its last value begins
    // The token begun last and its line: what did not fit when the buffer overflows.
    const char* token = "a value";
    size_t tokenLine = 0;

    // Calls the handler; a CifError it throws comes back naming the line.
    template <typename F>
    void Call(size_t line, F&& f) {
        try {
            f();
        } catch (const CifError& e) {
            throw LineError{line, e.message};
        }
    }
};

template <typename Rule>
constexpr const char* kTokenName = nullptr;
template <>
constexpr const char* kTokenName<rules::item_value> = "a value";
template <>
constexpr const char* kTokenName<rules::loop_value> = "a value";
template <>
constexpr const char* kTokenName<rules::item_tag> = "a tag";
template <>
constexpr const char* kTokenName<rules::loop_tag> = "a tag";
template <>
constexpr const char* kTokenName<rules::datablockname> = "a data block's name";
template <>
constexpr const char* kTokenName<rules::framename> = "a save frame's name";

// gemmi's error messages, and a note of each token as it begins.
template <typename Rule>
struct Control : gemmi::cif::Errors<Rule> {
    template <typename Input>
    static void start(const Input& in, ParseState& s) {
        if constexpr (kTokenName<Rule> != nullptr) {
            s.token = kTokenName<Rule>;
            s.tokenLine = in.iterator().line;
        }
    }
};

// White space and comments, read as gemmi's rule reads them but given back to the buffer as
// they are passed, so that no run of blank lines or comments, however long, has to fit in it.
// Nothing before them is looked at again once they have matched, which is what makes giving
// the buffer back here safe.
template <>
struct Control<rules::whitespace> : gemmi::cif::Errors<rules::whitespace> {
    template <pegtl::apply_mode, pegtl::rewind_mode, template <typename...> class,
              template <typename...> class, typename Input, typename... States>
    static bool match(Input& in, States&&...) {
        bool matched = false;
        while (!in.empty()) {
            const char c = in.peek_char();
            if (c == '#') {
                // To the end of its line: "\n" or "\r\n", or the end of the text.
                in.bump_in_this_line(1);
                while (!in.empty()) {
                    const char d = in.peek_char();
                    if (d == '\n') {
                        in.bump_to_next_line(1);
                        break;
                    }
                    if (d == '\r' && in.size(2) >= 2 && in.peek_char(1) == '\n') {
                        in.bump_to_next_line(2);
                        break;
                    }
                    in.bump_in_this_line(1);
                    in.discard();
                }
            } else if (gemmi::cif::char_table(c) == 2) {
                in.bump(1);  // a blank, tab or line break
            } else {
                break;
            }
            matched = true;
            in.discard();
        }
        return matched;
    }
};

CifValue ValueOf(std::string_view raw) {
    CifValue v;
    if (raw.size() >= 2 && (raw.front() == '\'' || raw.front() == '"')) {
        v.text = raw.substr(1, raw.size() - 2);
    } else if (!raw.empty() && raw.front() == ';') {
        // ";" text ";" with the closing ";" at the start of its own line.
        std::string_view t = raw.substr(1, raw.size() - 2);
        if (!t.empty() && t.back() == '\n') {
            t.remove_suffix(1);
        }
        if (!t.empty() && t.back() == '\r') {
            t.remove_suffix(1);
        }
        v.text = t;
    } else {
        v.text = raw;
        v.null = raw == "?" || raw == ".";
    }
    return v;
}

template <typename Rule>
struct Action : pegtl::nothing<Rule> {};

template <>
struct Action<rules::datablockname> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        if (!s.handler.OnBlock(in.string_view())) {
            throw StopHere{};
        }
    }
};
template <>
struct Action<rules::str_global> {
    template <typename Input>
    static void apply(const Input&, ParseState& s) {
        if (!s.handler.OnBlock("global_")) {
            throw StopHere{};
        }
    }
};
template <>
struct Action<rules::framename> {
    template <typename Input>
    static void apply(const Input&, ParseState& s) {
        s.inFrame = true;
    }
};
template <>
struct Action<rules::endframe> {
    template <typename Input>
    static void apply(const Input&, ParseState& s) {
        s.inFrame = false;
    }
};
template <>
struct Action<rules::item_tag> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        s.tag = in.string_view();
    }
};
template <>
struct Action<rules::item_value> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        if (!s.inFrame) {
            s.Call(in.iterator().line, [&] { s.handler.OnItem(s.tag, ValueOf(in.string_view())); });
        }
    }
};
template <>
struct Action<rules::missing_value> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        throw pegtl::parse_error("the tag " + s.tag + " has no value", in);
    }
};
template <>
struct Action<rules::str_loop> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        s.loopTags = 0;
        s.loopValues = 0;
        s.loopFirstTag.clear();
        s.loopLine = in.iterator().line;
        s.lastValueLine = s.loopLine;
        if (!s.inFrame) {
            s.handler.OnLoopStart();
        }
    }
};
template <>
struct Action<rules::loop_tag> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        if (s.loopTags++ == 0) {
            s.loopFirstTag = in.string_view();
        }
        if (!s.inFrame) {
            s.Call(in.iterator().line, [&] { s.handler.OnLoopTag(in.string_view()); });
        }
    }
};
template <>
struct Action<rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        s.lastValueLine = in.iterator().line;
        if (!s.inFrame) {
            s.Call(s.lastValueLine, [&] {
                s.handler.OnLoopValue(s.loopValues % s.loopTags, ValueOf(in.string_view()));
            });
        }
        ++s.loopValues;
    }
};
template <>
struct Action<rules::loop> {
    template <typename Input>
    static void apply(const Input&, ParseState& s) {
        // Named where the short row is, not where its loop begins, which may be far above.
        if (s.loopValues % s.loopTags != 0) {
            throw LineError{s.lastValueLine, "the loop of " + s.loopFirstTag + " (from line " +
                                                 std::to_string(s.loopLine) +
                                                 ") ends inside a row (" +
                                                 std::to_string(s.loopValues) + " values for " +
                                                 std::to_string(s.loopTags) + " columns)"};
        }
        if (!s.inFrame) {
            s.Call(s.lastValueLine, [&] { s.handler.OnLoopEnd(); });
        }
    }
};

// Feeds the parser's buffer from the byte source; a failed read ends the parse.
class SourceReader {
public:
    SourceReader(CByteSource& source, std::string& error) : source_(source), error_(error) {}
    size_t operator()(char* to, size_t n) {
        size_t got = 0;
        if (!source_.Read(to, n, got, error_)) {
            throw CifError{error_};
        }
        return got;
    }

private:
    CByteSource& source_;
    std::string& error_;
};

// Refills of the parse buffer are this large; it keeps a value and what follows it.
constexpr size_t kRefillBytes = size_t{64} << 10;

}  // namespace

bool ParseCif(CByteSource& source, CCifHandler& handler, std::string& error) {
    std::string readError;
    ParseState state(handler);
    try {
        pegtl::buffer_input<SourceReader, pegtl::eol::lf_crlf, std::string, kRefillBytes> in(
            "CIF", kMaxCifValueBytes, source, readError);
        pegtl::parse<rules::file, Action, Control>(in, state);
        return true;
    } catch (const StopHere&) {
        return true;
    } catch (const CifError& e) {
        error = e.message;  // the source's own failure
    } catch (const LineError& e) {
        error = "not a readable mmCIF file: line " + std::to_string(e.line) + ": " + e.message;
    } catch (const pegtl::parse_error& e) {
        const auto& where = e.positions();
        error = std::string(e.message());
        if (!where.empty()) {
            error = "line " + std::to_string(where.front().line) + ": " + error;
        }
        error = "not a readable mmCIF file: " + error;
    } catch (const std::overflow_error&) {
        // Only a token has to fit in the buffer whole: blanks and comments are given back.
        error = "line " + std::to_string(state.tokenLine) + ": " + state.token +
                " is longer than " + std::to_string(kMaxCifValueBytes >> 20) +
                " MiB, which no mmCIF file holds";
    }
    return false;
}
