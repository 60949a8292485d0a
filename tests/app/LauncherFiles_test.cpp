// The launcher's file field beyond a picked file: the recent files, files dropped on it, and an
// entry code typed into it, fetched from a local HTTP server with the progress dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <memory>

#include "app/launcher/LauncherDlg.h"
#include "app/launcher/RecentFiles.h"
#include "app/profile/AppProfile.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "tests/app/LocalHttpServer.h"
#include "tests/app/ModalAnswer.h"
#include "tests/app/RecordingDesktop.h"
#include "world/RunParameters.h"

namespace {

using Answer = e2e::LocalHttpServer::Answer;

// One ATOM record serves both as the content of the molecule files on disk and, with an END line
// added, as the entry the server hands out.
const char kAtom[] = "ATOM      1  CA  ALA A   1       0.000   0.000   0.000  1.00  0.00\n";

// Answers OK to every message box while it lives and keeps the last one's caption and text. It
// leaves other dialogs alone: the fetch's progress dialog is modal too.
class BoxAnswers {
public:
    // A modal message box runs its own event loop inside the call that opened it, and this timer
    // keeps firing there. The object must therefore exist before the call that may raise a box, or
    // that call would wait for a user.
    BoxAnswers() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The cast gives null both when nothing is modal and when the modal widget is another
            // kind of dialog, so the tick does nothing then.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Everything is read before the click, because the click closes the box.
            ++count;
            caption = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

    // Stays 0 when no box came up, which the cancel test relies on.
    int count = 0;
    QString caption;
    QString text;

private:
    QTimer timer_;
};

// Each test gets its own folder, server, profile path and fake graphics, and calls Open() before
// it touches the launcher or the field. OnStart ends in the stub run starter, so a test reads the
// outcome from runs_, the field, the profile and the cache folder.
class LauncherFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(server_.Listening());
        // Kept before the change of folder so that TearDown can leave work_, which is deleted with
        // the fixture.
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        profilePath_ = work_.filePath("profile/Tessaline.ini");
        FakeDriverProfile driver = FakeDefaultDriver();
        driver.modes = {{640, 480, 32}};
        graphics_ = std::make_unique<FakeGraphicsSystem>(std::vector<FakeDriverProfile>{driver});
        // The launcher finds its cache and the entry server through the environment. {code} is
        // filled in lower case: 1TII typed in the field asks for /1tii.pdb.
        qputenv("XDG_CACHE_HOME", work_.filePath("cache").toLocal8Bit());
        qputenv("TESSALINE_FETCH_URL", server_.Address("/{code}.pdb").c_str());
    }
    void TearDown() override {
        // The launcher goes first, while the graphics, profile and desktop it was built on still
        // exist.
        launcher_.reset();
        // The environment belongs to the whole test process, so whatever is set here must not
        // reach later tests.
        qunsetenv("TESSALINE_FETCH_URL");
        qunsetenv("XDG_CACHE_HOME");
        QDir::setCurrent(previousDir_);
    }

    CLauncherDlg& Open() {
        // On a second call the old launcher must go before the profile it was given is replaced.
        launcher_.reset();
        // A fresh profile on the same path, so a reopened launcher knows only what the earlier one
        // saved.
        profile_ = std::make_unique<AppProfile>(profilePath_);
        launcher_ = std::make_unique<CLauncherDlg>(*graphics_, *profile_, desktop_);
        // Stands in for the real run: it counts the call and reports success.
        launcher_->SetRunStarter([this] {
            ++runs_;
            return true;
        });
        launcher_->show();
        return *launcher_;
    }
    QComboBox* Field() { return launcher_->findChild<QComboBox*>("fileField"); }
    QStringList DropDown() {
        QStringList entries;
        for (int i = 0; i < Field()->count(); ++i) entries << Field()->itemText(i);
        return entries;
    }
    // The content is the same PDB line whatever the name, so dropped.cif.gz is no real archive;
    // its test never starts it. The file is flushed and closed on return, before the caller uses
    // the path.
    QString Molecule(const QString& name) {
        const QString path = work_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kAtom);
        return path;
    }
    // Starts a run on file as the user would: the file in the field, then Start.
    void StartWith(const QString& file) {
        launcher_->SetFileName(file);
        launcher_->OnStart();
    }
    QString CacheFile(const QString& name) { return work_.filePath("cache/tessaline/" + name); }
    // Hidden files are listed too, so a partial download under a dot name would show. A folder
    // that was never made gives an empty list.
    QStringList CacheContents() {
        return QDir(work_.filePath("cache/tessaline"))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir work_;
    e2e::LocalHttpServer server_;
    QString previousDir_;
    QString profilePath_;
    std::unique_ptr<FakeGraphicsSystem> graphics_;
    std::unique_ptr<AppProfile> profile_;
    RecordingDesktop desktop_;
    std::unique_ptr<CLauncherDlg> launcher_;
    int runs_ = 0;
};

