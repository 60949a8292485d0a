#include "app/view/RunSession.h"

#include <QMetaObject>
#include <QPointer>
#include <new>

#include "app/pictures/PictureKey.h"
#include "app/pictures/PicturesFolder.h"
#include "app/profile/FileNameBytes.h"
#include "app/setup/RunPreparation.h"
#include "app/view/MessageBox.h"
#include "app/view/ViewSurface.h"
#include "molecule/Molecule.h"
#include "world/MainFrame.h"
#include "world/RunParameters.h"

namespace {

// Why the file cannot be flown, as Start would say it; empty when it can. It is read as a run
// reads it, into a molecule of its own: the running run's is left alone.
std::string DroppedFileProblem(const std::string& file) {
    try {
        CMolecule molecule;
        return ReadMoleculeFile(file, molecule);
    } catch (const std::bad_alloc&) {
        return "Not enough memory to read " + file;
    }
}

}  // namespace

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
            // Once the drop is over: the file manager waits for its end, and the check reads
            // the whole file and may have to say why it will not do.
            QMetaObject::invokeMethod(
                &dropContext_,
                [this, dropped, bytes = FileSystemBytes(file)] { TakeDroppedFile(bytes, dropped); },
                Qt::QueuedConnection);
        });
    }
}

void RunSession::TakeDroppedFile(const std::string& file,
                                 const std::function<void(const std::string&)>& dropped) {
    if (window_->IsClosed() || checkingDrop_)
        return;
    checkingDrop_ = true;
    const std::string problem = DroppedFileProblem(file);
    if (!problem.empty()) {
        // The run goes on, as the launcher stays when Start refuses a file. The box has no
        // owner: the run may end while it shows (its world failing), taking its windows along.
        const QPointer<QObject> alive(&dropContext_);
        ShowMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("File Error"),
                       ShownName(problem));
        if (alive)
            checkingDrop_ = false;
        return;
    }
    checkingDrop_ = false;
    dropped(file);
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
