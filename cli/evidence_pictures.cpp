/*
 * Draws and saves the --evidence pictures for each camera after the reference. WriteEvidence works
 * out the stems once and then walks each camera's answer moments. Each moment is drawn by
 * DrawMoment and saved by WriteReplacing. A failure is warned about and the walk goes on, so one
 * bad picture does not stop the rest.
 */
#include "evidence_pictures.h"

#include "evidence_folder.h"
#include "evidence_names.h"
#include "moment_picture.h"
#include "window_lines.h"

namespace stampwright::cli {
namespace {

void Warn(std::FILE* errors, const std::string& text) {
    std::fprintf(errors, "stampwright-cli: --evidence: %s\n", text.c_str());
}

// Where pictures go, who hears of them, and what shows raw photos.
struct EvidenceOutput {
    // Held by reference; an EvidenceOutput lives only as a temporary inside a WriteEvidence call,
    // and the folder outlives it there.
    const std::string& folder;
    std::FILE* errors;
    std::FILE* windowLines;
    EvidenceReaders readers;
};

// One camera's pictures; false when any could not be made.
bool WriteCameraEvidence(const EvidenceOutput& output, std::size_t camera, const std::string& stem,
                         const std::vector<MomentFiles>& moments) {
    bool allWritten = true;
    for (std::size_t index = 0; index < moments.size(); ++index) {
        const MomentPicture picture = DrawMoment(moments[index], output.readers);
        // Numbers start at 1, so the third moment of stem "A" becomes "A-3.jpg".
        const std::string name = stem + "-" + std::to_string(index + 1) + ".jpg";
        // A drawing error takes the place of the write, so nothing is written for that moment.
        std::string error = picture.error;
        if (error.empty())
            error = WriteReplacing(output.folder, name, picture.jpeg);
        if (!error.empty()) {
            Warn(output.errors, error);
            allWritten = false;
        } else if (output.windowLines != nullptr) {
            std::fprintf(output.windowLines, "evidence\t%zu\t%s\n", camera,
                         WindowField(output.folder + "/" + name).c_str());
        }
    }
    return allWritten;
}

} // namespace

bool WriteEvidence(const std::string& folder, const std::vector<CameraFiles>& cameras,
                   const std::vector<ClockAnswer>& answers, std::FILE* errors,
                   std::FILE* windowLines, const EvidenceReaders& readers) {
    std::vector<std::string> names;
    for (const CameraFiles& camera : cameras)
        names.push_back(camera.name);
    const std::vector<std::string> stems = EvidenceStems(names);
    bool allWritten = true;
    // The walk starts at 1 because the reference has no answer of its own; camera N's answer is
    // answers[N - 1].
    for (std::size_t camera = 1; camera < cameras.size(); ++camera) {
        const std::vector<MomentFiles>& moments = answers[camera - 1].evidence;
        // A camera with no moments gets the warning but does not count as a failure, since the
        // call below then writes nothing and returns true.
        if (moments.empty())
            Warn(errors, "no picture for " + names[camera] + ": its photos share no moment with " +
                             names[0] + "'s");
        // allWritten comes last so that a failure earlier does not skip the cameras after it.
        allWritten = WriteCameraEvidence({folder, errors, windowLines, readers}, camera,
                                         stems[camera], moments) &&
                     allWritten;
    }
    return allWritten;
}

} // namespace stampwright::cli
