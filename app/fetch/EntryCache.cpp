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

// The address's last segment when it holds held and is a safe name, else fallback.
std::string NameFromAddress(std::string_view url, std::string_view held,
                            const std::string& fallback) {
    const std::string_view segment = LastSegment(url);
    if (segment.find(held) == std::string_view::npos)
        return fallback;
    for (char c : segment) {
        if (!IsSafeNameChar(c))
            return fallback;
    }
    // "." and ".." hold no code, so they never get here.
    return std::string(segment);
}

// "AF-P69905-F1".
std::string ModelId(const EntryName& name) {
    return "AF-" + name.id + "-F" + std::to_string(name.fragment);
}

// The predicted model's id a cache file's name begins with ("AF-P69905-F1" of
// "AF-P69905-F1-model_v6.cif"), "" when it begins with none.
std::string ModelIdOfName(const std::string& name) {
    if (name.rfind("AF-", 0) != 0)
        return "";
    // The id ends at the fragment's number: "-", "." or the name's end follows it.
    const size_t f = name.find("-F", 3);
    if (f == std::string::npos)
        return "";
    size_t end = f + 2;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end < name.size() && name[end] != '-' && name[end] != '.')
        return "";
    const std::string id = name.substr(0, end);
    const EntryName model = EntryNameOfText(id);
    return model.kind == EntryName::Kind::kPredictedModel && model.shown == id ? id : "";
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
    return NameFromAddress(url, lower, lower);
}

std::string CachedFileName(std::string_view url, const EntryName& name) {
    if (name.kind != EntryName::Kind::kPredictedModel)
        return CachedEntryName(url, name.id);
    return NameFromAddress(url, name.id, ModelId(name));
}

std::string EntryCodeOfCacheFile(const std::string& path, const std::string& directory) {
    if (directory.empty() || path.size() <= directory.size() + 1 ||
        path.compare(0, directory.size(), directory) != 0 || path[directory.size()] != '/')
        return "";
    const std::string name = path.substr(directory.size() + 1);
    if (std::string model = ModelIdOfName(name); !model.empty())
        return model;
    if (name.size() < 4 || !IsEntryCode(name.substr(0, 4)) || (name.size() > 4 && name[4] != '.'))
        return "";
    return LowerCaseCode(name.substr(0, 4));
}

EntryLocation LocateEntry(const EntryName& name, std::string_view urlTemplate,
                          const std::string& cacheDirectory) {
    EntryLocation location;
    location.problem = AddressProblem(name, urlTemplate);
    if (location.problem.empty() && cacheDirectory.empty())
        location.problem =
            "there is no cache folder: " + UserBaseFolder("XDG_CACHE_HOME", ".cache").problem;
    if (!location.problem.empty())
        return location;
    location.url = AddressOf(name, urlTemplate);
    location.cachePath = cacheDirectory + "/" + CachedFileName(location.url, name);
    return location;
}
