#pragma once

#include <string>

namespace stampwright {

// A part of the program kept in a library of its own and opened only when a run needs it,
// so that a rename or a preview never loads (or pays at start for) what only matching or
// reading recorded times uses. Parts are looked for beside the running program (a build
// folder) and then in the folder they are installed in, relative to it. A part is never
// closed: its code may run until the process ends, in objects it made (readers, workers).
class LoadedPart {
public:
    // Opens `name` (a file name such as "stampwright-metadata.so") and finds `entry` in it.
    // False with a sentence in `error` naming where it looked and what failed.
    bool Open(const std::string& name, const char* entry, std::string& error);

    // The entry found by Open, as the function type the part declares for it.
    template <class Function> Function* Entry() const {
        return reinterpret_cast<Function*>(m_entry);
    }

private:
    void* m_handle = nullptr;
    void* m_entry = nullptr;
};

// How a part declares the one function a program looks up in it.
#define STAMPWRIGHT_PART_ENTRY extern "C" __attribute__((visibility("default")))

// The folder the running program was started from, without a trailing slash; empty when it
// cannot be told.
std::string ProgramFolder();

} // namespace stampwright
