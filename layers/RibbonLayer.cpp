/*
 * Turns the stretches of C-alphas named by sheet or helix records into curved bands of separate
 * quads and draws them. The constructor gives records with the same ends one shared element;
 * Prepare then fills the quad arrays for a width and step, and must run before an element's quads
 * are drawn or counted. The arrays stay until another width or step is asked for, so callers that
 * alternate between two settings rebuild them at each change. DrawAll culls and picks fine or
 * coarse quads per element, while DrawElement draws one record's element without those tests.
 */
#include "layers/RibbonLayer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <unordered_map>

#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

namespace {

UnlitVertex At(const Vec3& p, const Vec3& normal) {
    UnlitVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.nx = normal.x;
    v.ny = normal.y;
    v.nz = normal.z;
    return v;
}

// The record's ends, and whether DrawAll draws it: helix records with serial 0 never are.
struct RecordEnds {
    int32_t first;
    int32_t last;
    bool drawnByAll;
};

RecordEnds EndsOf(const CMolecule& molecule, RibbonKind kind, size_t k) {
    if (kind == RibbonKind::kSheet) {
        const SheetRecord& s = molecule.sheets[k];
        return {s.first, s.last, true};
    }
    const HelixRecord& h = molecule.helices[k];
    return {h.first, h.last, h.serial != 0};
}

// The parameters of one curve segment: 0, step, 2 step, ... added up in single precision, while
// below 1 (t = 1 is the next segment's t = 0).
std::vector<float> SegmentParameters(float step) {
    std::vector<float> ts;
    for (float t = 0.0f; t < 1.0f; t += step) ts.push_back(t);
    return ts;
}

}  // namespace

float CRibbonLayer::UsableStep(float step) {
    // Written as a negated comparison so that NaN takes the default along with zero and negative
    // steps.
    if (!(step > 0.0f))
        return kDefaultStep;
    return step < kFinestStep ? kFinestStep : step;
}

float CRibbonLayer::UsableWidth(float width) {
    // A NaN width would never equal preparedWidth_, so Prepare would rebuild at every call. Width
    // 0 leaves quads without area.
    return std::isfinite(width) ? width : 0.0f;
}

CRibbonLayer::CRibbonLayer(const CMolecule& molecule, RibbonKind kind, size_t budgetBytes)
    : molecule_(molecule), kind_(kind), budgetBytes_(budgetBytes) {
    const int32_t count =
        kind == RibbonKind::kSheet ? layers::SheetCount(molecule) : layers::HelixCount(molecule);
    // -1 marks a record without an element; it stays so when either end names no atom.
    recordElement_.assign(static_cast<size_t>(count), -1);
    // C-alphas without their atom before each index: a run has a curve when it holds none.
    const int32_t cAlphas = layers::CAlphaCount(molecule);
    // A running count, one entry longer than the list so that last + 1 is a valid index. With five
    // C-alphas and number 2 missing it holds 0, 0, 0, 1, 1, 1: the run 0 to 1 compares entries 2
    // and 0, both 0, and has a curve, while 1 to 3 compares entries 4 and 1, which differ.
    std::vector<int32_t> missingBefore(static_cast<size_t>(cAlphas) + 1, 0);
    for (int32_t i = 0; i < cAlphas; ++i) {
        const bool missing = layers::CAlphaAtom(molecule, i) == nullptr;
        missingBefore[static_cast<size_t>(i) + 1] = missingBefore[static_cast<size_t>(i)] + missing;
    }
    std::unordered_map<uint64_t, int32_t> byRun;
    for (size_t k = 0; k < recordElement_.size(); ++k) {
        const RecordEnds ends = EndsOf(molecule, kind, k);
        const AtomRecord* firstAtom = layers::CAlphaAtom(molecule, ends.first);
        const AtomRecord* lastAtom = layers::CAlphaAtom(molecule, ends.last);
        // Without both end C-alphas there is nothing to test, nor to draw.
        if (!firstAtom || !lastAtom)
            continue;
        // Both ends packed into one key, the first in the upper half. Order counts: 3 to 7 and 7
        // to 3 are different runs, and the second gets no curve.
        const uint64_t run =
            (uint64_t{static_cast<uint32_t>(ends.first)} << 32) | static_cast<uint32_t>(ends.last);
        // The size before the new element is appended is that element's index; for a run already
        // known, the stored index comes back and nothing is added.
        const auto [it, added] = byRun.try_emplace(run, static_cast<int32_t>(elements_.size()));
        if (added) {
            Element& e = elements_.emplace_back();
            e.first = ends.first;
            e.last = ends.last;
            e.firstPosition = firstAtom->position;
            e.lastPosition = lastAtom->position;
            e.hasCurve = e.last > e.first && missingBefore[static_cast<size_t>(e.last) + 1] ==
                                                 missingBefore[static_cast<size_t>(e.first)];
            if (e.hasCurve) {
                // The mean distance between neighbouring C-alphas, which DrawAll projects to
                // pixels to choose the detail. The atoms need no check here, since hasCurve rules
                // out gaps.
                float length = 0.0f;
                for (int32_t i = e.first; i < e.last; ++i) {
                    length += Vec3Length(Vec3Sub(layers::CAlphaAtom(molecule, i + 1)->position,
                                                 layers::CAlphaAtom(molecule, i)->position));
                }
                e.spacing = length / static_cast<float>(e.last - e.first);
            }
        }
        Element& e = elements_[static_cast<size_t>(it->second)];
        // One drawable record is enough: a helix record with serial 0 does not hide the band it
        // shares with another.
        e.drawnByAll = e.drawnByAll || ends.drawnByAll;
        recordElement_[k] = it->second;
    }
}

