#pragma once

#include "visual_words.h"

#include <vector>

namespace stampwright::testing {

// Learns the vocabulary from the photos at hand and gives each photo its signature, in the
// photos' order, the way the clock matching does for the photos it reads.
std::vector<PhotoSignature> PhotoSignatures(const std::vector<const PhotoFeatures*>& photos);

} // namespace stampwright::testing
