// The download of an entry into its cache file, against a local HTTP server: what reaches the
// cache, what the user is told, and that nothing of a failed, refused or cancelled download is
// left, nor written anywhere else.
#include "app/fetch/EntryFetch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "tests/app/LocalHttpServer.h"
#include "tests/support/Gzip.h"

namespace {

using Answer = e2e::LocalHttpServer::Answer;

// PDB text of about size bytes.
std::string EntryText(size_t size) {
    std::string text = "HEADER    TEST ENTRY\n";
    for (int serial = 1; text.size() < size; ++serial) {
        // A line takes 79 characters with its newline, and 80 with the closing zero, as long as
        // the numbers fit their columns. For the largest text asked for here, 300000 bytes, that
        // is about 3800 lines with a z near 1140, well within the eight columns of a coordinate.
        char line[82];
        // The remainders keep the serial within five digits and the residue number within four;
        // residue 10000 would be written as 0.
        std::snprintf(line, sizeof line,
                      "ATOM  %5d  CA  ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00           C\n",
                      serial % 100000, serial % 10000, serial * 0.1, serial * 0.2, serial * 0.3);
        text += line;
    }
    return text + "END\n";
}

// A compressed entry: bytes that are not text, so nothing along the way may treat them as lines.
std::string EntryBytes(size_t size) {
    // The size counts the text before packing, so the bytes served are fewer.
    return fixtures::Gzip(EntryText(size), 1);
}

// Limits short enough for a test to see each one act.
FetchLimits ShortLimits() {
    // The error messages round these times up to whole seconds: 600 ms and 500 ms are both
    // reported as 1 second, and 2000 ms as 2 seconds. The expected texts below depend on that, so
    // a change here may need a change there.
    FetchLimits limits;
    limits.stallMs = 600;
    limits.slowWindowMs = 500;
    limits.slowBytes = 1024;
    limits.totalMs = 2000;
    limits.maxBytes = std::int64_t{4} << 20;
    limits.maxHeaderBytes = std::int64_t{256} << 10;
    return limits;
}

// Each test sets up answers on a local server, calls Run() and then looks at three things: the
// outcome it returns, the text left in error_ and the contents of the cache folder. The server and
// the folder are new for each test, but the progress counters add up over several runs within one
// test.
class Fetch : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(server_.Listening());
    }

    // The path is the same whatever address is fetched, so "/text.pdb" ends up in 1tii.cif.gz as
    // well. The folder "cache" is not made here; the fetch has to make it.
    QString CacheFile() const { return work_.filePath("cache/1tii.cif.gz"); }

    // Runs one fetch of path to its end; it may be cancelled once progress is reported.
    EntryFetch::Outcome Run(const std::string& path, const FetchLimits& limits = FetchLimits(),
                            bool cancelOnProgress = false) {
        EntryFetch fetch("1tii", QUrl(QString::fromStdString(server_.Address(path))), CacheFile());
        // The limits and both connections are in place before Start(), so they hold from the first
        // byte and no signal goes unheard.
        fetch.SetLimits(limits);
        QEventLoop loop;
        // quit() ends the loop with 0, which tells a finished fetch from the timeout below.
        QObject::connect(&fetch, &EntryFetch::Finished, &loop, &QEventLoop::quit);
        // The lambda refers to locals of Run(). That holds because fetch, the sender, is destroyed
        // when Run() returns, and the connection goes with it.
        QObject::connect(&fetch, &EntryFetch::Progress, [&](qint64 received, qint64 total) {
            if (received > 0)
                ++progressReports_;
            // The total is noted even when nothing has arrived yet, whereas the count above takes
            // in reports with data alone.
            lastTotal_ = total;
            if (cancelOnProgress && received > 0)
                fetch.Cancel();
        });
        // A test that hangs fails instead.
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
        fetch.Start();
        EXPECT_EQ(loop.exec(), 0) << "the fetch never finished";
        // Copied out now, because fetch does not outlive this function.
        error_ = fetch.ErrorText();
        return fetch.Result();
    }

    // Every file in the cache folder, temporary ones included.
    QStringList CacheContents() const {
        // Hidden and System add dot files and broken links to the list. A folder that does not
        // exist gives an empty list, so a fetch that never made it also counts as having left
        // nothing.
        return QDir(work_.filePath("cache"))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }

    std::string Cached() const {
        QFile f(CacheFile());
        // The marker keeps a missing file apart from one that exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<none>";
    }

    QTemporaryDir work_;
    e2e::LocalHttpServer server_;
    QString error_;
    int progressReports_ = 0;
    qint64 lastTotal_ = 0;
};

