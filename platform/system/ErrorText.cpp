#include "platform/system/ErrorText.h"

#include <cstring>

namespace {

// strerror_r comes in two forms: the GNU one returns the text, the POSIX one fills the buffer.
[[maybe_unused]] const char* TextOf(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* TextOf(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string ErrnoText(int error) {
    char buffer[256] = {};
    return TextOf(strerror_r(error, buffer, sizeof buffer), buffer);
}
