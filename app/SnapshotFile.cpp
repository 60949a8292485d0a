#include "app/SnapshotFile.h"

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <filesystem>
#include <system_error>

namespace {

// QImage's PNG quality: 0 squeezes hardest; the fast end still compresses, at about a fifth of
// the default's time.
int PngQuality(PngEffort effort) {
    return effort == PngEffort::kFast ? 80 : -1;
}

}  // namespace

bool WritePicturePng(const SurfacePicture& picture, const std::string& path, std::string* error,
                     PngEffort effort) {
    // The pixels are 0x00RRGGBB words already: the image reads them in place.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_RGB32);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec) {
        *error = "cannot create " + parent.string() + ": " + ec.message();
        return false;
    }
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    if (!image.save(&file, "PNG", PngQuality(effort)) || !file.commit()) {
        // The temporary file is gone with the failed commit; the target is as it was.
        const QString reason = file.errorString();
        *error = "cannot write " + path + ": " +
                 (reason.isEmpty() ? std::string("the picture could not be encoded")
                                   : reason.toStdString());
        return false;
    }
    return true;
}

bool WriteSurfacePng(IDirectDrawSurface7* surface, const std::string& path, std::string* error) {
    SurfacePicture picture;
    if (!ReadSurfacePicture(surface, &picture)) {
        *error = "the back buffer cannot be read";
        return false;
    }
    return WritePicturePng(picture, path, error);
}
