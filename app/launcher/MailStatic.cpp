// An address link: "mailto:" for e-mail addresses, the browser as the fallback.
#include "app/launcher/MailStatic.h"

#include "app/launcher/OpenDocument.h"

CMailStatic::CMailStatic(const QString& text, IDesktopServices& desktop, QWidget* parent)
    : CHyperlinkStatic(text, parent), desktop_(desktop) {}

void CMailStatic::OnClick() {
    OpenDocument(MailTarget(text()), desktop_);
}
