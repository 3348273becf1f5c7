#include "movie_camera.h"

#include "movie_headers.h"

#include <initializer_list>

namespace stampwright {
namespace {

// MediaInfoLib 23 names a phone's keys as they are and a camera's user data Make and Model;
// later versions give both as the encoding hardware.
const std::initializer_list<const wchar_t*> kMakerFields = {L"Make", L"com.apple.quicktime.make",
                                                            L"Encoded_Hardware_CompanyName"};
const std::initializer_list<const wchar_t*> kModelFields = {L"Model", L"com.apple.quicktime.model",
                                                            L"Encoded_Hardware_Name"};

std::string FirstField(MediaInfoLib::MediaInfo& info,
                       std::initializer_list<const wchar_t*> fields) {
    for (const wchar_t* field : fields) {
        std::string value = GeneralField(info, field);
        if (!value.empty())
            return value;
    }
    return {};
}

} // namespace

CameraIdentity ReadMovieCamera(const std::string& path) {
    MediaInfoLib::MediaInfo info;
    if (!ReadMovieHeaders(path, info))
        return {};
    return RecordedIdentity(FirstField(info, kMakerFields), FirstField(info, kModelFields), {});
}

} // namespace stampwright
