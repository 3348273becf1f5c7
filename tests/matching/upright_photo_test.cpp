#include "upright_photo.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <optional>

namespace stampwright {
namespace {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

cv::Point At(Corner corner, cv::Size size) {
    return {corner == TopRight || corner == BottomRight ? size.width - 1 : 0,
            corner == BottomLeft || corner == BottomRight ? size.height - 1 : 0};
}

// Each orientation as EXIF defines it, by the sides the stored picture's first row and first
// column end up on: where its top-left and top-right pixels go. A 3 by 2 picture whose every
// pixel differs shows both the turn and the mirroring.
TEST(UprightPhoto, EveryOrientationStandsUpright) {
    cv::Mat stored(2, 3, CV_8UC1);
    for (int pixel = 0; pixel < 6; ++pixel)
        stored.at<uchar>(pixel / 3, pixel % 3) = static_cast<uchar>(10 * (pixel + 1));
    const uchar topLeft = stored.at<uchar>(0, 0);
    const uchar topRight = stored.at<uchar>(0, 2);
    struct Row {
        std::optional<int> orientation;
        cv::Size size;
        Corner topLeftGoesTo;
        Corner topRightGoesTo;
    };
    const Row rows[] = {
        {std::nullopt, {3, 2}, TopLeft, TopRight},
        {1, {3, 2}, TopLeft, TopRight},
        {2, {3, 2}, TopRight, TopLeft},
        {3, {3, 2}, BottomRight, BottomLeft},
        {4, {3, 2}, BottomLeft, BottomRight},
        {5, {2, 3}, TopLeft, BottomLeft},
        {6, {2, 3}, TopRight, BottomRight},
        {7, {2, 3}, BottomRight, TopRight},
        {8, {2, 3}, BottomLeft, TopLeft},
        {0, {3, 2}, TopLeft, TopRight},
        {9, {3, 2}, TopLeft, TopRight},
    };
    for (const Row& row : rows) {
        const int number = row.orientation.value_or(-1);
        const cv::Mat upright = Upright(stored, row.orientation);
        ASSERT_EQ(upright.size(), row.size) << number;
        EXPECT_EQ(UprightSize(stored.size(), row.orientation), row.size) << number;
        EXPECT_EQ(upright.at<uchar>(At(row.topLeftGoesTo, row.size)), topLeft) << number;
        EXPECT_EQ(upright.at<uchar>(At(row.topRightGoesTo, row.size)), topRight) << number;
        EXPECT_EQ(cv::sum(upright)[0], cv::sum(stored)[0]) << number << ": every pixel kept";
    }
}

} // namespace
} // namespace stampwright
