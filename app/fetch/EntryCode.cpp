// The code rule and the address template.
#include "app/fetch/EntryCode.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetterOrDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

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

bool NamesEntry(const std::string& text) {
    std::error_code ec;
    return IsEntryCode(text) && !std::filesystem::exists(text, ec);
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
    if (environmentValue && *environmentValue)
        return environmentValue;
    if (!profileValue.empty())
        return std::string(profileValue);
    return std::string(kDefaultFetchUrl);
}

std::string FetchUrlProblem(std::string_view urlTemplate) {
    if (!StartsWithNoCase(urlTemplate, "https://") && !StartsWithNoCase(urlTemplate, "http://"))
        return "the fetch address " + std::string(urlTemplate) + " is not an http or https address";
    if (urlTemplate.find(kCodePlaceholder) == std::string_view::npos)
        return "the fetch address " + std::string(urlTemplate) + " has no {code} in it";
    return "";
}

std::string EntryUrl(std::string_view urlTemplate, std::string_view code) {
    const std::string lower = LowerCaseCode(code);
    std::string url;
    size_t from = 0;
    for (size_t at; (at = urlTemplate.find(kCodePlaceholder, from)) != std::string_view::npos;
         from = at + kCodePlaceholder.size()) {
        url.append(urlTemplate.substr(from, at - from));
        url.append(lower);
    }
    url.append(urlTemplate.substr(from));
    return url;
}
