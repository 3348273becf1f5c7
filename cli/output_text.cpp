#include "output_text.h"

#include <string>

namespace stampwright::cli {

bool WriteReport(std::FILE* output, std::string_view text, bool crlf) {
    if (crlf)
        return std::fwrite(text.data(), 1, text.size(), output) == text.size();
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineEnd = text.find("\r\n", start);
        if (lineEnd == std::string_view::npos) {
            lines.append(text.substr(start));
            break;
        }
        lines.append(text.substr(start, lineEnd - start));
        lines.push_back('\n');
        start = lineEnd + 2;
    }
    return std::fwrite(lines.data(), 1, lines.size(), output) == lines.size();
}

} // namespace stampwright::cli
