#pragma once

#include <opencv2/core.hpp>
#include <string>

namespace stampwright {

// The lettering of evidence captions, at a scale where 1 is about 30 pixels to the em.
class CaptionFont {
public:
    virtual ~CaptionFont() = default;
    virtual int Width(const std::u32string& letters, double scale) const = 0;
    // `letters` in `ink` on the 8-bit BGR `picture`, starting at `origin` on the baseline; what
    // falls outside the picture is left out.
    virtual void Write(cv::Mat& picture, const std::u32string& letters, cv::Point origin,
                       double scale, const cv::Scalar& ink) const = 0;
};

// The installed sans-serif font, for names in any script, loaded once; OpenCV's own line font
// where there is none, which has ASCII only (every other letter shows as '?'), so that a
// missing font costs legible names rather than the picture.
const CaptionFont& CaptionLettering();

} // namespace stampwright
