// The least a renaming run must ask of the file system, as a yardstick for the real tools:
// "stat" looks up every path read from standard input; "stat+list" also lists each of their
// folders once, as a check for new names that are taken already must; "rename" reads pairs of
// lines (old path, new path), looks up the old one and renames it without replacing anything;
// "rewrite" rewrites every file safely, as writing times inside it must: reads it, writes it to
// a new file beside it, flushes that and renames it over the old one.
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {

long ListFolder(const std::string& folder) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return 1;
    while (::readdir(listing) != nullptr) {
    }
    ::closedir(listing);
    return 0;
}

long Rewrite(const std::string& path) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (in < 0 || ::fstat(in, &status) != 0)
        return 1;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    const bool read = ::read(in, bytes.data(), bytes.size()) == status.st_size;
    ::close(in);
    const std::string copy = path + ".new";
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (!read || out < 0)
        return 1;
    const bool written =
        ::write(out, bytes.data(), bytes.size()) == status.st_size && ::fsync(out) == 0;
    return (::close(out) == 0 && written && ::rename(copy.c_str(), path.c_str()) == 0) ? 0 : 1;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "stat" && mode != "stat+list" && mode != "rename" && mode != "rewrite") {
        std::fprintf(stderr, "usage: floor stat|stat+list|rename|rewrite < list\n");
        return 2;
    }
    std::ios::sync_with_stdio(false);
    std::unordered_set<std::string> listed;
    std::string from;
    std::string to;
    long failures = 0;
    while (std::getline(std::cin, from)) {
        struct stat status {};
        failures += ::stat(from.c_str(), &status) != 0;
        if (mode == "stat+list" && listed.insert(FolderOf(from)).second)
            failures += ListFolder(FolderOf(from));
        if (mode == "rewrite")
            failures += Rewrite(from);
        if (mode == "rename" && std::getline(std::cin, to))
            failures +=
                ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    }
    return failures == 0 ? 0 : 1;
}
