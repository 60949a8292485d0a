#include "platform/fake/FakeWindow.h"

FakeWindow::FakeWindow(int32_t clientWidth, int32_t clientHeight, POINT screenOrigin)
    : clientWidth_(clientWidth), clientHeight_(clientHeight), screenOrigin_(screenOrigin) {}

RECT FakeWindow::GetClientRect() const {
    return RECT{0, 0, clientWidth_, clientHeight_};
}

POINT FakeWindow::ClientToScreen(POINT client) const {
    return POINT{client.x + screenOrigin_.x, client.y + screenOrigin_.y};
}

void FakeWindow::ShowMessageBox(const char* text, const char* caption) {
    messageBoxes_.push_back(FakeMessageBox{text ? text : "", caption ? caption : ""});
}
