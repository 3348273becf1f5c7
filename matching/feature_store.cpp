#include "feature_store.h"

#include "feature_wire.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace stampwright {
namespace {

// A file only this process can reach: created private in the temporary folder and unlinked
// at once, so that nothing is left behind however the run ends.
int UnlinkedTemporaryFile() {
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(failure);
    if (failure)
        return -1;
    std::string name = (folder / "stampwright-features-XXXXXX").string();
    const int file = ::mkostemp(name.data(), O_CLOEXEC);
    if (file >= 0)
        ::unlink(name.c_str());
    return file;
}

// Moves `size` bytes between `bytes` and the file at `offset` with pread or pwrite, on after
// interruptions and short transfers; false when the file ends or fails first.
template <typename Transfer>
bool TransferAll(Transfer transfer, int file, char* bytes, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved =
            transfer(file, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

} // namespace

FeatureStore::FeatureStore() : m_file(UnlinkedTemporaryFile()) {}

FeatureStore::~FeatureStore() {
    if (m_file >= 0)
        ::close(m_file);
}

std::size_t FeatureStore::Add(const PhotoFeatures& features) {
    Entry entry{features.Count(), m_end, 0, std::nullopt};
    std::string wire = FeaturesToWire(features);
    if (m_file >= 0 && TransferAll(::pwrite, m_file, wire.data(), wire.size(), m_end)) {
        entry.bytes = wire.size();
        m_end += static_cast<off_t>(wire.size());
    } else {
        entry.held = features; // a full disk costs memory, not the photo
    }
    m_entries.push_back(std::move(entry));
    return m_entries.size() - 1;
}

PhotoFeatures FeatureStore::Load(std::size_t number) const {
    const Entry& entry = m_entries[number];
    if (entry.held)
        return *entry.held;
    // Read into memory left as it comes: the matching loads each photo many times, and
    // clearing its bytes first cost as much as reading them.
    const std::unique_ptr<char[]> wire(new char[entry.bytes]);
    if (!TransferAll(::pread, m_file, wire.get(), entry.bytes, entry.offset))
        return {};
    std::optional<PhotoFeatures> features = FeaturesFromWire({wire.get(), entry.bytes});
    return features ? std::move(*features) : PhotoFeatures{};
}

} // namespace stampwright
