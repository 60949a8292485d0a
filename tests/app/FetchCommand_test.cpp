// "tessaline --info CODE" as a process against a local HTTP server: the entry is fetched into
// the user's cache and read from there, later without the network; what the address comes
// from; and what a user is told when the entry cannot be had.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/LocalHttpServer.h"
#include "tests/support/Gzip.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Answer = e2e::LocalHttpServer::Answer;

// A file that cannot be opened reads as an empty string, so a missing output or cache file fails
// the comparison that uses it.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Googletest builds a new fixture for each test, so the work folder and the server, with its
// request counts, are not shared between tests.
class FetchCommand : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs against a server
    // that is not listening.
    void SetUp() override { ASSERT_TRUE(server_.Listening()); }

    std::string Dir() const { return work_.Path().string(); }
    // Must agree with the XDG_CACHE_HOME that Tessaline() sets, which is the cache folder under
    // Dir().
    std::string CacheDir() const { return Dir() + "/cache/tessaline"; }

    // The program run from the work folder with its own cache and profile folders; fetchUrl,
    // when not empty, is the environment's address template.
    ProcessResult Tessaline(const std::string& args, const std::string& fetchUrl) {
        const std::string out = Dir() + "/stdout.txt";
        const std::string err = Dir() + "/stderr.txt";
        // Paths and the address go in single quotes so that the shell leaves spaces and the braces
        // of {code} alone; none of them may contain a single quote.
        std::string env =
            "XDG_CACHE_HOME='" + Dir() + "/cache' XDG_CONFIG_HOME='" + Dir() + "/config' ";
        // Without an address the variable is removed, not just left unset here, so a value in the
        // developer's own environment cannot reach the program.
        env += fetchUrl.empty() ? "env -u TESSALINE_FETCH_URL "
                                : "TESSALINE_FETCH_URL='" + fetchUrl + "' ";
        // The cd makes relative names such as shot.png or 1abc mean files in the work folder.
        // Input comes from /dev/null, so the program cannot wait for a keyboard.
        const std::string command = "cd '" + Dir() + "' && " + env + "'" TESSALINE_EXE "' " + args +
                                    " >'" + out + "' 2>'" + err + "' </dev/null";
        const int status = std::system(command.c_str());
        ProcessResult r;
        // The status is the shell's: -1 means the shell itself did not exit normally.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read now, because the next run writes over the same two files.
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // The reference output: the sample read straight from disk, with no fetch address in the
    // environment.
    ProcessResult InfoOfSample() { return Tessaline("--info '" + sample_ + "'", ""); }

    // Every file in the cache folder, hidden ones included.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        // With the error code a cache folder that does not exist gives an empty list instead of an
        // exception, which the test of failed fetches relies on.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(CacheDir(), ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    TempDir work_;
    e2e::LocalHttpServer server_;
    const std::string sample_ = TESSALINE_DATA_DIR "/PDB/1tii.pdb";
};

TEST_F(FetchCommand, ACodeIsFetchedIntoTheCacheAndReadFromThereWithoutTheNetwork) {
    const std::string served = Slurp(sample_);
    // The path is in lower case although the first run asks for 1TII: the code is put into the
    // address, and into the cached file's name, in lower case.
    server_.Serve("/files/1tii.pdb", Answer{200, served});
    const std::string url = server_.Address("/files/{code}.pdb");
    const ProcessResult expected = InfoOfSample();
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    const ProcessResult fetched = Tessaline("--info 1TII", url);
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_EQ(fetched.out, expected.out);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole entries.
    EXPECT_TRUE(Slurp(CacheDir() + "/1tii.pdb") == served);
    // The listing would also show a leftover partial download, so exactly one name means none
    // remains.
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"1tii.pdb"});
    EXPECT_EQ(server_.Requests("/files/1tii.pdb"), 1);

    // The address stays the same but nobody answers there any more, so the next run can succeed
    // only from the cache.
    server_.Stop();
    const ProcessResult cached = Tessaline("--info --load 1tii", url);
    ASSERT_EQ(cached.exitCode, 0) << cached.err;
    // --load adds its rows after those of --info, so just the leading part of the output is
    // compared.
    EXPECT_EQ(cached.out.substr(0, expected.out.size()), expected.out);
    EXPECT_NE(cached.out.find("\nBonds\t"), std::string::npos);
}

