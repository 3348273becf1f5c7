/*
 * Lays out the main window in dialog units and wires its buttons to the commands that add files
 * and start runs. The members hold the last values read: ReadFields copies the boxes into them,
 * checking each number, and WriteFields puts them back, so a command that edits m_listText reads
 * first and writes after. StartRun turns the read fields into one signed offset, fills a modal
 * results window with a header, an undo journal for rename-now runs, an optional in-file
 * correction and the queued jobs, and runs it. One RefreshTiming is handed to the results,
 * recent-runs and event-cameras windows.
 */
#include "stamp_dlg.h"

#include "about_box.h"
#include "app_icon.h"
#include "cancel_keys.h"
#include "chosen_files.h"
#include "clock_photo_dlg.h"
#include "clock_picture.h"
#include "dialog_units.h"
#include "digit_typing.h"
#include "event_cameras_dlg.h"
#include "file_chooser.h"
#include "file_list_edit.h"
#include "integer_field.h"
#include "list_cutting.h"
#include "message_box.h"
#include "modal_run.h"
#include "placement.h"
#include "recent_runs_dlg.h"
#include "recorded_time.h"
#include "report_lines.h"
#include "results_dlg.h"
#include "results_header.h"
#include "time_change.h"
#include "writable_folder.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <cstdint>
#include <optional>

namespace stampwright {
namespace {

// Every rename-now run is recorded for undo, so the warning says so; only when the journal
// cannot be written does the old warning, that there is no way back, still hold.
const char kConfirmUndoableRename[] =
    "Are you sure you want to rename the files?\r\n\r\nAs soon as you select OK, the renaming "
    "will start.\r\nIf it was a mistake, Undo... takes the whole run back,\r\nor close the "
    "window to stop it before it gets too far.";
// Shown instead when the journal folder cannot be written, since then no journal records the run.
const char kConfirmRename[] =
    "Are you sure you want to rename the files?\r\n\r\nAs soon as you select OK, the renaming "
    "will start,\r\nand you won't be able to undo it!  Though if you're\r\nquick, you can close "
    "the window before it gets too far.";

// Gives the control its object name and a rectangle converted from dialog units by base; returning
// the pointer lets creating, placing and storing a control fit one statement.
template <class Control>
Control* Place(Control* control, const DialogBaseUnits& base, const char* name, int x, int y,
               int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(DluRect(base, x, y, width, height));
    return control;
}

// The label before a box; a screen reader names the box by it.
void FieldLabel(QWidget& box, const DialogBaseUnits& base, const char* text, int x, int y,
                int width) {
    // The label is parented to the box's parent, not the box, so it sits beside the box in the
    // window's coordinates.
    auto* label = new QLabel(QLatin1String(text), box.parentWidget());
    label->setGeometry(DluRect(base, x, y, width, 12));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The buddy lets the label's & letter move the focus to the box; the accessible name drops the
    // &, so "&Days:" reads as "Days:".
    label->setBuddy(&box);
    box.setAccessibleName(QString(QLatin1String(text)).remove('&'));
}

QLineEdit* NumberBox(QWidget* owner, const DialogBaseUnits& base, const char* name, int x, int y,
                     int width) {
    // Number boxes are 12 units high and filter typing to digits; the value is still checked when
    // ReadNumber reads it.
    auto* box = Place(new QLineEdit(owner), base, name, x, y, width, 12);
    AllowOnlyDigitsTyped(*box);
    return box;
}

QPushButton* Button(QWidget* owner, const DialogBaseUnits& base, const char* name, const char* text,
                    int x, int y, int width) {
    return Place(new QPushButton(QLatin1String(text), owner), base, name, x, y, width, 14);
}

// Converts Qt paths to local file-name bytes with QFile::encodeName, the form the rest of the
// program takes paths in.
std::vector<std::string> LocalPaths(const QStringList& files) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
}

// True only for a key press of key with modifier held; other modifiers may be held too, since
// testFlag checks just the one.
bool IsKey(const QEvent& event, Qt::Key key, Qt::KeyboardModifier modifier) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& press = static_cast<const QKeyEvent&>(event);
    return press.key() == key && press.modifiers().testFlag(modifier);
}

