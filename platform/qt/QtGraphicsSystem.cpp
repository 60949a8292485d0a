/*
 * Maps screens to display drivers by their position in DriverScreens. Enumeration hands out a GUID
 * made from that position, and creation rebuilds the list and compares GUIDs to find the screen
 * again. A GUID therefore names a place in the list, not a particular monitor, and fits only while
 * the screens keep their order.
 */
#include "platform/qt/QtGraphicsSystem.h"

#include <QGuiApplication>
#include <string>

#include "platform/qt/QtDirectDraw.h"

namespace {

// Index 0 gets a fixed text; another screen named DP-2 with model X27 becomes "Display DP-2
// (X27)", or just "Display DP-2" if the model is blank.
std::string DriverDescription(int index, const QScreen* screen) {
    if (index == 0)
        return "Primary Display Driver";
    std::string text = "Display " + screen->name().toStdString();
    const QString model = screen->model().trimmed();
    if (!model.isEmpty())
        text += " (" + model.toStdString() + ")";
    return text;
}

}  // namespace

QList<QScreen*> QtGraphicsSystem::DriverScreens() {
    QList<QScreen*> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append(primary);
    for (QScreen* s : QGuiApplication::screens()) {
        // The limit is tested before each append, so the primary counts towards it.
        if (screens.size() >= kMaxScreens)
            break;
        if (s != primary)
            screens.append(s);
    }
    return screens;
}

// The index goes into the first field and the last byte: index 1 gives 0x7E5500A1 and 1.
GUID QtGraphicsSystem::ScreenGuid(int index) {
    return GUID{0x7E5500A0u + static_cast<uint32_t>(index),
                0x7E55,
                0x00A0,
                {0, 0, 0, 0, 0, 0, 0xA, static_cast<uint8_t>(index)}};
}

const GlRendererInfo& QtGraphicsSystem::Renderer() {
    if (!renderer_)
        renderer_ = GlRendererInfo::Probe();
    return *renderer_;
}

HRESULT QtGraphicsSystem::DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    const QList<QScreen*> screens = DriverScreens();
    for (int i = 0; i < screens.size(); ++i) {
        GUID guid = ScreenGuid(i);
        const std::string description = DriverDescription(i, screens[i]);
        const std::string name = screens[i]->name().toStdString();
        // The primary is announced with a null GUID, which DirectDrawCreateEx maps back to index
        // 0. The other pointers are to locals and end with the call.
        if (!callback(i == 0 ? nullptr : &guid, description.c_str(), name.c_str(), context)) {
            break;
        }
    }
    return DD_OK;
}

HRESULT QtGraphicsSystem::DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw,
                                             const GUID& iid) {
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (!(iid == IID_IDirectDraw7))
        return E_NOINTERFACE;
    const QList<QScreen*> screens = DriverScreens();
    int index = -1;
    if (!guid) {
        index = screens.isEmpty() ? -1 : 0;
    } else {
        // Starts at 1, so ScreenGuid(0) matches nothing and is refused like an unknown GUID.
        for (int i = 1; i < screens.size(); ++i) {
            if (*guid == ScreenGuid(i))
                index = i;
        }
    }
    if (index < 0)
        return DDERR_INVALIDPARAMS;
    *directDraw = new QtDirectDraw(screens[index], Renderer());
    return DD_OK;
}
