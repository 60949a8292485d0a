#include "app/pictures/SnapshotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/system/ErrorText.h"

namespace {

// Temporary names beside the target, unique within the process (pictures may be written from
// several threads) and, by the process id, between processes.
std::atomic<unsigned> temporaryCount{0};

// bytes into a temporary file beside path, renamed over path once complete: a reader never sees
// half a file, and a failure leaves the target as it was and no temporary file behind. Only a
// regular file is replaced; a device, a pipe or a folder of that name is refused untouched.
// durable: the data is on the disk before the rename (a single picture; a sequence of frames
// is written fast instead). False with the system's reason.
bool WriteWhole(const std::string& path, const QByteArray& bytes, bool durable,
                std::string* reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *reason = "not a regular file";
        return false;
    }
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(temporaryCount.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    int failure = 0;
    for (qsizetype done = 0; done < bytes.size() && failure == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            failure = errno;
    }
    // A full disk may only show when the data reaches it.
    if (failure == 0 && durable && ::fsync(fd) != 0 && errno != EINVAL)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        *reason = ErrnoText(failure);
        return false;
    }
    return true;
}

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
    // Encoded whole in memory first, so that a failure to write has the system's own reason.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", PngQuality(effort))) {
        *error = "cannot write " + path + ": the picture could not be encoded";
        return false;
    }
    std::string reason;
    if (!WriteWhole(path, png, effort == PngEffort::kSmall, &reason)) {
        *error = "cannot write " + path + ": " + reason;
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
