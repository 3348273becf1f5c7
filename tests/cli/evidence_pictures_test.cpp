/*
 * Checks that WriteEvidence, given camera folders and their matched moments, writes the pictures
 * it can and reports the rest. A photo that no longer decodes, or an evidence folder that does not
 * exist, costs only the picture concerned. Each failure is one line on the error stream, and the
 * call returns false.
 */
#include "evidence_pictures.h"
#include "file_fixture.h"
#include "made_event.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright::cli {
namespace {

namespace fs = std::filesystem;
using testing::DrawScene;
using testing::Photograph;
using testing::Reference;
using testing::TempDir;
using testing::WriteFile;

// Reads the stream from its start without closing it; the loop below closes each stream after
// comparing.
std::string Written(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

// A moment whose photo changed since it was matched, or a picture that cannot be written,
// costs that picture only: a line names it, the camera's other pictures are still made, and
// the whole is not reported as done.
TEST(EvidencePictures, PictureThatCannotBeMadeIsNamedAndTheRestAreMade) {
    const TempDir photos;
    const TempDir evidence;
    WriteFile(photos / "a.jpg", Photograph(DrawScene(1), Reference(), 0), 0);
    WriteFile(photos / "b.jpg", Photograph(DrawScene(1), Reference(), 1), 0);
    WriteFile(photos / "changed.jpg", "no longer a photo", 0);
    // Camera names are folder paths, and the last part names each picture, as Ben does in
    // Ben-2.jpg.
    const std::vector<CameraFiles> cameras = {{"Party/Anna", {}}, {"Party/Ben", {}}};
    ClockAnswer answer;
    // The first moment includes changed.jpg, which no longer decodes, while the second pairs two
    // photos of the same drawn scene and so can be drawn.
    answer.evidence = {{{photos / "a.jpg", 0}, {photos / "changed.jpg", 0}},
                       {{photos / "a.jpg", 0}, {photos / "b.jpg", 0}}};
    struct Row {
        std::string folder;
        std::string error;
    };
    const Row rows[] = {
        {evidence.Path().string(), "stampwright-cli: --evidence: " + (photos / "changed.jpg") +
                                       " can no longer be decoded as a photo; has it changed?\n"},
        {evidence / "gone", "stampwright-cli: --evidence: " + (photos / "changed.jpg") +
                                " can no longer be decoded as a photo; has it changed?\n"
                                "stampwright-cli: --evidence: cannot write " +
                                (evidence / "gone/Ben-2.jpg") + ": No such file or directory\n"},
    };
    for (const Row& row : rows) {
        std::FILE* errors = std::tmpfile();
        EXPECT_FALSE(WriteEvidence(row.folder, cameras, {answer}, errors));
        EXPECT_EQ(Written(errors), row.error);
        std::fclose(errors);
    }
    std::vector<std::string> made;
    // Only the first row's folder exists, so this lists what the first call left: the one good
    // picture and no partial file from the failed one.
    for (const auto& entry : fs::directory_iterator(evidence.Path()))
        made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{"Ben-2.jpg"})
        << "nothing else, not even a partly written file";
}

} // namespace
} // namespace stampwright::cli
