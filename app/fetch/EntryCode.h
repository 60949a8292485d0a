// What a text stands for where a file is asked for: an entry of the Protein Data Bank by its
// four-character code ("1tii"), or a predicted model by its UniProt accession ("P69905") or by
// the model archive's own id ("AF-P69905-F1"); and where each is fetched from: an address
// template in which "{code}", or "{accession}" and "{fragment}", stand for the name.
#pragma once

#include <string>
#include <string_view>

// The archive's own mmCIF download, gzip-compressed.
inline constexpr std::string_view kDefaultFetchUrl =
    "https://files.rcsb.org/download/{code}.cif.gz";
inline constexpr std::string_view kCodePlaceholder = "{code}";
// The predicted-model archive's mmCIF file of a model.
inline constexpr std::string_view kDefaultModelUrl =
    "https://alphafold.ebi.ac.uk/files/AF-{accession}-F{fragment}-model_v6.cif";
inline constexpr std::string_view kAccessionPlaceholder = "{accession}";
inline constexpr std::string_view kFragmentPlaceholder = "{fragment}";

// Four characters, a digit first, the rest ASCII letters or digits ("1tii", "4HHB").
bool IsEntryCode(std::string_view text);
// UniProt's accession form, in upper case: [OPQ][0-9][A-Z0-9]{3}[0-9] (six characters) or
// [A-NR-Z][0-9]([A-Z][A-Z0-9]{2}[0-9]){1,2} (six or ten).
bool IsUniProtAccession(std::string_view text);

// What a text names by its form alone (no file is looked at).
struct EntryName {
    enum class Kind { kNone, kCode, kPredictedModel };
    Kind kind = Kind::kNone;
    // How messages name it: the code or the accession in upper case ("1TII", "P69905"), or the
    // archive's id as given, in upper case ("AF-P69905-F2").
    std::string shown;
    // kCode: the code in lower case. kPredictedModel: the accession in upper case.
    std::string id;
    // kPredictedModel: the model's fragment, 1 for a bare accession (long proteins come in
    // pieces, F1, F2, ...).
    int fragment = 1;
};
// Letters in either case: "1TII", "p69905", "af-p69905-f1".
EntryName EntryNameOfText(std::string_view text);
// What text stands for where a file is asked for: an entry or a predicted model when it has
// one of their forms and names no file (relative to the current folder), since a file always
// comes first. This is the one place that decides it; another kind of name is another rule
// here.
EntryName EntryOfText(const std::string& text);
// Whether EntryOfText names anything: the text is fetched, not opened.
bool NamesEntry(const std::string& text);
std::string LowerCaseCode(std::string_view code);
// "entry" or "predicted model", for messages.
const char* EntryNoun(EntryName::Kind kind);

// The address template in force: the environment's value when set and not empty, else the
// profile's, else the archive's own.
std::string ChooseFetchUrl(const char* environmentValue, std::string_view profileValue);
// The same for predicted models, whose default is the model archive's.
std::string ChooseModelUrl(const char* environmentValue, std::string_view profileValue);
// Why the template cannot fetch entries ("" when it can): it must be an http or https address
// with "{code}" in it, or every code would fetch the same file.
std::string FetchUrlProblem(std::string_view urlTemplate);
// Why the template cannot fetch name ("" when it can): an http or https address with the
// name's placeholder in it ("{code}" for a code, "{accession}" for a model, and "{fragment}"
// for a fragment past the first).
std::string AddressProblem(const EntryName& name, std::string_view urlTemplate);
// The template with every "{code}" replaced by the code in lower case.
std::string EntryUrl(std::string_view urlTemplate, std::string_view code);
// The address of name: for a code as EntryUrl; for a model every "{accession}" replaced by the
// accession in upper case (as the archive names its files) and every "{fragment}" by the
// fragment's number.
std::string AddressOf(const EntryName& name, std::string_view urlTemplate);
