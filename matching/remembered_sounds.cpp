/*
 * Caches a sound reader's results by path against a byte budget that only shrinks, so reads repeat
 * only once the budget is spent.
 */
#include "remembered_sounds.h"

#include <utility>

namespace stampwright {

RememberedSounds::RememberedSounds(SoundReader read, std::size_t budget)
    : m_read(std::move(read)), m_room(budget) {}

std::optional<SoundTrace> RememberedSounds::Read(const std::string& path) {
    if (const auto heard = m_heard.find(path); heard != m_heard.end())
        return heard->second;
    std::optional<SoundTrace> trace = m_read(path);
    // A missing trace costs zero bytes, so a file without sound is stored even when the budget is
    // used up.
    const std::size_t bytes = trace ? trace->changes.size() * sizeof(float) : 0;
    if (bytes <= m_room) {
        m_room -= bytes;
        m_heard.emplace(path, trace);
    }
    return trace;
}

// The returned reader calls back into this object, which must outlive it.
SoundReader RememberedSounds::Reader() {
    return [this](const std::string& path) { return Read(path); };
}

} // namespace stampwright
