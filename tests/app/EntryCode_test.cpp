// Entry codes and predicted models' accessions, the address templates, the cache's folder and
// file names, and what a file must begin with to be kept as an entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/fetch/EntryCache.h"
#include "app/fetch/EntryCode.h"
#include "app/fetch/EntryFileCheck.h"
#include "tests/support/TempDir.h"

namespace {

// Four ASCII characters, a digit and then three letters or digits, in either case. In UTF-8 "1tï"
// is four bytes long, so a test of the length alone would let it pass. Spaces are not trimmed
// away.
TEST(EntryCode, FourCharactersADigitFirst) {
    const struct {
        const char* text;
        bool code;
    } cases[] = {
        {"1tii", true},  {"4HHB", true},   {"9xY0", true}, {"1234", true},  {"tii1", false},
        {"1ti", false},  {"1tiix", false}, {"", false},    {"1ti-", false}, {"1ti.", false},
        {" 1ti", false}, {"1t i", false},  {"1tï", false}, {"/1ti", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsEntryCode(c.text), c.code) << '"' << c.text << '"';
}

// UniProt's two forms, six and ten characters, and the model archive's ids built on them.
TEST(EntryCode, AnAccessionOrAModelIdNamesAPredictedModel) {
    using Kind = EntryName::Kind;
    // The defaults let the near misses below give a text and a kind alone. For the others, shown
    // is the name in upper case, while id is what goes into an address: lower case for a code,
    // upper case for an accession. An accession typed without a fragment means fragment 1.
    const struct {
        const char* text;
        Kind kind;
        const char* shown = "";
        const char* id = "";
        int fragment = 1;
    } cases[] = {
        {"P69905", Kind::kPredictedModel, "P69905", "P69905", 1},
        {"p69905", Kind::kPredictedModel, "P69905", "P69905", 1},
        {"Q9Y6C9", Kind::kPredictedModel, "Q9Y6C9", "Q9Y6C9", 1},
        {"O95359", Kind::kPredictedModel, "O95359", "O95359", 1},
        {"A0A0A0", Kind::kPredictedModel, "A0A0A0", "A0A0A0", 1},
        {"A0A022YWF9", Kind::kPredictedModel, "A0A022YWF9", "A0A022YWF9", 1},
        {"a0a022ywf9", Kind::kPredictedModel, "A0A022YWF9", "A0A022YWF9", 1},
        {"AF-P69905-F1", Kind::kPredictedModel, "AF-P69905-F1", "P69905", 1},
        {"af-p69905-f1", Kind::kPredictedModel, "AF-P69905-F1", "P69905", 1},
        {"AF-O95359-F3", Kind::kPredictedModel, "AF-O95359-F3", "O95359", 3},
        {"AF-A0A022YWF9-F12", Kind::kPredictedModel, "AF-A0A022YWF9-F12", "A0A022YWF9", 12},
        {"1tii", Kind::kCode, "1TII", "1tii", 1},
        {"4HHB", Kind::kCode, "4HHB", "4hhb", 1},
        // Near misses.
        {"P6990", Kind::kNone},        // five characters
        {"P699050", Kind::kNone},      // seven
        {"A00000", Kind::kNone},       // the third of the A-N/R-Z form is a letter
        {"P0A022YWF9", Kind::kNone},   // O, P and Q have no ten-character form
        {"A0A022YWF", Kind::kNone},    // nine
        {"A0A022YWF9X", Kind::kNone},  // eleven
        {"A0A0229WF9", Kind::kNone},   // the second block begins with a digit
        {"P6990A", Kind::kNone},       // ends in a letter
        {"README", Kind::kNone},       // a file's name, no digit second
        {"P69905-2", Kind::kNone},     // an isoform: the archive has none
        {"P69905.cif", Kind::kNone},   // a file
        {"P6990\u00e9", Kind::kNone},  // not ASCII
        {" P69905", Kind::kNone},
        {"AF-P69905", Kind::kNone},     // no fragment
        {"AF-P69905-F0", Kind::kNone},  // fragments count from 1
        {"AF-P69905-F01", Kind::kNone},
        {"AF-P69905-F", Kind::kNone},
        {"AF-P69905-1", Kind::kNone},
        {"AF-P6990-F1", Kind::kNone},
        {"AF-P69905-F1-model_v4", Kind::kNone},
        {"AF--F1", Kind::kNone},
        {"AF-1tii-F1", Kind::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const EntryName name = EntryNameOfText(c.text);
        EXPECT_EQ(name.kind, c.kind);
        // For a text that names nothing, the other fields are not part of what is checked.
        if (c.kind == Kind::kNone)
            continue;
        EXPECT_EQ(name.shown, c.shown);
        EXPECT_EQ(name.id, c.id);
        EXPECT_EQ(name.fragment, c.fragment);
    }
}

// A file of the name comes first, wherever a code or an accession is asked for.
TEST(EntryCode, ANameIsFetchedOnlyWhenNoFileHasIt) {
    // Declared first, so it is destroyed last, after the current directory has been put back by
    // the end of the test.
    TempDir work;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The names are looked up as relative paths, so an empty current directory makes sure that no
    // file has them at first.
    std::filesystem::current_path(work.Path());
    for (const char* text : {"1abc", "P69905", "AF-P69905-F1"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(NamesEntry(text));
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next check looks for it.
        std::ofstream(text) << "HEADER\n";
        EXPECT_FALSE(NamesEntry(text));
        // The same text that named an entry three lines earlier now yields kNone, so the existing
        // file wins here as well as in NamesEntry().
        EXPECT_EQ(EntryOfText(text).kind, EntryName::Kind::kNone);
    }
    // No such file exists here, since the loop made others; the name is refused because of its
    // extension.
    EXPECT_FALSE(NamesEntry("1ABC.pdb"));
    EXPECT_FALSE(NamesEntry(""));
    // The current directory is shared by the whole process, so later tests need it back.
    std::filesystem::current_path(previous);
}

// Each occurrence is replaced, in the path and in the query alike. The placeholder itself is
// matched exactly: {CODE} and an unclosed "{code" go through unchanged.
TEST(EntryCode, TheTemplateTakesTheCodeInLowerCaseWhereverItSaysSo) {
    EXPECT_EQ(EntryUrl("https://files.rcsb.org/download/{code}.cif.gz", "1TII"),
              "https://files.rcsb.org/download/1tii.cif.gz");
    EXPECT_EQ(EntryUrl("http://h/{code}/x/{code}.pdb?id={code}", "4HhB"),
              "http://h/4hhb/x/4hhb.pdb?id=4hhb");
    EXPECT_EQ(EntryUrl("http://h/{CODE}/{code", "1abc"), "http://h/{CODE}/{code");
}

TEST(EntryCode, TheEnvironmentComesBeforeTheProfileAndTheProfileBeforeTheArchive) {
    EXPECT_EQ(ChooseFetchUrl("http://env/{code}", "http://profile/{code}"), "http://env/{code}");
    EXPECT_EQ(ChooseFetchUrl("", "http://profile/{code}"), "http://profile/{code}");
    // A null pointer is what getenv returns for an unset variable. It counts the same as an empty
    // one, so the choice falls to the profile and, if that is empty too, to the built-in address.
    EXPECT_EQ(ChooseFetchUrl(nullptr, "http://profile/{code}"), "http://profile/{code}");
    EXPECT_EQ(ChooseFetchUrl(nullptr, ""), std::string(kDefaultFetchUrl));
    EXPECT_EQ(FetchUrlProblem(kDefaultFetchUrl), "");

    // The model address follows the same order with a template and a default of its own.
    EXPECT_EQ(ChooseModelUrl("http://env/{accession}", "http://profile/{accession}"),
              "http://env/{accession}");
    EXPECT_EQ(ChooseModelUrl("", "http://profile/{accession}"), "http://profile/{accession}");
    EXPECT_EQ(ChooseModelUrl(nullptr, "http://profile/{accession}"), "http://profile/{accession}");
    EXPECT_EQ(ChooseModelUrl(nullptr, ""), std::string(kDefaultModelUrl));
}

// The model archive names its files by the accession in upper case and the fragment's number.
TEST(EntryCode, TheModelTemplateTakesTheAccessionAndTheFragment) {
    // The first two rows reach one address from different spellings: p69905 has no fragment and
    // gets F1, while af-p69905-f1 names it. The third carries its own number through, so F3
    // appears in the file name.
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"p69905", "https://alphafold.ebi.ac.uk/files/AF-P69905-F1-model_v6.cif"},
        {"af-p69905-f1", "https://alphafold.ebi.ac.uk/files/AF-P69905-F1-model_v6.cif"},
        {"AF-O95359-F3", "https://alphafold.ebi.ac.uk/files/AF-O95359-F3-model_v6.cif"},
        {"A0A022YWF9", "https://alphafold.ebi.ac.uk/files/AF-A0A022YWF9-F1-model_v6.cif"},
    };
    for (const auto& c : cases) {
        const EntryName name = EntryNameOfText(c.text);
        // AddressProblem() comes first because AddressOf() just fills in the template; an empty
        // text means that the template can serve this name.
        EXPECT_EQ(AddressProblem(name, kDefaultModelUrl), "") << c.text;
        EXPECT_EQ(AddressOf(name, kDefaultModelUrl), c.url) << c.text;
    }
    // The placeholder of the other kind stays as it stands, so {code} survives in a model's
    // address and {accession} in a code's address below.
    EXPECT_EQ(AddressOf(EntryNameOfText("P69905"), "http://h/{accession}/{code}/{accession}"),
              "http://h/P69905/{code}/P69905");
    // A code still takes only "{code}".
    EXPECT_EQ(AddressOf(EntryNameOfText("1TII"), "http://h/{code}/{accession}"),
              "http://h/1tii/{accession}");
}

TEST(EntryCode, AModelTemplateThatCannotFetchSaysWhy) {
    const EntryName first = EntryNameOfText("P69905");
    const EntryName third = EntryNameOfText("AF-P69905-F3");
    // This template has the number 1 written into it. That is right for fragment 1, but fragment 3
    // would fetch the wrong piece under the right name, so it is refused for that one.
    const std::string fixed = "http://h/AF-{accession}-F1-model_v4.cif";
    EXPECT_EQ(AddressProblem(first, fixed), "");
    EXPECT_NE(AddressProblem(third, fixed).find("has no {fragment} in it, so fragment 3"),
              std::string::npos);
    EXPECT_NE(AddressProblem(first, "http://h/{code}.cif")
                  .find("the model address "
                        "http://h/{code}.cif has no "
                        "{accession} in it"),
              std::string::npos);
    // The scheme is checked as well as the placeholders: this template has its {accession} and is
    // refused all the same.
    EXPECT_NE(AddressProblem(first, "file:///m/{accession}").find("not an http or https"),
              std::string::npos);
}

TEST(EntryCode, ATemplateThatCannotFetchSaysWhy) {
    // The scheme is compared without regard to case.
    EXPECT_EQ(FetchUrlProblem("HTTP://127.0.0.1:80/{code}.pdb"), "");
    // Without {code} the template would give the same address for every entry, here that of 1tii.
    EXPECT_NE(FetchUrlProblem("https://files.rcsb.org/download/1tii.cif.gz").find("no {code}"),
              std::string::npos);
    EXPECT_NE(FetchUrlProblem("ftp://h/{code}").find("not an http or https address"),
              std::string::npos);
    EXPECT_NE(FetchUrlProblem("/home/me/{code}.pdb").find("not an http"), std::string::npos);
}

// The first argument is the XDG cache folder and the second the home folder. A relative XDG path
// is ignored as if unset, and with neither value the result is empty, which LocateEntry() reports
// as having no cache folder.
TEST(EntryCache, TheFolderFollowsTheXdgRules) {
    EXPECT_EQ(EntryCacheDirectory("/c", "/home/u"), "/c/tessaline");
    EXPECT_EQ(EntryCacheDirectory("", "/home/u"), "/home/u/.cache/tessaline");
    EXPECT_EQ(EntryCacheDirectory(nullptr, "/home/u"), "/home/u/.cache/tessaline");
    EXPECT_EQ(EntryCacheDirectory("relative/c", "/home/u"), "/home/u/.cache/tessaline");
    EXPECT_EQ(EntryCacheDirectory(nullptr, nullptr), "");
}

TEST(EntryCache, TheFileIsNamedAsTheAddressNamesIt) {
    // The last path segment is kept as the file name if it contains the code, with the query and
    // the #top part cut off first. Otherwise the code in lower case serves as the name. A segment
    // with an escape or a space falls back too, so "1tii%2F..%2Fevil.cif" cannot bring a path into
    // the cache folder.
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://files.rcsb.org/download/1tii.cif.gz", "1tii.cif.gz"},
        {"http://127.0.0.1:8000/pdb1tii.ent.gz?x=1#top", "pdb1tii.ent.gz"},
        {"http://h/entries/1tii/download", "1tii"},  // the segment does not name it
        {"http://h/get?id=1tii", "1tii"},            // only the query does
        {"http://h/1tii%2F..%2Fevil.cif", "1tii"},   // escapes are not kept
        {"http://h/1tii file.cif", "1tii"},
    };
    for (const auto& c : cases) EXPECT_EQ(CachedEntryName(c.url, "1TII"), c.name) << c.url;
}

TEST(EntryCache, AModelsFileIsNamedAsTheAddressNamesItElseByItsId) {
    // The fallback for a model is AF-, the accession and the fragment, even when just the
    // accession was typed. With the number in it, fragment 3 of O95359 does not share a file with
    // fragment 1.
    const struct {
        const char* text;
        const char* url;
        const char* name;
    } cases[] = {
        {"p69905", "https://alphafold.ebi.ac.uk/files/AF-P69905-F1-model_v6.cif",
         "AF-P69905-F1-model_v6.cif"},
        {"AF-O95359-F3", "http://h/AF-O95359-F3-model_v6.cif", "AF-O95359-F3-model_v6.cif"},
        {"P69905", "http://h/models?id=P69905", "AF-P69905-F1"},
        {"AF-O95359-F3", "http://h/O95359/download", "AF-O95359-F3"},
        {"P69905", "http://h/P69905%2F..%2Fevil.cif", "AF-P69905-F1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CachedFileName(c.url, EntryNameOfText(c.text)), c.name) << c.url;
}

TEST(EntryCache, ACacheFileGivesBackItsEntrysCode) {
    // This is the way back from a cache path to the name to ask for. The file must lie directly in
    // the folder: one in "sub" is refused, and so is one in "tessaline2", which a plain comparison
    // of prefixes would accept. The code must end at a dot or at the end of the name, so 1tiix.cif
    // gives nothing. Model names count in upper case and with their AF- form, and the text after
    // the fragment number is dropped, so AF-P69905-F1-model_v6.cif gives AF-P69905-F1.
    const struct {
        const char* path;
        const char* code;
    } cases[] = {
        {"/c/tessaline/1tii.cif.gz", "1tii"},
        {"/c/tessaline/4HHB.pdb", "4hhb"},
        {"/c/tessaline/1tii", "1tii"},
        {"/c/tessaline/pdb1tii.ent.gz", ""},
        {"/c/tessaline/1tiix.cif", ""},
        {"/c/tessaline/sub/1tii.cif", ""},
        {"/c/other/1tii.cif.gz", ""},
        {"/c/tessaline2/1tii.cif", ""},
        {"1tii", ""},
        {"/c/tessaline/AF-P69905-F1-model_v6.cif", "AF-P69905-F1"},
        {"/c/tessaline/AF-O95359-F3", "AF-O95359-F3"},
        {"/c/tessaline/AF-A0A022YWF9-F12.cif", "AF-A0A022YWF9-F12"},
        {"/c/tessaline/AF-P69905-F1x.cif", ""},
        {"/c/tessaline/AF-P6990-F1.cif", ""},
        {"/c/tessaline/af-p69905-f1.cif", ""},
        {"/c/tessaline/P69905.cif", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryCodeOfCacheFile(c.path, "/c/tessaline"), c.code) << c.path;
    // With no cache folder, no file belongs to it. Joining the empty folder and a slash would
    // otherwise make a file in the root directory match.
    EXPECT_EQ(EntryCodeOfCacheFile("/1tii.cif", ""), "");
}

// The first bytes a server sent in the entry's place.
TEST(EntryFileCheck, AStructureFileIsToldFromAWebPageAndOtherText) {
    using Verdict = EntryFileCheck::Verdict;
    // Blank lines and lines starting with # are skipped before the first real line is judged. The
    // word data_ counts in either case, and a PDB record name must be complete: "ATOMS 5" begins
    // with ATOM but is no such record. White space alone is judged as empty, not as a foreign
    // text.
    const struct {
        const char* text;
        Verdict verdict;
    } cases[] = {
        {"data_1TII\n#\nloop_\n", Verdict::kEntry},
        {"# written by hand\n\nDATA_x\n", Verdict::kEntry},
        {"HEADER    TOXIN                                   21-JUN-96   1TII\n", Verdict::kEntry},
        {"\n\nATOM      1  N   ALA A   1      11.104   6.134  -6.504\n", Verdict::kEntry},
        {"REMARK   1 made by a program\n", Verdict::kEntry},
        {"CRYST1    1.000    1.000    1.000\n", Verdict::kEntry},
        {"END\n", Verdict::kEntry},
        {"<!DOCTYPE html>\n<html>", Verdict::kWebPage},
        {"  <html><body>Sign in</body></html>", Verdict::kWebPage},
        {"<?xml version=\"1.0\"?><Error>AccessDenied</Error>", Verdict::kWebPage},
        {"Service unavailable\n", Verdict::kNotStructure},
        {"ATOMS 5\n", Verdict::kNotStructure},
        {"{\"error\": \"not found\"}", Verdict::kNotStructure},
        {"", Verdict::kEmpty},
        {" \n\t\r\n", Verdict::kEmpty},
    };
    for (const auto& c : cases) {
        // Copied into a string for its length, since JudgeEntryText() takes a pointer and a size.
        const std::string text = c.text;
        EXPECT_EQ(JudgeEntryText(text.data(), text.size()), c.verdict) << '"' << text << '"';
    }
}

// LocateEntry() joins the steps tested above: it checks the template, fills in the address and
// names the cache file after it. A caller has to look at problem first, because it tells whether
// url and cachePath can be used.
TEST(EntryCache, AnEntryIsLocatedOnlyWithAUsableTemplateAndAFolder) {
    const EntryName code = EntryNameOfText("1TII");
    const EntryLocation good = LocateEntry(code, "http://h/{code}.pdb", "/c/tessaline");
    EXPECT_EQ(good.problem, "");
    EXPECT_EQ(good.url, "http://h/1tii.pdb");
    EXPECT_EQ(good.cachePath, "/c/tessaline/1tii.pdb");
    // The template names no {code}, so it is refused although a folder is given.
    EXPECT_NE(LocateEntry(code, "http://h/x.pdb", "/c").problem, "");
    EXPECT_NE(LocateEntry(code, "http://h/{code}", "").problem.find("no cache folder"),
              std::string::npos);
    const EntryLocation model =
        LocateEntry(EntryNameOfText("p69905"), kDefaultModelUrl, "/c/tessaline");
    EXPECT_EQ(model.problem, "");
    EXPECT_EQ(model.cachePath, "/c/tessaline/AF-P69905-F1-model_v6.cif");
    // The right placeholder depends on the kind of name: {code} is enough for 1TII above but not
    // for an accession.
    EXPECT_NE(LocateEntry(EntryNameOfText("p69905"), "http://h/{code}", "/c").problem, "");
}

}  // namespace
