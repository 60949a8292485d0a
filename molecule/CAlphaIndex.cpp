// The chain-aware residue lookup of the C-alpha list.
#include "molecule/CAlphaIndex.h"

#include <functional>

namespace {

// Cuts the C-alpha list into runs of one chain key and finds a run that holds both ends of an
// element. The constructor fills the tables in one pass; Candidates takes the first end's runs
// from them and keeps those where Find also meets the last end, and In turns a run into indices.
// CRunChooser remembers which runs it gave out, so the order of its Choose calls changes the
// answers.
uint64_t ResidueWord(uint32_t chain, int32_t residueNumber, char insertionCode) {
    return (uint64_t{chain} << 40) ^ (uint64_t{static_cast<unsigned char>(insertionCode)} << 32) ^
           static_cast<uint32_t>(residueNumber);
}

// A multiplication carries bits only upwards, so high bits are folded down before and after it.
// Without that the chain, from bit 40 up, would never reach the low bits of the hash.
uint64_t Mix(uint64_t x) {
    x ^= x >> 31;
    x *= 0x9e3779b97f4a7c15ull;
    return x ^ (x >> 29);
}

}  // namespace

size_t CCAlphaIndex::KeyHash::operator()(const Key& k) const {
    // The cast keeps a negative residue number in the low half: -1 becomes 0xffffffff instead of
    // spreading over the run.
    const uint64_t packed = (uint64_t{k.run} << 32) | static_cast<uint32_t>(k.residueNumber);
    return std::hash<uint64_t>()(packed) ^
           (static_cast<size_t>(static_cast<unsigned char>(k.insertionCode)) * 0x9e3779b97f4a7c15u);
}

size_t CCAlphaIndex::WordHash::operator()(uint64_t w) const {
    return static_cast<size_t>(Mix(w));
}

CCAlphaIndex::CCAlphaIndex(const std::vector<CAlphaRecord>& cAlphas) {
    first_.reserve(cAlphas.size());
    uint32_t run = 0;
    for (size_t i = 0; i < cAlphas.size(); ++i) {
        const CAlphaRecord& c = cAlphas[i];
        const uint32_t chain = ChainKey(c.chainId, c.chain);
        // Chains A A B A give runs 0, 0, 1, 2, and runStarts_ becomes 0, 2, 3.
        if (i > 0 && chain != ChainKey(cAlphas[i - 1].chainId, cAlphas[i - 1].chain)) {
            ++run;
        }
        if (run == runStarts_.size()) {
            runStarts_.push_back(static_cast<int32_t>(i));
        }
        // An entry already there is left alone, so a residue listed twice in a run keeps its lower
        // index.
        if (!first_.try_emplace(Key{run, c.residueNumber, c.insertionCode}, static_cast<int32_t>(i))
                 .second) {
            continue;  // the residue's run is known already
        }
        const auto [it, added] =
            firstRun_.try_emplace(ResidueWord(chain, c.residueNumber, c.insertionCode), run);
        // Runs only grow here, so firstRun_ keeps the lowest and laterRuns_ stays ascending, the
        // order Candidates passes on.
        if (!added) {
            laterRuns_[it->first].push_back(run);
        }
    }
}

int32_t CCAlphaIndex::Find(uint32_t run, const ResidueKey& residue) const {
    const auto it = first_.find(Key{run, residue.residueNumber, residue.insertionCode});
    return it != first_.end() ? it->second : kNoCAlpha;
}

CAlphaSpan CCAlphaIndex::In(uint32_t run, const ResidueKey& first, const ResidueKey& last) const {
    if (first.chain != last.chain) {
        return {};
    }
    const int32_t l = Find(run, last);
    const int32_t f = l == kNoCAlpha ? kNoCAlpha : Find(run, first);
    return f == kNoCAlpha ? CAlphaSpan{} : CAlphaSpan{f, l};
}

std::vector<uint32_t> CCAlphaIndex::Candidates(const ResidueKey& first,
                                               const ResidueKey& last) const {
    std::vector<uint32_t> runs;
    if (first.chain != last.chain) {
        return runs;
    }
    const uint64_t word = ResidueWord(first.chain, first.residueNumber, first.insertionCode);
    const auto head = firstRun_.find(word);
    if (head == firstRun_.end()) {
        return runs;
    }
    if (Find(head->second, last) != kNoCAlpha) {
        runs.push_back(head->second);
    }
    if (const auto more = laterRuns_.find(word); more != laterRuns_.end()) {
        for (uint32_t run : more->second) {
            if (Find(run, last) != kNoCAlpha) {
                runs.push_back(run);
            }
        }
    }
    return runs;
}

CAlphaSpan CCAlphaIndex::Resolve(const ResidueKey& first, const ResidueKey& last) const {
    const std::vector<uint32_t> runs = Candidates(first, last);
    return runs.empty() ? CAlphaSpan{} : In(runs.front(), first, last);
}

size_t CRunChooser::TakenHash::operator()(const Taken& t) const {
    uint64_t h = Mix(uint64_t{t.firstChain} << 32 | static_cast<uint32_t>(t.first));
    h = Mix(h ^ (uint64_t{static_cast<uint32_t>(t.last)} << 16) ^
            static_cast<unsigned char>(t.firstInsertion) ^
            (uint64_t{static_cast<unsigned char>(t.lastInsertion)} << 8));
    return static_cast<size_t>(Mix(h ^ t.run));
}

CAlphaSpan CRunChooser::Choose(const ResidueKey& first, const ResidueKey& last,
                               int32_t cAlphasBefore) {
    const std::vector<uint32_t> runs = index_.Candidates(first, last);
    // A single candidate is shared by every record naming it and never marked as taken.
    if (runs.size() <= 1) {
        return runs.empty() ? CAlphaSpan{} : index_.In(runs.front(), first, last);
    }
    const auto taken = [&](uint32_t run) -> bool& {
        return taken_[Taken{first.chain, first.residueNumber, last.residueNumber,
                            first.insertionCode, last.insertionCode, run}];
    };
    // The latest run starting before the record, and the first after it.
    size_t after = 0;
    // Runs starting at 0, 100 and 200 with cAlphasBefore 150 give after = 2, so the run starting
    // at 100 is tried first.
    while (after < runs.size() && index_.RunStart(runs[after]) < cAlphasBefore) {
        ++after;
    }
    uint32_t chosen = runs.front();
    if (after > 0) {
        chosen = runs[after - 1];
    }
    // With two runs and cAlphasBefore 0, identical records get runs[0], then runs[1]; a third
    // finds both taken and keeps runs.front().
    if (after == 0 || taken(chosen)) {
        for (size_t k = after; k < runs.size(); ++k) {
            if (!taken(runs[k])) {
                chosen = runs[k];
                break;
            }
        }
    }
    taken(chosen) = true;
    return index_.In(chosen, first, last);
}
