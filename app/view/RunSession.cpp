#include "app/view/RunSession.h"

#include "app/pictures/PictureKey.h"
#include "app/pictures/PicturesFolder.h"
#include "app/profile/FileNameBytes.h"
#include "app/view/ViewSurface.h"
#include "world/MainFrame.h"
#include "world/RunParameters.h"

RunSession::RunSession(RunPlatform& platform, ITickClock& clock, const RunOptions& options,
                       std::function<void()> onClosed)
    : pictures_(options.pictureKey ? std::make_unique<PictureKey>(PicturesFolder(), PdbFileName)
                                   : nullptr),
      window_(std::make_unique<MainFrameWindow>(platform.live, Windowed, ScreenWidth, ScreenHeight,
                                                options.verticalSync, options.menu)) {
    window_->SetDocumentTitle(PdbFileName);
    window_->Surface().SetMessageBoxesShown(options.messageBoxes);
    frame_ = std::make_unique<CMainFrame>(
        window_->Surface(), RunServices{platform.graphics, platform.input, platform.sound, clock});
    frame_->loopThread = options.loopThread;
    window_->Attach(*frame_, std::move(onClosed));
    if (options.fileDropped) {
        window_->AcceptFileDrops([this, dropped = options.fileDropped](const QString& file) {
            if (!window_->IsClosed())
                dropped(FileSystemBytes(file));
        });
    }
}

RunSession::~RunSession() = default;

bool RunSession::StartUp() {
    window_->SetStartingUp(true);
    const bool started = frame_->StartUp();
    // The archive's failure has posted its close request already; a second finds the run
    // closed and does nothing.
    if (!started)
        window_->Surface().PostCloseRequest();
    window_->SetStartingUp(false);
    return started;
}

void RunSession::Show() {
    window_->Show();
}

void RunSession::Close() {
    window_->Close();
}