TEST_F(LauncherFiles, TheLastEightFilesStartedAreOfferedNewestFirst) {
    Open();
    QStringList files;
    for (int i = 0; i < 10; ++i) files << Molecule(QString("m%1.pdb").arg(i));
    StartWith(files[0]);
    StartWith(files[1]);
    StartWith(files[0]);  // again: it moves to the top, not in twice
    EXPECT_EQ(DropDown(), QStringList({files[0], files[1]}));
    EXPECT_EQ(Field()->currentText(), files[0]);
    // Ten different files have now been started; the two oldest, m1 and then m0, drop off and m9
    // to m2 remain. The starts add up to 3 + 8 = 11.
    for (int i = 2; i < 10; ++i) StartWith(files[i]);
    const QStringList expected = {files[9], files[8], files[7], files[6],
                                  files[5], files[4], files[3], files[2]};
    EXPECT_EQ(DropDown(), expected);
    EXPECT_EQ(runs_, 11);

    // Kept in the profile for the next start; picking one from the drop-down takes the field.
    Open();
    EXPECT_EQ(DropDown(), expected);
    // Read through a separate profile object, which shows that the list reached the disk. File1 is
    // the newest.
    EXPECT_EQ(AppProfile(profilePath_).GetString("Recent File List", "File1", ""), files[9]);
    // Index 3 counts from the newest: m9, m8, m7, m6.
    Field()->setCurrentIndex(3);
    EXPECT_EQ(launcher_->FileName(), files[6]);
    launcher_->OnStart();
    EXPECT_EQ(PdbFileName, files[6].toStdString());
    EXPECT_EQ(DropDown().front(), files[6]);
}

TEST_F(LauncherFiles, AFileThatDoesNotOpenIsNotRemembered) {
    Open();
    const QString missing = work_.filePath("missing.pdb");
    BoxAnswers boxes;
    StartWith(missing);
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(DropDown().isEmpty());
    EXPECT_TRUE(ReadRecentFiles(*profile_).empty());
}

TEST_F(LauncherFiles, TheFileDialogOpensInTheLastFilesFolderWithTheStructureFilters) {
    const QString file = Molecule("deep/folder/last.cif");
    Open();
    StartWith(file);
    QString startDir;
    QStringList filters;
    ModalAnswer answer([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        startDir = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        d->reject();
    });
    launcher_->OnLoad();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(startDir, work_.filePath("deep/folder"));
    ASSERT_FALSE(filters.isEmpty());
    // The reader unpacks gzip, xz and bzip2 alike.
    for (const char* name : {"*.pdb", "*.ent", "*.cif", "*.mmcif"}) {
        for (const char* packed : {"", ".gz", ".xz", ".bz2"}) {
            const QString pattern = QString(name) + packed;
            EXPECT_TRUE(filters.front().split(QRegularExpression("[ ()]")).contains(pattern))
                << pattern.toStdString() << " in " << filters.front().toStdString();
        }
    }
}

