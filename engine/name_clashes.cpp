/*
 * Collects a run's renames as the hash of each absolute new path plus copies of both paths as
 * listed, and decides everything in Find. Find first sorts the target hashes and checks them
 * against hashes of folder entries that pass a cheap length and first-byte filter; only when a
 * target repeats or is already taken does it sort the renames by target and by source to name who
 * clashes with whom. Paths are compared only by hash, so two paths with one hash count as one
 * name.
 */
#include "name_clashes.h"

#include "path_parts.h"

#include <algorithm>
#include <utility>

namespace stampwright {
namespace {

using HashAndIndex = std::pair<std::uint64_t, std::size_t>;

// The first index of each hash, of a list sorted by hash and index: who comes first.
class FirstOf {
public:
    // Holds a reference, so the sorted list must outlive this object.
    explicit FirstOf(const std::vector<HashAndIndex>& sorted) : m_sorted(sorted) {}

    // The first index with `hash`, for hashes asked in ascending order; npos when none.
    std::size_t Next(std::uint64_t hash) {
        // Because hashes are asked in ascending order, the cursor only moves forward: the whole
        // walk costs one pass over the list.
        while (m_at < m_sorted.size() && m_sorted[m_at].first < hash)
            ++m_at;
        // Pairs sort by hash and then by index, so among equal hashes the earliest rename is
        // found.
        return m_at < m_sorted.size() && m_sorted[m_at].first == hash ? m_sorted[m_at].second
                                                                      : std::string::npos;
    }

private:
    const std::vector<HashAndIndex>& m_sorted;
    std::size_t m_at = 0;
};

// Whether a new name is given twice, or is there already; both lists sorted.
bool AnyNameTwice(const std::vector<std::uint64_t>& targets,
                  const std::vector<std::uint64_t>& onDisk) {
    // In a sorted list a repeated target sits beside itself.
    if (std::adjacent_find(targets.begin(), targets.end()) != targets.end())
        return true;
    auto disk = onDisk.begin();
    for (const std::uint64_t target : targets) {
        // Targets ascend, so each search starts where the last one stopped.
        disk = std::lower_bound(disk, onDisk.end(), target);
        if (disk != onDisk.end() && *disk == target)
            return true;
    }
    return false;
}

} // namespace

NameClashes::NameClashes(std::string runFolder, ListFolder listFolder)
    : m_runFolder(std::move(runFolder)), m_listFolder(std::move(listFolder)) {}

void NameClashes::Add(std::string_view path, std::string_view newPath) {
    // AbsoluteHash leaves the absolute new path in m_absolute, which NoteFolderAndName reads next;
    // the two calls must stay in this order.
    const std::uint64_t to = AbsoluteHash(newPath);
    NoteFolderAndName(m_absolute);
    m_renames.push_back({to, Keep(path), Keep(newPath)});
}

std::string_view NameClashes::Keep(std::string_view text) {
    // A block is never appended past the capacity it was given, so its bytes never move and
    // earlier views stay valid; text that does not fit starts a new block of at least 1 MiB.
    constexpr std::size_t kBlock = 1 << 20;
    if (m_text.empty() || m_text.back().capacity() - m_text.back().size() < text.size()) {
        m_text.emplace_back();
        m_text.back().reserve(std::max(kBlock, text.size()));
    }
    std::string& block = m_text.back();
    const std::size_t at = block.size();
    block.append(text);
    return std::string_view(block).substr(at, text.size());
}

std::vector<std::string> NameClashes::Find() {
    const std::size_t count = m_renames.size();
    std::vector<std::uint64_t> targets(count);
    for (std::size_t i = 0; i < count; ++i)
        targets[i] = m_renames[i].to;
    std::sort(targets.begin(), targets.end());
    const std::vector<std::uint64_t> onDisk = EntriesLikeNewNames();
    // Usually no target repeats and none is taken, and the costlier pass below is skipped.
    if (!AnyNameTwice(targets, onDisk))
        return {}; // as a rule: who clashes with whom costs two sorts and a hash per file more
    const std::vector<HashAndIndex> byTo = SortedBy([](const Rename& rename) { return rename.to; });
    const std::vector<HashAndIndex> byFrom =
        SortedBy([this](const Rename& rename) { return AbsoluteHash(rename.path); });

    // A file listed again after it was met is gone by then: the run skips it.
    std::vector<bool> skipped(count, false);
    // With renames 2 and 7 both from one path, byFrom holds (h, 2) then (h, 7), so only 7 is
    // marked as skipped.
    for (std::size_t i = 1; i < count; ++i)
        skipped[byFrom[i].second] = byFrom[i].first == byFrom[i - 1].first;

    std::vector<std::pair<std::size_t, std::string>> clashes;
    FirstOf renamedAwayBy(byFrom);
    auto disk = onDisk.begin();
    for (std::size_t group = 0; group < count;) {
        const std::uint64_t target = byTo[group].first;
        disk = std::lower_bound(disk, onDisk.end(), target);
        const bool taken = disk != onDisk.end() && *disk == target;
        // The earliest rename whose source path equals this target, or npos.
        const std::size_t freedBy = renamedAwayBy.Next(target);
        const std::size_t* claimant = nullptr;
        for (; group < count && byTo[group].first == target; ++group) {
            const std::size_t i = byTo[group].second;
            if (skipped[i])
                continue;
            // A later claimant always clashes; a taken name clashes unless an earlier rename frees
            // it. If entry "b" exists and rename 3 moves it away, a rename to "b" at index 5
            // passes, one at index 1 clashes, and a file renamed to its own path clashes, since i
            // < i is false.
            if (claimant != nullptr || (taken && !(freedBy < i)))
                clashes.emplace_back(i, Line(i, claimant));
            else
                claimant = &byTo[group].second;
        }
    }
    // Sorting by index puts the lines back into the order of the run.
    std::sort(clashes.begin(), clashes.end());
    std::vector<std::string> lines;
    for (auto& clash : clashes)
        lines.push_back(std::move(clash.second));
    return lines;
}

std::vector<HashAndIndex>
NameClashes::SortedBy(const std::function<std::uint64_t(const Rename&)>& hash) const {
    std::vector<HashAndIndex> sorted(m_renames.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = {hash(m_renames[i]), i};
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::string NameClashes::Line(std::size_t index, const std::size_t* earlier) const {
    const auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
    const Rename& rename = m_renames[index];
    const std::string path = quoted(rename.path);
    const std::string newPath = quoted(rename.newPath);
    if (earlier != nullptr)
        return quoted(m_renames[*earlier].path) + " and " + path + " would both be renamed to " +
               newPath;
    if (rename.path == rename.newPath)
        return path + " has its new name already";
    return path + " would be renamed to " + newPath + ", which is there already";
}

std::uint64_t NameClashes::AbsoluteHash(std::string_view path) {
    m_absolute.clear();
    AppendAbsolute(m_absolute, m_runFolder, path);
    return std::hash<std::string_view>{}(m_absolute);
}

void NameClashes::NoteFolderAndName(std::string_view absolutePath) {
    const std::size_t slash = absolutePath.rfind('/');
    const std::string_view name = absolutePath.substr(slash + 1);
    // A path ending in "/" has an empty name, which adds no first byte.
    if (!name.empty())
        m_firstBytes.set(static_cast<unsigned char>(name.front()));
    m_shortest = std::min(m_shortest, name.size());
    m_longest = std::max(m_longest, name.size());
    const std::string_view folder = absolutePath.substr(0, slash);
    // Consecutive files mostly share a folder, so the set is touched only when the folder changes.
    if (folder != m_lastFolder) {
        m_lastFolder.assign(folder);
        m_folders.insert(m_lastFolder);
    }
}

// The hashes of the absolute paths of the entries in the new names' folders, sorted, leaving
// out the entries no new name could match (in a camera's folder, nearly all of them).
std::vector<std::uint64_t> NameClashes::EntriesLikeNewNames() {
    std::vector<std::uint64_t> hashes;
    for (const std::string& folder : m_folders) {
        std::string entry = folder + "/";
        // A path directly under the root leaves an empty folder before its slash, which is listed
        // as "/".
        m_listFolder(folder.empty() ? "/" : folder, [&](std::string_view name) {
            if (name.size() < m_shortest || name.size() > m_longest ||
                !m_firstBytes.test(static_cast<unsigned char>(name.front())))
                return;
            // Cutting back to the folder and its slash rebuilds the same absolute text that
            // AbsoluteHash hashed, so equal paths give equal hashes.
            entry.resize(folder.size() + 1);
            entry.append(name);
            hashes.push_back(std::hash<std::string_view>{}(entry));
        });
    }
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

} // namespace stampwright
