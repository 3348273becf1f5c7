#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// One camera of an event as the command-line tool groups the folders' files.
struct FoundCamera {
    QString name;   // as reports name it: "Ben (SONY ILCE-7M3)"
    QString folder; // the first folder it is found in
    qint64 files = 0;
    QString camera; // maker and model as recorded; empty where the files record none
    std::vector<std::string> paths; // its files, as the system names them
};

// One camera's time change, as the tool found it; `shift` is empty when unknown.
struct FoundAnswer {
    int number = 0; // the camera's place, the reference being 0
    QString shift;
    int moments = 0;
    int spread = 0;
    QString reason;
};

// How far the reference camera's clock is from true time, as the tool found it from the
// files that tell true time; `shift` is empty when unknown, `reason` then saying why.
struct FoundTrueTime {
    QString shift; // the --shift that puts the reference on true time
    QString evidence;
    QString reason;
};

// Reads an event's cameras, or finds their time changes, by starting the command-line tool on
// the folders: reading and comparing happen in its worker processes, never on the window's
// thread, and stopping kills it at once, so nothing is left half-done.
class EventFinder : public QObject {
    Q_OBJECT

public:
    EventFinder(std::string program, QObject* owner = nullptr);
    ~EventFinder() override;

    // Reads the folders' cameras.
    void ReadCameras(const QStringList& folders);
    // Finds the time changes of `cameras`, against the first; given an evidence folder, it
    // draws each camera's moments there.
    void FindTimeChanges(const std::vector<FoundCamera>& cameras, const QString& evidenceFolder);
    void Stop();
    bool Running() const;

signals:
    // Once all of the camera's files are named.
    void cameraRead(const stampwright::FoundCamera& camera);
    void progressed(const QString& what, qint64 done, qint64 total);
    void answerFound(const stampwright::FoundAnswer& answer);
    // Only where some camera's files tell true time.
    void trueTimeFound(const stampwright::FoundTrueTime& trueTime);
    void evidenceDrawn(int number, const QString& picture);
    // `error` is what the tool said was wrong, empty when it finished its task.
    void finished(const QString& error);

private:
    // Starts the tool with its arguments after --match-clocks, `input` on its standard input.
    void Start(const QStringList& arguments, const QByteArray& input);
    void ReadLines();
    void TakeLine(const QByteArray& line);
    void Ended(int exitCode, QProcess::ExitStatus status);

    std::string m_program;
    QProcess* m_process = nullptr;
    QByteArray m_pending;
    std::optional<FoundCamera> m_camera; // the one whose files are being named
};

} // namespace stampwright
