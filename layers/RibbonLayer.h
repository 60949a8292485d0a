// The secondary-structure bands of one kind (sheet strands or helices): each element is a flat,
// lit band along a cubic Hermite curve through its C-alphas, as wide as the element's axis
// (first to last C-alpha) says: a sheet band reaches halfWidth to either side of the curve, a
// helix band the full width to one side.
//
// The curve and the quads depend only on the molecule, the width and the step, so they are
// built once and kept until a draw asks for another width or step; the culling test, the
// material and the draws themselves happen every frame, one four-vertex strip per quad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Mat4.h"
#include "geometry/MaterialColors.h"
#include "geometry/Vec3.h"
#include "layers/CameraView.h"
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

    CRibbonLayer(const CMolecule& molecule, RibbonKind kind);

    // Every element (helices: except serial 0) with an end on or in front of the plane through
    // the eye across the viewing direction. width is the sheet's half width or the helix width.
    void DrawAll(CRenderDevice& device, const Mat4& world, const CameraView& camera, float width,
                 float step, const MaterialColors& colors);
    // One element by its record index: cull mode off for the band and back as found after it,
    // no texture, the material of colors (it stays set). Nothing is drawn for an index outside
    // the records.
    void DrawElement(CRenderDevice& device, int32_t index, float width, float step,
                     const MaterialColors& colors);

    // The quads of one element under the given width and step, each four strip vertices.
    size_t QuadCount(int32_t index, float width, float step);

private:
    struct Element {
        int32_t serial = 0;     // helices: 0 is never drawn
        bool hasEnds = false;   // first and last name C-alphas with atoms
        bool hasCurve = false;  // and every C-alpha between them too, with last above first
        int32_t first = 0;
        int32_t last = 0;
        Vec3 firstPosition;
        Vec3 lastPosition;
        size_t firstQuad = 0;  // in quads_, for the present width and step
        size_t quadCount = 0;
    };
    // Builds every element's quads when width or step differ from those last built.
    void Prepare(float width, float step);
    // step: a usable one (above 0), so the segment loop ends.
    void BuildQuads(Element& element, const Vec3& axis, const Vec3& w, float step);

    const CMolecule& molecule_;
    RibbonKind kind_;
    std::vector<Element> elements_;
    std::vector<UnlitVertex> quads_;
    bool prepared_ = false;
    float preparedWidth_ = 0.0f;
    float preparedStep_ = 0.0f;
};
