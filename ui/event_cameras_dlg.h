#pragma once

#include "app_settings.h"
#include "event_finder.h"
#include "event_run.h"
#include "run_services.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace stampwright {

// One row of the window: a camera, what was typed for it and what was found.
struct CameraRow {
    FoundCamera camera;
    QString initials;
    QString timeChange; // a --shift form, or "unknown"
    QString evidence;
    bool found = false;    // the time change was found from the files
    QStringList moments{}; // the pictures of the moments behind it
};

// "Cameras at One Event": each camera's folder added, their time changes found from the
// moments they share (or typed where none was found), by the command-line tool started on
// the folders, so the window never waits on a file.
class CEventCamerasDlg : public QDialog {
    Q_OBJECT

public:
    CEventCamerasDlg(AppSettings& settings, const RunServices& services, RefreshTiming& timing,
                     const QString& mainInitials, QWidget* owner = nullptr);

    void AddFolder();
    void RemoveChosen();
    void MakeReference();
    void FindTimeChanges();
    void Stop();
    // Asks first, then renames every camera's files as one recorded run in the results
    // window; says which row lacks what instead while any does.
    void RenameAll();
    void ShowEvidence();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(const char* name, const char* text);
    void CreateControls();
    enum class Task { Cameras, Find };

    void ReadCameras(const QStringList& folders);
    // False, with the reason shown, where the tool is missing.
    bool StartTask(Task task);
    void Progressed(const QString& what, qint64 done, qint64 total);
    void Finished(const QString& error);
    void ShowCameraCount();
    // The cameras as rows: removed ones left out, the chosen reference first.
    void TakeCameras(std::vector<FoundCamera> cameras);
    // The rows' cameras, in their order.
    std::vector<FoundCamera> ShownCameras() const;
    // The folders that still hold a shown camera's files.
    QStringList FoldersOfRows() const;
    void TakeAnswers();
    void ShowTrueTime();
    // What "Put every camera on true time" adds to every row's time change: nothing while
    // it is not ticked.
    std::int32_t TrueTimeChange() const;
    QString ShownTimeChange(const CameraRow& row) const;
    void FillTable();
    void CellEdited(QTableWidgetItem* item);
    void UpdateButtons();
    QString MissingValue() const;
    std::vector<EventCameraRun> CameraRuns() const;

    AppSettings& m_settings;
    RunServices m_services;
    RefreshTiming& m_timing;
    QString m_mainInitials;
    EventFinder m_finder;
    Task m_task = Task::Cameras;
    QStringList m_folders;      // as added
    QStringList m_askedFolders; // those of the task running now
    // Cameras removed from folders that still hold others, by folder and name, so that they
    // stay out when the folders are read again.
    std::vector<std::pair<QString, QString>> m_removed;
    QString m_reference; // the camera made the reference, by name; empty for the first
    std::vector<FoundCamera> m_found;
    std::vector<FoundAnswer> m_answers;
    std::vector<std::pair<int, QString>> m_pictures; // of the Find running now, by camera
    std::optional<FoundTrueTime> m_foundTrueTime;    // of the Find running now
    std::optional<FoundTrueTime> m_trueTime;         // of the cameras shown
    QTemporaryDir m_evidenceFolder;                  // where the tool draws them
    std::vector<CameraRow> m_rows;
    int m_stage = 0; // the reading stages the running task has passed
    QString m_stageWhat;
    bool m_filling = false;
    bool m_placed = false;

    QTableWidget* m_table = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_trueTimeLine = nullptr;
    QCheckBox* m_trueTimeCheck = nullptr;
    QCheckBox* m_writeRecordedCheck = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_referenceButton = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_evidenceButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace stampwright
