// "tessaline --info CODE" and "--info ACCESSION" as a process against a local HTTP server: the
// entry or predicted model is fetched into the user's cache and read from there, later without
// the network; what the address comes from; and what a user is told when it cannot be had.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/LocalHttpServer.h"
#include "tests/support/Gzip.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Answer = e2e::LocalHttpServer::Answer;

using ProcessResult = testrun::ShellResult;
using testrun::Slurp;

// Runs the built program through a shell against a local HTTP server and judges it by its exit
// code, its two output streams, the files in its cache folder and the server's request counts. A
// test first serves an answer under a path, then gives Tessaline() an address template that leads
// to that path. The rows to expect mostly come from the same program reading the same file from
// disk, as InfoOfSample() does. Stopping the server, or counting its requests, shows whether a run
// used the network or the cache. GoogleTest makes a new fixture for each test, so a test has to
// set up its own answers and profile.
class FetchCommand : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that does not listen
    // is not mistaken for a failed fetch.
    void SetUp() override { ASSERT_TRUE(server_.Listening()); }

    std::string Dir() const { return work_.Path().string(); }
    // Must agree with the XDG_CACHE_HOME that Tessaline() sets: the program puts its own folder,
    // in lower case, below it. The profile's folder is spelt with a capital T.
    std::string CacheDir() const { return Dir() + "/cache/tessaline"; }

    // The program run from the work folder with its own cache and profile folders; fetchUrl,
    // when not empty, is the environment's address template.
    // environment: more "NAME=VALUE " words for the program; wrapper: a command the program
    // runs under.
    ProcessResult Tessaline(const std::string& args, const std::string& fetchUrl,
                            const std::string& environment = "", const std::string& wrapper = "") {
        // Variables inherited from the caller could send the requests through a real proxy or to a
        // real archive, so they are dropped first. The words of environment come after the -u
        // options, so a test can set http_proxy or TESSALINE_MODEL_URL again. Those words must end
        // in a space, as the next part is joined straight on.
        std::string env =
            "env -u http_proxy -u https_proxy -u all_proxy -u no_proxy -u TESSALINE_MODEL_URL "
            "XDG_CACHE_HOME='" +
            Dir() + "/cache' XDG_CONFIG_HOME='" + Dir() + "/config' " + environment;
        // To unset the variable a second env is needed: the first has already had NAME=VALUE
        // words, and after those it would take -u for the command to run.
        env += fetchUrl.empty() ? "env -u TESSALINE_FETCH_URL "
                                : "TESSALINE_FETCH_URL='" + fetchUrl + "' ";
        // The wrapper stands after the variables, so it inherits them and passes them on to the
        // program; it too must end in a space. Paths and addresses stand between single quotes and
        // so may not contain one.
        return testrun::RunInShell(Dir(), env + wrapper + "'" TESSALINE_EXE "' " + args);
    }

    ProcessResult InfoOfSample() { return Tessaline("--info '" + sample_ + "'", ""); }

    // The environment words that make modelUrl the predicted models' address template.
    static std::string ModelUrl(const std::string& modelUrl) {
        // The space at the end separates this word from whatever Tessaline() joins on after it.
        return "TESSALINE_MODEL_URL='" + modelUrl + "' ";
    }

    // Every file in the cache folder, hidden ones included.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code given, a cache folder that does not exist yields an empty list
        // instead of an exception, so "nothing cached" holds whether or not the program made the
        // folder. The order of the names is unspecified, which does not matter while a test
        // expects one file at most.
        for (const auto& e : fs::directory_iterator(CacheDir(), ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    TempDir work_;
    e2e::LocalHttpServer server_;
    const std::string sample_ = TESSALINE_DATA_DIR "/PDB/1tii.pdb";
    const std::string model_ = TESSALINE_TEST_DATA_DIR "/mmcif/predicted-model.cif";
};

TEST_F(FetchCommand, ACodeIsFetchedIntoTheCacheAndReadFromThereWithoutTheNetwork) {
    const std::string served = Slurp(sample_);
    server_.Serve("/files/1tii.pdb", Answer{200, served});
    const std::string url = server_.Address("/files/{code}.pdb");
    const ProcessResult expected = InfoOfSample();
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    // The code is typed in capitals but served in lower case: {code} becomes 1tii, and the cached
    // file is named after the last part of the address, 1tii.pdb.
    const ProcessResult fetched = Tessaline("--info 1TII", url);
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_EQ(fetched.out, expected.out);
    // Compared inside EXPECT_TRUE, two differing files fail the test without being printed whole.
    EXPECT_TRUE(Slurp(CacheDir() + "/1tii.pdb") == served);
    // The whole listing is compared, so a temporary file left beside the entry would fail here
    // too.
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"1tii.pdb"});
    EXPECT_EQ(server_.Requests("/files/1tii.pdb"), 1);

    // From here on only the cache can answer, although the address is still given.
    server_.Stop();
    const ProcessResult cached = Tessaline("--info --load 1tii", url);
    ASSERT_EQ(cached.exitCode, 0) << cached.err;
    // --load adds rows after those of plain --info, so only the first expected.out.size()
    // characters are compared; the Bonds row then shows that the structure was really loaded.
    EXPECT_EQ(cached.out.substr(0, expected.out.size()), expected.out);
    EXPECT_NE(cached.out.find("\nBonds\t"), std::string::npos);
}

