/*
 * Runs the command-line tool with --match-clocks as a child process and turns its tab-separated
 * output lines into signals. Start launches it and writes any input to its standard input;
 * ReadLines gathers output into whole lines for TakeLine, which parses camera, file, progress,
 * evidence, answer and truetime lines. A camera is held in m_camera until a line other than one of
 * its files arrives, and only then emitted. Ended drains the output, emits any last camera and
 * reports an error text through finished, while Stop kills the tool's whole process group and no
 * finished signal follows.
 */
#include "event_finder.h"

#include "journal_text.h"

#include <QFile>
#include <QList>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace stampwright {

namespace {

// A field of the tool's lines, its escapes undone; as it came where it holds none that parse.
std::string FieldBytes(const QByteArray& field) {
    const std::string_view escaped(field.constData(), static_cast<std::size_t>(field.size()));
    std::string bytes;
    // Where Unescape reports failure, the field's bytes are kept exactly as received rather than
    // dropped.
    return Unescape(escaped, bytes) ? bytes : std::string(escaped);
}

QString Text(const QByteArray& field) {
    // The bytes go back to a QString through the system's file-name encoding, the inverse of the
    // encodeName used when folders are written out.
    return QFile::decodeName(QByteArray::fromStdString(FieldBytes(field)));
}

} // namespace

EventFinder::EventFinder(std::string program, QObject* owner)
    : QObject(owner), m_program(std::move(program)) {}

EventFinder::~EventFinder() {
    Stop();
}

bool EventFinder::Running() const {
    return m_process != nullptr;
}

void EventFinder::ReadCameras(const QStringList& folders) {
    Start(QStringList{QStringLiteral("--for-window"), QStringLiteral("cameras"),
                      QStringLiteral("--")} +
              folders,
          {});
}

// The cameras go to the tool as the lines it gave them in, so that it compares these, in
// this order, whatever else their folders hold.
void EventFinder::FindTimeChanges(const std::vector<FoundCamera>& cameras,
                                  const QString& evidenceFolder) {
    // Each camera becomes one line of five tab-separated fields, the shape TakeLine accepts for a
    // camera, followed by one file line per path; two cameras with 3 and 2 paths give 7 lines.
    std::string lines;
    for (const FoundCamera& camera : cameras) {
        lines += "camera\t";
        AppendEscaped(lines, camera.name.toStdString());
        lines += "\t";
        AppendEscaped(lines, QFile::encodeName(camera.folder).toStdString());
        // Appended piece by piece: GCC 12 at -O3 warns (wrongly) about "\t" + std::string.
        lines += '\t';
        lines += std::to_string(camera.files);
        lines += '\t';
        AppendEscaped(lines, camera.camera.toStdString());
        lines += "\n";
        for (const std::string& path : camera.paths) {
            lines += "file\t";
            AppendEscaped(lines, path);
            lines += "\n";
        }
    }
    QStringList arguments{QStringLiteral("--for-window"), QStringLiteral("find")};
    if (!evidenceFolder.isEmpty())
        arguments.append(QStringLiteral("--evidence=") + evidenceFolder);
    // The cameras reach the tool on standard input, and "-" stands where ReadCameras puts folder
    // names.
    Start(arguments + QStringList{QStringLiteral("--"), QStringLiteral("-")},
          QByteArray::fromStdString(lines));
}

void EventFinder::Start(const QStringList& arguments, const QByteArray& input) {
    // Only one tool runs at a time, and a stopped run's half line or half-read camera is cleared
    // so it cannot join the new output.
    Stop();
    m_pending.clear();
    m_camera.reset();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &EventFinder::ReadLines);
    connect(m_process, &QProcess::finished, this, &EventFinder::Ended);
    // A tool that fails to start gives no finished signal of its own, so it is reported through
    // Ended as a crash, which then picks the could-not-start message.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended(-1, QProcess::CrashExit);
    });
    // A group of its own, so that stopping ends the tool's worker processes with it.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->start(QFile::decodeName(QByteArray::fromStdString(m_program)),
                     QStringList{QStringLiteral("--match-clocks")} + arguments);
    // Written while the tool runs: a pipe holds less than an event's file names.
    m_process->write(input);
    m_process->closeWriteChannel();
}

