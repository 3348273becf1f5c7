/*
 * Builds the services the desktop program runs with, against the real clocks and files; the
 * recorded-time reader, the preview reader and the writer are left null here.
 */
#include "run_services.h"

#include "posix_file_system.h"
#include "undo_journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace stampwright {
namespace {

// Installed beside this program, as its parts are; empty when it is not there.
std::string CliBesideProgram() {
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/stampwright-cli");
    return QFileInfo(cli).isExecutable() ? QFile::encodeName(cli).toStdString() : std::string();
}

} // namespace

RunServices SystemRunServices() {
    // Static, so the pointer handed out stays valid for the program's life and every call shares
    // one file system.
    static PosixFileSystem fileSystem;
    return {
        [] {
            // The steady clock's count in milliseconds is cut to 32 bits, so the tick wraps about
            // every 49.7 days.
            const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
        },
        [] { return static_cast<TimeValue>(std::time(nullptr)); },
        &fileSystem,
        JournalFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
        nullptr,
        nullptr,
        nullptr,
        CliBesideProgram(),
    };
}

} // namespace stampwright
