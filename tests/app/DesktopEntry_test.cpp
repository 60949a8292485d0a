// Finding the web browser's desktop entry and reading its command line.
#include "app/launcher/DesktopEntry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Missing parent folders are made, so "kde/browser.desktop" can be written into an empty temporary
// folder. The assertion returns from this helper alone: a failure is recorded, but the calling
// test goes on.
void Write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(DesktopEntry, FindsAnEntryDirectlyOrInTheFolderItsDashesName) {
    QTemporaryDir user, system;
    Write(user.filePath("kde/browser.desktop"), "[Desktop Entry]\nExec=kbrowser %u\n");
    Write(system.filePath("firefox-esr.desktop"), "[Desktop Entry]\nExec=firefox-esr %u\n");
    const QStringList dirs = {user.path(), system.path()};
    EXPECT_EQ(FindDesktopEntry("firefox-esr.desktop", dirs),
              system.filePath("firefox-esr.desktop"));
    // Neither folder holds a file called kde-browser.desktop, so the dash is read as a folder
    // separator and kde/browser.desktop is found. The name firefox-esr.desktop above keeps its
    // dash because a file of that very name exists.
    EXPECT_EQ(FindDesktopEntry("kde-browser.desktop", dirs), user.filePath("kde/browser.desktop"));
    EXPECT_EQ(FindDesktopEntry("none.desktop", dirs), "");
    EXPECT_EQ(FindDesktopEntry("../firefox-esr.desktop", {user.filePath("kde")}), "");
    // An empty name joined to a folder would give the folder itself, which exists; the answer must
    // still be empty.
    EXPECT_EQ(FindDesktopEntry("", dirs), "");
}

TEST(DesktopEntry, ReadsExecOfTheMainGroupOnly) {
    // Spaces around the equals sign and at the end of the line go, while quotes stay. Keys that
    // merely contain the word, such as TryExec and Executable, do not count, and a missing command
    // reads as empty.
    const struct {
        const char* text;
        const char* exec;
    } cases[] = {
        {"[Desktop Entry]\nName=B\nExec=browser %u\n", "browser %u"},
        {"[Desktop Entry]\nExec = browser \"%u\"  \n", "browser \"%u\""},
        {"[Desktop Action new]\nExec=browser --new\n[Desktop Entry]\nExec=browser %u\n",
         "browser %u"},
        {"[Desktop Entry]\nTryExec=browser\nExecutable=x\nExec=browser\n", "browser"},
        {"[Desktop Entry]\nName=No command\n", ""},
        {"Exec=outside any group\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopEntryExecFromText(c.text), c.exec) << c.text;
    }
}

TEST(DesktopEntry, CutsBeforeTheQuotedPlaceholderFirst) {
    // The cut takes the opening quote along with the placeholder but leaves the space before it.
    // In "browser %%u %u" the doubled percent sign is a literal one, so the cut falls at the
    // second %u; %i is no place to cut either.
    const struct {
        const char* command;
        const char* cut;
    } cases[] = {
        {"browser \"%u\"", "browser "},
        {"browser %u \"%U\"", "browser %u "},  // a quoted one anywhere wins over a bare one
        {"browser --x %f", "browser --x "},
        {"browser %i %U", "browser %i "},
        {"browser %%u %u", "browser %%u "},
        {"browser", "browser"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutAtPlaceholder(c.command), c.cut) << c.command;
    }
}

}  // namespace
