// A fake window: a client area of a chosen size at a chosen place on the screen, and a record
// of the message boxes shown on it and of the close requests posted to it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/graphics/PlatformWindow.h"

struct FakeMessageBox {
    std::string text;
    std::string caption;
};

class FakeWindow : public IPlatformWindow {
public:
    // screenOrigin: where the client area's top-left corner lies on the screen.
    FakeWindow(int32_t clientWidth, int32_t clientHeight, POINT screenOrigin = POINT{});
    // Copies carry the record along, so tests can replace a window with a fresh one.
    FakeWindow(const FakeWindow& other);
    FakeWindow& operator=(const FakeWindow& other);

    RECT GetClientRect() const override;
    POINT ClientToScreen(POINT client) const override;
    void ShowMessageBox(const char* text, const char* caption) override;
    // Only counted: nothing closes. Safe from any thread.
    void PostCloseRequest() override;

    const std::vector<FakeMessageBox>& MessageBoxes() const { return messageBoxes_; }
    int CloseRequests() const { return closeRequests_.load(); }

private:
    int32_t clientWidth_;
    int32_t clientHeight_;
    POINT screenOrigin_;
    std::vector<FakeMessageBox> messageBoxes_;
    std::atomic<int> closeRequests_{0};
};
