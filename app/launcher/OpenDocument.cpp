// The desktop's "open", then the web browser.
#include "app/launcher/OpenDocument.h"

#include <QFileInfo>
#include <QStringList>
#include <cerrno>

#include "app/launcher/DesktopEntry.h"
#include "app/launcher/DesktopServices.h"
#include "app/view/MessageBox.h"
#include "platform/system/ErrorText.h"

// The browser is tried only after the desktop has refused; false leaves it to the caller to tell
// the user.
bool OpenDocument(const QString& target, IDesktopServices& desktop) {
    if (desktop.Open(target)) {
        return true;
    }
    const QString command = desktop.HtmlHandlerCommand();
    if (command.isEmpty()) {
        return false;
    }
    QStringList program = SplitCommandLine(CutAtPlaceholder(command));
    // Without this check the target itself would become the program to start.
    if (program.isEmpty()) {
        return false;
    }
    // One argument, never re-split: a name with blanks, quotes or shell characters stays whole.
    program << target;
    return desktop.Start(program);
}

QString MailTarget(const QString& text) {
    // The sign needs something before it: "a@b" has it at index 1 and becomes "mailto:a@b", while
    // index 0 or -1 (none) leaves the text as it is.
    return text.indexOf('@') > 0 ? "mailto:" + text : text;
}

QString NotOpenedText(const QString& file, const QString& what, const QString& program) {
    const QFileInfo info(file);
    // A relative name is resolved against the current directory, so the user gets a full path to
    // follow.
    const QString path = info.absoluteFilePath();
    if (!info.exists())
        return "Couldn't open " + path + "\n" + QString::fromStdString(ErrnoText(ENOENT));
    return "The desktop could not open " + what + "\nOpen " + path + " in " + program + " by hand.";
}

void SayNotOpened(QWidget* owner, const QString& caption, const QString& file, const QString& what,
                  const QString& program) {
    ShowMessageBox(owner, QMessageBox::Warning, caption, NotOpenedText(file, what, program));
}

void OpenHelpPage(QWidget* owner, IDesktopServices& desktop) {
    // If the page's file is missing, the box gives the not-found text and the last two wordings go
    // unused.
    if (!OpenDocument(kHelpPage, desktop))
        SayNotOpened(owner, "Help", kHelpPage, "the help page", "a web browser");
}
