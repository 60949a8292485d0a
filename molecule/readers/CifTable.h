// One small mmCIF category kept while a file is read (_struct, _entity, _struct_conf, ...), from
// a loop or from single tag-value pairs alike. Only the columns the molecule uses are kept, each
// as its values' text end to end, so a table takes little more than the text it keeps and a
// category of a million other columns costs nothing but the time to pass them. Item names are
// kept in lower case: CIF tags are not case-sensitive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/readers/CifParser.h"

// The part of a tag after its category's dot, in lower case; empty when tag is not of category
// (given in lower case with its dot, as "_atom_site.").
std::string ItemOf(std::string_view tag, std::string_view category);
// Whether ItemOf would find an item, without making it.
bool IsOfCategory(std::string_view tag, std::string_view category);
std::string Lower(std::string_view text);

class CCifTable {
public:
    // What one table may keep, text and the place of each value together: far more than any
    // entry's categories hold in the columns read from them.
    static constexpr size_t kMaxKeptBytes = size_t{256} << 20;

    // name is the category's tag prefix ("_struct_conf."), for messages; items are the columns
    // kept, in lower case. Both must outlive the table.
    CCifTable(std::string_view name, std::span<const std::string_view> items);

    // A loop of the category begins; its columns follow in loop order, then its values.
    void StartLoop();
    // False when the item is one the table keeps and has already: a tag given twice.
    bool AddLoopColumn(std::string_view item);
    // The next value of the loop's column, counted from 0 in the loop. Throws CifError past
    // kMaxKeptBytes.
    void AddLoopValue(size_t column, const CifValue& value);
    // A tag given with its single value; false as AddLoopColumn.
    bool AddPair(std::string_view item, const CifValue& value);

    size_t Rows() const;
    // The kept columns the file gave, in the order it gave them.
    size_t Columns() const { return present_.size(); }
    std::string_view Item(size_t column) const { return items_[present_[column]]; }

    // The value in row under the first of items that the table has and that is not null there;
    // empty when there is none.
    std::string_view Get(size_t row, std::initializer_list<std::string_view> items) const;

private:
    // A value's end in its column's text, with this bit set for a null value.
    static constexpr uint32_t kNullBit = uint32_t{1} << 31;
    static constexpr uint8_t kNotKept = UINT8_MAX;

    struct Column {
        bool given = false;
        std::string text;
        std::vector<uint32_t> ends;
    };

    // The item's place in items_, or kNotKept.
    uint8_t Find(std::string_view item) const;
    bool Give(uint8_t kept);
    void Append(uint8_t kept, const CifValue& value);

    std::string_view name_;
    std::span<const std::string_view> items_;
    std::vector<Column> columns_;    // by place in items_
    std::vector<uint8_t> present_;   // places in items_, in the file's order
    std::vector<uint8_t> loopKept_;  // by the current loop's column: a place in items_ or kNotKept
    size_t keptBytes_ = 0;
};
