// A category's kept columns, each as one text.
#include "molecule/readers/CifTable.h"

#include <algorithm>
#include <cassert>

namespace {

// Stores one category column by column and reads it back by row and item name. A loop arrives as
// StartLoop, AddLoopColumn for its tags and then AddLoopValue; a single tag arrives through
// AddPair. Both routes meet in Give, which refuses a column already taken, and Append, which adds
// the text and its end. Get returns views into that stored text, so they hold only until the
// column grows.
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = LowerChar(c);
    }
    return out;
}

// category must already be in lower case, since only tag's letters are folded. A tag that is just
// the prefix has no item and does not match.
bool IsOfCategory(std::string_view tag, std::string_view category) {
    if (tag.size() <= category.size()) {
        return false;
    }
    for (size_t k = 0; k < category.size(); ++k) {
        if (LowerChar(tag[k]) != category[k]) {
            return false;
        }
    }
    return true;
}

std::string ItemOf(std::string_view tag, std::string_view category) {
    return IsOfCategory(tag, category) ? Lower(tag.substr(category.size())) : std::string();
}

CCifTable::CCifTable(std::string_view name, std::span<const std::string_view> items)
    : name_(name), items_(items), columns_(items.size()) {
    // Places are stored as uint8_t and kNotKept takes the value 255, so a place must stay below
    // it.
    assert(items.size() < kNotKept);
}

uint8_t CCifTable::Find(std::string_view item) const {
    for (size_t k = 0; k < items_.size(); ++k) {
        if (items_[k] == item) {
            return static_cast<uint8_t>(k);
        }
    }
    return kNotKept;
}

bool CCifTable::Give(uint8_t kept) {
    Column& c = columns_[kept];
    if (c.given) {
        return false;
    }
    c.given = true;
    present_.push_back(kept);
    return true;
}

void CCifTable::Append(uint8_t kept, const CifValue& value) {
    Column& c = columns_[kept];
    // A null adds no text but still gets an end, which keeps the rows of different columns
    // aligned.
    const std::string_view text = value.null ? std::string_view() : value.text;
    keptBytes_ += text.size() + sizeof(uint32_t);
    if (keptBytes_ > kMaxKeptBytes) {
        throw CifError{"the " + std::string(name_.substr(0, name_.size() - 1)) +
                       " table holds more than " + std::to_string(kMaxKeptBytes >> 20) +
                       " MiB in the columns read from it, far more than any entry's"};
    }
    c.text.append(text);
    // The bound keeps every end below kNullBit.
    c.ends.push_back(static_cast<uint32_t>(c.text.size()) | (value.null ? kNullBit : 0));
}

void CCifTable::StartLoop() {
    loopKept_.clear();
}

bool CCifTable::AddLoopColumn(std::string_view item) {
    const uint8_t kept = Find(item);
    // Columns that are not kept are recorded too, because AddLoopValue looks them up by position
    // in the loop.
    loopKept_.push_back(kept);
    return kept == kNotKept || Give(kept);
}

void CCifTable::AddLoopValue(size_t column, const CifValue& value) {
    if (const uint8_t kept = loopKept_[column]; kept != kNotKept) {
        Append(kept, value);
    }
}

bool CCifTable::AddPair(std::string_view item, const CifValue& value) {
    const uint8_t kept = Find(item);
    if (kept == kNotKept) {
        return true;
    }
    if (!Give(kept)) {
        return false;
    }
    Append(kept, value);
    return true;
}

size_t CCifTable::Rows() const {
    size_t rows = 0;
    for (const Column& c : columns_) {
        rows = std::max(rows, c.ends.size());
    }
    return rows;
}

std::string_view CCifTable::Get(size_t row, std::initializer_list<std::string_view> items) const {
    for (std::string_view item : items) {
        const uint8_t kept = Find(item);
        if (kept == kNotKept) {
            continue;
        }
        const Column& c = columns_[kept];
        if (row < c.ends.size() && (c.ends[row] & kNullBit) == 0) {
            // The previous end may carry the null bit, which must be masked off. With ends 3, 3
            // (null) and 7, row 2 starts at 3 and is four characters long.
            const uint32_t begin = row == 0 ? 0 : c.ends[row - 1] & ~kNullBit;
            return std::string_view(c.text).substr(begin, c.ends[row] - begin);
        }
    }
    return {};
}