// The archive hands entries out compressed: the cache keeps the bytes as served and the reader
// unpacks them.
TEST_F(FetchCommand, ACompressedEntryIsCachedAsServedAndReadUnpacked) {
    const std::string served = fixtures::Gzip(Slurp(sample_));
    server_.Serve("/pdb1tii.ent.gz", Answer{200, served});
    // Text around {code} is part of the name: the cached file is pdb1tii.ent.gz, not 1tii.ent.gz.
    const ProcessResult fetched = Tessaline("--info 1tii", server_.Address("/pdb{code}.ent.gz"));
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_EQ(fetched.out, InfoOfSample().out);
    EXPECT_TRUE(Slurp(CacheDir() + "/pdb1tii.ent.gz") == served);
}

// What the archive's own address gives: the entry as compressed mmCIF, its rows those of the
// same file read from disk.
TEST_F(FetchCommand, AnArchiveEntryAsCompressedMmcifGivesTheEntrysRows) {
    const std::string cif = TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif";
    const std::string served = fixtures::Gzip(Slurp(cif));
    server_.Serve("/download/1tii.cif.gz", Answer{200, served});
    const ProcessResult expected = Tessaline("--info --load '" + cif + "'", "");
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    // Pins one known row, so that two outputs equal in lacking the entry's data cannot pass as a
    // match.
    ASSERT_NE(expected.out.find("Title\tESCHERICHIA COLI HEAT LABILE ENTEROTOXIN TYPE IIB"),
              std::string::npos)
        << expected.out;

    const ProcessResult fetched =
        Tessaline("--info --load 1TII", server_.Address("/download/{code}.cif.gz"));
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_EQ(fetched.out, expected.out);
    EXPECT_TRUE(Slurp(CacheDir() + "/1tii.cif.gz") == served);
}

TEST_F(FetchCommand, TheEnvironmentsAddressComesBeforeTheProfiles) {
    fs::create_directories(Dir() + "/config/Tessaline");
    // The stream is a temporary, closed at the end of this statement, so the profile is complete
    // on disk before the program starts.
    std::ofstream(Dir() + "/config/Tessaline/Tessaline.ini")
        << "[Fetch]\nURL=" << server_.Address("/profile/{code}.pdb") << "\n";
    server_.Serve("/profile/1tii.pdb", Answer{200, Slurp(sample_)});
    server_.Serve("/env/2abc.pdb", Answer{200, Slurp(sample_)});

    // An empty fetchUrl unsets the variable, which leaves the profile's address to be used.
    const ProcessResult fromProfile = Tessaline("--info 1tii", "");
    EXPECT_EQ(fromProfile.exitCode, 0) << fromProfile.err;
    EXPECT_EQ(server_.Requests("/profile/1tii.pdb"), 1);

    // Another code is needed here: 1tii is in the cache by now and would be answered without any
    // request, which would say nothing about the address.
    const ProcessResult fromEnvironment =
        Tessaline("--info 2abc", server_.Address("/env/{code}.pdb"));
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.err;
    EXPECT_EQ(server_.Requests("/env/2abc.pdb"), 1);
    EXPECT_EQ(server_.Requests("/profile/2abc.pdb"), 0);
}