void CRibbonLayer::Prepare(float width, float step) {
    if (prepared_ && width == preparedWidth_ && step == preparedStep_)
        return;
    prepared_ = true;
    preparedWidth_ = width;
    preparedStep_ = step;
    const std::vector<float> ts = SegmentParameters(step);
    for (Element& e : elements_) {
        // Every point but the element's very first opens a quad.
        const size_t segments = e.hasCurve ? static_cast<size_t>(e.last - e.first) : 0;
        // Five C-alphas make four segments; at step 0.25 these have 16 points and so 15 quads.
        e.wantedQuads = segments > 0 ? segments * ts.size() - 1 : 0;
    }
    // Where the budget itself cannot be had, as much as can.
    for (size_t budgetQuads = budgetBytes_ / kQuadBytes;; budgetQuads /= 2) {
        try {
            KeepWithin(budgetQuads, width, ts);
            break;
        } catch (const std::bad_alloc&) {
            quads_ = {};
        }
    }
    KeepCoarse(width, step);
    // Only elements that DrawAll would draw count here, and one that wanted no quads is not
    // missing.
    missingForMemory_ = std::any_of(elements_.begin(), elements_.end(), [](const Element& e) {
        return e.drawnByAll && e.wantedQuads > 0 && !e.kept;
    });
}

void CRibbonLayer::KeepWithin(size_t budgetQuads, float width, const std::vector<float>& ts) {
    size_t total = 0;
    for (Element& e : elements_) {
        // First come, first kept, in element order: with room for 100 quads and wishes of 60, 50
        // and 30, the first and third are kept. The total never exceeds the budget, so the
        // unsigned subtraction cannot wrap.
        e.kept = e.wantedQuads > 0 && e.wantedQuads <= budgetQuads - total;
        e.firstQuad = 0;
        e.quadCount = 0;
        total += e.kept ? e.wantedQuads : 0;
    }
    quads_.clear();
    quads_.reserve(4 * total);
    for (Element& e : elements_) {
        if (!e.kept)
            continue;
        e.firstQuad = quads_.size() / 4;
        e.quadCount = BuildQuads(e, width, ts, quads_);
        // Started empty, or the box would still enclose the points of the previous width and step.
        e.box = ChunkBox{};
        for (size_t v = 4 * e.firstQuad; v < quads_.size(); ++v)
            e.box.Add(Vec3{quads_[v].x, quads_[v].y, quads_[v].z});
    }
}

