#include "world/MainFrame.h"

#include <string>

#include "devices/InputDevices.h"
#include "devices/SoundDevice.h"
#include "platform/graphics/PlatformWindow.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "world/MoleculeCache.h"
#include "world/RunParameters.h"
#include "world/World.h"

CMainFrame* theMainFrame = nullptr;

namespace {

// The keyboard is shared in both display modes; the mouse belongs to a full-screen run alone.
constexpr DWORD kKeyboardLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
constexpr DWORD kWindowedMouseLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
constexpr DWORD kFullScreenMouseLevel = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

}  // namespace

CMainFrame::CMainFrame(IPlatformWindow& window, const RunServices& services)
    : window_(window), services_(services) {
    theArchive = nullptr;
    theWorld = nullptr;
    theRenderDevice = nullptr;
    theInputDevices = nullptr;
    theSoundDevice = nullptr;
}

CMainFrame::~CMainFrame() {
    OnClose();
    if (theMainFrame == this)
        theMainFrame = nullptr;
}

bool CMainFrame::StartUp() {
    theMainFrame = this;

    theArchive = new CResourceArchive;
    if (!theArchive->Open(kArchiveName)) {
        const std::string text = std::string("Couldn't open ") + kArchiveName;
        window_.ShowMessageBox(text.c_str(), "ERROR");
        window_.PostCloseRequest();
        return false;
    }

    theRenderDevice = new CRenderDevice(services_.graphics);
    if (!theRenderDevice->Init(&window_, ScreenWidth, ScreenHeight, ScreenBitDepth, Windowed))
        return false;  // the device has said why
    theRenderDevice->textureDirectory = kTextureDirectory;

    theInputDevices = new CInputDevices(services_.input);
    if (!theInputDevices->Init(&window_, kKeyboardLevel,
                               Windowed ? kWindowedMouseLevel : kFullScreenMouseLevel))
        return false;  // the devices have said why

    // A machine without sound runs silently: the result does not matter.
    theSoundDevice = new CSoundDevice(services_.sound);
    theSoundDevice->Init(&window_);

    theWorld = new CWorld(&window_, services_.clock);
    return theWorld->Start(loopThread);
}

void CMainFrame::OnClose() {
    // The world's thread draws with the render device and reads the input devices: it ends
    // before any of them goes.
    if (theWorld) {
        theWorld->Stop();
        delete theWorld;
        theWorld = nullptr;
    }
    if (theRenderDevice) {
        theRenderDevice->Shutdown();
        delete theRenderDevice;
        theRenderDevice = nullptr;
    }
    if (theInputDevices) {
        theInputDevices->Shutdown();
        delete theInputDevices;
        theInputDevices = nullptr;
    }
    if (theSoundDevice) {
        theSoundDevice->Shutdown();
        delete theSoundDevice;
        theSoundDevice = nullptr;
    }
    if (theArchive) {
        delete theArchive;
        theArchive = nullptr;
    }
    // A run that ended before its scene was built leaves the molecule read for it unused. Only
    // at the first close: by the frame's deletion the next run may have been prepared already.
    if (!closed_)
        FreeMolecules();
    closed_ = true;
}

void CMainFrame::SetSuspended(bool suspended) {
    if (!theWorld)
        return;
    if (suspended) {
        theWorld->active = false;
        return;
    }
    // Before the flag: the first tick after a resume reads acquired devices.
    ReacquireInput();
    theWorld->active = true;
}

void CMainFrame::ReacquireInput() {
    if (theInputDevices)
        theInputDevices->Acquire();
}

void CMainFrame::OnActivate(bool activated) {
    SetSuspended(!activated);
}

void CMainFrame::OnEnterMenuLoop() {
    SetSuspended(true);
}

void CMainFrame::OnExitMenuLoop() {
    SetSuspended(false);
}

void CMainFrame::OnLButtonDown() {
    if (theWorld)
        SetSuspended(false);
}

void CMainFrame::OnSetFocus() {
    if (theWorld)
        ReacquireInput();
}

void CMainFrame::OnAppExit() {
    window_.PostCloseRequest();
}
