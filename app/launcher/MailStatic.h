// A link text holding a web or e-mail address; a click opens it in the desktop's browser or mail
// program.
#pragma once

#include "app/launcher/HyperlinkStatic.h"

class IDesktopServices;

class CMailStatic : public CHyperlinkStatic {
    Q_OBJECT
public:
    CMailStatic(const QString& text, IDesktopServices& desktop, QWidget* parent);

protected:
    void OnClick() override;

private:
    IDesktopServices& desktop_;
};

// The addresses the shell shows: placeholders of the product's own.
inline constexpr char kProductWebPage[] = "https://tessaline.example.org/";
inline constexpr char kContactAddress[] = "tessaline@example.org";
