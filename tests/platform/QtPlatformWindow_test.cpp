// Close requests on the real window: posted from any thread, handled later on the GUI thread,
// dropped without a handler or when the window is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <thread>

#include "platform/qt/QtPlatformWindow.h"

namespace {

TEST(QtPlatformWindow, ACloseRequestFromAnotherThreadIsHandledOnTheGuiThread) {
    QtPlatformWindow window;
    int handled = 0;
    QThread* handledOn = nullptr;
    window.SetCloseRequestHandler([&] {
        ++handled;
        handledOn = QThread::currentThread();
    });
    std::thread poster([&] { window.PostCloseRequest(); });
    poster.join();
    EXPECT_EQ(handled, 0);  // nothing happens until the GUI thread gets to it
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(handledOn, QCoreApplication::instance()->thread());
}

TEST(QtPlatformWindow, RequestsWithoutAHandlerOrAWindowAreDropped) {
    auto window = std::make_unique<QtPlatformWindow>();
    window->PostCloseRequest();
    QCoreApplication::processEvents();
    int handled = 0;
    window->SetCloseRequestHandler([&] { ++handled; });
    window->PostCloseRequest();
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0);
}

}  // namespace
