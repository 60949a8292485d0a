// Opening a document or address with the desktop, with the desktop's web browser as the fallback,
// and the help page.
#pragma once

#include <QString>

class IDesktopServices;

// The help page, relative to the run directory.
inline constexpr char kHelpPage[] = "Help/Help.html";

// Opens target with the desktop; when the desktop cannot, starts the desktop's text/html program
// on it, its command line cut at the placeholder and target added as one argument, whatever
// characters it holds. True when either started.
bool OpenDocument(const QString& target, IDesktopServices& desktop);

// What a click on an address link opens: an e-mail address (an "@" after the first character)
// gets "mailto:" in front, anything else is taken as it stands.
QString MailTarget(const QString& text);
