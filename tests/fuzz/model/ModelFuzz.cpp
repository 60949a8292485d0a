// Fuzz driver for the ".n3d" reader: mutates well-formed models (small hand-made ones and the
// program's own) and feeds them to CModel::Read, then draws whatever loaded through the
// recording fake device, which copies every vertex it is given. Under the address sanitizer a
// read or write outside a buffer stops the run; the loop also checks that a loaded model's
// counts agree with its arrays.
//
//   model_fuzz [seconds] [seed]      (defaults: 60 seconds, seed 1)
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "render/Model.h"
#include "tests/tools/ModelFixtures.h"
#include "tools/assets/BlaseModel.h"
#include "tools/assets/UBootModel.h"
#include "tools/assets/WuerfelModel.h"

namespace {

// The lowest 32-bit value is spelled -0x7FFFFFFF - 1 because the literal 0x80000000 does not fit
// int32_t, and braces refuse the narrowing.
constexpr int32_t kInteresting[] = {
    0,       1,         2, 3, -1, -2, 31, 32, 33, 63, 64, 65, 255, 256, 0x7FFFFFFF, -0x7FFFFFFF - 1,
    0x10000, 0x01000000};

// The order matters for repeating a run: main takes the seeds in turn by run number, so with these
// seven, run 9 mutates index 2, the mixed model. The default-constructed model is kept as a seed
// so that mutations also start from the smallest file the writer makes.
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    seeds.push_back(WriteN3d(OneBatchModel(TestMaterial(0.0f))));
    seeds.push_back(WriteN3d(OneBatchModel(TestMaterial(0.5f, 1, "Tex.bmp"), 3)));
    N3dModel mixed;
    mixed.groups.push_back({1, {{TestTriangles(1), 0}, {TestTriangles(2), 1}}});
    mixed.groups.push_back({2, {{TestTriangles(1), 2}}});
    mixed.materials = {TestMaterial(0.0f), TestMaterial(0.3f, 1, ""), TestMaterial(-1.0f)};
    seeds.push_back(WriteN3d(mixed));
    seeds.push_back(WriteN3d(N3dModel{}));
    seeds.push_back(WriteN3d(MakeUBootModel()));
    seeds.push_back(WriteN3d(MakeBlaseModel()));
    seeds.push_back(WriteN3d(MakeWuerfelModel()));
    return seeds;
}

// Takes its own copy, so the seeds stay well-formed. One to four steps are applied one after
// another, each on the result of the last; once a cut leaves nothing, the remaining steps change
// nothing.
std::string Mutate(std::string bytes, std::mt19937& random) {
    // Uniform in 0 to n - 1. Zero is handled apart because n - 1 would wrap to the largest size_t.
    auto pick = [&](size_t n) {
        return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    const int steps = 1 + static_cast<int>(pick(4));
    for (int s = 0; s < steps; ++s) {
        switch (pick(6)) {
            case 0:  // flip a bit
                if (!bytes.empty())
                    bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
                break;
            case 1: {  // an interesting 32-bit value at a 4-byte boundary (where the fields are)
                if (bytes.size() < 4)
                    break;
                // Only whole fields are hit: with 10 bytes, at is 0 or 4 and the last two bytes
                // stay as they are.
                const size_t at = pick(bytes.size() / 4) * 4;
                const auto v = static_cast<uint32_t>(kInteresting[pick(std::size(kInteresting))]);
                // Lowest byte first, whatever the host's byte order: 256 is stored as 00 01 00 00.
                for (int i = 0; i < 4; ++i)
                    bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
                break;
            }
            case 2:  // cut short
                bytes.resize(pick(bytes.size() + 1));
                break;
            case 3: {  // a random byte
                if (!bytes.empty())
                    bytes[pick(bytes.size())] = static_cast<char>(pick(256));
                break;
            }
            case 4: {  // repeat a slice
                if (bytes.empty())
                    break;
                const size_t from = pick(bytes.size());
                // Bounded by what is left after from: at 95 of 100 bytes the length is 0 to 5. The
                // insertion point below may also be the very end.
                const size_t length = pick(std::min<size_t>(64, bytes.size() - from) + 1);
                bytes.insert(pick(bytes.size() + 1), bytes.substr(from, length));
                break;
            }
            default: {  // remove a slice
                if (bytes.empty())
                    break;
                const size_t from = pick(bytes.size());
                bytes.erase(from, pick(std::min<size_t>(64, bytes.size() - from) + 1));
                break;
            }
        }
    }
    return bytes;
}

// The group count is checked before it is used as an index, and each pointer before its batches
// are looked at. A model without groups passes.
bool Consistent(const CModel& model) {
    if (model.groupCount < 0 || model.groupCount > CModel::kMaxGroups)
        return false;
    for (int g = 0; g < model.groupCount; ++g) {
        const ModelGroup* group = model.groups[g].get();
        if (!group || group->batchCount != static_cast<int32_t>(group->batches.size()))
            return false;
        for (const ModelBatch& batch : group->batches) {
            if (batch.vertexCount != static_cast<int32_t>(batch.vertices.size()))
                return false;
        }
    }
    return true;
}

// from_chars leaves value alone when it fails, so "abc" or a number too large for int gives the
// fallback, while "12x" gives 12.
int ParseInt(const char* text, int fallback) {
    int value = fallback;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? ParseInt(argv[1], 60) : 60;
    const int seed = argc > 2 ? ParseInt(argv[2], 1) : 1;
    std::mt19937 random(static_cast<uint32_t>(seed));
    const std::vector<std::string> seeds = Seeds();
    FakeRenderTarget target;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long runs = 0, loaded = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The clock is read once per 100 inputs, so the run may go somewhat past its time. Zero or
        // negative seconds run nothing.
        for (int i = 0; i < 100; ++i, ++runs) {
            // The generator carries on from run to run, so a reported run is reached again only by
            // starting from the same seed and going through all the runs before it.
            const std::string input = Mutate(seeds[runs % seeds.size()], random);
            CModel model;
            if (!model.Read(input)) {
                // A failed read has to leave both counts at zero.
                if (model.groupCount != 0 || model.materialCount != 0) {
                    std::fprintf(stderr, "failed read kept data (run %ld)\n", runs);
                    return 1;
                }
                continue;
            }
            ++loaded;
            // Comes before drawing, so that a wrong count is reported with its run number instead
            // of surfacing inside a draw call.
            if (!Consistent(model)) {
                std::fprintf(stderr, "inconsistent model (run %ld)\n", runs);
                return 1;
            }
            target.Device().ClearDraws();
            model.DrawOpaque();
            model.DrawTransparent();
        }
    }
    std::printf("model_fuzz: %ld inputs in %d s, %ld loaded, seed %d, no fault\n", runs, seconds,
                loaded, seed);
    return 0;
}
