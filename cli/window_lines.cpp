/*
 * Speaks with the desktop program in tab-separated lines whose fields are escaped. Camera and file
 * lines go out and can be read back into cameras, and answer and truetime lines carry the results
 * of matching clocks. Each printer flushes, so the window gets its lines at once.
 */
#include "window_lines.h"

#include "journal_text.h"
#include "split_fields.h"
#include "time_change.h"

#include <cstddef>
#include <utility>

namespace stampwright::cli {

std::string WindowField(std::string_view text) {
    std::string field;
    AppendEscaped(field, text);
    return field;
}

void PrintCameraLines(std::FILE* output, const std::vector<EventCamera>& cameras) {
    for (const EventCamera& camera : cameras) {
        // Each camera line is followed by its file lines, which is the order ReadCameraLines
        // needs, since a file line belongs to the camera before it.
        std::fprintf(output, "camera\t%s\t%s\t%zu\t%s\n",
                     WindowField(DescribedName(camera)).c_str(), WindowField(camera.folder).c_str(),
                     camera.files.size(), WindowField(CameraText(camera.identity)).c_str());
        for (const std::string& path : camera.files)
            std::fprintf(output, "file\t%s\n", WindowField(path).c_str());
    }
    std::fflush(output);
}

namespace {

// A line of `input` without its end; false at the end of the input.
bool ReadLine(std::FILE* input, std::string& line) {
    line.clear();
    for (int byte = std::fgetc(input); byte != EOF; byte = std::fgetc(input)) {
        if (byte == '\n')
            return true;
        line += static_cast<char>(byte);
    }
    // A last line without a LF still counts; input ending in LF gives no extra empty line.
    return !line.empty();
}

// The line's escaped fields, unescaped; false where one is not escaped as they are.
bool UnescapedFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    for (const std::string_view field : SplitFields(line, '\t')) {
        fields.emplace_back();
        // Stops at the first bad field, leaving fields only partly filled; the caller then rejects
        // the whole line.
        if (!Unescape(field, fields.back()))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<EventCamera>> ReadCameraLines(std::FILE* input, std::string& error) {
    std::vector<EventCamera> cameras;
    std::string line;
    std::vector<std::string> fields;
    while (ReadLine(input, line)) {
        const bool read = UnescapedFields(line, fields);
        // A camera line needs exactly five fields; only the name and folder are kept, and the
        // count and identity are not checked.
        if (read && fields.size() == 5 && fields[0] == "camera") {
            cameras.push_back({std::move(fields[1]), std::move(fields[2]), {}, {}});
        } else if (read && fields.size() == 2 && fields[0] == "file" && !cameras.empty()) {
            cameras.back().files.push_back(std::move(fields[1]));
        } else {
            // The error quotes the line as it was read, still escaped.
            error = "the cameras given on standard input cannot be read at \"" + line + "\"";
            return std::nullopt;
        }
    }
    for (const EventCamera& camera : cameras)
        if (camera.files.empty()) {
            error = "the camera " + camera.name + " given on standard input has no files";
            return std::nullopt;
        }
    // Empty input is an error too, so a returned list always has at least one camera, and each
    // camera has files.
    if (cameras.empty())
        error = "no cameras were given on standard input";
    return cameras.empty() ? std::nullopt : std::optional(std::move(cameras));
}

void PrintAnswerLines(std::FILE* output, const std::vector<ClockAnswer>& answers) {
    for (std::size_t number = 0; number < answers.size(); ++number) {
        const ClockAnswer& answer = answers[number];
        std::fprintf(output, "answer\t%zu\t%s\t%d\t%d\t%s\n", number + 1,
                     answer.shift ? FormatShift(*answer.shift).c_str() : "", answer.moments,
                     answer.Spread(), WindowField(answer.unknownReason).c_str());
    }
    std::fflush(output);
}

void PrintTrueTimeWindowLine(std::FILE* output, const std::optional<ReferenceTrueTime>& trueTime) {
    if (!trueTime)
        return;
    std::fprintf(output, "truetime\t%s\t%s\t%s\n",
                 trueTime->shift ? FormatShift(*trueTime->shift).c_str() : "",
                 WindowField(trueTime->evidence).c_str(),
                 WindowField(trueTime->unknownReason).c_str());
    std::fflush(output);
}

} // namespace stampwright::cli
