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
#include "tests/app/ModalAnswer.h"
#include "tests/app/RecordingDesktop.h"

namespace {

// A browser command is set as well, so zero handler queries and an empty started list show that a
// successful open ends the work before the fallback is even looked up.
TEST(OpenDocument, TheDesktopsOwnOpenComesFirst) {
    RecordingDesktop desktop;
    desktop.htmlCommand = "browser %u";
    EXPECT_TRUE(OpenDocument(kHelpPage, desktop));
    EXPECT_EQ(desktop.opened, std::vector<QString>({"Help/Help.html"}));
    EXPECT_EQ(desktop.handlerQueries, 0);
    EXPECT_TRUE(desktop.started.empty());
}

// Each case pairs a browser command with the argument list it must become. The command is split
// into words with its quotes removed, %i and %c vanish, %% turns into a plain %, and the target
// takes the place of the %u, %U or %f. What follows that placeholder is dropped: chromium loses
// its --incognito.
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
        // With the desktop's own open refused, whatever is started must come from the fallback.
        // The desktop is new for each case, so the count of one start belongs to this command
        // alone.
        desktop.openSucceeds = false;
        desktop.htmlCommand = c.command;
        EXPECT_TRUE(OpenDocument(kHelpPage, desktop));
        ASSERT_EQ(desktop.started.size(), 1u);
        EXPECT_EQ(desktop.started[0], c.program);
    }
}

// There are two ways to have no browser: no command at all, and a command of blanks only, which
// holds no program to start. The single handler query shows that the fallback was tried before
// giving up.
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

// Without a browser the user is told where the help page is, to open it by hand.
TEST(OpenDocument, TheHelpPageNotOpenedIsSaidWithItsFullPath) {
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // kHelpPage is a relative name, so the working directory decides which file is meant. The new
    // directory has no Help folder yet, which brings out the first of the two messages.
    QDir::setCurrent(work.path());
    RecordingDesktop desktop;
    desktop.openSucceeds = false;
    QString caption, text;
    {
        // The answer must be set up before the call: the message box runs its own event loop and
        // returns only after the timer in that loop has clicked Ok. The block ends the answer
        // before the next one starts.
        auto answer = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
        OpenHelpPage(nullptr, desktop);
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_EQ(caption, "Help");
    EXPECT_EQ(text,
              "Couldn't open " + work.filePath("Help/Help.html") + "\nNo such file or directory");
    // An empty file is enough to change the message: the page now exists, so the box blames the
    // desktop, which still refuses to open it, and gives the path to open by hand.
    QDir().mkpath("Help");
    QFile(kHelpPage).open(QIODevice::WriteOnly);
    {
        auto answer = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
        OpenHelpPage(nullptr, desktop);
        EXPECT_TRUE(answer.answered());
    }
    EXPECT_EQ(text, "The desktop could not open the help page\nOpen " +
                        work.filePath("Help/Help.html") + " in a web browser by hand.");
    // Opened by the desktop or its browser: nothing to say.
    desktop.htmlCommand = "browser %u";
    {
        // No box is expected, but the answer is armed all the same: an unwanted box would be
        // closed and fail the check below instead of holding up the test.
        auto answer = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
        OpenHelpPage(nullptr, desktop);
        EXPECT_FALSE(answer.answered());
    }
    // The working directory belongs to the whole process, so later tests need it back. The checks
    // above are EXPECTs, which do not leave the test early.
    QDir::setCurrent(previous);
}

TEST(OpenDocument, ATargetWithBlanksQuotesAndShellCharactersIsOneArgument) {
    RecordingDesktop desktop;
    desktop.openSucceeds = false;
    desktop.htmlCommand = "browser \"%u\"";
    // The target holds blanks, both kinds of quotes and shell operators. It has to go in after the
    // command has been split, or its own blanks and quotes would be split again.
    const QString odd = "my \"odd\" file; $(touch x) `id` & | > 'q'.html";
    OpenDocument(odd, desktop);
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0], QStringList({"browser", odd}));
}

