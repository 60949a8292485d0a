// The view's Qt window around a main frame that has not started a run: keys by scan code into
// the live input, no key left down after the window loses the user, the menu's Quit (and Help
// and About when given), close requests and the close box ending the run once, a close during
// start-up waiting for its end.
#include "app/view/MainFrameWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/view/ViewSurface.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeInputSystem.h"
#include "platform/fake/FakeSoundSystem.h"
#include "platform/fake/SteppedTickClock.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/LiveInput.h"
#include "world/MainFrame.h"

namespace {

// X11 key codes of a few keys: evdev + 8.
constexpr quint32 kXKeyA = 38;
constexpr quint32 kXKeyRightAlt = 108;
constexpr quint32 kXKeyUp = 111;
constexpr quint32 kXKeyKeypad7 = 79;

bool WaitUntil(const std::function<bool()>& condition, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

void SendKey(QObject* target, quint32 nativeScanCode, bool down, bool autoRepeat = false) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                    nativeScanCode, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

class MainFrameWindowTest : public ::testing::Test {
protected:
    void Make(bool windowed = true, const ViewMenuCommands& menu = {}) {
        window_ = std::make_unique<MainFrameWindow>(live_, windowed, 320, 240, true, menu);
        frame_ = std::make_unique<CMainFrame>(window_->Surface(),
                                              RunServices{graphics_, input_, sound_, clock_});
        window_->Attach(*frame_, [this] { ++closed_; });
    }
    void TearDown() override {
        frame_.reset();
        window_.reset();
    }
    static QMainWindow* FrameWidget() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<QMainWindow*>(w))
                return m;
        }
        return nullptr;
    }

    LiveInput live_;
    FakeGraphicsSystem graphics_;
    FakeInputSystem input_;
    FakeSoundSystem sound_;
    SteppedTickClock clock_;
    std::unique_ptr<MainFrameWindow> window_;
    std::unique_ptr<CMainFrame> frame_;
    int closed_ = 0;
};

struct KeyCase {
    const char* name;
    quint32 nativeScanCode;
    uint8_t dik;
};

class KeysByScanCode : public MainFrameWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysByScanCode, ReachTheLiveInputAndIgnoreRepeats) {
    Make();
    QWindow* surface = &window_->Surface();
    SendKey(surface, GetParam().nativeScanCode, true);
    EXPECT_TRUE(live_.IsKeyDown(GetParam().dik));
    // A held key repeats as release and press pairs: it stays down.
    SendKey(surface, GetParam().nativeScanCode, false, true);
    EXPECT_TRUE(live_.IsKeyDown(GetParam().dik));
    SendKey(surface, GetParam().nativeScanCode, false);
    EXPECT_FALSE(live_.IsKeyDown(GetParam().dik));
    // Keys that reach the frame rather than the GL window count the same.
    SendKey(FrameWidget(), GetParam().nativeScanCode, true);
    EXPECT_TRUE(live_.IsKeyDown(GetParam().dik));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysByScanCode,
                         ::testing::Values(KeyCase{"A", kXKeyA, DIK_A},
                                           KeyCase{"RightAlt", kXKeyRightAlt, DIK_RMENU},
                                           KeyCase{"Up", kXKeyUp, DIK_UP},
                                           KeyCase{"Keypad7", kXKeyKeypad7, DIK_NUMPAD7}),
                         [](const ::testing::TestParamInfo<KeyCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(MainFrameWindowTest, TheClientAreaIsTheChosenSizeBelowTheMenu) {
    Make();
    window_->Show();
    ASSERT_TRUE(WaitUntil([&] { return window_->Surface().IsExposedNow(); }));
    EXPECT_EQ(window_->Surface().GetClientRect().right, 320);
    EXPECT_EQ(window_->Surface().GetClientRect().bottom, 240);
    QMainWindow* frame = FrameWidget();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 320);
    EXPECT_EQ(frame->height(), 240 + frame->menuBar()->height());
}

TEST_F(MainFrameWindowTest, AKeyHeldWhenTheWindowLosesTheUserIsUpWhenItComesBack) {
    Make();
    window_->Show();
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() != nullptr; }));
    SendKey(&window_->Surface(), kXKeyA, true);
    ASSERT_TRUE(live_.IsKeyDown(DIK_A));
    QWidget other;
    other.setWindowTitle("other");
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
    // The release goes to the other window; here the key must not stay down.
    EXPECT_FALSE(live_.IsKeyDown(DIK_A));
    other.hide();
    FrameWidget()->activateWindow();
    WaitUntil([&] { return QGuiApplication::focusWindow() != other.windowHandle(); });
    EXPECT_FALSE(live_.IsKeyDown(DIK_A));
}

