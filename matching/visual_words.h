#pragma once

#include "photo_features.h"

#include <vector>

namespace stampwright {

// A photo's look in a few hundred numbers: how often each of a small vocabulary of local
// features occurs in it, weighted by how rare that feature is among all the photos
// (tf-idf) and scaled to length 1, so that the dot product of two signatures says how much
// the photos look alike. Cheap to compare, so that only the likeliest pairs of photos need
// the costly geometric check.
using PhotoSignature = std::vector<float>;

// Learns the vocabulary from the photos' own features and gives each photo its signature, in
// the photos' order. Deterministic: the same photos always give the same signatures.
std::vector<PhotoSignature> PhotoSignatures(const std::vector<const PhotoFeatures*>& photos);

float Likeness(const PhotoSignature& first, const PhotoSignature& second);

} // namespace stampwright
