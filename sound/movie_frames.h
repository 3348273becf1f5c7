#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// One picture of a movie in grey, row after row, and when it shows: seconds after the movie's
// recorded start.
struct GreyFrame {
    double seconds = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Hands `take` key frames of the movie's first picture track, in this process, one at a time
// and in order: about one a second, and for a movie longer than `most` seconds `most` frames
// spread over its length, so that any movie costs a bounded number of decoded pictures.
// Nothing for a file that holds no pictures, is no movie of a known format, or cannot be
// decoded; a movie that breaks off part-way gives what came before the break.
void ReadMovieFrames(const std::string& path, std::size_t most,
                     const std::function<void(const GreyFrame&)>& take);

// The key frame at or before `seconds` into the movie, in this process; nothing where the
// movie cannot be read there.
std::optional<GreyFrame> ReadMovieFrameAt(const std::string& path, double seconds);

} // namespace stampwright
