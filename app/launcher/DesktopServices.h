// What the shell asks of the desktop: open a file or address with its own program, name the
// program that shows web pages, start a program. The real one is QtDesktopServices; tests
// record the calls.
#pragma once

#include <QString>
#include <QStringList>

class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;
    // Opens target, a path relative to the current directory or an address with its scheme
    // ("https:", "mailto:"), with the program the desktop associates with it. True when the
    // desktop took it.
    virtual bool Open(const QString& target) = 0;
    // The Exec= command line of the desktop's default program for text/html; empty when the
    // desktop names none.
    virtual QString HtmlHandlerCommand() = 0;
    // Starts program (its first element) with the rest as its arguments, as they stand, without
    // a shell and without waiting for it. True when it started.
    virtual bool Start(const QStringList& program) = 0;
};
