#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace stampwright {

class PreviewReader;

// The picture of a clock photo, made to fit `room` (aspect kept, smoothly scaled, never
// enlarged): JPEG, PNG and TIFF files through Qt's image reader, other files (raw, HEIC)
// through the preview picture embedded in them. Decoded in a copy of the process, so that a
// decoder that crashes or loops on a hostile file cannot take the window down. A null image
// when no picture can be had.
QImage LoadClockPicture(const QString& path, const QSize& room, PreviewReader* previews);

} // namespace stampwright
