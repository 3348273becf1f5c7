#include "app_icon.h"
#include "app_settings.h"
#include "isolated_reader.h"
#include "metadata_reader.h"
#include "posix_file_system.h"
#include "preview_images.h"
#include "program_options.h"
#include "recorded_time_writing.h"
#include "run_services.h"
#include "stamp_app.h"
#include "stamp_dlg.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    using namespace stampwright;
    if (const std::optional<int> status = AnswerProgramOptions(argc, argv, STAMPWRIGHT_VERSION))
        return *status;
    QApplication application(argc, argv);
    const std::vector<std::string> opened = OpenedFiles(argc, argv, CurrentFolder());
    // Named after the executable as it was started, so a renamed copy keeps its own profile.
    const std::string name = CStampApp::NameOfExecutable(argc > 0 ? argv[0] : "stampwright");
    QApplication::setApplicationName(QString::fromStdString(name));
    QApplication::setWindowIcon(AppIcon());
    // Shooting times are read ahead in worker processes, one per processor, as the
    // command-line tool reads them; they start only when a run first needs them.
    IsolatedReader recordedTimes(std::make_unique<MetadataReader>(), std::chrono::seconds(10),
                                 std::clamp(QThread::idealThreadCount(), 1, 16));
    RunServices services = SystemRunServices();
    services.recordedTimes = &recordedTimes;
    EmbeddedPreviewReader previews;
    services.previews = &previews;
    MetadataWriter recordedTimeWriter;
    services.recordedTimeWriter = &recordedTimeWriter;
    CStampApp app(name, ProfilePath(name, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    app.Run([&services, &opened](AppSettings& settings) {
        CStampDlg mainWindow(settings, services);
        mainWindow.AddOpenedFiles(opened);
        mainWindow.exec();
    });
    return 0;
}