// Killing the tool's group ends its workers with it; the answers it had not given are simply
// never shown.
void EventFinder::Stop() {
    if (m_process == nullptr)
        return;
    // m_process is cleared and the signals are cut before killing, so Running turns false at once
    // and Ended never runs for this tool.
    QProcess* process = std::exchange(m_process, nullptr);
    process->disconnect(this);
    // The negative id addresses the process group set up in Start, so the workers die too; the
    // direct kill and short wait then deal with the tool itself.
    if (const qint64 tool = process->processId(); tool > 0)
        ::kill(-static_cast<pid_t>(tool), SIGKILL);
    process->kill();
    process->waitForFinished(100);
    process->deleteLater();
}

void EventFinder::ReadLines() {
    m_pending += m_process->readAllStandardOutput();
    qsizetype end = 0;
    // Only complete lines are taken; a line split across reads waits in m_pending for its newline.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        TakeLine(line);
    }
}

void EventFinder::TakeLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.split('\t');
    const QByteArray& kind = fields.front();
    // File lines belong to the pending camera; a file line with no camera pending falls through
    // and is dropped.
    if (kind == "file" && fields.size() == 2 && m_camera) {
        m_camera->paths.push_back(FieldBytes(fields[1]));
        return;
    }
    // Any other line ends the pending camera, so camera, file, file, progress emits cameraRead
    // with two paths before progressed. Lines of unknown kind or wrong field count are dropped
    // after this.
    if (m_camera)
        emit cameraRead(*std::exchange(m_camera, std::nullopt));
    if (kind == "camera" && fields.size() == 5) {
        m_camera = FoundCamera{
            Text(fields[1]), Text(fields[2]), fields[3].toLongLong(), Text(fields[4]), {}};
    } else if (kind == "progress" && fields.size() == 4) {
        emit progressed(Text(fields[1]), fields[2].toLongLong(), fields[3].toLongLong());
    } else if (kind == "evidence" && fields.size() == 3) {
        emit evidenceDrawn(fields[1].toInt(), Text(fields[2]));
    } else if (kind == "answer" && fields.size() == 6) {
        emit answerFound({fields[1].toInt(), Text(fields[2]), fields[3].toInt(), fields[4].toInt(),
                          Text(fields[5])});
    } else if (kind == "truetime" && fields.size() == 4) {
        emit trueTimeFound({Text(fields[1]), Text(fields[2]), Text(fields[3])});
    }
}

void EventFinder::Ended(int exitCode, QProcess::ExitStatus status) {
    // Guards against a second end report, since the first one clears m_process.
    if (m_process == nullptr)
        return;
    ReadLines();
    if (m_camera)
        emit cameraRead(*std::exchange(m_camera, std::nullopt));
    QString error;
    // Exit codes 0 and 1 leave the error empty; above 1, the tool's standard error with its name
    // prefixes removed becomes the message.
    if (status != QProcess::NormalExit || exitCode == -1)
        error = m_process->error() == QProcess::FailedToStart
                    ? QStringLiteral("The command-line tool %1 could not be started: %2")
                          .arg(m_process->program(), m_process->errorString())
                    : QStringLiteral("The command-line tool stopped unexpectedly.");
    else if (exitCode > 1) // 1 only says that some camera stayed unknown
        error = QString::fromLocal8Bit(m_process->readAllStandardError())
                    .trimmed()
                    .remove(QStringLiteral("stampwright-cli: "))
                    .remove(QStringLiteral("--match-clocks: "));
    // Cleared before emitting, so a handler that starts a new task from finished is not stopped by
    // Start's call to Stop.
    QProcess* process = std::exchange(m_process, nullptr);
    process->deleteLater();
    emit finished(error);
}

} // namespace stampwright
