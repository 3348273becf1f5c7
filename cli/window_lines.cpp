#include "window_lines.h"

#include "journal_text.h"
#include "time_change.h"

#include <cstddef>

namespace stampwright::cli {

std::string WindowField(std::string_view text) {
    std::string field;
    AppendEscaped(field, text);
    return field;
}

void PrintCameraLines(std::FILE* output, const std::vector<EventCamera>& cameras) {
    for (const EventCamera& camera : cameras) {
        std::fprintf(output, "camera\t%s\t%s\t%zu\t%s\n",
                     WindowField(DescribedName(camera)).c_str(), WindowField(camera.folder).c_str(),
                     camera.files.size(), WindowField(CameraText(camera.identity)).c_str());
        for (const std::string& path : camera.files)
            std::fprintf(output, "file\t%s\n", WindowField(path).c_str());
    }
    std::fflush(output);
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
