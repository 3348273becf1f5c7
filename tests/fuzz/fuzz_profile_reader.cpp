// Whatever a profile holds, reading never fails, values never exceed 4095 bytes, and a value
// written into it reads back as written.
#include "profile_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Bytes before the first \x01 are the profile text and bytes after it are the value to write;
    // with no \x01 the whole input is text and "A,B" is written.
    const std::size_t split = input.find('\x01');
    const std::string_view text = input.substr(0, split);
    std::string_view value = split == std::string_view::npos ? "A,B" : input.substr(split + 1);
    // The value is cut to its first line, stripped of outer spaces and tabs (" ab \t\r\nc" becomes
    // "ab"), then capped at the value limit.
    value = value.substr(0, value.find_first_of("\r\n"));
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string_view::npos
                ? ""
                : value.substr(first, value.find_last_not_of(" \t") - first + 1);
    value = value.substr(0, stampwright::kMaxProfileValueBytes);

    const auto read = stampwright::ReadProfileValue(text, "StampwrightDefaults", "CameraInitials");
    if (read && read->size() > stampwright::kMaxProfileValueBytes)
        std::abort();
    const std::string written =
        stampwright::WriteProfileValue(text, "StampwrightDefaults", "CameraInitials", value);
    // A missing key compares unequal here, so even an empty value must read back present.
    if (stampwright::ReadProfileValue(written, "StampwrightDefaults", "CameraInitials") !=
        std::string(value))
        std::abort();
    return 0;
}
