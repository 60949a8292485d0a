// Opening a document or address with the desktop, with the desktop's web browser as the fallback,
// and the help page.
#pragma once

#include <QString>

class IDesktopServices;
class QWidget;

// The help page, relative to the run directory.
inline constexpr char kHelpPage[] = "Help/Help.html";

// Opens target with the desktop; when the desktop cannot, starts the desktop's text/html program
// on it, its command line cut at the placeholder and target added as one argument, whatever
// characters it holds. True when either started.
bool OpenDocument(const QString& target, IDesktopServices& desktop);

// What a click on an address link opens: an e-mail address (an "@" after the first character)
// gets "mailto:" in front, anything else is taken as it stands.
QString MailTarget(const QString& text);

// What the user is told when the desktop opened nothing for file (relative to the current
// directory): its full path, so it can be opened by hand with program ("a web browser"), or
// that it is missing. what names it in the text ("the help page").
QString NotOpenedText(const QString& file, const QString& what, const QString& program);

// Says NotOpenedText in a box over owner, with caption.
void SayNotOpened(QWidget* owner, const QString& caption, const QString& file, const QString& what,
                  const QString& program);

// Opens the help page as OpenDocument does; when nothing opened it, says so over owner.
void OpenHelpPage(QWidget* owner, IDesktopServices& desktop);
