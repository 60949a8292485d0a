// The secondary-structure bands of one kind (sheet strands or helices): each element is a flat,
// lit band along a cubic Hermite curve through its C-alphas, as wide as the element's axis
// (first to last C-alpha) says: a sheet band reaches halfWidth to either side of the curve, a
// helix band the full width to one side.
//
// An element is one run of C-alphas, from the first to the last: records that resolve to the
// same run (a file may repeat them) share it and it is drawn once. The curve and the quads
// depend only on the molecule, the width and the step, so they are built once per element and
// kept until a draw asks for another width or step; the culling test, the material and the
// draws themselves happen every frame, one four-vertex strip per quad. DrawAll also leaves out
// the elements whose quads cannot show (see ViewCulling.h), by a box kept with the quads.
//
// Far away the quads of the given step come out below a pixel or two: an element whose C-alpha
// spacing projects below kCoarseBelowPixels is drawn from a second set of quads, built with a
// step kCoarseStepFactor times as long (at the default step, four quads a residue instead of
// ten, each under four pixels long, where the curve's bend over a quad stays well under a
// pixel). It goes back to the fine quads only once the spacing projects above
// kFineAbovePixels, so that an element at the switch does not flicker while flying.
//
// What is kept is bounded by a memory budget, not by the records: elements whose quads no
// longer fit in it (or in the memory there is) are not drawn, and MissingForMemory says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Mat4.h"
#include "geometry/MaterialColors.h"
#include "geometry/Vec3.h"
#include "layers/CameraView.h"
#include "layers/ViewCulling.h"
#include "render/Vertex.h"

class CMolecule;
class CRenderDevice;

enum class RibbonKind { kSheet, kHelix };

class CRibbonLayer {
public:
    // Curve steps the settings file may hold but the curve cannot use: 0, negative or no value
    // at all take the file's default; steps so fine that a segment would take more than a
    // thousand points are coarsened to that.
    static constexpr float kDefaultStep = 0.1f;
    static constexpr float kFinestStep = 0.001f;
    static float UsableStep(float step);
    // A width without a value (NaN, infinite) gives a band of no width.
    static float UsableWidth(float width);

    // The kept quads of one layer take at most this much: a million quads, ten per C-alpha of
    // a hundred thousand residues at the default step.
    static constexpr float kCoarseStepFactor = 2.5f;
    static constexpr float kCoarseBelowPixels = 16.0f;
    static constexpr float kFineAbovePixels = 20.0f;

    static constexpr size_t kQuadBytes = 4 * sizeof(UnlitVertex);
    static constexpr size_t kDefaultBudgetBytes = size_t{128} << 20;

    CRibbonLayer(const CMolecule& molecule, RibbonKind kind,
                 size_t budgetBytes = kDefaultBudgetBytes);

    // Every element (helices: of a record with a serial other than 0) with an end on or in
    // front of the plane through the eye across the viewing direction, once. width is the
    // sheet's half width or the helix width.
    void DrawAll(CRenderDevice& device, const Mat4& world, const CameraView& camera, float width,
                 float step, const MaterialColors& colors, const CullingChoice& culling = {});
    // The element of one record by its index: cull mode off for the band and back as found
    // after it, no texture, the material of colors (it stays set). Nothing is drawn for an
    // index outside the records.
    void DrawElement(CRenderDevice& device, int32_t index, float width, float step,
                     const MaterialColors& colors);

    // The kept quads of one record's element under the given width and step, each four strip
    // vertices.
    size_t QuadCount(int32_t index, float width, float step);
    // The distinct elements the records resolve to.
    size_t ElementCount() const { return elements_.size(); }
    // True when, for the width and step last drawn, an element DrawAll draws has no quads for
    // want of memory.
    bool MissingForMemory() const { return missingForMemory_; }

private:
    struct Element {
        int32_t first = 0;  // the run of C-alphas, by index
        int32_t last = 0;
        bool drawnByAll = false;  // helices: some record of it has a serial other than 0
        bool hasCurve = false;    // every C-alpha of the run has its atom, with last above first
        Vec3 firstPosition;
        Vec3 lastPosition;
        size_t wantedQuads = 0;  // for the present width and step
        bool kept = false;       // its quads are in quads_
        size_t firstQuad = 0;
        size_t quadCount = 0;
        ChunkBox box;                // around the kept quads
        float spacing = 0.0f;        // the mean distance of neighbouring C-alphas of the run
        size_t firstCoarseQuad = 0;  // in coarseQuads_; none when coarseQuadCount is 0
        size_t coarseQuadCount = 0;
        bool drawnCoarse = false;  // as last drawn by DrawAll
    };
    // Builds the kept quads when width or step differ from those last built.
    void Prepare(float width, float step);
    // Chooses the elements that fit in budgetQuads, in record order, and builds their quads.
    // Throws std::bad_alloc when their room cannot be had.
    void KeepWithin(size_t budgetQuads, float width, const std::vector<float>& ts);
    // ts: the curve parameters of one segment.
    // Appends the quads to out and returns how many; endT, where above the last of ts, adds
    // one more point on the last segment.
    size_t BuildQuads(const Element& element, float width, const std::vector<float>& ts,
                      std::vector<UnlitVertex>& out, float endT = -1.0f) const;
    // The coarse quads of the kept elements; none where memory runs out.
    void KeepCoarse(float width, float step);
    void DrawQuads(CRenderDevice& device, const Element* element, const MaterialColors& colors,
                   bool coarse = false);

    const CMolecule& molecule_;
    RibbonKind kind_;
    size_t budgetBytes_;
    std::vector<Element> elements_;
    std::vector<int32_t> recordElement_;  // by record index; -1: the record names no run
    std::vector<UnlitVertex> quads_;
    std::vector<UnlitVertex> coarseQuads_;
    bool prepared_ = false;
    float preparedWidth_ = 0.0f;
    float preparedStep_ = 0.0f;
    bool missingForMemory_ = false;
};
