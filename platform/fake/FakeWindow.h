// A fake window: a client area of a chosen size at a chosen place on the screen, and a record
// of the message boxes shown on it.
#pragma once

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

    RECT GetClientRect() const override;
    POINT ClientToScreen(POINT client) const override;
    void ShowMessageBox(const char* text, const char* caption) override;

    const std::vector<FakeMessageBox>& MessageBoxes() const { return messageBoxes_; }

  private:
    int32_t clientWidth_;
    int32_t clientHeight_;
    POINT screenOrigin_;
    std::vector<FakeMessageBox> messageBoxes_;
};