TEST_F(Fetch, TheServedBytesBecomeTheCacheFile) {
    const std::string bytes = EntryBytes(300000);
    server_.Serve("/1tii.cif.gz", Answer{200, bytes});
    EXPECT_EQ(Run("/1tii.cif.gz"), EntryFetch::Outcome::kDone) << error_.toStdString();
    // Compared inside EXPECT_TRUE so that a failure does not print hundreds of kilobytes of binary
    // data.
    EXPECT_TRUE(Cached() == bytes);
    // The one name in the list also shows that no temporary file stayed behind.
    EXPECT_EQ(CacheContents(), QStringList{"1tii.cif.gz"});
    // The total reported is the length of the compressed file as served.
    EXPECT_EQ(lastTotal_, static_cast<qint64>(bytes.size()));
    EXPECT_TRUE(error_.isEmpty());
}

TEST_F(Fetch, TheCacheHoldsTheFileAsKeptNotAsATransferEncodingUnpacksIt) {
    // A server that would compress the transfer of a text file for a client that asks.
    const std::string text = EntryText(100000);
    Answer answer{200, text};
    answer.gzipEncoded = fixtures::Gzip(text);
    server_.Serve("/1tii.pdb", answer);
    EXPECT_EQ(Run("/1tii.pdb"), EntryFetch::Outcome::kDone) << error_.toStdString();
    EXPECT_TRUE(Cached() == text);
}

