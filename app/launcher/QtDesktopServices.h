// The desktop services of a Linux desktop: addresses through QDesktopServices, files through
// xdg-open, whose exit status says whether it found a program; the text/html handler from
// xdg-mime and its desktop entry, detached processes.
#pragma once

#include "app/launcher/DesktopServices.h"

class QtDesktopServices : public IDesktopServices {
public:
    bool Open(const QString& target) override;
    QString HtmlHandlerCommand() override;
    bool Start(const QStringList& program) override;
};
