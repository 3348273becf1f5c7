/*
 * Computes and undoes small byte edits. PatchBetween reduces two versions of a file to one
 * replaced span. Reverted walks a list of such spans, checks that each still holds its new bytes,
 * and rebuilds the old content around them.
 */
#include "byte_patches.h"

#include <algorithm>
#include <cstdint>

namespace stampwright {

BytePatch PatchBetween(std::string_view before, std::string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    std::size_t end = 0; // bytes both end with, not reaching into the start
    // The limit of shorter - start keeps the common end from overlapping the common start. For
    // "aa" becoming "aaa", start is 2 and end stays 0, giving {2, "", "a"} rather than a negative
    // length.
    while (end < shorter - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return {start, std::string(before.substr(start, before.size() - start - end)),
            std::string(after.substr(start, after.size() - start - end))};
}

std::optional<std::string> Reverted(std::string_view content,
                                    const std::vector<BytePatch>& patches) {
    std::string old;
    std::uint64_t copied = 0; // of content
    for (const BytePatch& patch : patches) {
        // An offset below copied means the patches are out of order or overlap. substr clamps at
        // the end, so new bytes that run past the content fail the comparison.
        if (patch.offset < copied || patch.offset > content.size() ||
            content.substr(patch.offset, patch.newBytes.size()) != patch.newBytes)
            return std::nullopt;
        old.append(content.substr(copied, patch.offset - copied));
        old.append(patch.oldBytes);
        copied = patch.offset + patch.newBytes.size();
    }
    old.append(content.substr(copied));
    return old;
}

} // namespace stampwright