// A server that labels a .gz file "Content-Encoding: gzip" sends it packed twice: the cache
// holds the file, packed once. So does a plain text so sent, and a compressed whole without a
// length or in chunks, since its own end is checked.
TEST_F(Fetch, WhatIsCompleteIsKeptAsTheFileItself) {
    const std::string entry = EntryBytes(200000);
    const std::string text = EntryText(50000);
    // The plain body is a marker: if it reached the cache in place of the encoded one, the
    // comparison would fail.
    Answer twice{200, "unused"};
    twice.gzipEncoded = fixtures::Gzip(entry);
    twice.alwaysEncode = true;
    Answer textEncoded{200, "unused"};
    textEncoded.gzipEncoded = fixtures::Gzip(text);
    textEncoded.alwaysEncode = true;
    // Here the gzip encoding itself marks the end of the text, which is why a plain text can be
    // accepted without a length. The same text without the encoding is refused in the failure test
    // below.
    textEncoded.announceLength = false;
    Answer noLength{200, entry};
    noLength.announceLength = false;
    Answer chunked{200, entry};
    chunked.chunked = true;
    const struct {
        const char* path;
        Answer answer;
        std::string cached;
    } cases[] = {
        {"/twice.cif.gz", twice, entry},
        {"/text.pdb", textEncoded, text},
        {"/nolength.cif.gz", noLength, entry},
        {"/chunked.cif.gz", chunked, entry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server_.Serve(c.path, c.answer);
        EXPECT_EQ(Run(c.path), EntryFetch::Outcome::kDone) << error_.toStdString();
        EXPECT_TRUE(Cached() == c.cached) << Cached().substr(0, 40);
        // Removed so that the next case cannot pass on the file left by this one.
        QFile::remove(CacheFile());
    }
}

TEST_F(Fetch, ASlowServerIsWaitedForAndReportsItsProgress) {
    const std::string bytes = EntryBytes(60000);
    Answer slow{200, bytes};
    // Adding 1 after the division keeps it to 20 pieces at most. With 40 ms between them the
    // pauses come to about 0.8 seconds, inside the total of 2 seconds.
    slow.pieceBytes = bytes.size() / 20 + 1;
    slow.pauseMs = 40;
    server_.Serve("/slow.cif.gz", slow);
    // The pauses are far shorter than the limits: the download goes on to its end.
    FetchLimits limits = ShortLimits();
    limits.stallMs = 2000;
    EXPECT_EQ(Run("/slow.cif.gz", limits), EntryFetch::Outcome::kDone) << error_.toStdString();
    EXPECT_TRUE(Cached() == bytes);
    EXPECT_GT(progressReports_, 3);
}

TEST_F(Fetch, FailuresTellWhyAndLeaveNothingInTheCache) {
    const std::string bytes = EntryBytes(200000);
    const std::string text = EntryText(20000);
    Answer cut{200, bytes};
    // The full length is announced but the data stops at 4000 bytes, the number that the message
    // has to give.
    cut.cutAfter = 4000;
    Answer stalled{200, bytes};
    stalled.cutAfter = 3000;
    // The data stops as in the case above, but the connection stays open, so the stall limit has
    // to end the wait.
    stalled.stall = true;
    Answer page{200, "<!DOCTYPE html>\n<html><body>Sign in to the network</body></html>\n"};
    page.contentType = "text/html";
    Answer other{200, "Service temporarily moved; try again later.\n"};
    Answer cutNoLength{200, bytes};
    cutNoLength.cutAfter = 5000;
    // Without a length, a broken connection looks like a normal end. The compressed data gives it
    // away, since its own end is missing.
    cutNoLength.announceLength = false;
    Answer textNoLength{200, text};
    // This text is sent whole and is still refused: with neither a length nor a compressed end,
    // nothing proves it complete.
    textNoLength.announceLength = false;
    Answer chunkCut{200, text};
    chunkCut.chunked = true;
    chunkCut.cutAfter = text.size() / 2;
    Answer packedChunkCut{200, bytes};
    packedChunkCut.chunked = true;
    packedChunkCut.cutAfter = bytes.size() / 2;
    Answer endless{200, text};
    // The data goes on without end, so the limit of 4 MB in ShortLimits() has to stop it.
    endless.endless = true;
    Answer trickle{200, bytes};
    // 20 bytes every 100 ms give about 100 bytes in a window of 500 ms, far below the 1024
    // required. The pauses stay under the stall limit of 600 ms, so it is the slow rule that acts.
    trickle.pieceBytes = 20;
    trickle.pauseMs = 100;
    Answer steady{200, EntryText(200000)};  // fast enough for the window, too slow for all
    // 1500 bytes every 200 ms put at least two pieces, 3000 bytes, into a window of 500 ms, so the
    // slow rule is satisfied. The whole 200000 bytes would take about 27 seconds, and the total
    // limit of 2 seconds ends it.
    steady.pieceBytes = 1500;
    steady.pauseMs = 200;
    Answer silentHeader{200, bytes};
    // The silence falls within the header, before any data, and must be ended by the same stall
    // limit with the same message.
    silentHeader.stallInHeader = true;
    Answer badEncoding{200, "unused"};
    badEncoding.gzipEncoded = std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03") + "not deflate data";
    badEncoding.alwaysEncode = true;
    Answer cutEncoding{200, "unused"};
    cutEncoding.gzipEncoded = fixtures::Gzip(text).substr(0, 3000);
    cutEncoding.alwaysEncode = true;
    // With no length announced, the missing end of the gzip encoding is what shows the cut.
    cutEncoding.announceLength = false;
    server_.Serve("/cut.cif.gz", cut);
    server_.Serve("/stalled.cif.gz", stalled);
    server_.Serve("/broken.cif.gz", Answer{503, "busy"});
    server_.Serve("/empty.cif.gz", Answer{200, ""});
    server_.Serve("/page.cif.gz", page);
    server_.Serve("/other.cif.gz", other);
    server_.Serve("/cutnolength.cif.gz", cutNoLength);
    server_.Serve("/textnolength.pdb", textNoLength);
    server_.Serve("/chunkcut.pdb", chunkCut);
    server_.Serve("/packedchunkcut.cif.gz", packedChunkCut);
    server_.Serve("/endless.pdb", endless);
    server_.Serve("/trickle.cif.gz", trickle);
    server_.Serve("/steady.pdb", steady);
    server_.Serve("/silentheader.cif.gz", silentHeader);
    server_.Serve("/badencoding.pdb", badEncoding);
    server_.Serve("/cutencoding.pdb", cutEncoding);
    // Each text is a part of the message, chosen to tell this cause from the others. The first
    // path was not given to the server, which makes it the 404 case.
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"/none.cif.gz", "There is no entry 1TII at 127.0.0.1 (HTTP 404"},
        {"/cut.cif.gz", "The download of 1TII from 127.0.0.1 broke off after 4000"},
        {"/stalled.cif.gz", "stopped: nothing arrived for 1 second; nothing was kept"},
        {"/broken.cif.gz", "the server answered HTTP 503"},
        {"/empty.cif.gz", "the server sent an empty file"},
        {"/page.cif.gz",
         "the server at 127.0.0.1 sent a web page, not the entry (a sign-in page?)"},
        {"/other.cif.gz", "sent a file that is not a structure file (it begins \"Service tem"},
        {"/cutnolength.cif.gz", "is not whole: the compressed data ends early"},
        {"/textnolength.pdb", "did not say how long the file is"},
        {"/chunkcut.pdb", "did not say how long the file is"},
        {"/packedchunkcut.cif.gz", "is not whole: the compressed data ends early"},
        {"/endless.pdb", "the server sent more than 4 MB; that is not an entry"},
        {"/trickle.cif.gz", "less than 1 KiB arrived in 1 second"},
        {"/steady.pdb", "it took longer than 2 seconds"},
        {"/silentheader.cif.gz", "stopped: nothing arrived for 1 second; nothing was kept"},
        {"/badencoding.pdb", "cannot be unpacked: its gzip encoding is damaged"},
        {"/cutencoding.pdb", "its gzip encoding ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Run(c.path, ShortLimits()), EntryFetch::Outcome::kFailed);
        EXPECT_TRUE(error_.contains(c.says)) << error_.toStdString();
        // Checked after each case, so a leftover is reported under the path that caused it.
        EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(" ").toStdString();
    }
}

