/*
 * Gathers the camera folders of one event and has an EventFinder, which needs the command-line
 * tool, read their cameras. It then finds each camera's time change against a reference camera and
 * renames every camera's files as one run. While a task runs, the finder's signals only collect
 * cameras, answers, evidence pictures and a true-time finding into pending members. Finished then
 * applies them through TakeCameras or TakeAnswers, which rebuild m_rows and redraw the table with
 * FillTable. Row 0 of m_rows is treated as the reference, with +0:00:00 and no editable time
 * change. UpdateButtons runs after each change of task or selection, so only Stop and Esc act
 * while the finder runs.
 */
#include "event_cameras_dlg.h"

#include "dialog_units.h"
#include "evidence_dlg.h"
#include "file_chooser.h"
#include "message_box.h"
#include "modal_run.h"
#include "placement.h"
#include "results_dlg.h"
#include "shift_text.h"
#include "time_change.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace stampwright {
namespace {

// kColumns is the column count: it sizes the table and FillTable's cell array. The order must
// match the header labels set in CreateControls.
enum Column { kCamera, kFolder, kFiles, kInitials, kTimeChange, kEvidence, kColumns };

// Marks a time change not yet known. TakeCameras, ShownTimeChange and MissingValue compare against
// it, and ShownTimeChange shows it as it is, without any true-time change added.
const QString kUnknown = QStringLiteral("unknown");
// The reading stages of a Find, as the tool names them, before it compares the cameras.
constexpr int kFindStages = 3;
// Progressed says "Comparing cameras" once a progress report with this name has done equal to
// total.
const QString kLastStage = QStringLiteral("files examined");

// English locale, so counts group digits the same way whatever the system locale: 12345 shows as
// "12,345".
QString Count(qint64 number) {
    return QLocale(QLocale::English).toString(number);
}

// Only the editable flag is set or cleared; the other default flags stay, so every cell remains
// selectable.
QTableWidgetItem* Cell(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                            : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Any text ParseShift refuses, kUnknown and empty text among them, counts as a change of 0; the
// error text is dropped.
std::int32_t ShiftOf(const QString& text) {
    std::string error;
    return ParseShift(text.toStdString(), error).value_or(0);
}

QString ShiftText(std::int32_t shift) {
    return QString::fromStdString(FormatShift(shift));
}

// "The reference camera is 0:00:03 behind true time (GPS, 9 photos)", or why it is unknown.
QString TrueTimeText(const FoundTrueTime& trueTime) {
    // An empty shift means the tool found none, and its reason takes the place of the evidence.
    if (trueTime.shift.isEmpty())
        return QStringLiteral("The reference camera's true time is unknown (%1)")
            .arg(trueTime.reason);
    // The magnitude is formatted and its first character dropped, as in the example above, where a
    // shift of 3 seconds reads "0:00:03 behind"; -3 reads "0:00:03 ahead of".
    const std::int32_t shift = ShiftOf(trueTime.shift);
    if (shift == 0)
        return QStringLiteral("The reference camera keeps true time (%1)").arg(trueTime.evidence);
    // The shift is true time minus the camera's clock: a clock that is behind needs it added.
    return QStringLiteral("The reference camera is %1 %2 true time (%3)")
        .arg(ShiftText(shift < 0 ? -shift : shift).mid(1), shift > 0 ? "behind" : "ahead of",
             trueTime.evidence);
}

// canonicalFilePath resolves links and relative parts but is empty for a path that does not exist,
// so cleanPath takes over then. Two spellings of one folder therefore compare equal in AddFolder.
QString CanonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

// Each per-item signal of the finder only appends to or sets a pending member. Nothing reaches
// m_rows until finished reaches Finished, so a stopped task shows none of what it found.
CEventCamerasDlg::CEventCamerasDlg(AppSettings& settings, const RunServices& services,
                                   RefreshTiming& timing, const QString& mainInitials,
                                   QWidget* owner)
    : QDialog(owner), m_settings(settings), m_services(services), m_timing(timing),
      m_mainInitials(mainInitials), m_finder(services.cliProgram) {
    setWindowTitle(QStringLiteral("Cameras at One Event"));
    CreateControls();
    connect(&m_finder, &EventFinder::cameraRead, this,
            [this](const FoundCamera& camera) { m_found.push_back(camera); });
    connect(&m_finder, &EventFinder::answerFound, this,
            [this](const FoundAnswer& answer) { m_answers.push_back(answer); });
    connect(
        &m_finder, &EventFinder::evidenceDrawn, this,
        [this](int number, const QString& picture) { m_pictures.emplace_back(number, picture); });
    connect(&m_finder, &EventFinder::trueTimeFound, this,
            [this](const FoundTrueTime& trueTime) { m_foundTrueTime = trueTime; });
    connect(&m_finder, &EventFinder::progressed, this, &CEventCamerasDlg::Progressed);
    connect(&m_finder, &EventFinder::finished, this, &CEventCamerasDlg::Finished);
    UpdateButtons();
}

// Auto-default is off, so a focused button never becomes the dialog's default and Enter does not
// press it.
QPushButton* CEventCamerasDlg::AddButton(const char* name, const char* text) {
    auto* button = new QPushButton(QLatin1String(text), this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

void CEventCamerasDlg::CreateControls() {
    // Sizes below are in dialog units of this font, so the table and buttons scale with the text.
    const DialogBaseUnits base = BaseUnitsOf(font());
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Cameras:"), this);
    left->addWidget(label);
    m_table = new QTableWidget(0, kColumns, this);
    label->setBuddy(m_table);
    m_table->setObjectName(QStringLiteral("cameraTable"));
    m_table->setAccessibleName(QStringLiteral("Cameras"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Camera"), QStringLiteral("Folder"),
                                        QStringLiteral("Files"), QStringLiteral("Initials"),
                                        QStringLiteral("Time Change"), QStringLiteral("Evidence")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // The table's corner chooses every row; a screen reader names it too.
    if (auto* corner = m_table->findChild<QAbstractButton*>())
        corner->setAccessibleName(QStringLiteral("Choose Every Camera"));
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumSize(DluSize(base, 380, 120));
    left->addWidget(m_table, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setTextVisible(false);
    left->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    left->addWidget(m_status);
    m_trueTimeLine = new QLabel(this);
    m_trueTimeLine->setObjectName(QStringLiteral("trueTimeLine"));
    m_trueTimeLine->setAccessibleName(QStringLiteral("True Time"));
    // Stays hidden until ShowTrueTime has a true time to show.
    m_trueTimeLine->hide();
    left->addWidget(m_trueTimeLine);
    columns->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    m_addButton = AddButton("addFolderButton", "&Add Folder...");
    m_removeButton = AddButton("removeButton", "Re&move");
    m_referenceButton = AddButton("referenceButton", "Make &Reference");
    m_findButton = AddButton("findButton", "&Find Time Changes");
    m_stopButton = AddButton("stopButton", "&Stop");
    m_evidenceButton = AddButton("evidenceButton", "Show &Evidence...");
    m_renameButton = AddButton("renameAllButton", "Re&name All");
    m_closeButton = AddButton("closeButton", "Close");
    for (QPushButton* button : {m_addButton, m_removeButton, m_referenceButton, m_findButton,
                                m_stopButton, m_evidenceButton, m_renameButton, m_closeButton}) {
        button->setMinimumWidth(DluSize(base, 70, 14).width());
        buttons->addWidget(button);
    }
    // Beside Rename All, and one choice with the main window's: the profile remembers it.
    m_writeRecordedCheck =
        new QCheckBox(QStringLiteral("Also correct the time &inside the files"), this);
    m_writeRecordedCheck->setObjectName(QStringLiteral("writeRecordedCheck"));
    m_writeRecordedCheck->setChecked(m_settings.writeRecorded);
    // The check box is inserted just below Rename All in the layout. Its tab position would follow
    // creation order, after Close, so setTabOrder moves it to follow Rename All.
    buttons->insertWidget(buttons->indexOf(m_renameButton) + 1, m_writeRecordedCheck);
    setTabOrder(m_renameButton, m_writeRecordedCheck);
    buttons->addStretch(1);
    columns->addLayout(buttons);
    // Made after the buttons, so that it comes after them in tab order.
    m_trueTimeCheck = new QCheckBox(QStringLiteral("Put every camera on &true time"), this);
    m_trueTimeCheck->setObjectName(QStringLiteral("trueTimeCheck"));
    m_trueTimeCheck->hide();
    left->addWidget(m_trueTimeCheck);

    connect(m_addButton, &QPushButton::clicked, this, &CEventCamerasDlg::AddFolder);
    connect(m_removeButton, &QPushButton::clicked, this, &CEventCamerasDlg::RemoveChosen);
    connect(m_referenceButton, &QPushButton::clicked, this, &CEventCamerasDlg::MakeReference);
    connect(m_findButton, &QPushButton::clicked, this, &CEventCamerasDlg::FindTimeChanges);
    connect(m_stopButton, &QPushButton::clicked, this, &CEventCamerasDlg::Stop);
    connect(m_evidenceButton, &QPushButton::clicked, this, &CEventCamerasDlg::ShowEvidence);
    connect(m_renameButton, &QPushButton::clicked, this, &CEventCamerasDlg::RenameAll);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Turning true time on or off redraws the table, so each shown time change gains or loses the
    // true-time change.
    connect(m_trueTimeCheck, &QCheckBox::toggled, this, &CEventCamerasDlg::FillTable);
    // The choice is written to the settings at once rather than when the dialog closes.
    connect(m_writeRecordedCheck, &QCheckBox::toggled, this,
            [this](bool checked) { m_settings.writeRecorded = checked; });
    // Edits made by FillTable itself are ignored in CellEdited through m_filling.
    connect(m_table, &QTableWidget::itemChanged, this, &CEventCamerasDlg::CellEdited);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CEventCamerasDlg::UpdateButtons);
}

void CEventCamerasDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred only on the first show; a later show keeps the place the window was moved to.
    if (m_placed)
        return;
    m_placed = true;
    CentreWindow(*this);
}

// Esc stops a Find and leaves the window open; with nothing running it closes the window.
void CEventCamerasDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_finder.Running()) {
        Stop();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CEventCamerasDlg::AddFolder() {
    const std::optional<QString> chosen =
        FileChooser::ChooseFolder(this, QString::fromStdString(m_settings.directory));
    if (!chosen)
        return;
    const QString canonical = CanonicalFolder(*chosen);
    // Each folder already listed is compared in canonical form, and the message names it as it was
    // first added.
    for (const QString& folder : m_folders)
        if (CanonicalFolder(folder) == canonical) {
            MessageBox::Show(this, QStringLiteral("%1 is added already, as %2; each camera's "
                                                  "folder is added once.")
                                       .arg(*chosen, folder));
            return;
        }
    // The parent of the chosen folder becomes the starting point of the next folder choice.
    m_settings.directory = QFileInfo(*chosen).absolutePath().toStdString();
    // A folder added again brings back the cameras removed from it.
    std::erase_if(m_removed,
                  [&](const auto& removed) { return CanonicalFolder(removed.first) == canonical; });
    // Every folder is read again, the new one included. m_folders changes only when Finished
    // adopts m_askedFolders, so a failed or stopped read leaves the list as it was.
    ReadCameras(m_folders + QStringList{*chosen});
}

// Only the chosen cameras go: others that share their folders stay.
void CEventCamerasDlg::RemoveChosen() {
    // Selected table rows index m_rows directly, since FillTable writes the rows in the same
    // order.
    std::vector<bool> chosen(m_rows.size(), false);
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows())
        chosen[static_cast<std::size_t>(row.row())] = true;
    std::vector<FoundCamera> kept;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const FoundCamera& camera = m_rows[row].camera;
        if (!chosen[row])
            kept.push_back(camera);
        else
            m_removed.emplace_back(camera.folder, camera.name);
    }
    TakeCameras(std::move(kept));
    // A folder none of whose cameras are left drops out of the list.
    m_folders = FoldersOfRows();
    ShowCameraCount();
    UpdateButtons();
}

void CEventCamerasDlg::MakeReference() {
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    // Only the name is stored. TakeCameras moves the camera with that name to the front, and since
    // the front camera changed, every other row's time change goes back to unknown.
    m_reference = m_rows[static_cast<std::size_t>(row)].camera.name;
    TakeCameras(ShownCameras());
    UpdateButtons();
}

std::vector<FoundCamera> CEventCamerasDlg::ShownCameras() const {
    std::vector<FoundCamera> cameras;
    for (const CameraRow& row : m_rows)
        cameras.push_back(row.camera);
    return cameras;
}

// A folder stays when some remaining camera has a file directly inside it. The folder is compared
// after cleanPath, not in canonical form.
QStringList CEventCamerasDlg::FoldersOfRows() const {
    QStringList folders;
    for (const QString& folder : m_folders) {
        const QString clean = QDir::cleanPath(folder);
        const bool holds = std::any_of(m_rows.begin(), m_rows.end(), [&](const CameraRow& row) {
            return std::any_of(
                row.camera.paths.begin(), row.camera.paths.end(), [&](const std::string& path) {
                    return QFileInfo(QFile::decodeName(path.c_str())).path() == clean;
                });
        });
        if (holds)
            folders.append(folder);
    }
    return folders;
}

void CEventCamerasDlg::ReadCameras(const QStringList& folders) {
    // With no folders, nothing is asked of the tool: the list and table empty at once. This
    // happens when Rename All re-reads an empty list.
    if (folders.isEmpty()) {
        m_folders.clear();
        TakeCameras({});
        return;
    }
    m_askedFolders = folders;
    // When StartTask refuses, nothing is remembered or shown beyond its message.
    if (!StartTask(Task::Cameras))
        return;
    m_finder.ReadCameras(folders);
    m_status->setText(QStringLiteral("Reading the cameras of %1 %2")
                          .arg(folders.size())
                          .arg(folders.size() == 1 ? "folder" : "folders"));
    UpdateButtons();
}

void CEventCamerasDlg::FindTimeChanges() {
    // Fewer than two cameras leave nothing to compare, which the disabled Find button also
    // ensures.
    if (m_rows.size() < 2 || !StartTask(Task::Find))
        return;
    m_finder.FindTimeChanges(ShownCameras(),
                             m_evidenceFolder.isValid() ? m_evidenceFolder.path() : QString());
    m_status->setText(QStringLiteral("Reading the files"));
    UpdateButtons();
}

// Clears everything gathered by the previous task, so the new task's signals start from empty
// collections. Range 0 to 0 shows a busy bar until the first progress report.
bool CEventCamerasDlg::StartTask(Task task) {
    if (m_services.cliProgram.empty()) {
        MessageBox::Show(this, QStringLiteral("The command-line tool stampwright-cli, which reads "
                                              "the cameras, is not installed beside this "
                                              "program; reinstalling stampwright mends this."));
        return false;
    }
    m_task = task;
    m_found.clear();
    m_answers.clear();
    m_pictures.clear();
    m_foundTrueTime.reset();
    m_stage = 0;
    m_stageWhat.clear();
    m_progress->setRange(0, 0);
    return true;
}

// Stopping leaves the table as it was: what the tool found so far is never shown.
void CEventCamerasDlg::Stop() {
    if (!m_finder.Running())
        return;
    m_finder.Stop();
    // An empty bar of range 0 to 1, the same idle form Finished uses after an error.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status->setText(QStringLiteral("Stopped"));
    UpdateButtons();
}

// Each new stage name after the first advances m_stage. A Find has kFindStages stages, each
// weighted by the current total. For example, at the second stage (m_stage 1) with 50 of 200 done,
// whole is 600 and the bar reads (200 + 50) * 1000 / 600 = 416 of 1000. max(total, 1) keeps a
// total of 0 from dividing by zero.
void CEventCamerasDlg::Progressed(const QString& what, qint64 done, qint64 total) {
    if (what != m_stageWhat) {
        m_stage += m_stageWhat.isEmpty() ? 0 : 1;
        m_stageWhat = what;
    }
    const int stages = m_task == Task::Find ? kFindStages : 1;
    const qint64 whole = std::max<qint64>(total, 1) * stages;
    m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>((m_stage * total + done) * 1000 / whole));
    m_status->setText(
        what == kLastStage && done == total
            ? QStringLiteral("Comparing cameras")
            : QStringLiteral("Reading %1 of %2 files").arg(Count(done), Count(total)));
}

void CEventCamerasDlg::Finished(const QString& error) {
    m_progress->setRange(0, 1);
    // A full bar for success, an empty one for an error.
    m_progress->setValue(error.isEmpty() ? 1 : 0);
    if (!error.isEmpty()) {
        // On an error the table keeps its rows; only the status and a message box tell what went
        // wrong.
        m_status->setText(QStringLiteral("Nothing changed: %1").arg(error));
        MessageBox::Show(this, error);
    } else if (m_task == Task::Find) {
        TakeAnswers();
    } else {
        m_folders = m_askedFolders;
        // m_found is moved from here; StartTask clears it before the next task fills it again.
        TakeCameras(std::move(m_found));
        ShowCameraCount();
    }
    UpdateButtons();
}

void CEventCamerasDlg::ShowCameraCount() {
    // For example "3 cameras in 1 folder", from the current rows and folder list.
    m_status->setText(QStringLiteral("%1 %2 in %3 %4")
                          .arg(m_rows.size())
                          .arg(m_rows.size() == 1 ? "camera" : "cameras")
                          .arg(m_folders.size())
                          .arg(m_folders.size() == 1 ? "folder" : "folders"));
}

// A camera keeps what was typed or found for it while it keeps its name and the reference
// stays the same.
void CEventCamerasDlg::TakeCameras(std::vector<FoundCamera> cameras) {
    // Cameras removed by RemoveChosen are filtered out by folder and name, even when a fresh read
    // finds them again.
    std::erase_if(cameras, [&](const FoundCamera& camera) {
        return std::find(m_removed.begin(), m_removed.end(),
                         std::make_pair(camera.folder, camera.name)) != m_removed.end();
    });
    const auto reference =
        std::find_if(cameras.begin(), cameras.end(),
                     [&](const FoundCamera& camera) { return camera.name == m_reference; });
    // The reference moves to the front and the others keep their order: [A, B, C] with reference C
    // gives [C, A, B]. Without a camera of that name, the first camera serves as the reference.
    if (reference != cameras.end())
        std::rotate(cameras.begin(), reference, reference + 1);
    std::vector<CameraRow> rows;
    for (FoundCamera& camera : cameras) {
        // Rows are matched by camera name only, to carry over typed initials, time changes and
        // evidence; the camera data itself is always the new one.
        const auto same = std::find_if(m_rows.begin(), m_rows.end(), [&](const CameraRow& row) {
            return row.camera.name == camera.name;
        });
        // A camera not seen before starts with no initials, an unknown time change and no
        // evidence.
        rows.push_back(same != m_rows.end() ? *same
                                            : CameraRow{{}, QString(), kUnknown, QString()});
        rows.back().camera = std::move(camera);
    }
    if (!rows.empty()) {
        // The reference's initials default to the main window's when none were typed.
        if (rows.front().initials.isEmpty())
            rows.front().initials = m_mainInitials;
        rows.front().timeChange = QStringLiteral("+0:00:00");
        rows.front().evidence = QStringLiteral("reference");
    }
    // Time changes are the reference camera's clock minus each camera's: another reference
    // makes every one of them unknown again.
    const bool sameReference =
        !m_rows.empty() && !rows.empty() && m_rows.front().camera.name == rows.front().camera.name;
    // When the reference changed, every other row keeps its initials but loses its time change and
    // evidence. A row still holding the reference's evidence is reset in any case.
    for (std::size_t row = 1; row < rows.size(); ++row)
        if (!sameReference || rows[row].evidence == QLatin1String("reference"))
            rows[row] = {rows[row].camera, rows[row].initials, kUnknown, QString()};
    // The true time found belongs to the old reference, so it is dropped and the line and check
    // box are hidden.
    if (!sameReference) {
        m_trueTime.reset();
        ShowTrueTime();
    }
    m_rows = std::move(rows);
    FillTable();
}

void CEventCamerasDlg::TakeAnswers() {
    int found = 0;
    for (const FoundAnswer& answer : m_answers) {
        // answer.number indexes m_rows. Row 0, the reference, and numbers beyond the table are
        // skipped.
        if (answer.number < 1 || static_cast<std::size_t>(answer.number) >= m_rows.size())
            continue;
        CameraRow& row = m_rows[static_cast<std::size_t>(answer.number)];
        if (answer.shift.isEmpty()) {
            // Without a shift the row becomes unknown again, with the tool's reason as its
            // evidence; the remaining members take their defaults.
            row = {row.camera, row.initials, kUnknown,
                   QStringLiteral("unknown (%1)").arg(answer.reason)};
            continue;
        }
        ++found;
        row.found = true;
        row.timeChange = answer.shift;
        row.moments.clear();
        // Pictures drawn for the same camera number become the row's moments, for Show Evidence.
        for (const auto& [number, picture] : m_pictures)
            if (number == answer.number)
                row.moments.append(picture);
        row.evidence =
            QStringLiteral("%1 moments, spread %2 s").arg(answer.moments).arg(answer.spread);
    }
    // Replaced by what this Find reported, which is nothing when no trueTimeFound signal came,
    // since StartTask reset it.
    m_trueTime = m_foundTrueTime;
    ShowTrueTime();
    FillTable();
    // The reference is not counted: 4 rows read "of 3 cameras". max(size, 1) keeps an empty table
    // from wrapping the unsigned count below zero.
    m_status->setText(QStringLiteral("Done: %1 of %2 cameras found")
                          .arg(found)
                          .arg(std::max<std::size_t>(m_rows.size(), 1) - 1));
}

// The line shows only where some camera's files tell true time, and the check box only where
// the reference's true time is known.
void CEventCamerasDlg::ShowTrueTime() {
    m_trueTimeLine->setVisible(m_trueTime.has_value());
    m_trueTimeLine->setText(m_trueTime ? TrueTimeText(*m_trueTime) : QString());
    const bool known = m_trueTime && !m_trueTime->shift.isEmpty();
    // Unchecking emits toggled, which redraws the table without the true-time change; a box hidden
    // while checked would otherwise still add it.
    if (!known)
        m_trueTimeCheck->setChecked(false);
    m_trueTimeCheck->setVisible(known);
}

// 0 unless the box is checked and a true time exists; a shift ParseShift refuses also gives 0
// through ShiftOf.
std::int32_t CEventCamerasDlg::TrueTimeChange() const {
    return m_trueTimeCheck->isChecked() && m_trueTime ? ShiftOf(m_trueTime->shift) : 0;
}

// Rows store changes relative to the reference, and the true-time change is added only for
// display. With a row at 60 seconds and true time at 3 seconds, 63 seconds are shown. The
// reference row shows the true-time change itself.
QString CEventCamerasDlg::ShownTimeChange(const CameraRow& row) const {
    if (row.timeChange == kUnknown || TrueTimeChange() == 0)
        return row.timeChange;
    return ShiftText(ShiftOf(row.timeChange) + TrueTimeChange());
}

void CEventCamerasDlg::FillTable() {
    // setItem emits itemChanged; m_filling makes CellEdited ignore those signals until the table
    // is full.
    m_filling = true;
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const CameraRow& row = m_rows[index];
        // When the tool gave no camera name, the last part of the folder's path stands in.
        const QString camera = row.camera.camera.isEmpty() ? QFileInfo(row.camera.folder).fileName()
                                                           : row.camera.camera;
        const QString cells[kColumns] = {
            camera,       row.camera.folder,    Count(row.camera.files),
            row.initials, ShownTimeChange(row), row.evidence};
        for (int column = 0; column < kColumns; ++column)
            m_table->setItem(
                static_cast<int>(index), column,
                Cell(cells[column], column == kInitials || (column == kTimeChange && index > 0)));
    }
    m_table->resizeColumnsToContents();
    m_filling = false;
}

// A typed time change must be one --shift takes, and initials must fit into a file name; a
// refused value goes back to what the cell held.
void CEventCamerasDlg::CellEdited(QTableWidgetItem* item) {
    if (m_filling)
        return;
    // The item's row indexes m_rows, since FillTable writes rows in that order.
    CameraRow& row = m_rows[static_cast<std::size_t>(item->row())];
    const QString text = item->text().trimmed();
    QString problem;
    if (item->column() == kTimeChange) {
        std::string error;
        const std::optional<std::int32_t> shift = ParseShift(text.toStdString(), error);
        if (!shift) {
            // ParseShift's message names the option; removing "--shift " makes it read as a
            // message about the cell.
            problem = QString::fromStdString(error).remove(QStringLiteral("--shift "));
        } else {
            // Typed as shown, true time included where it is added.
            row.timeChange = TrueTimeChange() == 0 ? text : ShiftText(*shift - TrueTimeChange());
            row.evidence = QStringLiteral("typed");
            // The moments belonged to the found value, so Show Evidence now reports that there is
            // no moment.
            row.found = false;
            row.moments.clear();
        }
    } else if (item->column() == kInitials) {
        if (text.contains(QLatin1Char('/')))
            problem = QStringLiteral("\"%1\" cannot be part of a file name, as \"/\" separates "
                                     "folders.")
                          .arg(text);
        else
            row.initials = text;
    }
    if (!problem.isEmpty())
        MessageBox::Show(this, problem);
    // Always redrawn: a refused value is replaced by the stored one, and an accepted one is shown
    // as ShownTimeChange forms it.
    FillTable();
}

// The first row that still lacks initials or a time change, said as a person would fix it;
// empty when every row has both.
QString CEventCamerasDlg::MissingValue() const {
    // Rows are checked in table order and initials before the time change, so only the first gap
    // is reported.
    for (const CameraRow& row : m_rows) {
        if (row.initials.isEmpty())
            return QStringLiteral("%1 has no initials yet: type them into its Initials cell; "
                                  "nothing was renamed.")
                .arg(row.camera.name);
        if (row.timeChange == kUnknown)
            return QStringLiteral("The time change of %1 is unknown: find it with Find Time "
                                  "Changes or type it into its Time Change cell; nothing was "
                                  "renamed.")
                .arg(row.camera.name);
    }
    return {};
}

// Each run's shift adds the true-time change to the stored one. RenameAll calls this only after
// MissingValue found no kUnknown row.
std::vector<EventCameraRun> CEventCamerasDlg::CameraRuns() const {
    std::vector<EventCameraRun> cameras;
    for (const CameraRow& row : m_rows)
        cameras.push_back({row.camera.name.toStdString(), row.camera.paths,
                           ShiftOf(row.timeChange) + TrueTimeChange(), row.initials.toStdString()});
    return cameras;
}

void CEventCamerasDlg::RenameAll() {
    if (const QString missing = MissingValue(); !missing.isEmpty()) {
        MessageBox::Show(this, missing);
        return;
    }
    qint64 files = 0;
    // The total file count for the question below.
    for (const CameraRow& row : m_rows)
        files += static_cast<qint64>(row.camera.paths.size());
    // The writer is passed only while the check box is ticked; otherwise the run gets null.
    RecordedTimeWriter* timeWriter =
        m_writeRecordedCheck->isChecked() ? m_services.recordedTimeWriter : nullptr;
    const QString question =
        QStringLiteral("Rename %1 %2 of %3 %4?\r\n\r\nEach camera's files get names from their "
                       "shooting time with its time change and initials, as one run.%5\r\nIf "
                       "it was a mistake, Undo... in the main window takes the whole run back.")
            .arg(Count(files), files == 1 ? "file" : "files")
            .arg(m_rows.size())
            .arg(m_rows.size() == 1 ? "camera" : "cameras",
                 timeWriter != nullptr ? " The times recorded inside the files are corrected "
                                         "by the same time changes."
                                       : "");
    // Cancel is the default button, and any answer but OK returns without renaming.
    if (MessageBox::Show(this, question, QStringLiteral("Last chance to avoid Renaming Files"),
                         QMessageBox::Ok | QMessageBox::Cancel,
                         QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    CResultsDlg results(RunMode::RenameNow, m_services, m_timing, this);
    results.UseEventRun(std::make_unique<EventRun>(
        CameraRuns(), EventRunServices{*m_services.fileSystem, m_services.recordedTimes, false,
                                       m_services.journalFolder, m_services.now(), timeWriter}));
    RunModal(results);
    // The files have new names now: the cameras are read again from their folders.
    ReadCameras(m_folders);
}

// A camera's moments, or why there are none to show.
void CEventCamerasDlg::ShowEvidence() {
    const int index = m_table->currentRow();
    // The reference row, and no current row at all, have no evidence to show.
    if (index < 1)
        return;
    const CameraRow& row = m_rows[static_cast<std::size_t>(index)];
    // The name is taken from the table cell, so it matches what the user sees, the folder fallback
    // included.
    const QString camera = m_table->item(index, kCamera)->text();
    if (!row.moments.isEmpty()) {
        CEvidenceDlg evidence(camera, row.moments, this);
        RunModal(evidence);
    } else if (row.found) {
        MessageBox::Show(this, QStringLiteral("%1 was found through another camera: it shares no "
                                              "moment with the reference camera to show.")
                                   .arg(camera));
    } else {
        MessageBox::Show(this, QStringLiteral("There is no moment to show for %1: its time change "
                                              "was not found from the photos it shares with the "
                                              "reference camera.")
                                   .arg(camera));
    }
}

void CEventCamerasDlg::UpdateButtons() {
    // While the finder runs, only Stop is enabled and the table cannot be edited.
    const bool running = m_finder.Running();
    const bool chosen = !m_table->selectionModel()->selectedRows().isEmpty();
    m_addButton->setEnabled(!running);
    m_removeButton->setEnabled(!running && chosen);
    // Make Reference and Show Evidence need a current row past the reference row, as their methods
    // expect.
    m_referenceButton->setEnabled(!running && chosen && m_table->currentRow() > 0);
    // Finding needs at least two cameras, as FindTimeChanges also checks.
    m_findButton->setEnabled(!running && m_rows.size() > 1);
    m_stopButton->setEnabled(running);
    m_renameButton->setEnabled(!running && !m_rows.empty());
    m_writeRecordedCheck->setEnabled(!running);
    m_evidenceButton->setEnabled(!running && chosen && m_table->currentRow() > 0);
    m_table->setEnabled(!running);
    m_trueTimeCheck->setEnabled(!running);
}

} // namespace stampwright
