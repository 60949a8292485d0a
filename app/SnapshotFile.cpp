#include "app/SnapshotFile.h"

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/graphics/MemorySurface.h"

bool WriteSurfacePng(IDirectDrawSurface7* surface, const std::string& path, std::string* error) {
    auto* pixels = dynamic_cast<MemorySurface*>(surface);
    if (!pixels) {
        *error = "no picture to write";
        return false;
    }
    DDSURFACEDESC2 desc;
    if (Failed(surface->Lock(nullptr, &desc, 0))) {
        *error = "the back buffer cannot be read";
        return false;
    }
    const auto width = static_cast<int>(pixels->Width());
    const auto height = static_cast<int>(pixels->Height());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            MemorySurface::UnpackRgb(pixels->BitDepth(),
                                     pixels->PixelAt(static_cast<DWORD>(x), static_cast<DWORD>(y)),
                                     &r, &g, &b);
            row[x] = qRgb(r, g, b);
        }
    }
    surface->Unlock(nullptr);

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec) {
        *error = "cannot create " + parent.string() + ": " + ec.message();
        return false;
    }
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        *error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}
