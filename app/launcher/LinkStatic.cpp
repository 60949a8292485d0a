// A file link: the desktop opens it, or the user is told where it is.
#include "app/launcher/LinkStatic.h"

#include "app/launcher/DesktopServices.h"
#include "app/launcher/OpenDocument.h"

CLinkStatic::CLinkStatic(const QString& text, const QString& program, IDesktopServices& desktop,
                         QWidget* parent)
    : CHyperlinkStatic(text, parent), program_(program), desktop_(desktop) {}

void CLinkStatic::OnClick() {
    // No other program is tried: a settings file is the desktop's text editor's to open.
    if (!desktop_.Open(text()))
        SayNotOpened(window(), window()->windowTitle(), text(), text(), program_);
}
