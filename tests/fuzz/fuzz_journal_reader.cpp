// Any bytes read as a journal: no crash, the whole-line count never passes the end, and every
// change taken from it keeps its file in its own folder and writes back to the same change.
#include "journal_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stampwright;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const JournalContents run = ParseJournal(text);
    if (run.completeBytes > size || (!run.valid && !run.changes.empty()))
        std::abort();
    for (const JournalChange& change : run.changes) {
        const std::size_t oldSlash = change.oldPath.rfind('/');
        const std::size_t newSlash = change.newPath.rfind('/');
        if (oldSlash != newSlash ||
            change.oldPath.compare(0, oldSlash, change.newPath, 0, newSlash) != 0)
            std::abort();
        std::string line;
        if (change.newModified)
            AppendTimeChangeLine(line, change.identity, change.oldPath, *change.newModified);
        else
            AppendChangeLine(line, change.identity, change.oldPath, change.newPath);
        const JournalContents again = ParseJournal(JournalHead(0, "/") + line);
        if (again.changes.size() != 1 || again.changes[0].oldPath != change.oldPath ||
            again.changes[0].newPath != change.newPath ||
            again.changes[0].newModified != change.newModified ||
            !(again.changes[0].identity == change.identity))
            std::abort();
    }
    return 0;
}