// The details view shows each file's Size, Type and Date whole, without scrolling sideways:
// every column is at least as wide as its widest entry, and all of them fit the view.
TEST_F(LauncherFiles, TheFileDialogShowsItsColumnsWhole) {
    const QString file = Molecule("folder/a-molecule-file-with-a-rather-long-name.pdb.gz");
    Molecule("folder/short.cif");
    QDir().mkpath(work_.filePath("folder/a folder"));
    Open();
    StartWith(file);
    bool loaded = false;
    QStringList cut;
    ModalAnswer answer([&](QDialog* d) {
        auto* view = d->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        d->show();
        QHeaderView* header = view->header();
        // The widest entry of a column as the view's delegate draws it.
        auto widest = [view](int column) {
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.decorationSize = view->iconSize();
            int width = 0;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex index = view->model()->index(row, column, root);
                width = std::max(width, view->itemDelegate()->sizeHint(option, index).width());
            }
            return width;
        };
        auto cutColumns = [&] {
            QStringList found;
            for (int column = 1; column < header->count(); ++column) {
                const QString name = view->model()->headerData(column, Qt::Horizontal).toString();
                if (header->isSectionHidden(column))
                    found << name + " hidden";
                else if (header->sectionSize(column) < widest(column))
                    found << QString("%1 %2 < %3")
                                 .arg(name)
                                 .arg(header->sectionSize(column))
                                 .arg(widest(column));
            }
            if (header->length() > view->viewport()->width())
                found
                    << QString("all %1 > %2").arg(header->length()).arg(view->viewport()->width());
            return found;
        };
        // The folder is listed in the background; the columns are fitted once it has been.
        QElapsedTimer wait;
        wait.start();
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            loaded = view->model()->rowCount(view->rootIndex()) == 3;
            cut = cutColumns();
        } while ((!loaded || !cut.isEmpty()) && wait.elapsed() < 5000);
        d->reject();
    });
    launcher_->OnLoad();
    ASSERT_TRUE(answer.answered());
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

// The field is narrower than a deep path: the part that shows is the path's end, the file's
// name, however the file came into the field (typed in code, started before, dropped).
TEST_F(LauncherFiles, TheFieldShowsTheEndOfALongPath) {
    const QString file = Molecule(
        "a/rather/deep/folder/of/structures/kept/for/the/project/in/a/home/1tii-refined.pdb");
    Open();
    // Where the field's left and right edges fall in its text, as it is drawn.
    auto shown = [this] {
        QLineEdit* edit = Field()->lineEdit();
        launcher_->grab();
        const int middle = edit->height() / 2;
        return std::make_pair(edit->cursorPositionAt(QPoint(2, middle)),
                              edit->cursorPositionAt(QPoint(edit->width() - 2, middle)));
    };
    const int length = static_cast<int>(file.size());
    launcher_->SetFileName(file);
    auto [left, right] = shown();
    EXPECT_GT(left, 0) << "the path is too short to show its end only";
    EXPECT_GE(right, length - 1) << "shows up to " << file.left(right).toStdString();
    StartWith(file);  // and so into the recent files, which fill the field at the next start
    Open();
    std::tie(left, right) = shown();
    EXPECT_GE(right, length - 1) << "shows up to " << file.left(right).toStdString();
}

// A drag from a file manager: the file's address in the dragged data, then the drop.
bool Drop(QWidget* target, QMimeData* data) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event gets no drop from Qt, so the helper stops here as
    // well.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(LauncherFiles, ADroppedFileTakesTheField) {
    const QString file = Molecule("dropped.cif.gz");
    Open();
    // The line edit is tried separately because QLineEdit has drop handling of its own.
    for (QWidget* target :
         {static_cast<QWidget*>(launcher_.get()), static_cast<QWidget*>(Field()->lineEdit())}) {
        // Emptied so that the second round cannot pass on the first one's result.
        launcher_->SetFileName("");
        QMimeData data;
        // The web address comes first, so the launcher has to pass over it to reach the local
        // file.
        data.setUrls({QUrl("https://example.org/x.pdb"), QUrl::fromLocalFile(file)});
        EXPECT_TRUE(Drop(target, &data));
        EXPECT_EQ(launcher_->FileName(), file);
        EXPECT_EQ(Field()->currentText(), file);
    }
    EXPECT_EQ(runs_, 0);  // the drop chooses, Start starts

    // Dragged text is no file; the launcher refuses it.
    QMimeData text;
    text.setText("not a file");
    EXPECT_FALSE(Drop(launcher_.get(), &text));
    EXPECT_EQ(launcher_->FileName(), file);
}

