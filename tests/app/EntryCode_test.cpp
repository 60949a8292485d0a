// Entry codes, the address template, the cache's folder and file names, and what a file must
// begin with to be kept as an entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/fetch/EntryCache.h"
#include "app/fetch/EntryCode.h"
#include "app/fetch/EntryFileCheck.h"
#include "tests/support/TempDir.h"

namespace {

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

// A file of the name comes first, wherever the code is asked for.
TEST(EntryCode, ACodeNamesAnEntryOnlyWhenNoFileHasItsName) {
    TempDir work;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    EXPECT_TRUE(NamesEntry("1abc"));
    std::ofstream("1abc") << "HEADER\n";
    EXPECT_FALSE(NamesEntry("1abc"));
    EXPECT_FALSE(NamesEntry("1ABC.pdb"));
    EXPECT_FALSE(NamesEntry(""));
    std::filesystem::current_path(previous);
}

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
    EXPECT_EQ(ChooseFetchUrl(nullptr, "http://profile/{code}"), "http://profile/{code}");
    EXPECT_EQ(ChooseFetchUrl(nullptr, ""), std::string(kDefaultFetchUrl));
    EXPECT_EQ(FetchUrlProblem(kDefaultFetchUrl), "");
}

TEST(EntryCode, ATemplateThatCannotFetchSaysWhy) {
    EXPECT_EQ(FetchUrlProblem("HTTP://127.0.0.1:80/{code}.pdb"), "");
    EXPECT_NE(FetchUrlProblem("https://files.rcsb.org/download/1tii.cif.gz").find("no {code}"),
              std::string::npos);
    EXPECT_NE(FetchUrlProblem("ftp://h/{code}").find("not an http or https address"),
              std::string::npos);
    EXPECT_NE(FetchUrlProblem("/home/me/{code}.pdb").find("not an http"), std::string::npos);
}

TEST(EntryCache, TheFolderFollowsTheXdgRules) {
    EXPECT_EQ(EntryCacheDirectory("/c", "/home/u"), "/c/tessaline");
    EXPECT_EQ(EntryCacheDirectory("", "/home/u"), "/home/u/.cache/tessaline");
    EXPECT_EQ(EntryCacheDirectory(nullptr, "/home/u"), "/home/u/.cache/tessaline");
    EXPECT_EQ(EntryCacheDirectory("relative/c", "/home/u"), "/home/u/.cache/tessaline");
    EXPECT_EQ(EntryCacheDirectory(nullptr, nullptr), "");
}

TEST(EntryCache, TheFileIsNamedAsTheAddressNamesIt) {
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

TEST(EntryCache, ACacheFileGivesBackItsEntrysCode) {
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryCodeOfCacheFile(c.path, "/c/tessaline"), c.code) << c.path;
    EXPECT_EQ(EntryCodeOfCacheFile("/1tii.cif", ""), "");
}

// The first bytes a server sent in the entry's place.
TEST(EntryFileCheck, AStructureFileIsToldFromAWebPageAndOtherText) {
    using Verdict = EntryFileCheck::Verdict;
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
        const std::string text = c.text;
        EXPECT_EQ(JudgeEntryText(text.data(), text.size()), c.verdict) << '"' << text << '"';
    }
}

TEST(EntryCache, AnEntryIsLocatedOnlyWithAUsableTemplateAndAFolder) {
    const EntryLocation good = LocateEntry("1TII", "http://h/{code}.pdb", "/c/tessaline");
    EXPECT_EQ(good.problem, "");
    EXPECT_EQ(good.url, "http://h/1tii.pdb");
    EXPECT_EQ(good.cachePath, "/c/tessaline/1tii.pdb");
    EXPECT_NE(LocateEntry("1tii", "http://h/x.pdb", "/c").problem, "");
    EXPECT_NE(LocateEntry("1tii", "http://h/{code}", "").problem.find("no cache folder"),
              std::string::npos);
}

}  // namespace
