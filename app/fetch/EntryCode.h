// An entry of the Protein Data Bank named by its four-character code ("1tii"), and where it is
// fetched from: an address template in which "{code}" stands for the code in lower case.
#pragma once

#include <string>
#include <string_view>

// The archive's own mmCIF download, gzip-compressed.
inline constexpr std::string_view kDefaultFetchUrl =
    "https://files.rcsb.org/download/{code}.cif.gz";
inline constexpr std::string_view kCodePlaceholder = "{code}";

// Four characters, a digit first, the rest ASCII letters or digits ("1tii", "4HHB").
bool IsEntryCode(std::string_view text);
// Whether text, given where a file is asked for, stands for an entry: it has an entry code's
// form and names no file (relative to the current folder), since a file always comes first.
// This is the one place that decides it; another kind of code is another rule here.
bool NamesEntry(const std::string& text);
std::string LowerCaseCode(std::string_view code);

// The address template in force: the environment's value when set and not empty, else the
// profile's, else the archive's own.
std::string ChooseFetchUrl(const char* environmentValue, std::string_view profileValue);
// Why the template cannot fetch entries ("" when it can): it must be an http or https address
// with "{code}" in it, or every code would fetch the same file.
std::string FetchUrlProblem(std::string_view urlTemplate);
// The template with every "{code}" replaced by the code in lower case.
std::string EntryUrl(std::string_view urlTemplate, std::string_view code);
