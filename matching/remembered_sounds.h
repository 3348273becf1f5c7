#pragma once

#include "clock_matching.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace stampwright {

// Remembers the sounds read, up to `budget` bytes of traces, so that a movie matched against
// several cameras is decoded once; past the budget a sound is read again each time it is
// needed, so memory stays bounded whatever the number of movies. That a file has no sound is
// always remembered: an undecodable file costs one worker only.
class RememberedSounds {
public:
    RememberedSounds(SoundReader read, std::size_t budget);

    std::optional<SoundTrace> Read(const std::string& path);
    SoundReader Reader();

private:
    SoundReader m_read;
    std::size_t m_room;
    std::map<std::string, std::optional<SoundTrace>> m_heard;
};

} // namespace stampwright
