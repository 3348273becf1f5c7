#include "clock_picture.h"

#include "isolated_call.h"
#include "preview_image.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace stampwright {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);
// Qt's image reader refuses pictures of more than 256 MB by itself.
constexpr std::size_t kMostBytes = (std::size_t{256} << 20) + 64;

struct PictureSize {
    std::int32_t width;
    std::int32_t height;
};

bool DecodedByQt(const QString& path) {
    static const QStringList kExtensions = {"jpg", "jpeg", "png", "tif", "tiff"};
    return kExtensions.contains(QFileInfo(path).suffix().toLower());
}

QImage Decode(const QString& path, PreviewReader* previews) {
    if (!DecodedByQt(path) && previews != nullptr)
        if (const auto preview = previews->LargestPreview(QFile::encodeName(path).toStdString())) {
            const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(preview->data()),
                                                  static_cast<int>(preview->size()));
            if (!image.isNull())
                return image;
        }
    QImageReader reader(path);
    reader.setAutoTransform(true); // a camera held upright
    return reader.read();
}

// The picture as its size and then its rows of 32-bit pixels.
std::string Serialise(const QImage& picture) {
    const PictureSize size{picture.width(), picture.height()};
    std::string bytes(reinterpret_cast<const char*>(&size), sizeof size);
    for (int row = 0; row < picture.height(); ++row)
        bytes.append(reinterpret_cast<const char*>(picture.constScanLine(row)),
                     static_cast<std::size_t>(picture.width()) * 4);
    return bytes;
}

QImage Deserialise(const std::string& bytes) {
    PictureSize size{};
    if (bytes.size() < sizeof size)
        return {};
    std::memcpy(&size, bytes.data(), sizeof size);
    const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4;
    if (size.width <= 0 || size.height <= 0 ||
        bytes.size() != sizeof size + rowBytes * static_cast<std::size_t>(size.height))
        return {};
    QImage picture(size.width, size.height, QImage::Format_RGB32);
    for (int row = 0; row < size.height; ++row)
        std::memcpy(picture.scanLine(row), bytes.data() + sizeof size + rowBytes * row, rowBytes);
    return picture;
}

} // namespace

QImage LoadClockPicture(const QString& path, const QSize& room, PreviewReader* previews) {
    // Qt looks its image plugins up here, so the copy finds them without doing so itself.
    (void)QImageReader::supportedImageFormats();
    const std::optional<std::string> bytes = RunIsolated(
        [&] {
            const QImage picture = Decode(path, previews);
            return picture.isNull() ? std::string()
                                    : Serialise(picture.convertToFormat(QImage::Format_RGB32));
        },
        kPatience, kMostBytes);
    QImage picture = bytes ? Deserialise(*bytes) : QImage();
    // Scaled here: Qt scales large pictures on a pool of threads, which a copy of the process
    // does not have.
    if (picture.width() > room.width() || picture.height() > room.height())
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace stampwright
