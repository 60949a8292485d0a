// The cache folder and the names of its files.
#include "app/fetch/EntryCache.h"

#include <cstdlib>

#include "app/fetch/EntryCode.h"
#include "platform/system/XdgFolder.h"

namespace {

bool IsSafeNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// The path's last segment, without a query or fragment.
std::string_view LastSegment(std::string_view url) {
    const size_t end = url.find_first_of("?#");
    if (end != std::string_view::npos)
        url = url.substr(0, end);
    const size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

}  // namespace

std::string EntryCacheDirectory(const char* xdgCacheHome, const char* home) {
    const XdgFolder base = UserBaseFolder("XDG_CACHE_HOME", xdgCacheHome, home, ".cache");
    return base.path.empty() ? "" : base.path + "/tessaline";
}

std::string EntryCacheDirectory() {
    return EntryCacheDirectory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::string CachedEntryName(std::string_view url, std::string_view code) {
    const std::string lower = LowerCaseCode(code);
    const std::string_view segment = LastSegment(url);
    if (segment.find(lower) == std::string_view::npos)
        return lower;
    for (char c : segment) {
        if (!IsSafeNameChar(c))
            return lower;
    }
    // "." and ".." hold no code, so they never get here.
    return std::string(segment);
}

std::string CachedEntryPath(const std::string& directory, std::string_view url,
                            std::string_view code) {
    return directory + "/" + CachedEntryName(url, code);
}

std::string EntryCodeOfCacheFile(const std::string& path, const std::string& directory) {
    if (directory.empty() || path.size() <= directory.size() + 1 ||
        path.compare(0, directory.size(), directory) != 0 || path[directory.size()] != '/')
        return "";
    const std::string name = path.substr(directory.size() + 1);
    if (name.size() < 4 || !IsEntryCode(name.substr(0, 4)) || (name.size() > 4 && name[4] != '.'))
        return "";
    return LowerCaseCode(name.substr(0, 4));
}

EntryLocation LocateEntry(std::string_view code, std::string_view urlTemplate,
                          const std::string& cacheDirectory) {
    EntryLocation location;
    location.problem = FetchUrlProblem(urlTemplate);
    if (location.problem.empty() && cacheDirectory.empty())
        location.problem =
            "there is no cache folder: " + UserBaseFolder("XDG_CACHE_HOME", ".cache").problem;
    if (!location.problem.empty())
        return location;
    location.url = EntryUrl(urlTemplate, code);
    location.cachePath = CachedEntryPath(cacheDirectory, location.url, code);
    return location;
}
