#include "event_cameras.h"

#include <algorithm>
#include <iterator>

namespace stampwright {
namespace {

// What a file says of its camera, for grouping: a serial number without a maker or a model
// names no camera.
CameraIdentity GroupingKey(const CameraIdentity& identity) {
    return identity.NamesCamera() ? identity : CameraIdentity{};
}

// One folder's cameras, each one's files by name, the cameras by their first file's name.
std::vector<EventCamera> FolderCameras(const EventFolder& folder) {
    std::vector<IdentifiedFile> files = folder.files;
    std::sort(files.begin(), files.end(), [](const IdentifiedFile& one, const IdentifiedFile& two) {
        return one.path < two.path;
    });
    std::vector<EventCamera> cameras;
    for (const IdentifiedFile& file : files) {
        const CameraIdentity key = GroupingKey(file.identity);
        auto camera = std::find_if(cameras.begin(), cameras.end(),
                                   [&](const EventCamera& known) { return known.identity == key; });
        if (camera == cameras.end())
            camera = cameras.insert(cameras.end(), {{}, FolderName(folder.folder), key, {}});
        camera->files.push_back(file.path);
    }
    const auto unnamed =
        std::find_if(cameras.begin(), cameras.end(),
                     [](const EventCamera& camera) { return !camera.identity.NamesCamera(); });
    if (cameras.size() == 2 && unnamed != cameras.end()) {
        EventCamera& named = cameras[unnamed == cameras.begin() ? 1 : 0];
        named.files.insert(named.files.end(), unnamed->files.begin(), unnamed->files.end());
        std::sort(named.files.begin(), named.files.end());
        cameras.erase(unnamed);
    }
    return cameras;
}

void Name(std::vector<EventCamera>& folderCameras) {
    for (EventCamera& camera : folderCameras) {
        camera.name = camera.folder;
        if (folderCameras.size() > 1) {
            const std::string text = CameraText(camera.identity);
            camera.name += " (" + (text.empty() ? std::string("no camera recorded") : text) + ")";
        }
    }
}

// Where the camera was met in an earlier folder: only a serial number tells one camera from
// another of the same model.
std::vector<EventCamera>::iterator SameCamera(std::vector<EventCamera>& cameras,
                                              const CameraIdentity& identity) {
    if (identity.serial.empty())
        return cameras.end();
    return std::find_if(cameras.begin(), cameras.end(),
                        [&](const EventCamera& known) { return known.identity == identity; });
}

} // namespace

std::vector<EventCamera> GroupEventCameras(const std::vector<EventFolder>& folders) {
    std::vector<EventCamera> cameras;
    for (const EventFolder& folder : folders) {
        std::vector<EventCamera> found = FolderCameras(folder);
        Name(found);
        for (EventCamera& camera : found) {
            // A folder's own cameras differ in identity, so only an earlier folder's can match.
            const auto known = SameCamera(cameras, camera.identity);
            if (known != cameras.end())
                std::move(camera.files.begin(), camera.files.end(),
                          std::back_inserter(known->files));
            else
                cameras.push_back(std::move(camera));
        }
    }
    return cameras;
}

std::string FolderName(std::string_view folder) {
    const std::size_t end = folder.find_last_not_of('/');
    return std::string(end == std::string_view::npos ? folder.substr(0, 1)
                                                     : folder.substr(0, end + 1));
}

std::string DescribedName(const EventCamera& camera) {
    if (!camera.identity.NamesCamera())
        return camera.name;
    return camera.folder + " (" + CameraText(camera.identity) + ")";
}

} // namespace stampwright