TEST_F(FetchCommand, AnEntryThatCannotBeHadIsSaidAndNothingIsCached) {
    const std::string url = server_.Address("/files/{code}.cif.gz");
    // No answer was set for this path, so the server replies 404. The message names the code in
    // capitals, while the address has it in lower case.
    const ProcessResult missing = Tessaline("--info 9zzz", url);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("tessaline: There is no entry 9ZZZ at 127.0.0.1 (HTTP 404"),
              std::string::npos)
        << missing.err;

    server_.Stop();
    // The earlier 404 was not remembered: the second run tries the network again and reports the
    // connection instead.
    const ProcessResult offline = Tessaline("--info 9zzz", url);
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_NE(offline.err.find("Cannot reach 127.0.0.1 to fetch 9ZZZ"), std::string::npos)
        << offline.err;

    // The complaint has to be about the template, not about the connection to port 1: without
    // {code} every entry would have the same address.
    const ProcessResult unusable = Tessaline("--info 9zzz", "http://127.0.0.1:1/fixed.pdb");
    EXPECT_EQ(unusable.exitCode, 1);
    EXPECT_NE(unusable.err.find("has no {code} in it"), std::string::npos) << unusable.err;
    // Holds for all three runs above, since nothing clears the cache between them.
    EXPECT_TRUE(CacheFiles().empty());
}

