// The download of an entry into its cache file, against a local HTTP server: what reaches the
// cache, what the user is told, and that nothing of a failed or cancelled download is left.
#include "app/fetch/EntryFetch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "tests/app/LocalHttpServer.h"
#include "tests/support/Gzip.h"

namespace {

using Answer = e2e::LocalHttpServer::Answer;

// Bytes that are not text, so nothing along the way may treat them as lines.
std::string EntryBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 256) & 0xff);
    return bytes;
}

class Fetch : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(server_.Listening());
    }

    QString CacheFile() const { return work_.filePath("cache/1tii.cif.gz"); }

    // Runs one fetch of path to its end; canceller may stop it when progress is reported.
    EntryFetch::Outcome Run(const std::string& path, int stallMs = EntryFetch::kDefaultStallMs,
                            bool cancelOnProgress = false) {
        EntryFetch fetch("1tii", QUrl(QString::fromStdString(server_.Address(path))), CacheFile());
        fetch.SetStallTimeout(stallMs);
        QEventLoop loop;
        QObject::connect(&fetch, &EntryFetch::Finished, &loop, &QEventLoop::quit);
        QObject::connect(&fetch, &EntryFetch::Progress, [&](qint64 received, qint64 total) {
            if (received > 0)
                ++progressReports_;
            lastTotal_ = total;
            if (cancelOnProgress && received > 0)
                fetch.Cancel();
        });
        // A test that hangs fails instead.
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
        fetch.Start();
        EXPECT_EQ(loop.exec(), 0) << "the fetch never finished";
        error_ = fetch.ErrorText();
        return fetch.Result();
    }

    // Every file in the cache folder, temporary ones included.
    QStringList CacheContents() const {
        return QDir(work_.filePath("cache"))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::string Cached() const {
        QFile f(CacheFile());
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
    EXPECT_TRUE(Cached() == bytes);
    EXPECT_EQ(CacheContents(), QStringList{"1tii.cif.gz"});
    EXPECT_EQ(lastTotal_, static_cast<qint64>(bytes.size()));
    EXPECT_TRUE(error_.isEmpty());
}

TEST_F(Fetch, TheCacheHoldsTheFileAsKeptNotAsATransferEncodingUnpacksIt) {
    // A server that would compress the transfer of a text file for a client that asks.
    const std::string text(100000, 'A');
    Answer answer{200, text};
    answer.gzipEncoded = fixtures::Gzip(text);
    server_.Serve("/1tii.pdb", answer);
    EXPECT_EQ(Run("/1tii.pdb"), EntryFetch::Outcome::kDone) << error_.toStdString();
    EXPECT_TRUE(Cached() == text);
}

TEST_F(Fetch, ASlowServerIsWaitedForAndReportsItsProgress) {
    const std::string bytes = EntryBytes(20000);
    Answer slow{200, bytes};
    slow.pieceBytes = 1000;
    slow.pauseMs = 40;
    server_.Serve("/slow.cif.gz", slow);
    // The pauses are far shorter than the stall limit: the download goes on to its end.
    EXPECT_EQ(Run("/slow.cif.gz", 2000), EntryFetch::Outcome::kDone) << error_.toStdString();
    EXPECT_TRUE(Cached() == bytes);
    EXPECT_GT(progressReports_, 3);
}

TEST_F(Fetch, FailuresTellWhyAndLeaveNothingInTheCache) {
    const std::string bytes = EntryBytes(10000);
    Answer cut{200, bytes};
    cut.cutAfter = 4000;
    Answer stalled{200, bytes};
    stalled.cutAfter = 3000;
    stalled.stall = true;
    server_.Serve("/cut.cif.gz", cut);
    server_.Serve("/stalled.cif.gz", stalled);
    server_.Serve("/broken.cif.gz", Answer{503, "busy"});
    server_.Serve("/empty.cif.gz", Answer{200, ""});
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"/none.cif.gz", "There is no entry 1TII at 127.0.0.1 (HTTP 404"},
        {"/cut.cif.gz", "The download of 1TII from 127.0.0.1 broke off after 4000"},
        {"/stalled.cif.gz", "stopped: nothing arrived for 1 seconds; nothing was kept"},
        {"/broken.cif.gz", "the server answered HTTP 503"},
        {"/empty.cif.gz", "the server sent an empty file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Run(c.path, 600), EntryFetch::Outcome::kFailed);
        EXPECT_TRUE(error_.contains(c.says)) << error_.toStdString();
        EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(" ").toStdString();
    }
}

TEST_F(Fetch, ACancelledDownloadLeavesNothingAndSaysNothing) {
    Answer stalled{200, EntryBytes(10000)};
    stalled.cutAfter = 2000;
    stalled.stall = true;
    server_.Serve("/1tii.cif.gz", stalled);
    EXPECT_EQ(Run("/1tii.cif.gz", EntryFetch::kDefaultStallMs, true),
              EntryFetch::Outcome::kCancelled);
    EXPECT_TRUE(error_.isEmpty()) << error_.toStdString();
    EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(" ").toStdString();
}

TEST_F(Fetch, NoServerMeansTheNetworkCannotBeReached) {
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
    EXPECT_EQ(server_.Requests("/1tii.cif.gz"), 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
