/*
 * Stands in for a real window by answering geometry questions from stored numbers and recording
 * message boxes and close requests for a test to read back.
 */
#include "platform/fake/FakeWindow.h"

FakeWindow::FakeWindow(int32_t clientWidth, int32_t clientHeight, POINT screenOrigin)
    : clientWidth_(clientWidth), clientHeight_(clientHeight), screenOrigin_(screenOrigin) {}

// The atomic counter has no copy constructor, so the count is loaded once and the copy then counts
// on its own.
FakeWindow::FakeWindow(const FakeWindow& other)
    : clientWidth_(other.clientWidth_),
      clientHeight_(other.clientHeight_),
      screenOrigin_(other.screenOrigin_),
      messageBoxes_(other.messageBoxes_),
      closeRequests_(other.closeRequests_.load()) {}

FakeWindow& FakeWindow::operator=(const FakeWindow& other) {
    clientWidth_ = other.clientWidth_;
    clientHeight_ = other.clientHeight_;
    screenOrigin_ = other.screenOrigin_;
    messageBoxes_ = other.messageBoxes_;
    closeRequests_.store(other.closeRequests_.load());
    return *this;
}

RECT FakeWindow::GetClientRect() const {
    return RECT{0, 0, clientWidth_, clientHeight_};
}

POINT FakeWindow::ClientToScreen(POINT client) const {
    // With the origin at (100, 50), client point (10, 20) becomes (110, 70).
    return POINT{client.x + screenOrigin_.x, client.y + screenOrigin_.y};
}

void FakeWindow::ShowMessageBox(const char* text, const char* caption) {
    // A std::string must not be built from a null pointer, so null is recorded as empty text.
    messageBoxes_.push_back(FakeMessageBox{text ? text : "", caption ? caption : ""});
}

void FakeWindow::PostCloseRequest() {
    closeRequests_.fetch_add(1);
}
