#include "layers/RibbonLayer.h"

#include <cmath>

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

}  // namespace

float CRibbonLayer::UsableStep(float step) {
    if (!(step > 0.0f))
        return kDefaultStep;
    return step < kFinestStep ? kFinestStep : step;
}

float CRibbonLayer::UsableWidth(float width) {
    return std::isfinite(width) ? width : 0.0f;
}

CRibbonLayer::CRibbonLayer(const CMolecule& molecule, RibbonKind kind)
    : molecule_(molecule), kind_(kind) {
    const int32_t count =
        kind == RibbonKind::kSheet ? layers::SheetCount(molecule) : layers::HelixCount(molecule);
    elements_.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        Element& e = elements_[static_cast<size_t>(k)];
        if (kind == RibbonKind::kSheet) {
            const SheetRecord& s = molecule.sheets[static_cast<size_t>(k)];
            e.first = s.first;
            e.last = s.last;
        } else {
            const HelixRecord& h = molecule.helices[static_cast<size_t>(k)];
            e.serial = h.serial;
            e.first = h.first;
            e.last = h.last;
        }
        const AtomRecord* firstAtom = layers::CAlphaAtom(molecule, e.first);
        const AtomRecord* lastAtom = layers::CAlphaAtom(molecule, e.last);
        e.hasEnds = firstAtom && lastAtom;
        if (!e.hasEnds)
            continue;
        e.firstPosition = firstAtom->position;
        e.lastPosition = lastAtom->position;
        e.hasCurve = e.last > e.first;
        for (int32_t i = e.first + 1; e.hasCurve && i < e.last; ++i)
            e.hasCurve = layers::CAlphaAtom(molecule, i) != nullptr;
    }
}

void CRibbonLayer::Prepare(float width, float step) {
    if (prepared_ && width == preparedWidth_ && step == preparedStep_)
        return;
    prepared_ = true;
    preparedWidth_ = width;
    preparedStep_ = step;
    quads_.clear();
    for (Element& e : elements_) {
        e.firstQuad = quads_.size() / 4;
        e.quadCount = 0;
        if (!e.hasCurve)
            continue;
        const Vec3 axis = Vec3Normalize(Vec3Sub(e.lastPosition, e.firstPosition));
        BuildQuads(e, axis, Vec3Scale(axis, width), step);
    }
}

void CRibbonLayer::BuildQuads(Element& e, const Vec3& axis, const Vec3& w, float step) {
    const auto pos = [this](int32_t k) { return layers::CAlphaAtom(molecule_, k)->position; };
    Vec3 h;
    bool havePoint = false;
    for (int32_t i = e.first; i < e.last; ++i) {
        const Vec3 p0 = pos(i);
        const Vec3 p1 = pos(i + 1);
        const Vec3 before = i == e.first ? p0 : pos(i - 1);
        const Vec3 after = i == e.last - 1 ? p1 : pos(i + 2);
        // Whole differences, not halved: the bands swing wider than a Catmull-Rom curve.
        const Vec3 m0 = Vec3Sub(p1, before);
        const Vec3 m1 = Vec3Sub(after, p0);
        // t = 1 is never reached: the next segment starts at its own C-alpha with t = 0.
        for (float t = 0.0f; t < 1.0f; t += step) {
            const Vec3 g = Vec3Hermite(p0, m0, p1, m1, t);
            if (havePoint) {
                // A zero normal where the curve stands still or runs along the axis: the
                // quad then has no area or takes only the ambient light, never a NaN.
                const Vec3 n = Vec3Normalize(Vec3Cross(axis, Vec3Sub(h, g)));
                if (kind_ == RibbonKind::kSheet) {
                    quads_.push_back(At(Vec3Sub(h, w), n));
                    quads_.push_back(At(Vec3Add(h, w), n));
                    quads_.push_back(At(Vec3Sub(g, w), n));
                    quads_.push_back(At(Vec3Add(g, w), n));
                } else {
                    quads_.push_back(At(h, n));
                    quads_.push_back(At(Vec3Add(h, w), n));
                    quads_.push_back(At(g, n));
                    quads_.push_back(At(Vec3Add(g, w), n));
                }
                ++e.quadCount;
            }
            h = g;
            havePoint = true;
        }
    }
}

void CRibbonLayer::DrawAll(CRenderDevice& device, const Mat4& world, const CameraView& camera,
                           float width, float step, const MaterialColors& colors) {
    const Vec3 viewing = Vec3Sub(camera.target, camera.eye);
    for (size_t k = 0; k < elements_.size(); ++k) {
        const Element& e = elements_[k];
        if (kind_ == RibbonKind::kHelix && e.serial == 0)
            continue;
        // Without both end C-alphas there is nothing to test, nor to draw.
        if (!e.hasEnds)
            continue;
        const Vec3 a = Vec3Sub(Vec3TransformPoint(e.firstPosition, world), camera.eye);
        const Vec3 b = Vec3Sub(Vec3TransformPoint(e.lastPosition, world), camera.eye);
        if (Vec3Dot(a, viewing) >= 0.0f || Vec3Dot(b, viewing) >= 0.0f)
            DrawElement(device, static_cast<int32_t>(k), width, step, colors);
    }
}

void CRibbonLayer::DrawElement(CRenderDevice& device, int32_t index, float width, float step,
                               const MaterialColors& colors) {
    IDirect3DDevice7* d3d = device.device;
    if (!d3d || index < 0 || static_cast<size_t>(index) >= elements_.size())
        return;
    Prepare(UsableWidth(width), UsableStep(step));
    DWORD cullMode = D3DCULL_CCW;
    d3d->GetRenderState(D3DRENDERSTATE_CULLMODE, &cullMode);
    d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    d3d->SetTexture(0, nullptr);
    const D3DMATERIAL7 material = CRenderDevice::MakeMaterial(colors);
    d3d->SetMaterial(&material);
    const Element& e = elements_[static_cast<size_t>(index)];
    for (size_t q = 0; q < e.quadCount; ++q)
        device.DrawTriangleStrip(&quads_[4 * (e.firstQuad + q)], 4);
    d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, cullMode);
}

size_t CRibbonLayer::QuadCount(int32_t index, float width, float step) {
    if (index < 0 || static_cast<size_t>(index) >= elements_.size())
        return 0;
    Prepare(UsableWidth(width), UsableStep(step));
    return elements_[static_cast<size_t>(index)].quadCount;
}
