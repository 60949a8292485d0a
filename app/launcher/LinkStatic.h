// A link text that opens its own text as a file with the desktop ("Engine.ini" in the
// configuration dialog). When the desktop cannot, a box over the link's window says so and
// names the file's full path, to be opened with program ("a text editor") by hand.
#pragma once

#include "app/launcher/HyperlinkStatic.h"

class IDesktopServices;

class CLinkStatic : public CHyperlinkStatic {
    Q_OBJECT
public:
    CLinkStatic(const QString& text, const QString& program, IDesktopServices& desktop,
                QWidget* parent);

protected:
    void OnClick() override;

private:
    QString program_;
    IDesktopServices& desktop_;
};
