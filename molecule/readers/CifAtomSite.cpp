// Row by row from _atom_site values to atom fields.
#include "molecule/readers/CifAtomSite.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "molecule/BFactor.h"
#include "molecule/CAlphaName.h"
#include "molecule/readers/PdbNumbers.h"

namespace {

// Builds atom fields from a stream of single values, one table row at a time. The columns are
// added first, in table order, and checked; then AddValue stores each value in the current row's
// fields, and the value of the last column makes EndRow build the atom. The next row overwrites
// those fields without a reset, so a row has to bring a value for each column. Rows of the first
// model met fill the blocks, keys and chain labels, while rows of other models go through the same
// AddAtom into lists of their own.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The word's first three characters, with digits dropped where asked: the PDB reader's rule
// for the names it keeps.
void KeepName(std::string_view text, char (&name)[4], bool dropDigits) {
    // Zeroing all four bytes also terminates the name, since at most three are written below.
    std::memset(name, 0, sizeof name);
    size_t p = 0;
    while (p < text.size() && IsSpace(text[p])) {
        ++p;
    }
    size_t n = 0;
    for (; p < text.size() && !IsSpace(text[p]) && n < 3; ++p) {
        const char c = text[p];
        // A dropped digit does not count towards the three characters: "1HB2" becomes "HB", and
        // "1HB2X" becomes "HBX".
        if (!(dropDigits && c >= '0' && c <= '9')) {
            name[n++] = c;
        }
    }
}

// Converted as the PDB reader converts its coordinate columns, so a twin's atoms sit at the same
// bits.
float Coordinate(std::string_view text) {
    // The second conversion is tried only when the first refuses the text; a text both refuse
    // gives 0.
    float value = 0.0f;
    return pdbnum::Coordinate(text, value) || pdbnum::OutOfLineFloat(text, value) ? value : 0.0f;
}

// An id is shown whole in a message up to this many characters.
constexpr size_t kShownIdChars = 40;

// A text that does not convert gives 0, which for an atom id means the same as a missing one.
int32_t Integer(std::string_view text) {
    int32_t value = 0;
    return pdbnum::Int(text, value) ? value : 0;
}

bool IsWater(const char (&name)[4]) {
    return std::strcmp(name, "HOH") == 0 || std::strcmp(name, "WAT") == 0 ||
           std::strcmp(name, "H2O") == 0;
}

uint64_t Mix(uint64_t h, std::string_view text) {
    for (char c : text) {  // FNV-1a
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return (h ^ 0xff) * 0x100000001b3ull;  // a separator, so "AB"+"C" differs from "A"+"BC"
}

}  // namespace

// Each part's hash is the start value for the next, so the order counts. A lookup finds an atom
// only when it passes the same texts in the same order as EndRow does.
uint64_t CifAtomKeyHash(std::string_view asym, std::string_view seq, std::string_view insertion,
                        std::string_view atom) {
    return Mix(Mix(Mix(Mix(0xcbf29ce484222325ull, asym), seq), insertion), atom);
}

CCifAtomSite::CCifAtomSite(const CAminoAcidTable& residues, CChainCodes& chains)
    : residues_(residues), chains_(chains) {}

namespace {

// The columns read, in the order of CCifAtomSite::Role from kGroup on.
constexpr std::string_view kItems[] = {
    "group_pdb",      "id",           "auth_atom_id",  "label_atom_id",
    "label_alt_id",   "auth_comp_id", "label_comp_id", "auth_asym_id",
    "label_asym_id",  "auth_seq_id",  "label_seq_id",  "pdbx_pdb_ins_code",
    "cartn_x",        "cartn_y",      "cartn_z",       "pdbx_pdb_model_num",
    "b_iso_or_equiv",
};

}  // namespace

std::span<const std::string_view> CCifAtomSite::Items() {
    return kItems;
}

void CCifAtomSite::AddColumn(std::string_view item) {
    // 17 names and kIgnore make the 18 roles. This checks the number only; the order has to be
    // kept by hand, as the role is the name's place plus one: "cartn_x" at 12 becomes 13, kX.
    static_assert(std::size(kItems) + 1 == static_cast<size_t>(Role::kCount));
    Role role = Role::kIgnore;
    for (size_t k = 0; k < std::size(kItems); ++k) {
        if (item == kItems[k]) {
            role = static_cast<Role>(k + 1);
        }
    }
    // Columns that are not read share kIgnore, so they may repeat. A second read column would
    // overwrite the first one's value in each row.
    if (role != Role::kIgnore && has_[static_cast<size_t>(role)]) {
        throw CifError{"the tag _atom_site." + std::string(item) + " is given twice"};
    }
    has_[static_cast<size_t>(role)] = true;
    // Ignored columns get an entry too, so that a place in roles_ is the column's number in the
    // table.
    roles_.push_back(role);
}

void CCifAtomSite::CheckColumns() const {
    // Either of the two columns is enough; passing the same role twice makes that one column
    // required.
    const auto need = [this](Role a, Role b, const char* what) {
        if (!has_[static_cast<size_t>(a)] && !has_[static_cast<size_t>(b)]) {
            throw CifError{std::string("the _atom_site table has no ") + what + " column"};
        }
    };
    need(Role::kX, Role::kX, "Cartn_x");
    need(Role::kY, Role::kY, "Cartn_y");
    need(Role::kZ, Role::kZ, "Cartn_z");
    need(Role::kAuthAtom, Role::kLabelAtom, "atom name (auth_atom_id or label_atom_id)");
    need(Role::kAuthComp, Role::kLabelComp, "residue name (auth_comp_id or label_comp_id)");
}

void CCifAtomSite::AddValue(size_t column, const CifValue& value) {
    const Role role = roles_[column];
    switch (role) {
        case Role::kIgnore:
            break;
        case Role::kX:
            x_ = value.null ? 0.0f : Coordinate(value.text);
            break;
        case Role::kY:
            y_ = value.null ? 0.0f : Coordinate(value.text);
            break;
        case Role::kZ:
            z_ = value.null ? 0.0f : Coordinate(value.text);
            break;
        case Role::kBFactor:
            bFactor_ = value.null ? 0 : PackBFactor(Coordinate(value.text));
            break;
        case Role::kId:
            id_ = value.null ? 0 : Integer(value.text);
            // Tested here, while the file's own digits are still at hand, and so for rows of later
            // models too.
            if (id_ > kMaxSerial) {
                // Larger ids read as the largest int32: said with the file's own digits.
                throw CifError{"the atom id " + std::string(value.text.substr(0, kShownIdChars)) +
                               " is past " + std::to_string(kMaxSerial) +
                               ", the highest id an atom can have"};
            }
            break;
        default: {
            Text& t = text_[static_cast<size_t>(role)];
            // A null value counts as absent, which is what lets Pick turn to the other column.
            t.present = !value.null;
            t.n = static_cast<uint8_t>(value.null ? 0 : std::min(value.text.size(), sizeof t.c));
            std::memcpy(t.c, value.text.data(), t.n);
            break;
        }
    }
    // Ignored columns reach this test as well, so a row also ends when its last column is one that
    // is not read.
    if (column + 1 == roles_.size()) {
        EndRow();
    }
}

void CCifAtomSite::NoteLabel(std::string_view label, std::string_view author, int32_t serial) {
    // Rows come in runs of one label; the slots between two atoms of a run hold no other atom,
    // since serials only grow in file order.
    if (lastLabel_ != SIZE_MAX && labels_[lastLabel_].label == label) {
        labels_[lastLabel_].serialRuns.back().second = serial;
        return;
    }
    // A label that comes back after another gets a new run instead of stretching its old one. With
    // A on serials 1 to 3, B on 4 and 5 and A again on 6, A holds (1, 3) and (6, 6), which leaves
    // B's serials out. The author name is the one from the label's first row.
    const auto [it, added] = labelPlaces_.try_emplace(std::string(label), labels_.size());
    if (added) {
        labels_.push_back({std::string(label), std::string(author), {}});
    }
    lastLabel_ = it->second;
    labels_[lastLabel_].serialRuns.emplace_back(serial, serial);
}

// Chosen row by row: a null in the preferred column falls back for that row only, and with both
// absent the view is empty. The view points into text_, so it must be used or copied before the
// next row's values arrive.
std::string_view CCifAtomSite::Pick(Role preferred, Role fallback) const {
    const Text& p = text_[static_cast<size_t>(preferred)];
    return p.present ? p.View() : text_[static_cast<size_t>(fallback)].View();
}

void CCifAtomSite::EndRow() {
    const auto text = [this](Role r) -> const Text& { return text_[static_cast<size_t>(r)]; };
    // The first model met is the one a run starts on, as the PDB reader's first; the rows of
    // every other model go to that model's own list, wherever in the table they stand.
    const std::string_view model = text(Role::kModel).View();
    // Without a model column the name is empty in each row, so all rows belong to the first model.
    if (!modelSeen_) {
        firstModel_ = model;
        modelSeen_ = true;
    } else if (model != firstModel_) {
        AddLaterRow(model);
        return;
    }
    if (blocks_.empty() || blocks_.back().atoms.size() >= kAtomsPerBlock) {
        blocks_.emplace_back().atoms.reserve(kAtomsPerBlock);
    }
    PdbBlock& block = blocks_.back();
    const int64_t serial =
        ApplySerialRule(has_[static_cast<size_t>(Role::kId)] ? id_ : 0, highest_);
    // Ids in range can still lead here: after an atom with id kMaxSerial, a row without an id
    // takes the next one. The sum is kept in 64 bits and tested before it is narrowed.
    if (serial > kMaxSerial) {
        throw CifError{"the atom after id " + std::to_string(highest_) + " takes the next id, " +
                       std::to_string(serial) + " (an id that is missing, 0 or below the one " +
                       "before takes the next), past " + std::to_string(kMaxSerial) +
                       ", the highest id an atom can have"};
    }
    const PdbAtomFields& a = AddAtom(block, static_cast<int32_t>(serial));
    highest_ = a.serial;
    const std::string_view chain = Pick(Role::kAuthAsym, Role::kLabelAsym);
    if (const Text& label = text(Role::kLabelAsym); label.present) {
        NoteLabel(label.View(), chain, a.serial);
    }
    ++atoms_;
    const Text& alt = text(Role::kAltId);
    // The key prefers the label chain and label atom name but the author's residue number, while
    // AddAtom prefers the author's for all three. An atom with label chain C and author chain A is
    // hashed under C and kept under A.
    keys_.push_back(
        {CifAtomKeyHash(Pick(Role::kLabelAsym, Role::kAuthAsym),
                        Pick(Role::kAuthSeq, Role::kLabelSeq), text(Role::kInsertion).View(),
                        Pick(Role::kLabelAtom, Role::kAuthAtom)),
         a.serial, alt.present && alt.n > 0 ? alt.c[0] : '\0'});
}

void CCifAtomSite::AddLaterRow(std::string_view model) {
    // Rows of one model usually stand together, so the last row's model is tried first and the
    // list is searched only when the name changes.
    if (lastLaterModel_ >= laterModels_.size() || laterModels_[lastLaterModel_].name != model) {
        lastLaterModel_ = 0;
        while (lastLaterModel_ < laterModels_.size() &&
               laterModels_[lastLaterModel_].name != model) {
            ++lastLaterModel_;
        }
        if (lastLaterModel_ == laterModels_.size()) {
            laterModels_.push_back({std::string(model), {}, 0});
        }
    }
    LaterModel& m = laterModels_[lastLaterModel_];
    // A later model's ids follow the serial rule among its own rows; one past the highest id
    // is refused when its atoms are placed.
    const int64_t serial =
        ApplySerialRule(has_[static_cast<size_t>(Role::kId)] ? id_ : 0, m.highest);
    m.highest = static_cast<int32_t>(std::min<int64_t>(serial, kMaxSerial));
    // Only the model's block is filled; keys_, labels_ and atoms_ describe the first model alone.
    AddAtom(m.atoms, m.highest);
}

const PdbAtomFields& CCifAtomSite::AddAtom(PdbBlock& block, int32_t serial) {
    const auto text = [this](Role r) -> const Text& { return text_[static_cast<size_t>(r)]; };
    PdbAtomFields& a = block.atoms.emplace_back();
    const std::string_view atomName = Pick(Role::kAuthAtom, Role::kLabelAtom);
    KeepName(atomName, a.element, true);
    KeepName(Pick(Role::kAuthComp, Role::kLabelComp), a.residueName, false);
    const std::string_view chain = Pick(Role::kAuthAsym, Role::kLabelAsym);
    a.chainId = chains_.CodeFor(chain);
    a.residueNumber = Integer(Pick(Role::kAuthSeq, Role::kLabelSeq));
    a.position = {x_, y_, z_};
    a.bFactor = bFactor_;
    a.serial = serial;
    // With a group column, a null there means not HETATM; label_seq_id decides only when that
    // column is missing.
    const bool het = has_[static_cast<size_t>(Role::kGroup)]
                         ? text(Role::kGroup).View() == "HETATM"
                         : !text(Role::kLabelSeq).present;  // no place in a polymer's sequence
    block.hetAtoms += het ? 1 : 0;

    // An index rather than a pointer, because the atom vector of a later model moves as it grows.
    const uint32_t place = static_cast<uint32_t>(block.atoms.size() - 1);
    // Tests the name as the file gives it, not a.element, which has lost its digits and anything
    // past three characters.
    if (IsCAlphaName(atomName)) {
        const ResidueValues& residue = residues_.Get(a.residueName);
        const Text& insertion = text(Role::kInsertion);
        block.cAlphas.push_back({place, a.residueNumber, residue.color, residue.property, a.chainId,
                                 insertion.present ? insertion.c[0] : ' ',
                                 chains_.IdentityFor(chain)});
    } else if (IsWater(a.residueName)) {
        block.waters.push_back(place);
    }
    return a;
}
