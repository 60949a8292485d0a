#include "platform/qt/HeldKeys.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "platform/input/ScanCodes.h"

namespace {

// X key codes are the Linux evdev codes plus 8.
constexpr uint32_t kXKeycodeOffset = 8;

}  // namespace

bool ReadHeldKeys(uint8_t (&keys)[kKeyboardStateSize]) {
    std::memset(keys, 0, sizeof keys);
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (reply == nullptr)
        return false;
    // One bit per X key code, key code 8 * byte + bit.
    for (uint32_t code = kXKeycodeOffset; code < 256; ++code) {
        if ((reply->keys[code / 8] >> (code % 8)) & 1) {
            const uint8_t dik = DikFromEvdev(code - kXKeycodeOffset);
            if (dik != 0)
                keys[dik] = 0x80;
        }
    }
    std::free(reply);
    return true;
}