// A zero time change leaves nothing to correct; rewriting every photo for it would only put
// the files at risk.
void CorrectInsideFiles(CResultsDlg& results, RecordedTimeWriter& writer, std::string_view listText,
                        std::int32_t offset) {
    if (offset == 0)
        AppendNothingToCorrectLine(results.Report());
    else
        results.UseCorrection(writer, listText, offset);
}

} // namespace

// The time fields and days start at zero, while initials and the two checks come from the saved
// settings; controls must exist before WriteFields fills them.
CStampDlg::CStampDlg(AppSettings& settings, const RunServices& services, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_services(services),
      m_initials(settings.cameraInitials), m_shootingTime(settings.shootingTime),
      m_writeRecorded(settings.writeRecorded) {
    setWindowTitle(QStringLiteral("Stampwright"));
    setWindowIcon(AppIcon());
    CreateControls();
    ConnectCommands();
    WriteFields();
    m_listEdit->setFocus();
}

// Fixed at 392 by 295 dialog units; every rectangle below is in those units, turned to pixels
// through base.
void CStampDlg::CreateControls() {
    // Two rows more than the original window: the camera clock, the time written inside the
    // files and the cameras at one event.
    const DialogBaseUnits base = SetUpFixedDialog(*this, 392, 295);

    Place(new QGroupBox(QStringLiteral("List of Files to Process"), this), base, "listGroup", 7, 7,
          320, 200);
    m_listEdit = Place(new FileListEdit(this), base, "listEdit", 15, 20, 304, 160);
    m_listEdit->setAccessibleName(QStringLiteral("List of Files to Process"));
    // Without wrapping each path keeps one line; Tab leaves the list instead of typing, and the
    // filter installed next lets Ctrl+Tab type a tab and Ctrl+Break close the window.
    m_listEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_listEdit->setTabChangesFocus(true);
    m_listEdit->installEventFilter(this);
    m_browseButton = Button(this, base, "browseButton", "Browse for Files", 43, 186, 112);
    m_appendButton = Button(this, base, "appendButton", "Append More Files", 188, 186, 112);

    Place(new QGroupBox(QStringLiteral("Time Change"), this), base, "timeGroup", 7, 212, 262, 28);
    m_hoursEdit = NumberBox(this, base, "hoursEdit", 39, 223, 20);
    FieldLabel(*m_hoursEdit, base, "Hours:", 15, 223, 24);
    m_minutesEdit = NumberBox(this, base, "minutesEdit", 93, 223, 20);
    FieldLabel(*m_minutesEdit, base, "Minutes:", 63, 223, 30);
    m_secondsEdit = NumberBox(this, base, "secondsEdit", 150, 223, 20);
    FieldLabel(*m_secondsEdit, base, "Seconds:", 117, 223, 33);
    m_addRadio =
        Place(new QRadioButton(QStringLiteral("Add"), this), base, "addRadio", 186, 223, 31, 12);
    m_subtractRadio = Place(new QRadioButton(QStringLiteral("Subtract"), this), base,
                            "subtractRadio", 221, 223, 45, 12);
    // The pair is one tab stop, reached at its checked button; arrows move within it.
    for (QRadioButton* radio : {m_addRadio, m_subtractRadio}) {
        // Each radio starts outside the tab chain and joins it only while checked, so if neither
        // is checked Tab skips the pair.
        radio->setFocusPolicy(Qt::ClickFocus);
        connect(radio, &QRadioButton::toggled, radio, [radio](bool checked) {
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }

    Place(new QGroupBox(QStringLiteral("Initials to Identify Camera"), this), base, "initialsGroup",
          277, 212, 108, 28);
    m_initialsEdit = Place(new QLineEdit(this), base, "initialsEdit", 285, 223, 93, 12);
    m_initialsEdit->setAccessibleName(QStringLiteral("Initials to Identify Camera"));

    m_previewButton = Button(this, base, "previewButton", "Preview It", 335, 7, 50);
    // The default button, so Enter in a one-line box previews rather than renames.
    m_previewButton->setDefault(true);
    m_renameButton = Button(this, base, "renameButton", "Rename It", 335, 29, 50);
    m_quitButton = Button(this, base, "quitButton", "Quit", 335, 51, 50);
    m_helpButton = Button(this, base, "helpButton", "Help", 335, 73, 50);
    m_undoButton = Button(this, base, "undoButton", "&Undo...", 335, 95, 50);

    Place(new QGroupBox(QStringLiteral("Camera Clock"), this), base, "clockGroup", 7, 245, 378, 43);
    m_shootingTimeCheck =
        Place(new QCheckBox(QStringLiteral("Use the &shooting time recorded in each file"), this),
              base, "shootingTimeCheck", 15, 256, 190, 12);
    m_daysEdit = NumberBox(this, base, "daysEdit", 233, 256, 28);
    FieldLabel(*m_daysEdit, base, "&Days:", 211, 256, 22);
    m_clockPhotoButton = Button(this, base, "clockPhotoButton", "&Clock Photo...", 300, 255, 78);
    m_writeRecordedCheck =
        Place(new QCheckBox(QStringLiteral("Also correct the time &inside the files"), this), base,
              "writeRecordedCheck", 15, 271, 190, 12);
    // Set by hand so the name reads without the & of the shortcut letter.
    m_writeRecordedCheck->setAccessibleName(
        QStringLiteral("Also correct the time inside the files"));
    m_matchButton = Button(this, base, "matchButton", "&Match Cameras...", 300, 270, 78);

    const QList<QWidget*> tabOrder = {
        m_listEdit,     m_browseButton,       m_appendButton, m_hoursEdit,
        m_minutesEdit,  m_secondsEdit,        m_addRadio,     m_subtractRadio,
        m_initialsEdit, m_previewButton,      m_renameButton, m_quitButton,
        m_helpButton,   m_shootingTimeCheck,  m_daysEdit,     m_clockPhotoButton,
        m_undoButton,   m_writeRecordedCheck, m_matchButton};
    // Chains each widget after the one before it, so Tab follows the list; Undo comes after the
    // clock row, not beside the other buttons.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void CStampDlg::ConnectCommands() {
    // Preview runs in Batch mode at once, while Rename asks first; Help and F1 open the same about
    // box.
    connect(m_previewButton, &QPushButton::clicked, this, [this] { StartRun(RunMode::Batch); });
    connect(m_renameButton, &QPushButton::clicked, this, &CStampDlg::ConfirmAndRename);
    // Quit rejects, closing the dialog as Escape does.
    connect(m_quitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browseButton, &QPushButton::clicked, this, [this] { AddFilesFromChooser(false); });
    connect(m_appendButton, &QPushButton::clicked, this, [this] { AddFilesFromChooser(true); });
    connect(m_clockPhotoButton, &QPushButton::clicked, this, &CStampDlg::TimeChangeFromClockPhoto);
    connect(m_listEdit, &FileListEdit::filesDropped, this, &CStampDlg::AddDroppedFiles);
    connect(m_undoButton, &QPushButton::clicked, this, &CStampDlg::ShowRecentRuns);
    connect(m_matchButton, &QPushButton::clicked, this, &CStampDlg::MatchCameras);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { ShowAboutBox(this); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowAboutBox(this); });
}

void CStampDlg::showEvent(QShowEvent* event) {
    // Centred on each show, after the base class has handled it.
    QDialog::showEvent(event);
    CentreWindow(*this);
}

bool CStampDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only the list's keys are taken over; everything else goes to the base filter.
    if (watched == m_listEdit) {
        // Ctrl+Tab types a tab, since plain Tab moves the focus; returning true keeps the edit
        // from seeing the key.
        if (IsKey(*event, Qt::Key_Tab, Qt::ControlModifier)) {
            m_listEdit->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        // Ctrl+Break in the list closes the main window as Quit does.
        if (event->type() == QEvent::KeyPress &&
            IsCtrlBreak(static_cast<const QKeyEvent&>(*event))) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CStampDlg::ReadNumber(QLineEdit* box, int low, int high, std::int32_t& member) {
    // Only the first 31 characters are parsed. A number is stored in member even when out of
    // range: hours "25" stores 25, then fails the 0 to 24 check. On any problem the message is
    // shown, the box takes focus with its text selected and false is returned.
    const std::optional<std::int32_t> value = ReadIntegerField(box->text().left(31).toStdString());
    QString problem;
    if (!value) {
        problem = QStringLiteral("Please enter an integer.");
    } else {
        member = *value;
        if (!InRange(*value, low, high))
            problem =
                QStringLiteral("Please enter an integer between %1 and %2.").arg(low).arg(high);
    }
    if (problem.isEmpty())
        return true;
    MessageBox::Show(this, problem);
    box->setFocus();
    box->selectAll();
    return false;
}

bool CStampDlg::ReadFields() {
    // The time boxes are read first, and the first failure stops the read with list, direction,
    // initials and checks unchanged; days come last, after those members are already updated.
    // Hours allow 24, minutes and seconds only up to 59.
    if (!ReadNumber(m_hoursEdit, 0, 24, m_hours) || !ReadNumber(m_minutesEdit, 0, 59, m_minutes) ||
        !ReadNumber(m_secondsEdit, 0, 59, m_seconds))
        return false;
    m_listText = m_listEdit->toPlainText().toStdString();
    // Subtract wins if checked, then Add; with neither checked the direction is -1.
    m_direction = m_subtractRadio->isChecked() ? kSubtract : m_addRadio->isChecked() ? kAdd : -1;
    m_initials = m_initialsEdit->text().toStdString();
    m_shootingTime = m_shootingTimeCheck->isChecked();
    m_writeRecorded = m_writeRecordedCheck->isChecked();
    return ReadNumber(m_daysEdit, 0, kMaxDays, m_days);
}

// Overwrites every control from its member, so anything typed but not yet read is lost.
void CStampDlg::WriteFields() {
    m_hoursEdit->setText(QString::number(m_hours));
    m_minutesEdit->setText(QString::number(m_minutes));
    m_secondsEdit->setText(QString::number(m_seconds));
    m_listEdit->setPlainText(QString::fromStdString(m_listText));
    m_addRadio->setChecked(m_direction == kAdd);
    m_subtractRadio->setChecked(m_direction == kSubtract);
    m_initialsEdit->setText(QString::fromStdString(m_initials));
    m_shootingTimeCheck->setChecked(m_shootingTime);
    m_daysEdit->setText(QString::number(m_days));
    m_writeRecordedCheck->setChecked(m_writeRecorded);
}

void CStampDlg::ConfirmAndRename() {
    // The warning is chosen by whether the journal folder can be written right now; Cancel is the
    // default, so Enter alone does not start renaming.
    const QMessageBox::StandardButton answer = MessageBox::Show(
        this,
        QString::fromLatin1(FolderCanBeWritten(m_services.journalFolder) ? kConfirmUndoableRename
                                                                         : kConfirmRename),
        QStringLiteral("Last chance to avoid Renaming Files"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        StartRun(RunMode::RenameNow);
}

void CStampDlg::StartRun(RunMode mode) {
    // Nothing runs if any box fails to read.
    if (!ReadFields())
        return;
    // Initials and checks are saved to settings before the run starts, whatever the run then does.
    m_settings.cameraInitials = m_initials;
    m_settings.shootingTime = m_shootingTime;
    m_settings.writeRecorded = m_writeRecorded;
    // Days, hours, minutes, seconds and direction become one signed offset, which the correction
    // and the jobs both take.
    const std::int32_t offset = ComputeOffset(m_days, m_hours, m_minutes, m_seconds, m_direction);
    // The results window lives on this stack frame and shares the refresh timing, so report
    // refreshes are paced across successive runs.
    CResultsDlg results(mode, m_services, m_refreshTiming, this);
    // One reading of the wall clock serves both the header and the journal, so they carry the same
    // time.
    const TimeValue now = m_services.now();
    AppendResultsHeader(results.Report(), mode, now);
    // Only rename-now runs are journalled, so a preview leaves nothing to undo.
    if (mode == RunMode::RenameNow)
        results.UseJournal(OpenRunJournal(m_services.journalFolder, now, results.Report()));
    // The in-file correction needs both the tick and an installed writer; without a writer the
    // tick is ignored.
    if (m_writeRecorded && m_services.recordedTimeWriter != nullptr)
        CorrectInsideFiles(results, *m_services.recordedTimeWriter, m_listText, offset);
    // Jobs come from the same list text as the correction and the recorded times, so all three see
    // one list.
    QueueJobsFromList(m_listText, m_initials, offset, results.Queue());
    // Recorded times need both the tick and a reader, just as the correction needs a writer.
    if (m_shootingTime && m_services.recordedTimes != nullptr)
        results.UseRecordedTimes(m_services.recordedTimes, m_listText);
    // Blocks until the results window closes.
    RunModal(results);
}

void CStampDlg::ShowRecentRuns() {
    CRecentRunsDlg runs(m_services, m_refreshTiming, this);
    RunModal(runs);
}

// The event's reference camera starts with the initials typed here; whether renaming corrects
// the times inside the files too is one choice in both windows.
void CStampDlg::MatchCameras() {
    // The tick goes to settings first so the cameras window starts with it, and is read back after
    // so a change made there shows here; the initials are passed as typed, without ReadFields.
    m_settings.writeRecorded = m_writeRecordedCheck->isChecked();
    CEventCamerasDlg cameras(m_settings, m_services, m_refreshTiming, m_initialsEdit->text(), this);
    RunModal(cameras);
    m_writeRecordedCheck->setChecked(m_settings.writeRecorded);
}

void CStampDlg::AddFilesFromChooser(bool append) {
    // Reading first keeps what was typed in the boxes and the list, since WriteFields at the end
    // rewrites them all from members; a bad number stops before the chooser opens.
    if (!ReadFields())
        return;
    const std::optional<QStringList> chosen =
        FileChooser::ChooseFiles(this, QString::fromStdString(m_settings.directory));
    if (!chosen)
        return;
    // Browse replaces the list, Append adds to it; AddChosenPaths is also handed the remembered
    // folder.
    if (!append)
        m_listText.clear();
    AddChosenPaths(LocalPaths(*chosen), m_listText, m_settings.directory);
    WriteFields();
}

// The photo's time is taken from the source the runs would take it from now, so the change
// worked out is the one those runs need; OK writes it into the boxes, not yet read.
void CStampDlg::TimeChangeFromClockPhoto() {
    const std::optional<QString> chosen =
        FileChooser::ChooseClockPhoto(this, QString::fromStdString(m_settings.directory));
    if (!chosen)
        return;
    const std::string path = QFile::encodeName(*chosen).toStdString();
    const FileStatus status = m_services.fileSystem->Lookup(path);
    if (!status.found)
        return; // gone since it was chosen
    std::optional<TimeValue> recorded;
    // The recorded time is tried only when the shooting-time box is ticked now, unread, and a
    // reader exists; otherwise, or if none is found, the modification time is shown and the dialog
    // is told it is not recorded.
    if (m_shootingTimeCheck->isChecked() && m_services.recordedTimes != nullptr)
        recorded = RecordedInstant(*m_services.recordedTimes, path, false);
    // Fits the picture to the screen less 48 pixels across and twelve text lines down: 1920 by
    // 1040 with 16-pixel lines gives 1872 by 848.
    const QRect room = screen()->availableGeometry();
    // Room is left for the lines below the picture and the window's frame.
    const QImage picture = LoadClockPicture(
        *chosen, QSize(room.width() - 48, room.height() - 12 * fontMetrics().height()),
        m_services.previews);
    CClockPhotoDlg clock(picture, recorded.value_or(status.modified), recorded.has_value(), this);
    RunModal(clock);
    // A change is offered only on OK and when the dialog has one; SplitOffset turns it back into
    // days, hours, minutes, seconds and direction.
    if (clock.result() == QDialog::Accepted)
        if (const std::optional<std::int32_t> shift = clock.Shift())
            ShowTimeChange(SplitOffset(*shift));
}

void CStampDlg::ShowTimeChange(const TimeChangeFields& change) {
    // Only the time boxes and direction change; the list, initials and checks are left alone.
    m_daysEdit->setText(QString::number(change.days));
    m_hoursEdit->setText(QString::number(change.hours));
    m_minutesEdit->setText(QString::number(change.minutes));
    m_secondsEdit->setText(QString::number(change.seconds));
    m_addRadio->setChecked(change.direction == kAdd);
    m_subtractRadio->setChecked(change.direction == kSubtract);
}

// Dropped files join the list as Append More Files adds them; the time fields are not read,
// as a drop is no command.
void CStampDlg::AddDroppedFiles(const QStringList& files) {
    AddOpenedFiles(LocalPaths(files));
}

void CStampDlg::AddOpenedFiles(std::vector<std::string> paths) {
    // Works on the list's current text rather than m_listText, so unread edits in the list survive
    // and no other field is read or rewritten.
    std::string listText = m_listEdit->toPlainText().toStdString();
    AddChosenPaths(std::move(paths), listText, m_settings.directory);
    m_listEdit->setPlainText(QString::fromStdString(listText));
}

} // namespace stampwright