// The archive hands entries out compressed: the cache keeps the bytes as served and the reader
// unpacks them.
TEST_F(FetchCommand, ACompressedEntryIsCachedAsServedAndReadUnpacked) {
    const std::string served = fixtures::Gzip(Slurp(sample_));
    server_.Serve("/pdb1tii.ent.gz", Answer{200, served});
    // The cached name is the last part of the address with the code filled in, here
    // pdb1tii.ent.gz, not the bare code.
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
    // Makes sure the reference really holds the entry's title, so that two equally empty outputs
    // cannot pass as a match.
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
    // The stream is a temporary: it is closed at the end of this statement, so the profile is
    // complete on disk before the program starts.
    std::ofstream(Dir() + "/config/Tessaline/Tessaline.ini")
        << "[Fetch]\nURL=" << server_.Address("/profile/{code}.pdb") << "\n";
    server_.Serve("/profile/1tii.pdb", Answer{200, Slurp(sample_)});
    // A second code is used because 1tii is in the cache after the first run and would be read
    // without any request. The content does not matter here, so the sample's bytes serve for both.
    server_.Serve("/env/2abc.pdb", Answer{200, Slurp(sample_)});

    const ProcessResult fromProfile = Tessaline("--info 1tii", "");
    EXPECT_EQ(fromProfile.exitCode, 0) << fromProfile.err;
    EXPECT_EQ(server_.Requests("/profile/1tii.pdb"), 1);

    const ProcessResult fromEnvironment =
        Tessaline("--info 2abc", server_.Address("/env/{code}.pdb"));
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.err;
    EXPECT_EQ(server_.Requests("/env/2abc.pdb"), 1);
    // No request here shows that the environment's address replaces the profile's, with no second
    // try at the other.
    EXPECT_EQ(server_.Requests("/profile/2abc.pdb"), 0);
}

TEST_F(FetchCommand, AnEntryThatCannotBeHadIsSaidAndNothingIsCached) {
    const std::string url = server_.Address("/files/{code}.cif.gz");
    // The server was given nothing to serve at this path, hence the 404. The code is typed in
    // lower case and named in upper case in the messages.
    const ProcessResult missing = Tessaline("--info 9zzz", url);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("tessaline: There is no entry 9ZZZ at 127.0.0.1 (HTTP 404"),
              std::string::npos)
        << missing.err;

    // The same code and address again: had the failed answer been cached, this run would find a
    // file instead of reporting that the host cannot be reached.
    server_.Stop();
    const ProcessResult offline = Tessaline("--info 9zzz", url);
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_NE(offline.err.find("Cannot reach 127.0.0.1 to fetch 9ZZZ"), std::string::npos)
        << offline.err;

    // The complaint must be about the template, not about reaching the host it names.
    const ProcessResult unusable = Tessaline("--info 9zzz", "http://127.0.0.1:1/fixed.pdb");
    EXPECT_EQ(unusable.exitCode, 1);
    EXPECT_NE(unusable.err.find("has no {code} in it"), std::string::npos) << unusable.err;
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(FetchCommand, ARunOfACodeDrawsTheFetchedEntry) {
    server_.Serve("/1tii.pdb", Answer{200, Slurp(sample_)});
    const ProcessResult r =
        Tessaline("--snapshot shot.png --size 160x120 1tii", server_.Address("/{code}.pdb"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The first four bytes of the PNG signature are enough to tell that a picture was written. The
    // hex escape ends at P, which is no hex digit.
    EXPECT_EQ(Slurp(Dir() + "/shot.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(server_.Requests("/1tii.pdb"), 1);

    const ProcessResult missing =
        Tessaline("--snapshot none.png 9zzz", server_.Address("/{code}.pdb"));
    EXPECT_EQ(missing.exitCode, 1);
    // A drawing run words the failure with "File Error:" in front, unlike --info in the test
    // above.
    EXPECT_NE(missing.err.find("tessaline: File Error: There is no entry 9ZZZ"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(Dir() + "/none.png"));
}

TEST_F(FetchCommand, AFileNamedLikeACodeIsTheFile) {
    // The copy lies in the folder the program is run from, so the argument 1abc is both a possible
    // code and an existing relative path; the file wins and the server is not asked.
    fs::copy_file(sample_, Dir() + "/1abc");
    const ProcessResult r = Tessaline("--info 1abc", server_.Address("/{code}.pdb"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, InfoOfSample().out);
    EXPECT_EQ(server_.Requests("/1abc.pdb"), 0);
}

}  // namespace
