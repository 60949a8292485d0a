// The view under a real window manager (openbox) on an X screen of its own, as a desktop user
// runs it: full screen is the window manager's full-screen state, with no frame, covering the
// screen exactly, and the picture drawn at the chosen size is stretched over all of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/app/XWindowProbe.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Starts a program found on PATH, its output thrown away; closeInChild is a descriptor of
// this process that the program must not keep.
pid_t Spawn(const std::vector<std::string>& words, int closeInChild = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// An X server of its own (the server picks a free display itself) with openbox on it, so the
// other tests' screen never has a window manager.
class WindowManagerScreen : public ::testing::Environment {
public:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server_ =
            Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                   std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"},
                  fds[0]);
        close(fds[1]);
        ASSERT_GT(server_, 0) << "Xvfb did not start";
        std::string display;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
        close(fds[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb named no display";
        setenv("DISPLAY", (":" + display).c_str(), 1);
        wm_ = Spawn({"openbox"});
        ASSERT_GT(wm_, 0) << "openbox did not start";
        for (int i = 0; i < 100; ++i) {
            if (e2e::XProbe().WindowManagerRunning())
                return;
            std::this_thread::sleep_for(100ms);
        }
        FAIL() << "openbox did not take the screen";
    }
    void TearDown() override {
        Stop(wm_);
        Stop(server_);
    }

private:
    pid_t server_ = -1;
    pid_t wm_ = -1;
};

[[maybe_unused]] ::testing::Environment* const kScreen =
    ::testing::AddGlobalTestEnvironment(new WindowManagerScreen);

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WindowManager, FullScreenIsTheWindowManagersFullScreenOverTheWholeScreen) {
    TempDir dir;
    ProgramRun run(kExe, {"--view", "--fullscreen", kSample}, dir.Path().string());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    e2e::XProbe x;
    ASSERT_TRUE(x.Connected());
    // The window manager takes its time to put the window in its place.
    for (int i = 0; i < 50 && !Has(x.WindowState(window), "_NET_WM_STATE_FULLSCREEN"); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(Has(x.WindowState(window), "_NET_WM_STATE_FULLSCREEN"));
    const e2e::XRect screen{0, 0, kScreenWidth, kScreenHeight};
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(x.OnScreen(window), screen);
    // No title bar or border round it either.
    EXPECT_EQ(x.TopLevel(window), screen);

    // The 800x600 picture reaches the screen's bottom-right corner: the part of the screen
    // beyond 800x600 is not all one colour (once the first frames are there).
    const e2e::XRect beyond{800, 600, kScreenWidth - 800, kScreenHeight - 600};
    auto varied = [&] {
        const std::vector<uint8_t> corner = x.Pixels(window, beyond);
        for (size_t i = 4; i < corner.size(); i += 4) {
            if (!std::equal(corner.begin(), corner.begin() + 3, corner.begin() + i))
                return true;
        }
        return false;
    };
    for (int i = 0; i < 100 && !varied(); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(varied()) << "nothing is drawn beyond the chosen size";

    EXPECT_EQ(e2e::HoldUntilExit(window, "Escape", run, 20s), 0) << run.Err();
}

}  // namespace
