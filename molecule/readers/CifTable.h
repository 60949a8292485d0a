// One small mmCIF category kept whole while a file is read (_struct, _entity, _struct_conf, ...),
// from a loop or from single tag-value pairs alike. Item names are kept in lower case: CIF tags
// are not case-sensitive.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/readers/CifParser.h"

// The part of a tag after its category's dot, in lower case; empty when tag is not of category
// (given in lower case with its dot, as "_atom_site.").
std::string ItemOf(std::string_view tag, std::string_view category);
std::string Lower(std::string_view text);

class CCifTable {
public:
    // False when the item is there already: a tag given twice.
    bool AddColumn(std::string item);
    void AddValue(size_t column, const CifValue& value);
    size_t Columns() const { return items_.size(); }
    size_t Rows() const { return values_.empty() ? 0 : values_[0].size(); }
    const std::string& Item(size_t column) const { return items_[column]; }

    // The value in row under the first of items that the table has and that is not null there;
    // empty when there is none.
    std::string_view Get(size_t row, std::initializer_list<std::string_view> items) const;

private:
    std::vector<std::string> items_;
    std::vector<std::vector<std::string>> values_;  // by column
    std::vector<std::vector<bool>> null_;
};
