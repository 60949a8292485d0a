#include "app/view/MainFrameWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "app/view/FileDrop.h"
#include "app/view/ViewSurface.h"
#include "platform/input/LiveInput.h"
#include "platform/qt/HeldKeys.h"
#include "world/MainFrame.h"

// The windowed frame: its close box and the keys that reach it rather than the GL window.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(LiveInput& live) : live_(live) {}

    std::function<void()> onCloseBox;

protected:
    void closeEvent(QCloseEvent* event) override {
        // The frame decides; it closes the window itself once the run has been released.
        event->ignore();
        if (onCloseBox)
            onCloseBox();
    }
    void keyPressEvent(QKeyEvent* event) override { ForwardKeyEvent(live_, event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { ForwardKeyEvent(live_, event, false); }

private:
    LiveInput& live_;
};

// The menu bar without the desktop's Alt navigation: Alt is a key of the view, and a lone tap
// of it (or Escape closing a menu) would otherwise leave the keyboard with the menu bar, where
// no key reaches the view. The mnemonics (Alt+O) and the mouse still open the menus.
class NoAltMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

MainFrameWindow::MainFrameWindow(LiveInput& live, bool windowed, int width, int height,
                                 bool verticalSync, const ViewMenuCommands& menu)
    : live_(live), windowed_(windowed), width_(width), height_(height) {
    if (!windowed_) {
        ownSurface_ = std::make_unique<ViewSurface>(live_, nullptr, verticalSync);
        surface_ = ownSurface_.get();
        surface_->setTitle(QStringLiteral("Tessaline"));
        surface_->SetClientSize(width_, height_);
        return;
    }
    frame_ = std::make_unique<FrameWidget>(live_);
    frame_->setWindowTitle(QStringLiteral("Tessaline"));
    AddMenus(menu);
    auto* surface = new ViewSurface(live_, nullptr, verticalSync);
    surface_ = surface;
    QWidget* container = QWidget::createWindowContainer(surface, frame_.get());
    container->setFixedSize(width_, height_);
    container->setFocusPolicy(Qt::StrongFocus);
    frame_->setCentralWidget(container);
    // Moved, minimised, never resized: the client area keeps the back buffer's size.
    frame_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Native now, so that the render device's context is made on the window it will show in.
    frame_->winId();
    surface_->SetClientSize(width_, height_);
}

void MainFrameWindow::SetDocumentTitle(const std::string& file) {
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).fileName();
    const QString title =
        name.isEmpty() ? QStringLiteral("Tessaline") : name + QStringLiteral(" - Tessaline");
    if (frame_)
        frame_->setWindowTitle(title);
    else
        surface_->setTitle(title);
}

void MainFrameWindow::AddMenus(const ViewMenuCommands& commands) {
    QMenuBar* bar = frame_->menuBar();
    auto* style = new NoAltMenuStyle;
    style->setParent(bar);
    bar->setStyle(style);
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    QAction* quit = options->addAction(QStringLiteral("&Quit"));
    QObject::connect(quit, &QAction::triggered, [this] {
        if (mainFrame_)
            mainFrame_->OnAppExit();
    });
    std::vector<QMenu*> menus = {options};
    if (commands.help || commands.about) {
        QMenu* more = bar->addMenu(QStringLiteral("&?"));
        if (commands.help)
            QObject::connect(more->addAction(QStringLiteral("&Help")), &QAction::triggered,
                             commands.help);
        if (commands.about)
            QObject::connect(more->addAction(QStringLiteral("&About")), &QAction::triggered,
                             commands.about);
        menus.push_back(more);
    }
    // A menu open freezes the view until it closes.
    for (QMenu* menu : menus) {
        QObject::connect(menu, &QMenu::aboutToShow, [this] {
            if (mainFrame_)
                mainFrame_->OnEnterMenuLoop();
        });
        QObject::connect(menu, &QMenu::aboutToHide, [this] {
            if (mainFrame_)
                mainFrame_->OnExitMenuLoop();
        });
    }
}

MainFrameWindow::~MainFrameWindow() {
    QObject::disconnect(focusConnection_);
    if (surface_)
        surface_->SetCloseRequestHandler(nullptr);
}

void MainFrameWindow::Attach(CMainFrame& frame, std::function<void()> onClosed) {
    mainFrame_ = &frame;
    onClosed_ = std::move(onClosed);
    surface_->SetCloseRequestHandler([this] { Close(); });
    surface_->onCloseBox = [this] { Close(); };
    surface_->onLeftButtonDown = [this] {
        if (mainFrame_)
            mainFrame_->OnLButtonDown();
    };
    if (frame_)
        frame_->onCloseBox = [this] { Close(); };
    focusConnection_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                        [this](QWindow* focus) { FocusWindowChanged(focus); });
}

void MainFrameWindow::AcceptFileDrops(std::function<void(const QString& file)> onDrop) {
    // A drop reaches the frame (the view inside it takes none), or the bare full-screen surface.
    QObject* owner = frame_ ? static_cast<QObject*>(frame_.get()) : surface_;
    auto* drops = new FileDropFilter(std::move(onDrop), owner);
    if (frame_)
        drops->Watch(frame_.get());
    drops->Watch(surface_);
}

void MainFrameWindow::SetStartingUp(bool startingUp) {
    startingUp_ = startingUp;
    if (!startingUp_ && closePending_) {
        closePending_ = false;
        Close();
    }
}

void MainFrameWindow::Show() {
    if (!frame_ || closed_)
        return;
    frame_->adjustSize();
    const QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desktop = screen->geometry();
        const QSize outer = frame_->frameGeometry().size();
        frame_->move(desktop.x() + desktop.width() / 2 - outer.width() / 2,
                     desktop.y() + desktop.height() / 2 - outer.height() / 2);
    }
    frame_->show();
    frame_->activateWindow();
    frame_->centralWidget()->setFocus();
    surface_->requestActivate();
}

bool MainFrameWindow::IsOurs(QWindow* window) const {
    if (!window)
        return false;
    if (window == surface_)
        return true;
    return frame_ && window == frame_->windowHandle();
}

void MainFrameWindow::FocusWindowChanged(QWindow* focus) {
    if (closed_ || !mainFrame_)
        return;
    const bool hasUser = IsOurs(focus);
    if (hasUser == hasUser_)
        return;
    hasUser_ = hasUser;
    if (!hasUser) {
        // The releases of keys held now go to another window: none may stay down here.
        live_.Clear();
        mainFrame_->OnActivate(false);
        return;
    }
    if (!hadUser_) {
        hadUser_ = true;
        TakeKeysAlreadyHeld();
    }
    mainFrame_->OnActivate(true);
    mainFrame_->OnSetFocus();
}

void MainFrameWindow::TakeKeysAlreadyHeld() {
    uint8_t held[kKeyboardStateSize];
    if (!ReadHeldKeys(held))
        return;
    for (DWORD dik = 1; dik < kKeyboardStateSize; ++dik) {
        if (held[dik] != 0)
            live_.SetKey(static_cast<uint8_t>(dik), true);
    }
}

void MainFrameWindow::Close() {
    if (closed_)
        return;
    if (startingUp_) {
        closePending_ = true;
        return;
    }
    closed_ = true;
    if (mainFrame_)
        mainFrame_->OnClose();
    live_.Clear();
    if (frame_)
        frame_->hide();
    surface_->hide();
    if (onClosed_)
        onClosed_();
}