TEST_F(LauncherFiles, ATypedCodeIsFetchedThenStartedAndTheCachedCopyServesAgain) {
    const QByteArray served = QByteArray(kAtom) + "END\n";
    server_.Serve("/1tii.pdb", Answer{200, served.toStdString()});
    Open();
    QTest::keyClicks(Field()->lineEdit(), "1TII");
    EXPECT_EQ(launcher_->FileName(), "1TII");
    launcher_->OnStart();
    EXPECT_EQ(runs_, 1);
    const QString cached = CacheFile("1tii.pdb");
    EXPECT_EQ(PdbFileName, cached.toStdString());
    QFile f(cached);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), served);
    f.close();
    // The field, the profile and the recent files keep the code, not the cache's file.
    EXPECT_EQ(launcher_->FileName(), "1TII");
    EXPECT_EQ(DropDown().front(), "1TII");
    EXPECT_EQ(AppProfile(profilePath_).GetString("Files", "Load", ""), "1TII");

    // Once the cache has lost it, the recent entry fetches it again.
    ASSERT_TRUE(QFile::remove(cached));
    launcher_->SetFileName(Molecule("other.pdb"));
    Field()->setCurrentIndex(0);
    EXPECT_EQ(launcher_->FileName(), "1TII");
    launcher_->OnStart();
    EXPECT_EQ(runs_, 2);
    EXPECT_EQ(server_.Requests("/1tii.pdb"), 2);
    EXPECT_TRUE(QFile::exists(cached));

    // The next time the code is typed, the cache answers: no request goes out.
    server_.Stop();
    launcher_->SetFileName("1tii");
    launcher_->OnStart();
    EXPECT_EQ(runs_, 3);
    EXPECT_EQ(PdbFileName, cached.toStdString());
    EXPECT_EQ(server_.Requests("/1tii.pdb"), 2);
}

// A list written before the launcher kept codes names the cache's file: it shows the code.
TEST_F(LauncherFiles, AnEntrysCacheFileInAnOldListIsShownAsItsCode) {
    const QString other = Molecule("other.pdb");
    {
        AppProfile profile(profilePath_);
        profile.WriteString("Recent File List", "File1", CacheFile("1tii.cif.gz"));
        profile.WriteString("Recent File List", "File2", other);
        profile.WriteString("Recent File List", "File3", CacheFile("pdb4hhb.ent.gz"));
    }
    Open();
    EXPECT_EQ(DropDown(), QStringList({"1tii", other, CacheFile("pdb4hhb.ent.gz")}));
}

TEST_F(LauncherFiles, ACodeWithoutAnEntryIsSaidAndStartsNothing) {
    Open();
    BoxAnswers boxes;
    StartWith("9zzz");
    ASSERT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.caption, "Fetch Error");
    EXPECT_TRUE(boxes.text.startsWith("There is no entry 9ZZZ at 127.0.0.1 (HTTP 404"))
        << boxes.text.toStdString();
    EXPECT_EQ(runs_, 0);
    EXPECT_EQ(launcher_->FileName(), "9zzz");
    EXPECT_TRUE(CacheContents().isEmpty());
    EXPECT_EQ(AppProfile(profilePath_).GetString("Files", "Load", "<absent>"), "<absent>");
}

TEST_F(LauncherFiles, CancelInTheProgressDialogStopsTheFetchAndKeepsNothing) {
    Answer stalled{200, std::string(50000, 'A')};
    stalled.cutAfter = 1;
    stalled.stall = true;
    server_.Serve("/1tii.pdb", stalled);
    Open();
    QString title, label;
    bool roomForCaption = false;
    BoxAnswers boxes;
    // Cancel once the first bytes are shown.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = launcher_->findChild<QProgressDialog*>("fetchProgress");
        if (!progress || !progress->isVisible() || !progress->labelText().contains("of"))
            return;
        title = progress->windowTitle();
        label = progress->labelText();
        QFont bold = progress->font();
        bold.setBold(true);
        // Room for the whole caption beside the title bar's icon and buttons, as message boxes.
        roomForCaption = progress->width() >= QFontMetrics(bold).horizontalAdvance(title) + 120;
        progress->findChild<QPushButton*>()->click();
    });
    poll.start();
    StartWith("1tii");
    poll.stop();
    EXPECT_EQ(title, "Fetching 1TII");
    EXPECT_TRUE(roomForCaption);
    EXPECT_TRUE(label.startsWith("Fetching 1TII from 127.0.0.1")) << label.toStdString();
    EXPECT_TRUE(label.contains("\n1 byte of 48")) << label.toStdString();
    EXPECT_EQ(boxes.count, 0) << boxes.text.toStdString();
    EXPECT_EQ(runs_, 0);
    EXPECT_EQ(launcher_->FileName(), "1tii");
    EXPECT_TRUE(CacheContents().isEmpty()) << CacheContents().join(' ').toStdString();
}

}  // namespace
