/*
 * Keeps the window it is given; a null one is refused and leaves the earlier window in place.
 */
#include "platform/qt/QtClipper.h"

HRESULT QtClipper::SetHWnd(DWORD /*flags*/, IPlatformWindow* window) {
    if (!window)
        return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}
