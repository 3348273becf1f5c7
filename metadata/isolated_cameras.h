#pragma once

#include "camera_identity.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// Reads each file's camera identity in a forked copy of this process, several at once, so
// that a hostile file which makes a metadata library crash, loop or swallow memory costs that
// file's identity and nothing else: a copy that does not answer within `patience` is killed,
// and the file then names no camera.
class IsolatedCameraReader : public CameraIdentityReader {
public:
    IsolatedCameraReader(std::unique_ptr<CameraIdentityReader> inner,
                         std::chrono::milliseconds patience, std::size_t atOnce);
    CameraIdentity Read(const std::string& path) override;
    void ReadEach(const std::vector<std::string>& paths, const Take& take) override;

private:
    std::unique_ptr<CameraIdentityReader> m_inner;
    std::chrono::milliseconds m_patience;
    std::size_t m_atOnce;
};

// The identity as bytes a copy hands back, each field escaped so that any byte in it comes
// back as it was, and the identity again from them; nothing from bytes that are no identity.
std::string IdentityToWire(const CameraIdentity& identity);
std::optional<CameraIdentity> IdentityFromWire(std::string_view wire);

} // namespace stampwright
