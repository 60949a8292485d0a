// A link text that opens its own text as a file with the desktop ("Engine.ini" in the
// configuration dialog).
#pragma once

#include "app/launcher/HyperlinkStatic.h"

class IDesktopServices;

class CLinkStatic : public CHyperlinkStatic {
    Q_OBJECT
public:
    CLinkStatic(const QString& text, IDesktopServices& desktop, QWidget* parent);

protected:
    void OnClick() override;

private:
    IDesktopServices& desktop_;
};
