// The real display layer's entry points: one display driver per screen (the primary first, at
// most two), each with the machine's OpenGL renderer as its one 3D device.
#pragma once

#include <QList>
#include <QScreen>
#include <optional>

#include "platform/graphics/GraphicsSystem.h"
#include "platform/qt/GlRendererInfo.h"

class QtGraphicsSystem : public IGraphicsSystem {
public:
    static constexpr int kMaxScreens = 2;

    // Needs a QGuiApplication (or QApplication) on the calling thread.
    QtGraphicsSystem() = default;

    HRESULT DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context) override;
    HRESULT DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw,
                               const GUID& iid) override;

    // Probed on first use, then kept.
    const GlRendererInfo& Renderer();
    // The screens that are drivers, primary first.
    static QList<QScreen*> DriverScreens();
    // The GUID of the driver on screen index (index 0, the primary, has none).
    static GUID ScreenGuid(int index);

private:
    std::optional<GlRendererInfo> renderer_;
};
