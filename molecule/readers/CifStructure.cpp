// Texts, secondary structure and links of an mmCIF file.
#include "molecule/readers/CifStructure.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "molecule/readers/PdbNumbers.h"

namespace {

// The columns each category is read for below; a column not named here is passed over.
#define END_ITEMS(side)                                                                            \
    "pdbx_" side "_pdb_ins_code", side "_auth_seq_id", side "_label_seq_id", side "_auth_asym_id", \
        side "_label_asym_id"
#define PARTNER_ITEMS(k)                                                                  \
    "pdbx_ptnr" k "_label_alt_id", "ptnr" k "_label_asym_id", "ptnr" k "_auth_asym_id",   \
        "ptnr" k "_auth_seq_id", "ptnr" k "_label_seq_id", "pdbx_ptnr" k "_pdb_ins_code", \
        "ptnr" k "_label_atom_id", "ptnr" k "_auth_atom_id"
constexpr std::string_view kStructItems[] = {"title"};
constexpr std::string_view kEntityItems[] = {"type", "pdbx_description"};
constexpr std::string_view kAuthorItems[] = {"name"};
constexpr std::string_view kConfItems[] = {"conf_type_id",         "pdbx_pdb_helix_id",
                                           "pdbx_pdb_helix_class", "pdbx_pdb_helix_length",
                                           END_ITEMS("beg"),       END_ITEMS("end")};
constexpr std::string_view kSheetItems[] = {"id", "number_strands"};
constexpr std::string_view kRangeItems[] = {"sheet_id", "id", END_ITEMS("beg"), END_ITEMS("end")};
constexpr std::string_view kOrderItems[] = {"sheet_id", "range_id_2", "sense"};
constexpr std::string_view kConnItems[] = {"conn_type_id", "ptnr1_symmetry", "ptnr2_symmetry",
                                           PARTNER_ITEMS("1"), PARTNER_ITEMS("2")};
#undef END_ITEMS
#undef PARTNER_ITEMS

constexpr CifKeptCategory kKept[] = {
    {"_struct.", kStructItems},
    {"_entity.", kEntityItems},
    {"_audit_author.", kAuthorItems},
    {"_struct_conf.", kConfItems},
    {"_struct_sheet.", kSheetItems},
    {"_struct_sheet_range.", kRangeItems},
    {"_struct_sheet_order.", kOrderItems},
    {"_struct_conn.", kConnItems},
};

}  // namespace

std::span<const CifKeptCategory> CifKeptCategories() {
    return kKept;
}

