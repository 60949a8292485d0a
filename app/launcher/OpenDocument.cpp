// The desktop's "open", then the web browser.
#include "app/launcher/OpenDocument.h"

#include <QStringList>

#include "app/launcher/DesktopEntry.h"
#include "app/launcher/DesktopServices.h"

bool OpenDocument(const QString& target, IDesktopServices& desktop) {
    if (desktop.Open(target)) {
        return true;
    }
    const QString command = desktop.HtmlHandlerCommand();
    if (command.isEmpty()) {
        return false;
    }
    QStringList program = SplitCommandLine(CutAtPlaceholder(command));
    if (program.isEmpty()) {
        return false;
    }
    // One argument, never re-split: a name with blanks, quotes or shell characters stays whole.
    program << target;
    return desktop.Start(program);
}

QString MailTarget(const QString& text) {
    return text.indexOf('@') > 0 ? "mailto:" + text : text;
}