// On a test of its own: Qt's network thread goes on reading a header it has been told to
// abandon until the server stops, which would count against the next download's header.
TEST_F(Fetch, AHeaderWithoutEndIsSaidToBeTooLong) {
    Answer longHeader{200, EntryBytes(1000)};
    // 64 MiB of header against a limit of 256 KiB: the limit is reached long before the header
    // could end.
    longHeader.headerPadding = size_t{64} << 20;
    server_.Serve("/1tii.cif.gz", longHeader);
    EXPECT_EQ(Run("/1tii.cif.gz", ShortLimits()), EntryFetch::Outcome::kFailed);
    EXPECT_TRUE(error_.contains("the header of the server's answer is too long (more than 256 KiB"))
        << error_.toStdString();
    EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(" ").toStdString();
}

TEST_F(Fetch, ARefusedOrEndlessRedirectSaysWhereItPointed) {
    Answer loop{302, ""};
    // The address leads back to itself, so the fetch can end only by counting its redirects.
    loop.location = "/loop.cif.gz";
    server_.Serve("/loop.cif.gz", loop);
    // The first three targets are refused before any connection is made to them. The last is an
    // https address and is followed, so its failure is that of an unreachable server, not of a
    // refusal.
    const struct {
        const char* location;
        const char* says;
    } cases[] = {
        {"file:///etc/passwd",
         "redirected the download to file:///etc/passwd, which was refused: "
         "only http and https addresses are followed"},
        {"ftp://127.0.0.1/1tii.cif.gz", "to ftp://127.0.0.1/1tii.cif.gz, which was refused"},
        {"https:///1tii.cif.gz", "which was refused: it names no server"},
        {"/loop.cif.gz", "redirected the download more than 10 times, in a loop"},
        {"https://127.0.0.1:1/1tii.cif.gz", "Cannot reach 127.0.0.1 to fetch 1TII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Answer hop{302, ""};
        hop.location = c.location;
        // Serves the same path again with the next target, so that each case starts from
        // /hop.cif.gz.
        server_.Serve("/hop.cif.gz", hop);
        EXPECT_EQ(Run("/hop.cif.gz", ShortLimits()), EntryFetch::Outcome::kFailed);
        EXPECT_TRUE(error_.contains(c.says)) << error_.toStdString();
        // A redirect must be explained by where it led, not reported as if its status were the
        // server's final answer.
        EXPECT_FALSE(error_.contains("HTTP 302")) << error_.toStdString();
        EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(" ").toStdString();
    }
    // A redirect that leads to the entry is followed.
    const std::string bytes = EntryBytes(10000);
    server_.Serve("/moved/1tii.cif.gz", Answer{200, bytes});
    Answer moved{302, ""};
    // A full address this time, where the loop above uses a bare path; both forms have to work.
    moved.location = server_.Address("/moved/1tii.cif.gz");
    server_.Serve("/1tii.cif.gz", moved);
    EXPECT_EQ(Run("/1tii.cif.gz"), EntryFetch::Outcome::kDone) << error_.toStdString();
    EXPECT_TRUE(Cached() == bytes);
}

// A link planted in the cache, pointing at a file that does not exist yet, is replaced by the
// cache file rather than written through.
TEST_F(Fetch, ALinkInTheCacheIsReplacedNotWrittenThrough) {
    ASSERT_TRUE(QDir(work_.path()).mkpath("cache"));
    // The folder of the target exists while the target does not, so writing through the link would
    // succeed and create the file. That makes its absence at the end a real proof.
    ASSERT_TRUE(QDir(work_.path()).mkpath("elsewhere"));
    const QString target = work_.filePath("elsewhere/planted.cif.gz");
    ASSERT_TRUE(QFile::link(target, CacheFile()));
    const std::string bytes = EntryBytes(10000);
    server_.Serve("/1tii.cif.gz", Answer{200, bytes});
    EXPECT_EQ(Run("/1tii.cif.gz"), EntryFetch::Outcome::kDone) << error_.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    // The cache path must now be a plain file of its own. Cached() alone would not show this, as
    // opening a link reads its target.
    EXPECT_FALSE(QFileInfo(CacheFile()).isSymLink());
    EXPECT_TRUE(Cached() == bytes);
}

TEST_F(Fetch, ACancelledDownloadLeavesNothingAndSaysNothing) {
    Answer stalled{200, EntryBytes(100000)};
    stalled.cutAfter = 2000;
    // The server holds back the rest after 2000 bytes, so the download is still under way when the
    // first progress report leads Run() to cancel it.
    stalled.stall = true;
    server_.Serve("/1tii.cif.gz", stalled);
    EXPECT_EQ(Run("/1tii.cif.gz", FetchLimits(), true), EntryFetch::Outcome::kCancelled);
    // The user asked for the end, so there is an outcome of its own and no error text.
    EXPECT_TRUE(error_.isEmpty()) << error_.toStdString();
    EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(" ").toStdString();
}

TEST_F(Fetch, NoServerMeansTheNetworkCannotBeReached) {
    // The address keeps its form after the stop, but nothing listens there any more.
    server_.Stop();
    EXPECT_EQ(Run("/1tii.cif.gz"), EntryFetch::Outcome::kFailed);
    EXPECT_TRUE(error_.startsWith("Cannot reach 127.0.0.1 to fetch 1TII")) << error_.toStdString();
    EXPECT_TRUE(error_.contains("Check the network connection")) << error_.toStdString();
    EXPECT_TRUE(CacheContents().isEmpty());
}

TEST_F(Fetch, ACacheFolderThatCannotBeMadeIsSaidBeforeAnythingIsAsked) {
    server_.Serve("/1tii.cif.gz", Answer{200, "data"});
    QFile blocker(work_.filePath("cache"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Run("/1tii.cif.gz"), EntryFetch::Outcome::kFailed);
    EXPECT_TRUE(error_.contains("the cache folder")) << error_.toStdString();
    // No request at all reached the server, which shows that the folder is tried before the
    // network is used.
    EXPECT_EQ(server_.Requests("/1tii.cif.gz"), 0);
}

}  // namespace

// The event loop, timers and network classes of Qt need an application object, so this program has
// its own main and creates it before the first test runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
