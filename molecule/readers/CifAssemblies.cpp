// The three assembly categories into assemblies.
#include "molecule/readers/CifAssemblies.h"

#include <charconv>
#include <cmath>

#include "molecule/AssemblyExpression.h"

namespace {

// Turns three tables of parsed values into a list of assemblies, each holding either parts to
// build or an error text. ReadCifAssemblies drives it: the assembly table sets the order and the
// descriptive fields, the operator table is read whole into a lookup, and each generator row then
// expands its expression against that lookup into one part. A failure is stored on the assembly it
// concerns, so one bad definition leaves the others usable. A last pass makes sure that an
// assembly with an error has no parts.
constexpr std::string_view kAssembly = "_pdbx_struct_assembly.";
constexpr std::string_view kGen = "_pdbx_struct_assembly_gen.";
constexpr std::string_view kOperList = "_pdbx_struct_oper_list.";

constexpr std::string_view kAssemblyItems[] = {"id", "oligomeric_details", "oligomeric_count"};
constexpr std::string_view kGenItems[] = {"assembly_id", "oper_expression", "asym_id_list"};
// The order matters: ReadOperators finds an item by its place, four per matrix row after the id.
// With r = 1 and c = 3 the place is 1 + 4 + 3 = 8, which is vector[2].
constexpr std::string_view kOperItems[] = {
    "id",           "matrix[1][1]", "matrix[1][2]", "matrix[1][3]", "vector[1]",
    "matrix[2][1]", "matrix[2][2]", "matrix[2][3]", "vector[2]",    "matrix[3][1]",
    "matrix[3][2]", "matrix[3][3]", "vector[3]"};

constexpr CifKeptCategory kCategories[] = {
    {kAssembly, kAssemblyItems},
    {kGen, kGenItems},
    {kOperList, kOperItems},
};

// Past this many transforms in all a file's assemblies, the rest are refused: each assembly is
// bounded by kMaxAssemblyCopies, and this keeps a file of a great many assemblies bounded too.
constexpr size_t kMaxFileTransforms = 10 * kMaxAssemblyCopies;

// Null when the file lacks the category, which callers treat like a table without rows. The
// pointer leads into tables and lives no longer than it.
const CCifTable* Table(const CifTables& tables, std::string_view category) {
    const auto it = tables.find(category);
    return it != tables.end() ? &it->second : nullptr;
}

// from_chars takes no leading plus, so one is dropped first. The whole text must be used up:
// "1.5x" fails although 1.5 was parsed, and so do an empty text and a lone "+".
bool Number(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// An id ends up in transforms or in broken, not in both, so an expression naming a bad operator
// can be told why.
AssemblyOperators ReadOperators(const CCifTable* table) {
    AssemblyOperators ops;
    if (table == nullptr) {
        return ops;
    }
    for (size_t row = 0; row < table->Rows(); ++row) {
        const std::string id(table->Get(row, {"id"}));
        if (ops.transforms.contains(id) || ops.broken.contains(id)) {
            // Nothing says which of the two rows is meant, so neither is kept. On a third row
            // erase finds nothing and the id stays broken.
            ops.transforms.erase(id);
            ops.broken[id] = "the operator list gives it twice";
            continue;
        }
        AssemblyTransform t;
        std::string why;
        // Both loops stop at the first bad item, so the reason names that one.
        for (int r = 0; r < 3 && why.empty(); ++r) {
            for (int c = 0; c < 4 && why.empty(); ++c) {
                // Items 1 + 4r + c: matrix[r][1..3], then vector[r].
                const std::string_view item = kOperItems[1 + 4 * r + c];
                const std::string_view text = table->Get(row, {item});
                if (!Number(text, t.m[r][c])) {
                    why = text.empty() ? "it has no " + std::string(item)
                                       : "its " + std::string(item) + " '" + std::string(text) +
                                             "' is not a number";
                } else if (!std::isfinite(t.m[r][c])) {
                    // from_chars also accepts "inf" and "nan", so a parsed number still needs this
                    // test.
                    why = "its " + std::string(item) + " is not finite";
                }
            }
        }
        if (why.empty()) {
            ops.transforms.emplace(id, t);
        } else {
            ops.broken.emplace(id, why);
        }
    }
    return ops;
}

// Runs of separators count as one, so "A,,B C" gives A, B and C, and a list of separators alone
// gives no chains.
std::vector<std::string> Chains(std::string_view list) {
    std::vector<std::string> chains;
    size_t p = 0;
    constexpr std::string_view kSeparators = ", \t\r\n";
    while ((p = list.find_first_not_of(kSeparators, p)) != std::string_view::npos) {
        // No separator follows the last name; min turns the npos found there into the list's end.
        const size_t end = std::min(list.find_first_of(kSeparators, p), list.size());
        chains.emplace_back(list.substr(p, end - p));
        p = end;
    }
    return chains;
}

// Finds the assembly or appends it. The reference holds only until the next call, since appending
// can move the vector's elements.
Assembly& AssemblyFor(std::vector<Assembly>& assemblies, std::string_view id) {
    for (Assembly& a : assemblies) {
        if (a.id == id) {
            return a;
        }
    }
    Assembly& a = assemblies.emplace_back();
    a.id = id;
    return a;
}

}  // namespace

std::span<const CifKeptCategory> CifAssemblyCategories() {
    return kCategories;
}

std::vector<Assembly> ReadCifAssemblies(const CifTables& tables, const std::string& tableError) {
    std::vector<Assembly> assemblies;
    if (const CCifTable* t = Table(tables, kAssembly)) {
        for (size_t row = 0; row < t->Rows(); ++row) {
            Assembly& a = AssemblyFor(assemblies, t->Get(row, {"id"}));
            a.details = t->Get(row, {"oligomeric_details"});
            int64_t count = 0;
            const std::string_view text = t->Get(row, {"oligomeric_count"});
            // Leading digits are enough, and a text without them leaves the count at 0; neither is
            // an error.
            std::from_chars(text.data(), text.data() + text.size(), count);
            a.count = count;
        }
    }
    const CCifTable* gen = Table(tables, kGen);
    const AssemblyOperators ops = ReadOperators(Table(tables, kOperList));
    size_t total = 0;
    for (size_t row = 0; gen != nullptr && row < gen->Rows(); ++row) {
        Assembly& a = AssemblyFor(assemblies, gen->Get(row, {"assembly_id"}));
        // The first error stays, and further rows of that assembly are not expanded.
        if (!a.error.empty()) {
            continue;
        }
        AssemblyPart part;
        part.chains = Chains(gen->Get(row, {"asym_id_list"}));
        std::string error;
        if (part.chains.empty()) {
            a.error = "a row of _pdbx_struct_assembly_gen names no chains";
        } else if (!ExpandOperatorExpression(gen->Get(row, {"oper_expression"}), ops,
                                             part.transforms, error)) {
            a.error = error;
        } else if (a.Copies() + part.transforms.size() > kMaxAssemblyCopies) {
            a.error = "it has more than " + std::to_string(kMaxAssemblyCopies) + " copies";
        } else if (total + part.transforms.size() > kMaxFileTransforms) {
            a.error = "the file's assemblies together have more than " +
                      std::to_string(kMaxFileTransforms) + " copies";
        } else {
            // Counted only once the part is accepted, so a refused row uses up none of the file's
            // allowance.
            total += part.transforms.size();
            a.parts.push_back(std::move(part));
        }
    }
    for (Assembly& a : assemblies) {
        if (!tableError.empty()) {
            a.error = tableError;
        } else if (a.error.empty() && a.parts.empty()) {
            a.error = "_pdbx_struct_assembly_gen has no rows for it";
        }
        if (!a.error.empty()) {
            total -= std::min(total, a.Copies());
            a.parts.clear();  // a half-read definition is never built
        }
    }
    return assemblies;
}
