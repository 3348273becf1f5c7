#include "name_clashes.h"

#include "path_parts.h"

namespace stampwright {

std::string NameClashes::Check(std::string_view path, std::string_view newPath, bool newPathTaken) {
    std::string from = Absolute(path);
    if (m_renamedAway.contains(from))
        return {}; // listed twice: the run finds it gone and skips it
    std::string to = Absolute(newPath);
    std::string clash;
    if (const auto earlier = m_newNameOf.find(to); earlier != m_newNameOf.end())
        clash = "\"" + earlier->second + "\" and \"" + std::string(path) +
                "\" would both be renamed to \"" + std::string(newPath) + "\"";
    else if (newPathTaken && to == from)
        clash = "\"" + std::string(path) + "\" has its new name already";
    else if (newPathTaken && !m_renamedAway.contains(to))
        clash = "\"" + std::string(path) + "\" would be renamed to \"" + std::string(newPath) +
                "\", which is there already";
    if (!clash.empty())
        return clash;
    m_newNameOf.emplace(std::move(to), std::string(path));
    m_renamedAway.insert(std::move(from));
    return {};
}

std::string NameClashes::Absolute(std::string_view path) const {
    std::string absolute;
    AppendAbsolute(absolute, m_runFolder, path);
    return absolute;
}

} // namespace stampwright
