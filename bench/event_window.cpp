// Drives the window of an event's cameras as a person would, on whatever Qt platform is set
// (offscreen in the benchmark): each folder added, then Find Time Changes, until the status
// line says "Done: ...". Prints the seconds from the click to that line, the longest single
// event the window's thread handled meanwhile (how long Esc could have waited) in
// milliseconds, this program's peak memory and the largest of its child processes' (the
// command-line tool's or one of its workers'), both in MB, and the time changes found.
#include "event_cameras_dlg.h"
#include "file_chooser.h"
#include "run_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

using namespace stampwright;

namespace {

// Times every event the program handles while a Find runs.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!m_watching)
            return QApplication::notify(receiver, event);
        QElapsedTimer handling;
        handling.start();
        const bool handled = QApplication::notify(receiver, event);
        m_longestEvent = std::max(m_longestEvent, handling.nsecsElapsed());
        return handled;
    }

    void Watch(bool watching) { m_watching = watching; }
    double LongestEventMs() const { return m_longestEvent / 1e6; }

private:
    bool m_watching = false;
    qint64 m_longestEvent = 0;
};

// This process's peak resident memory in MB, from the kernel's high-water mark.
long PeakOwnMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6)) / 1024;
    return 0;
}

long PeakChildMb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv) {
    TimedApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_event_window FOLDER FOLDER...\n");
        return 2;
    }
    AppSettings settings{"", "AB"};
    RefreshTiming timing;
    RunServices services = SystemRunServices();
    CEventCamerasDlg window(settings, services, timing, QStringLiteral("AB"));
    window.show();
    auto* add = window.findChild<QPushButton*>(QStringLiteral("addFolderButton"));
    for (int folder = 1; folder < argc; ++folder) {
        FileChooser::SetNextSelection(QStringList{QString::fromLocal8Bit(argv[folder])});
        window.AddFolder();
        while (!add->isEnabled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    auto* status = window.findChild<QLabel*>(QStringLiteral("statusLine"));
    QElapsedTimer run;
    run.start();
    application.Watch(true);
    window.findChild<QPushButton*>(QStringLiteral("findButton"))->click();
    while (!status->text().startsWith(QLatin1String("Done:")) &&
           !status->text().startsWith(QLatin1String("Nothing changed")))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = run.nsecsElapsed() / 1e9;
    application.Watch(false);

    std::printf("%.3f s, longest event %.1f ms, peak %ld MB (largest child %ld MB): %s\n", seconds,
                application.LongestEventMs(), PeakOwnMb(), PeakChildMb(),
                qPrintable(status->text()));
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("cameraTable"));
    for (int row = 0; row < table->rowCount(); ++row)
        std::printf("%s: %s (%s)\n", qPrintable(table->item(row, 0)->text()),
                    qPrintable(table->item(row, 4)->text()),
                    qPrintable(table->item(row, 5)->text()));
    return status->text().startsWith(QLatin1String("Done:")) ? 0 : 1;
}
