#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace stampwright {

// Finds, before anything is renamed, the new names of a run that would collide in one
// folder: two files given the same new name, or a new name already taken by a file that the
// run has not renamed away by then. The renames of such a run would fail with "File exists"
// part-way, so a preview says so first. Files are fed in the order the run renames them.
class NameClashes {
public:
    explicit NameClashes(std::string runFolder) : m_runFolder(std::move(runFolder)) {}

    // One line describing the clash, or empty. `newPathTaken`: something is at the new path
    // on disk now.
    std::string Check(std::string_view path, std::string_view newPath, bool newPathTaken);

private:
    std::string Absolute(std::string_view path) const;

    std::string m_runFolder; // relative paths are resolved against it
    std::unordered_map<std::string, std::string> m_newNameOf; // new path -> the path given it
    std::unordered_set<std::string> m_renamedAway;
};

} // namespace stampwright
