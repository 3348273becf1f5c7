#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stampwright::cli {

// Makes `folder` where it is missing (the folder above it must exist) and checks that files
// can be written into it and that it is none of `cameraFolders`, whose photos a picture of the
// same name must never replace. The error as one line, or empty.
std::string PrepareEvidenceFolder(const std::string& folder,
                                  const std::vector<std::string>& cameraFolders);

// Writes `bytes` as `name` in `folder`, replacing a file of that name: written beside it
// first and then renamed over it, so that a link of that name is replaced rather than
// followed and a failed write leaves the old file. The error as one line, or empty.
std::string WriteReplacing(const std::string& folder, const std::string& name,
                           std::string_view bytes);

} // namespace stampwright::cli
