/*
 * Runs the built program as a forked child whose standard input, output and error are files in a
 * scratch folder, waits for it, and returns its exit status with everything it wrote.
 */
#include "program_runner.h"

#include "file_fixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace stampwright::cli {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

Program RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                   const fs::path& folder, const fs::path& state, const char* zone) {
    const TempDir io;
    std::ofstream(io / "in", std::ios::binary) << input;
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open((io / "in").c_str(), O_RDONLY);
        const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT, 0600);
        const int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The child exits 126 if the folder cannot be entered and 127 if the exec fails, so it
        // never goes on running the caller's code.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("TZ", zone, 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(STAMPWRIGHT_CLI)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(STAMPWRIGHT_CLI, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal comes back as status -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(io / "out"),
            ReadFile(io / "err")};
}

} // namespace stampwright::cli
