#pragma once

#include <opencv2/core.hpp>
#include <string>

namespace stampwright {

// How large each photo is shown: this high, unless a panorama would be wider than the widest.
inline constexpr int kEvidenceHeight = 600;
inline constexpr int kWidestEvidence = 1200;
// Between the two photos.
inline constexpr int kEvidenceGap = 8;

// The photo scaled to fit kEvidenceHeight and kWidestEvidence with its proportions kept.
cv::Mat AtEvidenceSize(const cv::Mat& photo);

// One of the two photos of a moment and what is written under it.
struct CaptionedPhoto {
    cv::Mat picture; // 8-bit BGR
    std::string name;
    std::string time;
};

// Both photos side by side, `left` on the left, top-aligned, each with its name and time
// written on a band below it.
cv::Mat SideBySide(const CaptionedPhoto& left, const CaptionedPhoto& right);

} // namespace stampwright
