// The rules for codes and accessions, and the address templates.
#include "app/fetch/EntryCode.h"

#include <filesystem>
#include <system_error>

namespace {

// Compares ranges instead of calling isdigit, so neither the locale nor a negative char value
// affects the result.
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetterOrDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsUpperOrDigit(char c) {
    return IsAsciiDigit(c) || IsAsciiUpper(c);
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// "[A-Z][A-Z0-9]{2}[0-9]", the block the longer accessions repeat.
bool IsAccessionBlock(std::string_view block) {
    return block.size() == 4 && IsAsciiUpper(block[0]) && IsUpperOrDigit(block[1]) &&
           IsUpperOrDigit(block[2]) && IsAsciiDigit(block[3]);
}

// The fragment's number of "F12": 1 and up, no leading zero, 0 for anything else.
int FragmentNumber(std::string_view text) {
    // At most five characters, so at most four digits: the largest number is 9999 and the sum
    // below cannot overflow. "F0" and "F01" both fail on the leading zero.
    if (text.size() < 2 || text.size() > 5 || text[0] != 'F' || text[1] == '0')
        return 0;
    int number = 0;
    for (char c : text.substr(1)) {
        if (!IsAsciiDigit(c))
            return 0;
        // For "F12" the number goes 0, 1, 12.
        number = number * 10 + (c - '0');
    }
    return number;
}

// The search resumes after each placeholder in the source text, so an inserted value is never
// searched itself. The placeholder must not be empty, or the search would not advance.
std::string ReplaceAll(std::string_view text, std::string_view placeholder,
                       std::string_view value) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(placeholder, from)) != std::string_view::npos;
         from = at + placeholder.size()) {
        out.append(text.substr(from, at - from));
        out.append(value);
    }
    out.append(text.substr(from));
    return out;
}

std::string ChooseUrl(const char* environmentValue, std::string_view profileValue,
                      std::string_view fallback) {
    // An unset variable (null) and one set to nothing both fall through to the profile. The chosen
    // template is not checked here; AddressProblem does that.
    if (environmentValue && *environmentValue)
        return environmentValue;
    if (!profileValue.empty())
        return std::string(profileValue);
    return std::string(fallback);
}

// Only text is folded to lower case, so prefix must be given in lower case or its capitals never
// match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool IsEntryCode(std::string_view text) {
    if (text.size() != 4 || !IsAsciiDigit(text[0]))
        return false;
    for (char c : text.substr(1)) {
        if (!IsAsciiLetterOrDigit(c))
            return false;
    }
    return true;
}

bool IsUniProtAccession(std::string_view text) {
    // The length is tested first, which keeps every index and substr below in range.
    if ((text.size() != 6 && text.size() != 10) || !IsAsciiDigit(text[1]))
        return false;
    const char first = text[0];
    // These three letters have a six-character form only, so a ten-character text starting with
    // one is refused here instead of reaching the block test.
    if (first == 'O' || first == 'P' || first == 'Q')
        return text.size() == 6 && IsUpperOrDigit(text[2]) && IsUpperOrDigit(text[3]) &&
               IsUpperOrDigit(text[4]) && IsAsciiDigit(text[5]);
    if (!IsAsciiUpper(first))
        return false;
    // "A0A024R161" passes as A, 0, then the blocks "A024" and "R161"; a six-character accession
    // has just the first block.
    return IsAccessionBlock(text.substr(2, 4)) &&
           (text.size() == 6 || IsAccessionBlock(text.substr(6, 4)));
}

