#pragma once

#include <string>

namespace stampwright {

// Whether files could be made in `folder`: it is a folder this process may write into, or it
// is missing and the nearest folder above it that exists is one. Nothing is made or changed.
bool FolderCanBeWritten(const std::string& folder);

} // namespace stampwright
