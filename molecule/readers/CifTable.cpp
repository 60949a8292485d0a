// A category's values by column.
#include "molecule/readers/CifTable.h"

#include <algorithm>

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string ItemOf(std::string_view tag, std::string_view category) {
    if (tag.size() <= category.size() || Lower(tag.substr(0, category.size())) != category) {
        return {};
    }
    return Lower(tag.substr(category.size()));
}

bool CCifTable::AddColumn(std::string item) {
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) {
        return false;
    }
    items_.push_back(std::move(item));
    values_.emplace_back();
    null_.emplace_back();
    return true;
}

void CCifTable::AddValue(size_t column, const CifValue& value) {
    values_[column].emplace_back(value.null ? std::string_view() : value.text);
    null_[column].push_back(value.null);
}

std::string_view CCifTable::Get(size_t row, std::initializer_list<std::string_view> items) const {
    for (std::string_view item : items) {
        const auto at = std::find(items_.begin(), items_.end(), item);
        if (at == items_.end()) {
            continue;
        }
        const size_t column = static_cast<size_t>(at - items_.begin());
        if (row < values_[column].size() && !null_[column][row]) {
            return values_[column][row];
        }
    }
    return {};
}