void CRibbonLayer::KeepCoarse(float width, float step) {
    coarseQuads_.clear();
    // Cleared before the early return below, so that no element points at coarse quads of an
    // earlier step.
    for (Element& e : elements_) e.coarseQuadCount = 0;
    const float coarseStep = step * kCoarseStepFactor;
    // From 1 upwards a segment would have the single point t = 0, so the fine quads serve at every
    // distance.
    if (!(coarseStep < 1.0f))
        return;
    const std::vector<float> ts = SegmentParameters(coarseStep);
    const float fineEnd = SegmentParameters(step).back();
    try {
        for (Element& e : elements_) {
            if (!e.kept)
                continue;
            e.firstCoarseQuad = coarseQuads_.size() / 4;
            // The band ends where the fine one does.
            e.coarseQuadCount = BuildQuads(e, width, ts, coarseQuads_, fineEnd);
        }
    } catch (const std::bad_alloc&) {
        // The fine quads alone are drawn then, near and far.
        coarseQuads_ = {};
        // Elements handled before the failure already hold counts, which would index into the
        // emptied array.
        for (Element& e : elements_) e.coarseQuadCount = 0;
    }
}

// Each point after the first closes a quad with the point before it, h, which is carried across
// segment borders so that the band has no gaps. The element must have a curve, since pos does not
// check for a missing atom; both callers pass kept elements only.
size_t CRibbonLayer::BuildQuads(const Element& e, float width, const std::vector<float>& ts,
                                std::vector<UnlitVertex>& out, float endT) const {
    size_t count = 0;
    const Vec3 axis = Vec3Normalize(Vec3Sub(e.lastPosition, e.firstPosition));
    const Vec3 w = Vec3Scale(axis, width);
    const auto pos = [this](int32_t k) { return layers::CAlphaAtom(molecule_, k)->position; };
    Vec3 h;
    bool havePoint = false;
    for (int32_t i = e.first; i < e.last; ++i) {
        const Vec3 p0 = pos(i);
        const Vec3 p1 = pos(i + 1);
        // At either end of the run the end atom stands in for the neighbour it lacks, so atoms
        // outside the run do not bend the band.
        const Vec3 before = i == e.first ? p0 : pos(i - 1);
        const Vec3 after = i == e.last - 1 ? p1 : pos(i + 2);
        // Whole differences, not halved: the bands swing wider than a Catmull-Rom curve.
        const Vec3 m0 = Vec3Sub(p1, before);
        const Vec3 m1 = Vec3Sub(after, p0);
        const bool lastSegment = i == e.last - 1;
        // One more point, in the last segment only, when endT lies beyond the last parameter:
        // parameters 0 and 0.5 with endT 0.75 give three points there.
        const size_t points = ts.size() + (lastSegment && endT > ts.back() ? 1 : 0);
        for (size_t k = 0; k < points; ++k) {
            const Vec3 g = Vec3Hermite(p0, m0, p1, m1, k < ts.size() ? ts[k] : endT);
            if (havePoint) {
                // A zero normal where the curve stands still or runs along the axis: the
                // quad then has no area or takes only the ambient light, never a NaN.
                const Vec3 n = Vec3Normalize(Vec3Cross(axis, Vec3Sub(h, g)));
                if (kind_ == RibbonKind::kSheet) {
                    out.push_back(At(Vec3Sub(h, w), n));
                    out.push_back(At(Vec3Add(h, w), n));
                    out.push_back(At(Vec3Sub(g, w), n));
                    out.push_back(At(Vec3Add(g, w), n));
                } else {
                    out.push_back(At(h, n));
                    out.push_back(At(Vec3Add(h, w), n));
                    out.push_back(At(g, n));
                    out.push_back(At(Vec3Add(g, w), n));
                }
                ++count;
            }
            h = g;
            havePoint = true;
        }
    }
    return count;
}

