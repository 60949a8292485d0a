// A file link: the desktop opens it or nothing happens.
#include "app/launcher/LinkStatic.h"

#include "app/launcher/DesktopServices.h"

CLinkStatic::CLinkStatic(const QString& text, IDesktopServices& desktop, QWidget* parent)
    : CHyperlinkStatic(text, parent), desktop_(desktop) {}

void CLinkStatic::OnClick() {
    // A file the desktop cannot open shows no message.
    desktop_.Open(text());
}
