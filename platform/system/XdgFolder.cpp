/*
 * Decides the folder purely from values passed in as arguments; the shorter overload only feeds it
 * from the environment.
 */
#include "platform/system/XdgFolder.h"

#include <cstdlib>

namespace {

// An empty value counts as unset, both in the choice and in the problem's wording.
bool IsSet(const char* value) {
    return value && *value;
}

}  // namespace

XdgFolder UserBaseFolder(const char* variable, const char* value, const char* home,
                         const char* belowHome) {
    if (IsSet(value) && value[0] == '/')
        return {value, ""};
    if (IsSet(home) && home[0] == '/')
        return {std::string(home) + "/" + belowHome, ""};
    // Absolute values have returned by now, so whichever is still set here is relative.
    const std::string name(variable);
    if (IsSet(value) && IsSet(home))
        return {"", "neither " + name + " nor HOME is an absolute path"};
    if (IsSet(value))
        return {"", name + " is not an absolute path and HOME is not set"};
    if (!IsSet(home))
        return {"", "neither " + name + " nor HOME is set"};
    return {"", name + " is not set and HOME is not an absolute path"};
}

XdgFolder UserBaseFolder(const char* variable, const char* belowHome) {
    return UserBaseFolder(variable, std::getenv(variable), std::getenv("HOME"), belowHome);
}