void CRibbonLayer::DrawAll(CRenderDevice& device, const Mat4& world, const CameraView& camera,
                           float width, float step, const MaterialColors& colors,
                           const CullingChoice& culling) {
    if (!device.device)
        return;
    Prepare(UsableWidth(width), UsableStep(step));
    // Read from the device only once some element is to be drawn at all.
    std::optional<CViewCulling> view;
    const Vec3 viewing = Vec3Sub(camera.target, camera.eye);
    for (Element& e : elements_) {
        if (!e.drawnByAll)
            continue;
        const Vec3 a = Vec3Sub(Vec3TransformPoint(e.firstPosition, world), camera.eye);
        const Vec3 b = Vec3Sub(Vec3TransformPoint(e.lastPosition, world), camera.eye);
        // Skipped only when both ends lie behind the eye; a band with one end in front may still
        // reach into view.
        if (Vec3Dot(a, viewing) < 0.0f && Vec3Dot(b, viewing) < 0.0f)
            continue;
        // Without quads there is no box to test; DrawQuads then sets the device states and draws
        // no strip.
        if (e.quadCount > 0) {
            if (!view)
                view.emplace(device.device, culling, CViewCulling::Blending::kOpaque);
            if (!view->Sees(e.box))
                continue;
            if (e.coarseQuadCount > 0) {
                const float pixels = view->PixelsAcross(e.box, e.spacing);
                // Between the two limits the last choice stands, so that an element near the
                // switch does not flicker.
                e.drawnCoarse =
                    e.drawnCoarse ? !(pixels > kFineAbovePixels) : pixels < kCoarseBelowPixels;
            }
        }
        // drawnCoarse outlives a rebuild that may have left no coarse quads, hence the second
        // test.
        DrawQuads(device, &e, colors, e.drawnCoarse && e.coarseQuadCount > 0);
    }
}

void CRibbonLayer::DrawElement(CRenderDevice& device, int32_t index, float width, float step,
                               const MaterialColors& colors) {
    if (!device.device || index < 0 || static_cast<size_t>(index) >= recordElement_.size())
        return;
    Prepare(UsableWidth(width), UsableStep(step));
    // The index counts records, not elements, so two records of one run draw the same quads.
    const int32_t e = recordElement_[static_cast<size_t>(index)];
    DrawQuads(device, e >= 0 ? &elements_[static_cast<size_t>(e)] : nullptr, colors);
}

// The caller has checked that the device exists. A null element draws nothing but still sets the
// texture and material, which stay set on return; only the cull mode is put back.
void CRibbonLayer::DrawQuads(CRenderDevice& device, const Element* e, const MaterialColors& colors,
                             bool coarse) {
    IDirect3DDevice7* d3d = device.device;
    // The value restored at the end if the device does not report its own.
    DWORD cullMode = D3DCULL_CCW;
    d3d->GetRenderState(D3DRENDERSTATE_CULLMODE, &cullMode);
    // The bands are open surfaces seen from both sides.
    d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    d3d->SetTexture(0, nullptr);
    const D3DMATERIAL7 material = CRenderDevice::MakeMaterial(colors);
    d3d->SetMaterial(&material);
    const std::vector<UnlitVertex>& quads = coarse ? coarseQuads_ : quads_;
    const size_t first = e ? (coarse ? e->firstCoarseQuad : e->firstQuad) : 0;
    const size_t count = e ? (coarse ? e->coarseQuadCount : e->quadCount) : 0;
    // A strip for each quad, as neighbouring quads have their own flat normals and share no
    // vertices.
    for (size_t q = 0; q < count; ++q) device.DrawTriangleStrip(&quads[4 * (first + q)], 4);
    d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, cullMode);
}

// Needs no device, but prepares the quads as a draw would. The count is of fine quads, and is 0
// for a record without an element or one left out for memory.
size_t CRibbonLayer::QuadCount(int32_t index, float width, float step) {
    if (index < 0 || static_cast<size_t>(index) >= recordElement_.size())
        return 0;
    Prepare(UsableWidth(width), UsableStep(step));
    const int32_t e = recordElement_[static_cast<size_t>(index)];
    return e >= 0 ? elements_[static_cast<size_t>(e)].quadCount : 0;
}
