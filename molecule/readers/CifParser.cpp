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

struct ParseState {
    explicit ParseState(CCifHandler& h) : handler(h) {}
    CCifHandler& handler;
    bool inFrame = false;
    std::string tag;  // of the pair being read
    size_t loopTags = 0;
    size_t loopValues = 0;
    std::string loopFirstTag;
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
            s.handler.OnItem(s.tag, ValueOf(in.string_view()));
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
    static void apply(const Input&, ParseState& s) {
        s.loopTags = 0;
        s.loopValues = 0;
        s.loopFirstTag.clear();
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
            s.handler.OnLoopTag(in.string_view());
        }
    }
};
template <>
struct Action<rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        if (!s.inFrame) {
            s.handler.OnLoopValue(s.loopValues % s.loopTags, ValueOf(in.string_view()));
        }
        ++s.loopValues;
    }
};
template <>
struct Action<rules::loop> {
    template <typename Input>
    static void apply(const Input& in, ParseState& s) {
        if (s.loopValues % s.loopTags != 0) {
            throw pegtl::parse_error("the loop of " + s.loopFirstTag + " ends inside a row (" +
                                         std::to_string(s.loopValues) + " values for " +
                                         std::to_string(s.loopTags) + " columns)",
                                     in);
        }
        if (!s.inFrame) {
            s.handler.OnLoopEnd();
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
        pegtl::parse<rules::file, Action, gemmi::cif::Errors>(in, state);
        return true;
    } catch (const StopHere&) {
        return true;
    } catch (const CifError& e) {
        error = e.message;
    } catch (const pegtl::parse_error& e) {
        const auto& where = e.positions();
        error = std::string(e.message());
        if (!where.empty()) {
            error = "line " + std::to_string(where.front().line) + ": " + error;
        }
        error = "not a readable mmCIF file: " + error;
    } catch (const std::overflow_error&) {
        error = "a value is longer than " + std::to_string(kMaxCifValueBytes >> 20) +
                " MiB, which no mmCIF file holds";
    }
    return false;
}