TEST_F(MainFrameWindowTest, QuitInTheOptionsMenuClosesOnce) {
    Make();
    QMainWindow* frame = FrameWidget();
    ASSERT_NE(frame, nullptr);
    const QList<QAction*> menus = frame->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "&Options");
    ASSERT_NE(menus[0]->menu(), nullptr);
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "&Quit");
    items[0]->trigger();
    EXPECT_EQ(closed_, 0);  // a request: the close comes later, on the window's thread
    ASSERT_TRUE(WaitUntil([&] { return closed_ > 0; }));
    EXPECT_TRUE(frame_->IsClosed());
    // Another request (Escape in the same tick, say) finds the run closed.
    window_->Surface().PostCloseRequest();
    QApplication::processEvents();
    EXPECT_EQ(closed_, 1);
}

// Started from the launcher, the window also offers the application's help and about box.
TEST_F(MainFrameWindowTest, TheQuestionMarkMenuRunsHelpAndAbout) {
    int help = 0;
    int about = 0;
    Make(true, ViewMenuCommands{[&help] { ++help; }, [&about] { ++about; }});
    QMainWindow* frame = FrameWidget();
    ASSERT_NE(frame, nullptr);
    const QList<QAction*> menus = frame->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&Options");
    EXPECT_EQ(menus[1]->text(), "&?");
    ASSERT_NE(menus[1]->menu(), nullptr);
    const QList<QAction*> items = menus[1]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "&Help");
    EXPECT_EQ(items[1]->text(), "&About");
    items[0]->trigger();
    EXPECT_EQ(help, 1);
    EXPECT_EQ(about, 0);
    items[1]->trigger();
    EXPECT_EQ(about, 1);
    // Neither closes the run.
    QApplication::processEvents();
    EXPECT_EQ(closed_, 0);
}

TEST_F(MainFrameWindowTest, TheCloseBoxClosesTheRunNotJustTheWindow) {
    Make();
    window_->Show();
    ASSERT_TRUE(WaitUntil([&] { return window_->Surface().IsExposedNow(); }));
    FrameWidget()->close();
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(frame_->IsClosed());
}

TEST_F(MainFrameWindowTest, FullScreenHasNoMenuAndItsOwnCloseBox) {
    Make(false);
    EXPECT_EQ(FrameWidget(), nullptr);
    EXPECT_EQ(window_->Surface().parent(), nullptr);
    // Shown full screen by the render device; a window that exists is enough here.
    window_->Surface().create();
    window_->Surface().close();
    EXPECT_EQ(closed_, 1);
}

TEST_F(MainFrameWindowTest, ACloseDuringStartUpWaitsForItsEnd) {
    Make();
    window_->SetStartingUp(true);
    window_->Surface().PostCloseRequest();
    QApplication::processEvents();
    EXPECT_EQ(closed_, 0);
    window_->SetStartingUp(false);
    EXPECT_EQ(closed_, 1);
}

// A drag from a file manager onto target: the enter, then the drop; whether the drop was taken.
bool DropOn(QObject* target, const QPoint& at, QMimeData* data) {
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(MainFrameWindowTest, ADroppedFileIsPassedOnInAWindowAndInFullScreen) {
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        Make(windowed);
        QStringList dropped;
        window_->AcceptFileDrops([&](const QString& file) { dropped << file; });
        QObject* target = windowed ? static_cast<QObject*>(FrameWidget())
                                   : static_cast<QObject*>(&window_->Surface());
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile("/data/1tii.cif.gz"), QUrl::fromLocalFile("/b.pdb")});
        EXPECT_TRUE(DropOn(target, QPoint(10, 10), &files));
        EXPECT_EQ(dropped, QStringList{"/data/1tii.cif.gz"});
        QMimeData text;
        text.setText("/not/a/drag/of/files.pdb");
        EXPECT_FALSE(DropOn(target, QPoint(10, 10), &text));
        EXPECT_EQ(dropped.size(), 1);
        EXPECT_EQ(closed_, 0);  // what a drop ends is the caller's choice
        frame_.reset();
        window_.reset();
    }
}

}  // namespace

// The application is made when the tests run: listing them needs no display.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "frame-window-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
    return RUN_ALL_TESTS();
}
