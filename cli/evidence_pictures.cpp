#include "evidence_pictures.h"

#include "evidence_folder.h"
#include "evidence_names.h"
#include "moment_picture.h"

namespace stampwright::cli {
namespace {

void Warn(std::FILE* errors, const std::string& text) {
    std::fprintf(errors, "stampwright-cli: --evidence: %s\n", text.c_str());
}

// One camera's pictures; false when any could not be made.
bool WriteCameraEvidence(const std::string& folder, const std::string& stem,
                         const std::vector<MomentFiles>& moments, std::FILE* errors) {
    bool allWritten = true;
    for (std::size_t index = 0; index < moments.size(); ++index) {
        const MomentPicture picture = DrawMoment(moments[index]);
        std::string error = picture.error;
        if (error.empty())
            error = WriteReplacing(folder, stem + "-" + std::to_string(index + 1) + ".jpg",
                                   picture.jpeg);
        if (!error.empty()) {
            Warn(errors, error);
            allWritten = false;
        }
    }
    return allWritten;
}

} // namespace

bool WriteEvidence(const std::string& folder, const std::vector<CameraFiles>& cameras,
                   const std::vector<ClockAnswer>& answers, std::FILE* errors) {
    std::vector<std::string> names;
    for (const CameraFiles& camera : cameras)
        names.push_back(camera.name);
    const std::vector<std::string> stems = EvidenceStems(names);
    bool allWritten = true;
    for (std::size_t camera = 1; camera < cameras.size(); ++camera) {
        const std::vector<MomentFiles>& moments = answers[camera - 1].evidence;
        if (moments.empty())
            Warn(errors, "no picture for " + names[camera] + ": its photos share no moment with " +
                             names[0] + "'s");
        allWritten = WriteCameraEvidence(folder, stems[camera], moments, errors) && allWritten;
    }
    return allWritten;
}

} // namespace stampwright::cli