// Here the code stands where a file name would, without --info, so the fetch happens on the way to
// a picture. Its failure is reported with "Fetch Error:" in front, which the --info messages do
// not have.
TEST_F(FetchCommand, ARunOfACodeDrawsTheFetchedEntry) {
    server_.Serve("/1tii.pdb", Answer{200, Slurp(sample_)});
    const ProcessResult r =
        Tessaline("--snapshot shot.png --size 160x120 1tii", server_.Address("/{code}.pdb"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The first four bytes of the PNG signature. The hex escape ends before P, which is no hex
    // digit.
    EXPECT_EQ(Slurp(Dir() + "/shot.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(server_.Requests("/1tii.pdb"), 1);

    const ProcessResult missing =
        Tessaline("--snapshot none.png 9zzz", server_.Address("/{code}.pdb"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("tessaline: Fetch Error: There is no entry 9ZZZ"), std::string::npos)
        << missing.err;
    // The fetch fails before any picture file is created, so no empty one is left behind.
    EXPECT_FALSE(fs::exists(Dir() + "/none.png"));
}

// A sign-in portal's page in the entry's place is said and not kept: with the real server back,
// the entry comes.
TEST_F(FetchCommand, AWebPageIsRefusedAndNotKeptSoTheEntryComesLater) {
    const std::string url = server_.Address("/{code}.cif.gz");
    server_.Serve(
        "/1tii.cif.gz",
        Answer{200, "<html><head><title>Sign in</title></head><body>Wi-Fi</body></html>"});
    // The status is 200, so the page can only be told from an entry by its content.
    const ProcessResult portal = Tessaline("--info 1tii", url);
    EXPECT_EQ(portal.exitCode, 1);
    EXPECT_TRUE(portal.out.empty()) << portal.out;
    EXPECT_NE(portal.err.find("tessaline: Cannot fetch 1TII: the server at 127.0.0.1 sent a web "
                              "page, not the entry (a sign-in page?)"),
              std::string::npos)
        << portal.err;
    // A kept page would be read from the cache by the next run, and the entry would never be asked
    // for again.
    EXPECT_TRUE(CacheFiles().empty());

    // Replaces the answer at the same path. The bytes are a PDB file under a .cif.gz name, and its
    // rows must still come out right, so the format is taken from the content rather than the
    // name.
    server_.Serve("/1tii.cif.gz", Answer{200, fixtures::Gzip(Slurp(sample_))});
    const ProcessResult later = Tessaline("--info 1tii", url);
    EXPECT_EQ(later.exitCode, 0) << later.err;
    EXPECT_EQ(later.out, InfoOfSample().out);
}

// Answers a misbehaving server gives, as the program meets them: each is said, exit 1, and
// nothing is cached.
TEST_F(FetchCommand, AnAnswerThatIsNotAWholeEntryIsSaidAndNotKept) {
    const std::string text = Slurp(sample_);
    const std::string packed = fixtures::Gzip(text);
    // A chunked answer carries no length, and PDB text cut at half its size still looks like text,
    // so the missing length is what the program reports.
    Answer chunkCut{200, text};
    chunkCut.chunked = true;
    chunkCut.cutAfter = text.size() / 2;
    // Also without a length, but gzip data has an end of its own, so here the cut shows in the
    // data and the message says so.
    Answer packedChunkCut{200, packed};
    packedChunkCut.chunked = true;
    packedChunkCut.cutAfter = packed.size() / 2;
    // Neither a length nor chunks: the closing of the connection is the only sign of the end, and
    // it comes after a third of the data.
    Answer closedEarly{200, packed};
    closedEarly.announceLength = false;
    closedEarly.cutAfter = packed.size() / 3;
    // A server must not be able to turn a download into the reading of a local file.
    Answer toFile{302, ""};
    toFile.location = "file:///etc/passwd";
    // Has to be the very path under which the "/loop" case is served below, so that each redirect
    // leads back to itself until the limit of 10 is passed.
    Answer loop{302, ""};
    loop.location = "/loop/1tii.pdb";
    const struct {
        const char* folder;
        Answer answer;
        const char* says;
    } cases[] = {
        {"/chunkcut", chunkCut, "did not say how long the file is"},
        {"/packedchunkcut", packedChunkCut, "is not whole: the compressed data ends early"},
        {"/closedearly", closedEarly, "is not whole: the compressed data ends early"},
        {"/tofile", toFile, "redirected the download to file:///etc/passwd, which was refused"},
        {"/loop", loop, "redirected the download more than 10 times, in a loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each case has a folder of its own on the server, but all share the cache name 1tii.pdb.
        // A file kept by one case would therefore answer the next, which is why the cache is
        // checked inside the loop.
        server_.Serve(std::string(c.folder) + "/1tii.pdb", c.answer);
        const ProcessResult r = Tessaline("--info 1tii", server_.Address(c.folder) + "/{code}.pdb");
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(CacheFiles().empty());
    }
}

// What an earlier version, or a crash, left in the cache: the file is set aside, said, and the
// entry fetched again, once.
TEST_F(FetchCommand, ACacheFileThatCannotBeReadIsSetAsideAndFetchedAgain) {
    const std::string entry = fixtures::Gzip(Slurp(sample_));
    server_.Serve("/1tii.cif.gz", Answer{200, entry});
    const std::string url = server_.Address("/{code}.cif.gz");
    const std::string cached = CacheDir() + "/1tii.cif.gz";
    const struct {
        const char* name;
        std::string content;  // "" with link: a link to a file that does not exist
        bool link;
        const char* says;
    } cases[] = {
        {"empty", "", false, "(it is empty)"},
        {"page", "<html><body>Sign in</body></html>", false, "(it is a web page)"},
        {"cut", entry.substr(0, entry.size() / 2), false, "the file is cut short"},
        {"dangling link", "", true, "(No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a good entry and an .unreadable file; without this the run would
        // read that entry and fetch nothing.
        fs::remove_all(CacheDir());
        fs::create_directories(CacheDir());
        // The folder "outside" is never created, so the link made to this path leads nowhere.
        const std::string outside = Dir() + "/outside/planted.cif.gz";
        if (c.link)
            fs::create_symlink(outside, cached);
        else
            std::ofstream(cached, std::ios::binary) << c.content;
        // The server counts over all cases, so each one compares with the count before its own
        // run: exactly one more request.
        const int before = server_.Requests("/1tii.cif.gz");
        const ProcessResult r = Tessaline("--info 1tii", url);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, InfoOfSample().out);
        EXPECT_NE(r.err.find("tessaline: The cached file " + cached + " cannot be read"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("it was set aside as " + cached +
                             ".unreadable and 1TII is fetched "
                             "again"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(server_.Requests("/1tii.cif.gz"), before + 1);
        EXPECT_TRUE(Slurp(cached) == entry);
        // The fetched entry must take the place of the link, not be written through it to the
        // link's target.
        EXPECT_FALSE(fs::is_symlink(cached));
        EXPECT_FALSE(fs::exists(outside));
        // In the link case the file set aside is the dangling link itself. Plain fs::exists would
        // follow it and say it is missing, so the status of the link is asked for.
        EXPECT_TRUE(fs::exists(fs::symlink_status(cached + ".unreadable")));
    }
}

// Qt takes the proxy from http_proxy: a host only the proxy knows is reached through it.
TEST_F(FetchCommand, TheProxyOfHttpProxyIsUsed) {
    const std::string served = fixtures::Gzip(Slurp(sample_));
    // A client sends an HTTP proxy the whole address in its request line, so the answer is served
    // under the full URL. Names in .invalid are reserved never to resolve, so a direct connection
    // cannot succeed.
    server_.Serve("http://entries.invalid/1tii.cif.gz", Answer{200, served});
    const ProcessResult r = Tessaline("--info 1tii", "http://entries.invalid/{code}.cif.gz",
                                      "http_proxy='" + server_.Address("") + "' ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, InfoOfSample().out);
    EXPECT_EQ(server_.Requests("http://entries.invalid/1tii.cif.gz"), 1);
    EXPECT_TRUE(Slurp(CacheDir() + "/1tii.cif.gz") == served);
}

// The cache on a full file system (a small tmpfs in a mount namespace of the test's own): the
// system's reason, and nothing half-written.
TEST_F(FetchCommand, AFullDiskIsSaidInTheSystemsWords) {
    // Makes a user and mount namespace and runs nothing in it. Systems that forbid this to
    // ordinary users skip the test instead of failing it.
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace to be had here";
    server_.Serve("/1tii.pdb", Answer{200, Slurp(sample_)});
    // The folder must exist beforehand, as it is the mount point.
    fs::create_directories(CacheDir());
    // The first word after the sh script becomes $0, here the cache folder; the words after it,
    // the program and its arguments, become "$@". exec then runs the program inside the namespace,
    // with its exit code passed through. The 64k must stay smaller than the served entry, or the
    // disk would not fill.
    const std::string mount =
        "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\" && "
        "exec \"$@\"' '" +
        CacheDir() + "' ";
    const ProcessResult r = Tessaline("--info 1tii", server_.Address("/{code}.pdb"), "", mount);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Unknown error"), std::string::npos) << r.err;
    EXPECT_TRUE(CacheFiles().empty());  // the tmpfs went with its namespace
}

// The program runs in Dir(), so the bare name 1abc finds the copied file there. An address is
// given too, which makes the zero requests show that the file was preferred, not that fetching was
// impossible.
TEST_F(FetchCommand, AFileNamedLikeACodeIsTheFile) {
    fs::copy_file(sample_, Dir() + "/1abc");
    const ProcessResult r = Tessaline("--info 1abc", server_.Address("/{code}.pdb"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, InfoOfSample().out);
    EXPECT_EQ(server_.Requests("/1abc.pdb"), 0);
}

// A UniProt accession, or the model archive's id, fetches the predicted model from its own
// address into the same cache, where a later run finds it without the network.
TEST_F(FetchCommand, AnAccessionFetchesThePredictedModelIntoTheCache) {
    const std::string served = Slurp(model_);
    server_.Serve("/files/AF-P69905-F1-model_v6.cif", Answer{200, served});
    // An accession typed without a fragment counts as fragment 1: P69905 gives
    // AF-P69905-F1-model_v6.cif.
    const std::string models =
        ModelUrl(server_.Address("/files/AF-{accession}-F{fragment}-model_v6.cif"));
    const ProcessResult expected = Tessaline("--info --load '" + model_ + "'", "");
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    // The entries' address is not the models'.
    const ProcessResult fetched =
        Tessaline("--info --load P69905", server_.Address("/{code}.pdb"), models);
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_EQ(fetched.out, expected.out);
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"AF-P69905-F1-model_v6.cif"});
    EXPECT_TRUE(Slurp(CacheDir() + "/AF-P69905-F1-model_v6.cif") == served);
    EXPECT_EQ(server_.Requests("/files/AF-P69905-F1-model_v6.cif"), 1);

    server_.Stop();
    // The three spellings differ in case and form but fill the template alike, so all lead to the
    // one cached file. The template is still passed because the cached file's name comes from it.
    for (const char* text : {"p69905", "AF-P69905-F1", "af-p69905-f1"}) {
        const ProcessResult cached = Tessaline(std::string("--info --load ") + text, "", models);
        EXPECT_EQ(cached.exitCode, 0) << text << ": " << cached.err;
        EXPECT_EQ(cached.out, expected.out) << text;
    }
}

// As with the entries' address, the variable wins over the profile. Accessions are put into the
// address in capitals, p69905 as P69905, unlike codes, which go in as lower case.
TEST_F(FetchCommand, TheModelAddressComesFromTheEnvironmentThenTheProfile) {
    fs::create_directories(Dir() + "/config/Tessaline");
    std::ofstream(Dir() + "/config/Tessaline/Tessaline.ini")
        << "[Fetch]\nURL=" << server_.Address("/codes/{code}.pdb")
        << "\nModelURL=" << server_.Address("/profile/{accession}.cif") << "\n";
    server_.Serve("/profile/P69905.cif", Answer{200, Slurp(model_)});
    server_.Serve("/env/Q9Y6C9.cif", Answer{200, Slurp(model_)});

    const ProcessResult fromProfile = Tessaline("--info p69905", "");
    EXPECT_EQ(fromProfile.exitCode, 0) << fromProfile.err;
    EXPECT_EQ(server_.Requests("/profile/P69905.cif"), 1);

    // An accession not yet cached, so that the run has to ask one of the two addresses.
    const ProcessResult fromEnvironment =
        Tessaline("--info q9y6c9", "", ModelUrl(server_.Address("/env/{accession}.cif")));
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.err;
    EXPECT_EQ(server_.Requests("/env/Q9Y6C9.cif"), 1);
    EXPECT_EQ(server_.Requests("/profile/Q9Y6C9.cif"), 0);
}

TEST_F(FetchCommand, AModelThatCannotBeHadIsSaidByItsAccession) {
    const std::string models = ModelUrl(server_.Address("/AF-{accession}-F{fragment}.cif"));
    const ProcessResult missing = Tessaline("--info P99999", "", models);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.empty());
    // The address in the message is the filled-in one: no fragment was typed, so {fragment} became
    // 1.
    EXPECT_NE(missing.err.find("tessaline: There is no predicted model P99999 at 127.0.0.1 "
                               "(HTTP 404 for " +
                               server_.Address("/AF-P99999-F1.cif") + ")"),
              std::string::npos)
        << missing.err;

    server_.Serve("/AF-P69905-F1.cif",
                  Answer{200, "<html><body>Sign in to the Wi-Fi</body></html>"});
    // Asked for by the archive's id, the model is named by that id in the message, not by the bare
    // accession.
    const ProcessResult portal = Tessaline("--info AF-P69905-F1", "", models);
    EXPECT_EQ(portal.exitCode, 1);
    EXPECT_NE(portal.err.find("Cannot fetch AF-P69905-F1: the server at 127.0.0.1 sent a web "
                              "page, not the predicted model"),
              std::string::npos)
        << portal.err;

    // The entries' placeholder does not serve for models: {code} is not filled in with an
    // accession, and the address is refused.
    const ProcessResult noAccession =
        Tessaline("--info P69905", "", ModelUrl(server_.Address("/{code}.cif")));
    EXPECT_EQ(noAccession.exitCode, 1);
    EXPECT_NE(noAccession.err.find("Cannot fetch P69905: the model address"), std::string::npos)
        << noAccession.err;
    EXPECT_NE(noAccession.err.find("has no {accession} in it"), std::string::npos)
        << noAccession.err;

    // With F1 fixed in the template, a request for fragment 2 would bring the wrong fragment, so
    // it is refused. Fragment 1 needs no placeholder, as the {accession}.cif addresses in the test
    // above show.
    const ProcessResult noFragment = Tessaline(
        "--info AF-P69905-F2", "", ModelUrl(server_.Address("/AF-{accession}-F1-model_v4.cif")));
    EXPECT_EQ(noFragment.exitCode, 1);
    EXPECT_NE(noFragment.err.find("has no {fragment} in it, so fragment 2 cannot be asked for"),
              std::string::npos)
        << noFragment.err;
    // Covers all four runs: the 404, the web page and the two refused addresses.
    EXPECT_TRUE(CacheFiles().empty());
}

// Six characters are a file's name too: a file of that name is the file.
TEST_F(FetchCommand, AFileNamedLikeAnAccessionIsTheFile) {
    fs::copy_file(sample_, Dir() + "/P69905");
    // The model address is valid here, so the zero requests below mean the file in the work folder
    // came first.
    const ProcessResult r =
        Tessaline("--info P69905", "", ModelUrl(server_.Address("/{accession}.cif")));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, InfoOfSample().out);
    EXPECT_EQ(server_.Requests("/P69905.cif"), 0);
}

}  // namespace
