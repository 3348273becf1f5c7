/*
 * Splits text at each separator with find, shrinking the view after each piece; the last piece,
 * possibly empty, is pushed after the loop.
 */
#include "split_fields.h"

namespace stampwright {

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t at; (at = text.find(separator)) != std::string_view::npos;) {
        fields.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    fields.push_back(text);
    return fields;
}

} // namespace stampwright
