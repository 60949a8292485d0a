/*
 * Keeps a list of calls and a list of failure rules, and Record joins the two. Each recorded call
 * is tested against the rules in the order they were added, then stored with the result it got, so
 * failed calls are listed too. Counting and the rules share one name match, so a name selects the
 * same calls in both.
 */
#include "platform/fake/FakeCallLog.h"

#include <algorithm>

// With nth 3 and times 2 the rule skips two matching calls and fails the third and fourth. An nth
// below 1 counts as 1.
void FakeCallLog::FailCall(const std::string& name, HRESULT result, int nth, int times) {
    Failure f;
    f.name = name;
    f.result = result;
    f.skip = std::max(nth, 1) - 1;
    f.remaining = times;
    failures_.push_back(f);
}

bool FakeCallLog::Matches(const std::string& name, const std::string& object,
                          const std::string& method) {
    if (name == method)
        return true;
    // The length test comes first, so the index of the dot is in range: "Device.Clear" has 6 + 1 +
    // 5 characters.
    return name.size() == object.size() + 1 + method.size() && name.starts_with(object) &&
           name[object.size()] == '.' && name.ends_with(method);
}

HRESULT FakeCallLog::Record(const std::string& object, const std::string& method,
                            const std::string& arguments) {
    HRESULT result = DD_OK;
    for (Failure& f : failures_) {
        if (f.remaining == 0 || !Matches(f.name, object, method))
            continue;
        if (f.skip > 0) {
            // Counted even when an earlier rule has already failed this call, so nth counts
            // matching calls and not successful ones.
            --f.skip;
            continue;
        }
        // The first rule that fires decides; the others keep their failures for later calls.
        if (result != DD_OK)
            continue;
        result = f.result;
        if (f.remaining != kAlways)
            --f.remaining;
    }
    calls_.push_back(FakeCall{object, method, method + "(" + arguments + ")", result});
    return result;
}

std::vector<std::string> FakeCallLog::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const FakeCall& c : calls_) lines.push_back(c.line);
    return lines;
}

std::vector<std::string> FakeCallLog::LinesOf(const std::vector<std::string>& methods) const {
    std::vector<std::string> lines;
    for (const FakeCall& c : calls_) {
        if (std::find(methods.begin(), methods.end(), c.method) != methods.end()) {
            lines.push_back(c.line);
        }
    }
    return lines;
}

int FakeCallLog::Count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const FakeCall& c) {
        return Matches(name, c.object, c.method);
    }));
}

bool FakeCallLog::Contains(const std::string& line) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const FakeCall& c) { return c.line == line; });
}
