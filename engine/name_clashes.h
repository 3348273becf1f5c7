#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace stampwright {

// Finds, before anything is renamed, the new names of a run that would collide in one
// folder: two files given the same new name, or a new name already taken by an entry that
// the run has not renamed away by then. The renames of such a run would fail with "File
// exists" part-way, so a preview says so. Files are added in the order the run renames them;
// paths are compared as written, after making them absolute. Everything is decided at the end:
// each folder's entries are listed once, only those that could be one of the new names are
// kept, and the rest is sorting, so that a run of a hundred thousand files costs no
// file-system call and no scattered look-up per file.
class NameClashes {
public:
    // Calls onName with the name of every entry of an absolute folder; nothing when it cannot
    // be read.
    using ListFolder = std::function<void(const std::string& folder,
                                          const std::function<void(std::string_view)>& onName)>;

    NameClashes(std::string runFolder, ListFolder listFolder);

    void Add(std::string_view path, std::string_view newPath);

    // One line for each file whose rename would fail, in the order of the run.
    std::vector<std::string> Find();

private:
    struct Rename {
        std::uint64_t to;      // the hash of the absolute new path
        std::string_view path; // as listed, kept in m_text
        std::string_view newPath;
    };

    std::vector<std::pair<std::uint64_t, std::size_t>>
    SortedBy(const std::function<std::uint64_t(const Rename&)>& hash) const;
    std::uint64_t AbsoluteHash(std::string_view path);
    void NoteFolderAndName(std::string_view absolutePath);
    std::vector<std::uint64_t> EntriesLikeNewNames();
    std::string_view Keep(std::string_view text);
    std::string Line(std::size_t index, const std::size_t* earlier) const;

    std::string m_runFolder; // relative paths are resolved against it
    ListFolder m_listFolder;
    std::unordered_set<std::string> m_folders; // of the new paths
    std::string m_lastFolder;
    std::bitset<256> m_firstBytes; // of the new names
    std::size_t m_shortest = std::string::npos;
    std::size_t m_longest = 0;
    // Kept in blocks that never move, so that a run of many files copies nothing as it grows.
    std::deque<Rename> m_renames;
    std::vector<std::string> m_text;
    std::string m_absolute; // reused from file to file
};

} // namespace stampwright
