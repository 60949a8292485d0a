// What the layer tests share: a render device over the recording fake, inside a scene so that
// draws are kept, and small molecules put together slot by slot.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "molecule/Molecule.h"
#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "render/Vertex.h"

namespace fixtures {

// Base for tests that compare exact device calls. SetUp opens a scene and then empties the log and
// the draw list, so whatever a test reads back comes from its own calls.
class FakeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDisplayEnumerator enumerator(fake_);
        enumerator.Enumerate();
        device_ = std::make_unique<CRenderDevice>(fake_);
        ASSERT_TRUE(device_->Init(&window_, 640, 480, 16, true));
        ASSERT_EQ(d3d().BeginScene(), D3D_OK);
        // Must follow Init and BeginScene: both make device calls of their own, which would
        // otherwise show up in the expected call lists.
        fake_.Log().Clear();
        d3d().ClearDraws();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so this also runs
        // after a failed Init.
        if (device_)
            device_->Shutdown();
    }

    CRenderDevice& device() { return *device_; }
    FakeDirect3DDevice& d3d() { return *fake_.Device(); }
    FakeCallLog& log() { return fake_.Log(); }
    // The calls the layers make on the device, in order.
    std::vector<std::string> LayerCalls() {
        // Exact comparisons see only these names. A layer that starts making another call, such as
        // SetTransform, passes unnoticed until its name is added here.
        return fake_.Log().LinesOf({"SetRenderState", "GetRenderState", "SetTexture", "SetMaterial",
                                    "DrawPrimitive", "DrawIndexedPrimitive"});
    }
    std::vector<std::string> DrawCalls() {
        return fake_.Log().LinesOf({"DrawPrimitive", "DrawIndexedPrimitive"});
    }

    // Members are destroyed in reverse order, so device_ goes before the window and graphics
    // system it was set up with.
    FakeGraphicsSystem fake_;
    FakeWindow window_{640, 480, POINT{0, 0}};
    std::unique_ptr<CRenderDevice> device_;
};

// Copies raw bytes, so Vertex must match the draw's vertex format; check draw.fvf first when draws
// are mixed. A draw without vertices gives an empty vector.
template <typename Vertex>
std::vector<Vertex> VerticesOf(const FakeDraw& draw) {
    std::vector<Vertex> v(draw.vertexCount);
    std::memcpy(v.data(), draw.vertices.data(), v.size() * sizeof(Vertex));
    return v;
}

inline Vec3 PositionOf(const LitVertex& v) {
    return Vec3{v.x, v.y, v.z};
}
inline Vec3 PositionOf(const UnlitVertex& v) {
    return Vec3{v.x, v.y, v.z};
}

// Looks at position and normal only; the texture coordinates are not tested.
inline bool Finite(const UnlitVertex& v) {
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz})
        if (!std::isfinite(f))
            return false;
    return true;
}

// A molecule made by hand: slots grow as atoms are added, C-alphas name their atoms.
class MoleculeMaker {
public:
    CMolecule molecule;

    // The serial is also the slot index, so it must not be negative: serial 5 in an empty molecule
    // makes slots 0 to 5, the gaps holding default records. A bondCount of -1 marks an atom drawn
    // as a cross. The returned reference dies when a later, higher serial makes the vector grow.
    AtomRecord& Atom(int32_t serial, Vec3 position, uint32_t color = 0x00FFFFFF,
                     int32_t bondCount = 0) {
        if (serial >= molecule.slotCount) {
            molecule.slotCount = serial + 1;
            molecule.atoms.resize(static_cast<size_t>(serial) + 1);
        }
        AtomRecord& a = molecule.atoms[static_cast<size_t>(serial)];
        a.serial = serial;
        a.position = position;
        a.color = color;
        a.bondCount = bondCount;
        return a;
    }
    // Stores the bond on atom a only, which gives one line. Atom a must exist already and have a
    // count of 0 or more, because the count is the index written to.
    void Bond(int32_t a, int32_t b) {
        AtomRecord& atom = molecule.atoms[static_cast<size_t>(a)];
        atom.bonds[atom.bondCount++] = b;
    }
    // A C-alpha atom at position with its own record.
    void CAlpha(int32_t serial, int32_t residueNumber, Vec3 position, uint32_t color = 0x00FFFFFF) {
        Atom(serial, position, color);
        // Sheet and Helix take the index in this list, not the serial: the first C-alpha added is
        // 0 whatever its serial.
        molecule.cAlphas.push_back(CAlphaRecord{serial, residueNumber, color, 0});
        molecule.cAlphaCount = static_cast<int32_t>(molecule.cAlphas.size());
    }
    void Water(int32_t serial, Vec3 position) {
        Atom(serial, position);
        molecule.waters.push_back(serial);
        molecule.waterCount = static_cast<int32_t>(molecule.waters.size());
    }
    // first and last are C-alpha indices, as after loading.
    void Sheet(int32_t first, int32_t last, int32_t strand = 1) {
        // The ends are stored unchecked, which lets tests name C-alphas that do not exist.
        SheetRecord s;
        s.strand = strand;
        s.first = first;
        s.last = last;
        molecule.sheets.push_back(s);
        molecule.sheetCount = static_cast<int32_t>(molecule.sheets.size());
    }
    // The serial matters: DrawHelices leaves out helices with serial 0, hence the default of 1.
    void Helix(int32_t first, int32_t last, int32_t serial = 1) {
        HelixRecord h;
        h.serial = serial;
        h.first = first;
        h.last = last;
        molecule.helices.push_back(h);
        molecule.helixCount = static_cast<int32_t>(molecule.helices.size());
    }
};

}  // namespace fixtures
