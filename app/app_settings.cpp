/*
 * Loads and saves the program's remembered choices as values in one section of a profile file,
 * handling the whole file as text through ReadProfileValue and WriteProfileValue. Saving first
 * reads the existing text and rewrites only this program's keys, so other content survives, then
 * swaps the result in through a temporary file beside the profile. The two yes-or-no choices are
 * written only if they are set or already present.
 */
#include "app_settings.h"

#include "profile_text.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace stampwright {
namespace {

constexpr std::string_view kDirectoryKey = "Directory";
constexpr std::string_view kInitialsKey = "CameraInitials";
constexpr std::string_view kTimeSourceKey = "TimeSource";
constexpr std::string_view kShootingTime = "shot";
constexpr std::string_view kModificationTime = "file";
constexpr std::string_view kWriteRecordedKey = "WriteRecorded";

std::string ReadText(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file or a folder gives empty text. LoadSettings turns that into defaults, and
    // SaveSettings into a fresh profile.
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        // A zero or negative result fails rather than looping forever, while short writes resume
        // where they stopped.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplaceAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::string temporary = file.string() + ".XXXXXX";
    // mkstemp fills in the X's in place, so temporary then names the file it created.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The fsync makes the contents durable before the rename gives them the profile's name. On any
    // failure the temporary file is unlinked.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(temporary.c_str(), file.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

// A user who never made the choice keeps a profile of the two original keys.
std::string WriteChoice(const std::string& text, std::string_view key, bool made,
                        std::string_view yes, std::string_view no) {
    // With false and no existing key, the text stays unchanged. With false and a key present, "no"
    // is written, for example "file".
    if (!made && !ReadProfileValue(text, kProfileSection, key))
        return text;
    return WriteProfileValue(text, kProfileSection, key, made ? yes : no);
}

} // namespace

std::filesystem::path ProfilePath(std::string_view programName, const char* configHome,
                                  const char* home) {
    std::filesystem::path folder;
    // For example, configHome "/c" and program name "app" give "/c/app.INI". When both arguments
    // are null, the result is the relative path "app.INI".
    if (configHome != nullptr && *configHome != '\0')
        folder = configHome;
    else if (home != nullptr && *home != '\0')
        folder = std::filesystem::path(home) / ".config";
    return folder / (std::string(programName) + ".INI");
}

AppSettings LoadSettings(const std::filesystem::path& profile) {
    const std::string text = ReadText(profile);
    AppSettings settings;
    settings.directory = ReadProfileValue(text, kProfileSection, kDirectoryKey).value_or("");
    settings.cameraInitials = ReadProfileValue(text, kProfileSection, kInitialsKey).value_or("MV");
    // Any value other than "shot", including a missing one, means modification times.
    settings.shootingTime =
        ReadProfileValue(text, kProfileSection, kTimeSourceKey) == kShootingTime;
    settings.writeRecorded = ReadProfileValue(text, kProfileSection, kWriteRecordedKey) == "1";
    return settings;
}

bool SaveSettings(const AppSettings& settings, const std::filesystem::path& profile) {
    std::string text = ReadText(profile);
    text = WriteProfileValue(text, kProfileSection, kDirectoryKey, settings.directory);
    text = WriteProfileValue(text, kProfileSection, kInitialsKey, settings.cameraInitials);
    text =
        WriteChoice(text, kTimeSourceKey, settings.shootingTime, kShootingTime, kModificationTime);
    text = WriteChoice(text, kWriteRecordedKey, settings.writeRecorded, "1", "0");
    return ReplaceAtomically(profile, text);
}

} // namespace stampwright
