/*
 * Lists the runs recorded in the journal folder and takes a chosen one back. The constructor
 * builds the list and buttons and fills the list, and selection changes switch the Take Back
 * button on and off. TakeBackChosenRun asks for confirmation and builds a RunTakeBack that reports
 * into a results window sharing this dialog's services and refresh timing. It runs that window
 * modally, then refills the list so the run's new state shows. Damaged runs and explanations
 * appear as notes that cannot be selected.
 */
#include "recent_runs_dlg.h"

#include "dialog_units.h"
#include "error_text.h"
#include "message_box.h"
#include "modal_run.h"
#include "placement.h"
#include "recorded_runs.h"
#include "results_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace stampwright {
namespace {

// A listed run's id is carried in column 0 under this role; notes carry none.
constexpr int kIdRole = Qt::UserRole;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A line that explains instead of naming a run: it can never be chosen.
void AddNote(QTreeWidget& list, const QString& text) {
    auto* item = new QTreeWidgetItem(&list, {text});
    item->setFlags(Qt::NoItemFlags);
    // Spanning all four columns lets a long explanation read across the whole row.
    item->setFirstColumnSpanned(true);
}

void AddRun(QTreeWidget& list, const RunSummary& run) {
    if (!run.readable) {
        AddNote(list, Text("Run " + run.id + " is damaged: " + run.problem));
        return;
    }
    auto* item = new QTreeWidgetItem(&list, {Text(FormatLocalTime(run.started)), Text(RunWhat(run)),
                                             Text(run.folder), Text(RunState(run))});
    item->setData(0, kIdRole, Text(run.id));
    // A run with nothing left is still listed with its state, but it cannot be selected, so the
    // button cannot act on it.
    if (run.left == 0)
        item->setFlags(Qt::NoItemFlags);
}

QString ConfirmationText(const QTreeWidgetItem& run) {
    // %1 to %3 are the row's When, What and Folder cells, so the question quotes the run as the
    // list shows it.
    return QStringLiteral("Are you sure you want to take back this run?\r\n\r\n%1: %2 in "
                          "%3\r\n\r\nEvery file goes back to its name and time before the run, "
                          "unless it was changed since;\r\nsuch a file is left as it is and "
                          "named in the report.")
        .arg(run.text(0), run.text(1), run.text(2));
}

QString WhyNotTakenBack(const TakeBackResult& result) {
    switch (result.status) {
    case TakeBackStatus::Damaged:
        return Text("The journal of this run is damaged: " + result.problem);
    case TakeBackStatus::NothingLeft:
        return QStringLiteral("This run was taken back already; nothing changed.");
    // Any status other than the two above gets the no-longer-recorded text.
    default:
        return QStringLiteral("This run is no longer recorded; nothing changed.");
    }
}

} // namespace

CRecentRunsDlg::CRecentRunsDlg(const RunServices& services, RefreshTiming& timing, QWidget* owner)
    : QDialog(owner), m_services(services), m_timing(timing) {
    setWindowTitle(QStringLiteral("Recent Runs"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Recorded runs, newest first:"), this);
    layout->addWidget(label);

    m_runList = new QTreeWidget(this);
    m_runList->setObjectName(QStringLiteral("runList"));
    m_runList->setAccessibleName(QStringLiteral("Recorded runs, newest first:"));
    m_runList->setHeaderLabels({QStringLiteral("When"), QStringLiteral("What"),
                                QStringLiteral("Folder"), QStringLiteral("State")});
    m_runList->setRootIsDecorated(false);
    m_runList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runList->header()->setStretchLastSection(false);
    m_runList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The minimum of 400 by 150 dialog units is converted through the base units of the dialog's
    // font.
    m_runList->setMinimumSize(DluSize(BaseUnitsOf(font()), 400, 150));
    // The label's &R mnemonic moves focus to the list.
    label->setBuddy(m_runList);
    layout->addWidget(m_runList, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_takeBackButton =
        buttons->addButton(QStringLiteral("&Take Back"), QDialogButtonBox::ActionRole);
    m_takeBackButton->setObjectName(QStringLiteral("takeBackButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(buttons);

    connect(m_takeBackButton, &QPushButton::clicked, this, &CRecentRunsDlg::TakeBackChosenRun);
    // Close has the reject role, so it ends the dialog the same way Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_runList, &QTreeWidget::itemSelectionChanged, this, &CRecentRunsDlg::ChoiceChanged);
    FillList();
}

void CRecentRunsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred only on the first show; later shows leave the dialog where it was.
    if (m_placed)
        return;
    m_placed = true;
    CentreWindow(*this);
}

void CRecentRunsDlg::FillList() {
    // Rebuilt from the journal folder each time, so a run just taken back shows its new state.
    m_runList->clear();
    const std::string& folder = m_services.journalFolder;
    // An unreadable folder gives one note instead of any runs, with the error number turned into
    // text by ErrorText.
    if (const int error = ListRunsError(folder); error != 0) {
        AddNote(*m_runList, Text("The runs recorded in " + folder + " cannot be read (" +
                                 std::string(ErrorText(error)) + ")."));
    } else {
        for (const RunSummary& run : RecordedRuns(folder))
            AddRun(*m_runList, run);
        // Notes for damaged runs count too, so the empty-folder note appears only when nothing at
        // all was listed.
        if (m_runList->topLevelItemCount() == 0)
            AddNote(*m_runList, Text("No runs are recorded in " + folder + " yet."));
    }
    // Selects the first selectable row; if there is none, nothing is selected and the button stays
    // off.
    for (int i = 0; i < m_runList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_runList->topLevelItem(i);
        if (item->flags().testFlag(Qt::ItemIsSelectable)) {
            m_runList->setCurrentItem(item);
            break;
        }
    }
    // Called directly because filling may leave the selection unchanged, and the button must still
    // match the new contents.
    ChoiceChanged();
}

void CRecentRunsDlg::ChoiceChanged() {
    m_takeBackButton->setEnabled(!m_runList->selectedItems().isEmpty());
}

void CRecentRunsDlg::TakeBackChosenRun() {
    const QList<QTreeWidgetItem*> chosen = m_runList->selectedItems();
    // The method is public, so it can be reached with nothing selected; it then does nothing.
    if (chosen.isEmpty())
        return;
    const QMessageBox::StandardButton answer =
        MessageBox::Show(this, ConfirmationText(*chosen.front()), QStringLiteral("Take Back a Run"),
                         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    const std::string id = chosen.front()->data(0, kIdRole).toString().toStdString();
    // RunTakeBack is handed this window's report, so the window must exist first.
    CResultsDlg results(RunMode::RenameNow, m_services, m_timing, this);
    auto takeBack = std::make_unique<RunTakeBack>(m_services.journalFolder, id, results.Report());
    const TakeBackResult& result = takeBack->Result();
    // A total of zero means there is nothing to undo: the reason is shown and no results window
    // opens.
    if (takeBack->Total() == 0) {
        MessageBox::Show(this, WhyNotTakenBack(result));
    } else {
        // insert(0, ...) puts the heading before any text already in the report.
        results.Report().insert(0, TakeBackHeading(id, result.run.started));
        results.UseTakeBack(std::move(takeBack));
        RunModal(results);
    }
    // Refilled whether or not anything changed, since the run's state may now differ.
    FillList();
}

} // namespace stampwright
