#pragma once

#include "photo_features.h"
#include "photo_reading.h"

#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// Photo features as bytes, so that a worker process can hand them over a pipe: the count,
// then each point's two coordinates, then the descriptors, in this machine's byte order.
std::string FeaturesToWire(const PhotoFeatures& features);

// The features again; nothing for bytes that no FeaturesToWire wrote (a worker that died
// part-way or went astray): a wrong length, too many features, a coordinate that is no
// number.
std::optional<PhotoFeatures> FeaturesFromWire(std::string_view wire);

// A file's looks as bytes: their count, then each one's time and the length of its features'
// bytes, then those bytes.
std::string LooksToWire(const FileLooks& looks);

// The looks again; nothing for bytes that no LooksToWire wrote.
std::optional<FileLooks> LooksFromWire(std::string_view wire);

} // namespace stampwright