namespace {

const CCifTable* Table(const CifTables& tables, std::string_view category) {
    const auto it = tables.find(category);
    return it != tables.end() ? &it->second : nullptr;
}

int32_t Int(std::string_view text, int32_t fallback = 0) {
    int32_t value = fallback;
    return pdbnum::Int(text, value) ? value : fallback;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return Lower(text.substr(0, prefix.size())) == prefix;
}

// A text value on one line: a text field's line breaks and runs of blanks become one blank.
std::string OneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

std::string Title(const CifTables& tables) {
    const CCifTable* t = Table(tables, "_struct.");
    return t != nullptr && t->Rows() > 0 ? OneLine(t->Get(0, {"title"})) : std::string();
}

// The polymers' names, as COMPND names its molecules; without polymers, every entity's but
// water's. Each name once, in entity order.
std::string Compound(const CifTables& tables) {
    const CCifTable* t = Table(tables, "_entity.");
    if (t == nullptr) {
        return {};
    }
    bool anyPolymer = false;
    for (size_t r = 0; r < t->Rows(); ++r) {
        anyPolymer = anyPolymer || Lower(t->Get(r, {"type"})) == "polymer";
    }
    std::unordered_set<std::string> seen;
    std::string out;
    for (size_t r = 0; r < t->Rows(); ++r) {
        const std::string type = Lower(t->Get(r, {"type"}));
        if (anyPolymer ? type != "polymer" : type == "water") {
            continue;
        }
        std::string name = OneLine(t->Get(r, {"pdbx_description"}));
        if (!name.empty() && seen.insert(name).second) {
            out += (out.empty() ? "" : ", ") + name;
        }
    }
    return out;
}

// Names are written "Last, F." in mmCIF, so they are set apart by "; ".
std::string Authors(const CifTables& tables) {
    const CCifTable* t = Table(tables, "_audit_author.");
    std::string out;
    for (size_t r = 0; t != nullptr && r < t->Rows(); ++r) {
        const std::string name = OneLine(t->Get(r, {"name"}));
        if (!name.empty()) {
            out += (out.empty() ? "" : "; ") + name;
        }
    }
    return out;
}

// One end of a helix or strand: its residue number, chain and insertion code, from the
// columns beg_... or end_... as both tables name them.
// The chain goes by its full name: its code and, for a long name, its identity.
struct End {
    int32_t residue = 0;
    char chain = ' ';
    char insertion = ' ';
    uint32_t identity = 0;
};

End EndOf(const CCifTable& t, size_t r, const std::string& side, CChainCodes& chains) {
    const std::string_view insertion = t.Get(r, {"pdbx_" + side + "_pdb_ins_code"});
    const std::string_view name = t.Get(r, {side + "_auth_asym_id", side + "_label_asym_id"});
    return End{Int(t.Get(r, {side + "_auth_seq_id", side + "_label_seq_id"})), chains.CodeFor(name),
               insertion.empty() ? ' ' : insertion[0], chains.IdentityFor(name)};
}

void Helices(const CifTables& tables, CChainCodes& chains, PdbBlock& block) {
    const CCifTable* t = Table(tables, "_struct_conf.");
    for (size_t r = 0; t != nullptr && r < t->Rows(); ++r) {
        const std::string_view type = t->Get(r, {"conf_type_id"});
        const End first = EndOf(*t, r, "beg", chains);
        const End last = EndOf(*t, r, "end", chains);
        if (StartsWith(type, "helx")) {
            const int32_t ordinal = static_cast<int32_t>(block.helices.size()) + 1;
            block.helices.push_back({Int(t->Get(r, {"pdbx_pdb_helix_id"}), ordinal), first.residue,
                                     last.residue, Int(t->Get(r, {"pdbx_pdb_helix_class"})),
                                     Int(t->Get(r, {"pdbx_pdb_helix_length"})), first.chain,
                                     first.insertion, last.chain, last.insertion, first.identity,
                                     last.identity});
        } else if (StartsWith(type, "turn")) {
            block.turns.push_back(
                {static_cast<int32_t>(block.turns.size()) + 1, first.residue, last.residue});
        }
    }
}

void Sheets(const CifTables& tables, CChainCodes& chains, PdbBlock& block) {
    const CCifTable* ranges = Table(tables, "_struct_sheet_range.");
    const CCifTable* sheets = Table(tables, "_struct_sheet.");
    const CCifTable* order = Table(tables, "_struct_sheet_order.");
    if (ranges == nullptr) {
        return;
    }
    // Looked up by sheet (and strand) rather than by a pass over the other tables for each
    // strand; where a sheet or a pair is listed twice, its last row counts.
    std::unordered_map<std::string_view, int32_t> strandCounts;
    for (size_t k = 0; sheets != nullptr && k < sheets->Rows(); ++k) {
        strandCounts[sheets->Get(k, {"id"})] = Int(sheets->Get(k, {"number_strands"}));
    }
    // The sense of a strand to the one before it, 0 for a sheet's first, as SHEET has it.
    std::map<std::pair<std::string_view, std::string_view>, int32_t> senses;
    for (size_t k = 0; order != nullptr && k < order->Rows(); ++k) {
        const std::string sense = Lower(order->Get(k, {"sense"}));
        senses[{order->Get(k, {"sheet_id"}), order->Get(k, {"range_id_2"})}] =
            sense == "parallel"        ? 1
            : sense == "anti-parallel" ? -1
                                       : 0;
    }
    for (size_t r = 0; r < ranges->Rows(); ++r) {
        const std::string_view sheet = ranges->Get(r, {"sheet_id"});
        const std::string_view strand = ranges->Get(r, {"id"});
        const End first = EndOf(*ranges, r, "beg", chains);
        const End last = EndOf(*ranges, r, "end", chains);
        SheetRecord s{Int(strand),    Int(sheet),      0,
                      first.residue,  last.residue,    0,
                      first.chain,    first.insertion, last.chain,
                      last.insertion, first.identity,  last.identity};
        if (const auto it = strandCounts.find(sheet); it != strandCounts.end()) {
            s.strandCount = it->second;
        }
        if (const auto it = senses.find({sheet, strand}); it != senses.end()) {
            s.sense = it->second;
        }
        block.sheets.push_back(s);
    }
}

bool IsCovalent(std::string_view type) {
    const std::string t = Lower(type);
    return t == "disulf" || t.rfind("covale", 0) == 0;
}

// Covalent links become CONECT records listed at both atoms, as a PDB file lists them; a link
// to a symmetry mate is not a bond between atoms of this file.
void Links(const CifTables& tables, const std::vector<CifAtomKey>& keys, PdbBlock& block) {
    const CCifTable* t = Table(tables, "_struct_conn.");
    if (t == nullptr || t->Rows() == 0) {
        return;
    }
    struct Partner {
        uint64_t hash;
        char alt;
    };
    const auto partner = [t](size_t r, const std::string& k) {
        const std::string p = "ptnr" + k + "_";
        const std::string x = "pdbx_ptnr" + k + "_";
        const std::string_view alt = t->Get(r, {x + "label_alt_id"});
        return Partner{CifAtomKeyHash(t->Get(r, {p + "label_asym_id", p + "auth_asym_id"}),
                                      t->Get(r, {p + "auth_seq_id", p + "label_seq_id"}),
                                      t->Get(r, {x + "pdb_ins_code"}),
                                      t->Get(r, {p + "label_atom_id", p + "auth_atom_id"})),
                       alt.empty() ? '\0' : alt[0]};
    };
    std::vector<std::pair<Partner, Partner>> links;
    std::unordered_map<uint64_t, int32_t> found;  // by hash, then by hash with its alt
    const auto withAlt = [](uint64_t hash, char alt) {
        return (hash ^ static_cast<unsigned char>(alt)) * 0x9e3779b97f4a7c15ull;
    };
    for (size_t r = 0; r < t->Rows(); ++r) {
        const std::string_view s1 = t->Get(r, {"ptnr1_symmetry"});
        const std::string_view s2 = t->Get(r, {"ptnr2_symmetry"});
        if (!IsCovalent(t->Get(r, {"conn_type_id"})) || (!s1.empty() && s1 != "1_555") ||
            (!s2.empty() && s2 != "1_555")) {
            continue;
        }
        links.emplace_back(partner(r, "1"), partner(r, "2"));
        for (const Partner& p : {links.back().first, links.back().second}) {
            found.try_emplace(p.alt ? withAlt(p.hash, p.alt) : p.hash, 0);
        }
    }
    for (const CifAtomKey& k : keys) {
        // The first atom of that name is taken, whatever its alternate location, unless the link
        // names one.
        if (auto it = found.find(k.hash); it != found.end() && it->second == 0) {
            it->second = k.serial;
        }
        if (k.altId != 0) {
            if (auto it = found.find(withAlt(k.hash, k.altId));
                it != found.end() && it->second == 0) {
                it->second = k.serial;
            }
        }
    }
    std::map<int32_t, std::vector<int32_t>> partners;
    for (const auto& [a, b] : links) {
        const int32_t sa = found[a.alt ? withAlt(a.hash, a.alt) : a.hash];
        const int32_t sb = found[b.alt ? withAlt(b.hash, b.alt) : b.hash];
        if (sa != 0 && sb != 0 && sa != sb) {
            partners[sa].push_back(sb);
            partners[sb].push_back(sa);
        }
    }
    for (const auto& [serial, list] : partners) {
        for (size_t i = 0; i < list.size(); i += 4) {
            ConectRecord c;
            c.serial = serial;
            for (size_t k = 0; k < 4 && i + k < list.size(); ++k) {
                c.partners[k] = list[i + k];
            }
            block.conects.push_back(c);
        }
    }
}

}  // namespace

void BuildCifStructure(const CifTables& tables, const std::vector<CifAtomKey>& keys,
                       CChainCodes& chains, PdbBlock& block) {
    block.title = Title(tables);
    block.compound = Compound(tables);
    block.author = Authors(tables);
    Helices(tables, chains, block);
    Sheets(tables, chains, block);
    Links(tables, keys, block);
}