// An @ counts from the second character on: "a@b" is the shortest address here, while
// "@example.org" and the empty text come back unchanged.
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
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to be a slot known
    // to the meta-object; hence Q_OBJECT and the .moc include at the end.
    void Record(const QUrl& url) { urls << url; }
};

TEST(MailStatic, AClickOpensTheAddressThroughTheDesktopsMailHandler) {
    UrlRecorder recorder;
    // While these handlers are set, QDesktopServices gives both schemes to the recorder, so no
    // real mail program or browser starts.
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
    // The handlers hold for the whole process. They are removed before the ASSERT, which would
    // leave the test at once if it failed.
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl("mailto:tessaline@example.org"));
    EXPECT_EQ(recorder.urls[1], QUrl("https://tessaline.example.org/"));
}

// OpenDocument turns to the browser command only when Open returns false, so a missing file and an
// empty name must both be reported that way.
TEST(QtDesktopServices, AMissingFileIsNotOpenedSoTheFallbackGetsItsTurn) {
    QtDesktopServices desktop;
    EXPECT_FALSE(desktop.Open("no/such/file.html"));
    EXPECT_FALSE(desktop.Open(""));
}

// An xdg-open that finds no program for a file ends with a failure at once; one that runs the
// program in the foreground is still running when the answer is due.
TEST(QtDesktopServices, AFileIsOpenedWhenXdgOpenSucceedsOrIsStillRunning) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Atoms.ini");
    QFile(file).open(QIODevice::WriteOnly);
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin);
    const QByteArray path = qgetenv("PATH");
    // With PATH cut down to this still empty directory, the only xdg-open that can be found is the
    // one written below. The scripts therefore name /bin/sh and /bin/sleep in full.
    qputenv("PATH", bin.toLocal8Bit());
    QtDesktopServices desktop;
    EXPECT_FALSE(desktop.Open(file)) << "no xdg-open at all";
    const struct {
        const char* script;
        bool opened;
    } cases[] = {
        {"#!/bin/sh\necho \"$1\" > '%1'\nexit 3\n", false},  // no program for the file
        {"#!/bin/sh\necho \"$1\" > '%1'\nexit 0\n", true},
        {"#!/bin/sh\necho \"$1\" > '%1'\nexec /bin/sleep 3\n", true},  // the editor, still open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const QString asked = dir.filePath("asked.txt");
        // The record of the previous case must go, or the wait below would end at once on old
        // text.
        QFile::remove(asked);
        QFile script(bin + "/xdg-open");
        QFile::remove(script.fileName());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString(c.script).arg(asked).toUtf8());
        // The script must be closed before it is run: Linux refuses to execute a file that is
        // still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(desktop.Open(file), c.opened);
        QFile record(asked);
        // Open may return while the script is still running, so the record gets up to 300 waits of
        // 10 ms, three seconds. The shell creates the file before echo fills it, hence the check
        // of the size too.
        for (int i = 0; i < 300 && !(record.exists() && record.size() > 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(record.readAll()).trimmed(), file);
    }
    qputenv("PATH", path);
}

TEST(QtDesktopServices, StartsTheProgramWithItsArgumentsAsTheyStand) {
    // A program that writes its arguments, one a line; a shell would have run the $( ) and
    // split the blanks.
    QTemporaryDir dir;
    const QString script = dir.filePath("record.sh");
    const QString out = dir.filePath("args.txt");
    {
        // The block closes the script before Start runs it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                    .arg(out)
                    .toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // If a shell read this argument, the touch would create the file "ran", whose absence is
    // checked at the end.
    const QString odd = "a b \"c\" ; $(touch " + dir.filePath("ran") + ") `id`";
    QtDesktopServices desktop;
    ASSERT_TRUE(desktop.Start({script, odd, "second"}));
    QFile result(out);
    // The program runs on its own, so its output is awaited for up to 500 times 10 ms, five
    // seconds.
    for (int i = 0; i < 500 && !(result.exists() && result.size() > 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), odd + "\nsecond\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("ran")));
    // An empty list names no program, which counts as a failure to start.
    EXPECT_FALSE(desktop.Start({}));
}

}  // namespace

#include "OpenDocument_test.moc"
