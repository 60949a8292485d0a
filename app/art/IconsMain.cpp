// tessaline-icons DIR SIZE...: writes the program's icon as DIR/tessaline.svg and
// DIR/tessaline-SIZE.png for the desktop's icon theme.
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "app/art/AppArt.h"

// Makes the directory, writes the SVG, then one PNG per size in argument order, stopping at the
// first failure with exit code 1 and leaving the files already written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tessaline-icons DIR SIZE...\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // The result is not checked here: if the directory cannot be made, opening the SVG below fails
    // and reports it.
    QDir().mkpath(dir);
    QFile svg(dir + "/tessaline.svg");
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(IconSvg().toUtf8()) < 0) {
        std::fprintf(stderr, "tessaline-icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = dir + QString("/tessaline-%1.png").arg(size);
        // atoi gives 0 for text that is no number, so "abc" is refused here before painting, with
        // tessaline-0.png named in the message.
        if (size <= 0 || !PaintIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "tessaline-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
