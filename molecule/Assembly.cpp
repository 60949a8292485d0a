// Composing transforms and saying what an assembly holds.
#include "molecule/Assembly.h"

#include <cmath>

AssemblyTransform AssemblyTransform::Then(const AssemblyTransform& right) const {
    AssemblyTransform out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The unwritten fourth row is 0 0 0 1, so this operator's own translation enters the
            // last column alone. With x' = -x + 5 here and x' = x + 2 on the right, the
            // translation is 5 + (-1 * 2) = 3.
            double sum = c == 3 ? m[r][3] : 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += m[r][k] * right.m[k][c];
            }
            out.m[r][c] = sum;
        }
    }
    return out;
}

bool AssemblyTransform::IsFinite() const {
    for (const auto& row : m) {
        for (double v : row) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

size_t Assembly::Copies() const {
    size_t copies = 0;
    for (const AssemblyPart& p : parts) {
        // Counts transforms, however many chains each one moves: parts with 60 and 5 transforms
        // make 65 copies.
        copies += p.transforms.size();
    }
    return copies;
}

std::string Assembly::Summary() const {
    std::string out = id + " (";
    if (!details.empty()) {
        out += details + ", ";
    }
    if (!error.empty()) {
        // An assembly in error gets no copy count, as its parts need not be complete.
        return out + "cannot be built: " + error + ")";
    }
    const size_t copies = Copies();
    return out + std::to_string(copies) + (copies == 1 ? " copy)" : " copies)");
}

std::string AssembliesSummary(const std::vector<Assembly>& assemblies) {
    std::string out;
    for (const Assembly& a : assemblies) {
        if (!out.empty()) {
            out += "; ";
        }
        out += a.Summary();
    }
    return out;
}
