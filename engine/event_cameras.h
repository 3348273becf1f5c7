#pragma once

#include "camera_identity.h"

#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// A file of an event's folder and the camera it names.
struct IdentifiedFile {
    std::string path;
    CameraIdentity identity;
};

// One folder of an event as given, with its files.
struct EventFolder {
    std::string folder;
    std::vector<IdentifiedFile> files;
};

// One camera at an event: the files it made, under the name its answers are given by.
struct EventCamera {
    std::string name;        // its folder, and where that holds several cameras, which one
    std::string folder;      // the first folder it is found in, as given, without trailing '/'
    CameraIdentity identity; // empty for files that name no camera
    std::vector<std::string> files; // by folder as given, within a folder by name
};

// The cameras of an event, told apart by what their files say. A folder holding several
// identities gives one camera each; files naming no camera join the folder's camera where it
// holds one identity, and otherwise form a camera of their own. Folders whose files carry the
// same maker, model and serial number are one camera; without a serial number they stay apart,
// as two friends may own the same model. Cameras come in the order of the folders, and within
// a folder by the name of each camera's first file. A camera is named by its folder, followed
// by " (CAMERA)" where the folder holds several: its CameraText, or "no camera recorded".
std::vector<EventCamera> GroupEventCameras(const std::vector<EventFolder>& folders);

// The folder as given, without trailing slashes ("/" stays "/").
std::string FolderName(std::string_view folder);

// The camera as a report names it: its folder and, where its files record it, the camera
// ("Ben (SONY ILCE-7M3)"), whether or not the folder holds others.
std::string DescribedName(const EventCamera& camera);

} // namespace stampwright