EntryName EntryNameOfText(std::string_view text) {
    EntryName name;
    // The order of the two tests decides nothing: a code starts with a digit, while accessions and
    // archive ids start with a letter.
    if (IsEntryCode(text)) {
        name.kind = EntryName::Kind::kCode;
        name.id = LowerCaseCode(text);
        name.shown = UpperCase(text);
        return name;
    }
    const std::string upper = UpperCase(text);
    // A view into upper, which must outlive it; the id is copied out before returning.
    std::string_view rest = upper;
    int fragment = 1;
    if (rest.substr(0, 3) == "AF-") {
        const size_t dash = rest.rfind('-');
        // In "AF-P69905-F2" the last dash is at 9, so the fragment is read from "F2" and the
        // accession is the 6 characters from 3. "AF-P69905" has its last dash at 2 and gives 0,
        // which leaves the kind at kNone: an archive id must state its fragment.
        fragment = dash > 3 ? FragmentNumber(rest.substr(dash + 1)) : 0;
        if (fragment == 0)
            return name;
        rest = rest.substr(3, dash - 3);
    }
    if (!IsUniProtAccession(rest))
        return name;
    name.kind = EntryName::Kind::kPredictedModel;
    name.id = std::string(rest);
    name.shown = upper;
    name.fragment = fragment;
    return name;
}

EntryName EntryOfText(const std::string& text) {
    EntryName name = EntryNameOfText(text);
    std::error_code ec;
    // The disk is asked only when the form matches. The error_code overload does not throw; a
    // lookup that fails counts as no file, so the text still names an entry.
    if (name.kind != EntryName::Kind::kNone && std::filesystem::exists(text, ec))
        return EntryName();
    return name;
}

bool NamesEntry(const std::string& text) {
    return EntryOfText(text).kind != EntryName::Kind::kNone;
}

const char* EntryNoun(EntryName::Kind kind) {
    return kind == EntryName::Kind::kPredictedModel ? "predicted model" : "entry";
}

std::string LowerCaseCode(std::string_view code) {
    std::string lower(code);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string ChooseFetchUrl(const char* environmentValue, std::string_view profileValue) {
    return ChooseUrl(environmentValue, profileValue, kDefaultFetchUrl);
}

std::string ChooseModelUrl(const char* environmentValue, std::string_view profileValue) {
    return ChooseUrl(environmentValue, profileValue, kDefaultModelUrl);
}

std::string FetchUrlProblem(std::string_view urlTemplate) {
    // The id stays empty because AddressProblem looks only at the kind of a code, never at the
    // code itself.
    EntryName code;
    code.kind = EntryName::Kind::kCode;
    return AddressProblem(code, urlTemplate);
}

std::string AddressProblem(const EntryName& name, std::string_view urlTemplate) {
    // Any kind but a predicted model, kNone included, is held to the rules for codes. The first
    // problem found is the one reported, with the scheme tested before the placeholders.
    const bool model = name.kind == EntryName::Kind::kPredictedModel;
    const std::string address =
        (model ? "the model address " : "the fetch address ") + std::string(urlTemplate);
    if (!StartsWithNoCase(urlTemplate, "https://") && !StartsWithNoCase(urlTemplate, "http://"))
        return address + " is not an http or https address";
    if (!model && urlTemplate.find(kCodePlaceholder) == std::string_view::npos)
        return address + " has no {code} in it";
    if (model && urlTemplate.find(kAccessionPlaceholder) == std::string_view::npos)
        return address + " has no {accession} in it";
    // Without it every fragment of a protein would fetch the first one's file.
    if (model && name.fragment != 1 &&
        urlTemplate.find(kFragmentPlaceholder) == std::string_view::npos)
        return address + " has no {fragment} in it, so fragment " + std::to_string(name.fragment) +
               " cannot be asked for";
    return "";
}

std::string EntryUrl(std::string_view urlTemplate, std::string_view code) {
    return ReplaceAll(urlTemplate, kCodePlaceholder, LowerCaseCode(code));
}

std::string AddressOf(const EntryName& name, std::string_view urlTemplate) {
    if (name.kind != EntryName::Kind::kPredictedModel)
        return EntryUrl(urlTemplate, name.id);
    // The accession goes in first and the fragment second. An accession from EntryNameOfText holds
    // only letters and digits, so it cannot bring in a "{fragment}" for the second pass to
    // replace.
    return ReplaceAll(ReplaceAll(urlTemplate, kAccessionPlaceholder, name.id), kFragmentPlaceholder,
                      std::to_string(name.fragment));
}
