#include "clock_picture.h"

#include "isolated_call.h"
#include "preview_image.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace stampwright {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);
// Qt's image reader refuses pictures of more than 256 MB by itself.
constexpr std::size_t kMostBytes = (std::size_t{256} << 20) + 64;

// What a decoded picture is made of, sent ahead of its rows and colour table.
struct PictureShape {
    std::int32_t width;
    std::int32_t height;
    std::int32_t format;
    std::int32_t rowBytes;
    std::int32_t colours;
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

// The picture as it was decoded: Qt converts large pictures on a pool of threads, which a
// copy of the process does not have, so every conversion is left to the parent.
std::string Serialise(const QImage& picture) {
    const QList<QRgb> colours = picture.colorTable();
    const PictureShape shape{picture.width(), picture.height(), picture.format(),
                             static_cast<std::int32_t>(picture.bytesPerLine()),
                             static_cast<std::int32_t>(colours.size())};
    std::string bytes(reinterpret_cast<const char*>(&shape), sizeof shape);
    if (!colours.isEmpty())
        bytes.append(reinterpret_cast<const char*>(colours.constData()),
                     colours.size() * sizeof(QRgb));
    bytes.append(reinterpret_cast<const char*>(picture.constBits()),
                 static_cast<std::size_t>(picture.sizeInBytes()));
    return bytes;
}

QImage Deserialise(const std::string& bytes) {
    PictureShape shape{};
    if (bytes.size() < sizeof shape)
        return {};
    std::memcpy(&shape, bytes.data(), sizeof shape);
    if (shape.width <= 0 || shape.height <= 0 || shape.colours < 0 || shape.colours > 256 ||
        shape.format <= QImage::Format_Invalid || shape.format >= QImage::NImageFormats)
        return {};
    QImage picture(shape.width, shape.height, static_cast<QImage::Format>(shape.format));
    const std::size_t colourBytes = static_cast<std::size_t>(shape.colours) * sizeof(QRgb);
    if (picture.isNull() || picture.bytesPerLine() != shape.rowBytes ||
        bytes.size() !=
            sizeof shape + colourBytes + static_cast<std::size_t>(picture.sizeInBytes()))
        return {};
    if (shape.colours > 0) { // pictures of 1 and 8 bits a pixel
        QList<QRgb> colours(shape.colours);
        std::memcpy(colours.data(), bytes.data() + sizeof shape, colourBytes);
        picture.setColorTable(colours);
    }
    std::memcpy(picture.bits(), bytes.data() + sizeof shape + colourBytes,
                static_cast<std::size_t>(picture.sizeInBytes()));
    return picture;
}

} // namespace

QImage LoadClockPicture(const QString& path, const QSize& room, PreviewReader* previews) {
    // The decoder for the file's kind is loaded here, where other threads may hold the
    // loader's locks without harm; a copy made while one is held could never take them.
    (void)QImageReader(path).canRead();
    const std::optional<std::string> bytes = RunIsolated(
        [&] {
            const QImage picture = Decode(path, previews);
            return picture.isNull() ? std::string() : Serialise(picture);
        },
        kPatience, kMostBytes);
    QImage picture = bytes ? Deserialise(*bytes) : QImage();
    if (picture.width() > room.width() || picture.height() > room.height())
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace stampwright
