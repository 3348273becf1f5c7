#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// The camera a file says it was made with, each field as recorded (blanks and padding at the
// ends left out): maker and model, and the serial number where the camera writes one. All
// empty for a file that names no camera.
struct CameraIdentity {
    std::string maker;
    std::string model;
    std::string serial;

    bool operator==(const CameraIdentity&) const = default;
    bool NamesCamera() const { return !maker.empty() || !model.empty(); }
};

// The identity of the fields a file records, each without the blanks and zero bytes that
// padded fixed-size tags carry at their ends.
CameraIdentity RecordedIdentity(std::string_view maker, std::string_view model,
                                std::string_view serial);

// How a person knows the camera: the maker and the model, the maker left out where the model
// already starts with the maker's first word ("Canon EOS 80D", "NIKON D7100", "SONY
// ILCE-7M3"); empty for an identity that names no camera.
std::string CameraText(const CameraIdentity& identity);

// Reads the camera identity files record. Implemented over the metadata libraries outside the
// engine, so that nothing here depends on them.
class CameraIdentityReader {
public:
    using Take = std::function<void(std::size_t number, CameraIdentity identity)>;

    virtual ~CameraIdentityReader() = default;
    virtual CameraIdentity Read(const std::string& path) = 0;
    // Reads every path and hands each one's identity to `take` with its number, in no
    // particular order; a reader may read several at once.
    virtual void ReadEach(const std::vector<std::string>& paths, const Take& take) {
        for (std::size_t number = 0; number < paths.size(); ++number)
            take(number, Read(paths[number]));
    }
};

} // namespace stampwright
