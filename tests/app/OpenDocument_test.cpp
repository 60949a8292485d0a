// Opening documents and addresses: the desktop first, then the web browser's command line cut at
// its placeholder; "mailto:" for e-mail addresses; names opened literally, never through a shell.
#include "app/launcher/OpenDocument.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <thread>

#include "app/launcher/DesktopEntry.h"
#include "app/launcher/MailStatic.h"
#include "app/launcher/QtDesktopServices.h"
#include "tests/app/RecordingDesktop.h"

namespace {

TEST(OpenDocument, TheDesktopsOwnOpenComesFirst) {
    RecordingDesktop desktop;
    desktop.htmlCommand = "browser %u";
    EXPECT_TRUE(OpenDocument(kHelpPage, desktop));
    EXPECT_EQ(desktop.opened, std::vector<QString>({"Help/Help.html"}));
    EXPECT_EQ(desktop.handlerQueries, 0);
    EXPECT_TRUE(desktop.started.empty());
}

TEST(OpenDocument, FallsBackToTheBrowserCutAtItsPlaceholder) {
    const struct {
        const char* command;
        QStringList program;
    } cases[] = {
        {"firefox-esr \"%u\"", {"firefox-esr", "Help/Help.html"}},
        {"firefox-esr %u", {"firefox-esr", "Help/Help.html"}},
        {"chromium --new-window %U --incognito", {"chromium", "--new-window", "Help/Help.html"}},
        {"viewer --open", {"viewer", "--open", "Help/Help.html"}},  // no placeholder: appended
        {"\"/opt/My Browser/run\" %f", {"/opt/My Browser/run", "Help/Help.html"}},
        {"browser --icon %i --name %c %u", {"browser", "--icon", "--name", "Help/Help.html"}},
        {"browser --percent=100%% %u", {"browser", "--percent=100%", "Help/Help.html"}},
        {"env A=\"x \\\"y\\\"\" browser %u", {"env", "A=x \"y\"", "browser", "Help/Help.html"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        RecordingDesktop desktop;
        desktop.openSucceeds = false;
        desktop.htmlCommand = c.command;
        EXPECT_TRUE(OpenDocument(kHelpPage, desktop));
        ASSERT_EQ(desktop.started.size(), 1u);
        EXPECT_EQ(desktop.started[0], c.program);
    }
}

TEST(OpenDocument, FailsQuietlyWithoutABrowser) {
    RecordingDesktop desktop;
    desktop.openSucceeds = false;
    EXPECT_FALSE(OpenDocument(kHelpPage, desktop));
    EXPECT_EQ(desktop.handlerQueries, 1);
    EXPECT_TRUE(desktop.started.empty());
    desktop.htmlCommand = "   ";
    EXPECT_FALSE(OpenDocument(kHelpPage, desktop));
    EXPECT_TRUE(desktop.started.empty());
}

TEST(OpenDocument, ATargetWithBlanksQuotesAndShellCharactersIsOneArgument) {
    RecordingDesktop desktop;
    desktop.openSucceeds = false;
    desktop.htmlCommand = "browser \"%u\"";
    const QString odd = "my \"odd\" file; $(touch x) `id` & | > 'q'.html";
    OpenDocument(odd, desktop);
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0], QStringList({"browser", odd}));
}

TEST(MailTarget, AnAtAfterTheFirstCharacterMakesAnEmailAddress) {
    const struct {
        const char* text;
        const char* target;
    } cases[] = {{"tessaline@example.org", "mailto:tessaline@example.org"},
                 {"a@b", "mailto:a@b"},
                 {"@example.org", "@example.org"},
                 {"https://tessaline.example.org/", "https://tessaline.example.org/"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(MailTarget(c.text), c.target) << c.text;
    }
}

// Records the addresses the real desktop services hand to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Record(const QUrl& url) { urls << url; }
};

TEST(MailStatic, AClickOpensTheAddressThroughTheDesktopsMailHandler) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("mailto", &recorder, "Record");
    QDesktopServices::setUrlHandler("https", &recorder, "Record");
    QtDesktopServices desktop;
    QWidget parent;
    CMailStatic mail(kContactAddress, desktop, &parent);
    CMailStatic web(kProductWebPage, desktop, &parent);
    mail.resize(200, 20);
    web.resize(200, 20);
    QTest::mouseClick(&mail, Qt::LeftButton);
    QTest::mouseClick(&web, Qt::LeftButton);
    QTest::mouseClick(&web, Qt::RightButton);  // only the left button opens
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl("mailto:tessaline@example.org"));
    EXPECT_EQ(recorder.urls[1], QUrl("https://tessaline.example.org/"));
}

TEST(QtDesktopServices, AMissingFileIsNotOpenedSoTheFallbackGetsItsTurn) {
    QtDesktopServices desktop;
    EXPECT_FALSE(desktop.Open("no/such/file.html"));
    EXPECT_FALSE(desktop.Open(""));
}

TEST(QtDesktopServices, StartsTheProgramWithItsArgumentsAsTheyStand) {
    // A program that writes its arguments, one a line; a shell would have run the $( ) and
    // split the blanks.
    QTemporaryDir dir;
    const QString script = dir.filePath("record.sh");
    const QString out = dir.filePath("args.txt");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                    .arg(out)
                    .toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString odd = "a b \"c\" ; $(touch " + dir.filePath("ran") + ") `id`";
    QtDesktopServices desktop;
    ASSERT_TRUE(desktop.Start({script, odd, "second"}));
    QFile result(out);
    for (int i = 0; i < 500 && !(result.exists() && result.size() > 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), odd + "\nsecond\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("ran")));
    EXPECT_FALSE(desktop.Start({}));
}

}  // namespace

#include "OpenDocument_test.moc"
