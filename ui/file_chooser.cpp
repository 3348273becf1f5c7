/*
 * Builds the non-native file dialogs for picking files, one clock photo or one folder, with a
 * proxy model doing the filtering by real patterns. Create pairs each shown filter name with its
 * patterns and reapplies them through UseFilter whenever a filter is chosen. Choose first takes a
 * queued selection from NextSelections, filled by SetNextSelection, and opens the dialog only when
 * that queue is empty.
 */
#include "file_chooser.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <deque>
#include <memory>

namespace stampwright {
namespace {

struct ChooserFilter {
    const char* shown;
    const char* patterns;
};
// Each entry pairs the name the dialog lists with the semicolon-separated patterns
// PatternFilterModel actually applies.
const ChooserFilter kFilters[] = {
    {"Photos (*.jpg, *.jpeg)", "*.JPG;*.JPEG"},
    {"Thumbnails (*.thm)", "*.THM"},
    {"Movies (*.avi)", "*.AVI"},
    {"All Files (*.*)", "*.*"},
};

// The file dialog would take a filter's patterns from its shown name, where "*.jpg," (with
// the comma) matches nothing. So the dialog's own filtering is switched off and this model
// applies the real patterns, ignoring case as the original chooser did.
class PatternFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetPatterns(const QString& patterns) {
        m_patterns.clear();
        // "*.JPG;*.JPEG" gives two case-insensitive expressions, so both "a.jpg" and "B.Jpeg"
        // pass.
        for (const QString& pattern : patterns.split(';')) {
            // "*.*" has always meant every file, with or without an extension.
            const QString wildcard =
                pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
            m_patterns.append(
                QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                                   QRegularExpression::CaseInsensitiveOption));
        }
        // Re-runs filterAcceptsRow on every row so the new patterns take effect at once.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        // Folders always pass so the person can still move between them, and a source other than a
        // file-system model is left unfiltered.
        if (files == nullptr || files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        return std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&](const QRegularExpression& re) { return re.match(name).hasMatch(); });
    }

private:
    QList<QRegularExpression> m_patterns;
};

std::deque<std::optional<QStringList>>& NextSelections() {
    // Queued in order across all dialogs; each Choose takes the front entry, and a queued nullopt
    // acts as a cancel.
    static std::deque<std::optional<QStringList>> selections;
    return selections;
}

void UseFilter(PatternFilterModel& filter, const QString& shown) {
    for (const ChooserFilter& entry : kFilters)
        if (shown == QLatin1String(entry.shown))
            filter.SetPatterns(QLatin1String(entry.patterns));
    // The dialog's own name filters are cleared after each choice, so only this model decides
    // which files show.
    if (auto* files = qobject_cast<QFileSystemModel*>(filter.sourceModel()))
        files->setNameFilters({});
}

} // namespace

QFileDialog* FileChooser::Create(QWidget* owner, const QString& directory) {
    auto* dialog = new QFileDialog(owner, QStringLiteral("Select Files to Redate"), directory);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    auto* filter = new PatternFilterModel(dialog);
    dialog->setProxyModel(filter);
    QStringList shown;
    for (const ChooserFilter& entry : kFilters)
        shown.append(QLatin1String(entry.shown));
    dialog->setNameFilters(shown);
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [filter](const QString& name) { UseFilter(*filter, name); });
    // All Files, the last entry, is the filter chosen at first.
    dialog->selectNameFilter(shown.last());
    UseFilter(*filter, shown.last());
    return dialog;
}

namespace {

std::optional<QStringList> Choose(QFileDialog& dialog) {
    if (!NextSelections().empty()) {
        std::optional<QStringList> selection = NextSelections().front();
        NextSelections().pop_front();
        return selection;
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace

std::optional<QStringList> FileChooser::ChooseFiles(QWidget* owner, const QString& directory) {
    // The dialog has an owner, yet the unique_ptr deletes it on return.
    std::unique_ptr<QFileDialog> dialog(Create(owner, directory));
    return Choose(*dialog);
}

std::optional<QString> FileChooser::ChooseClockPhoto(QWidget* owner, const QString& directory) {
    std::unique_ptr<QFileDialog> dialog(Create(owner, directory));
    dialog->setWindowTitle(QStringLiteral("Choose the Photo of a Clock"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    const std::optional<QStringList> chosen = Choose(*dialog);
    // A selection of other than exactly one file, a queued one included, counts as nothing chosen.
    if (!chosen || chosen->size() != 1)
        return std::nullopt;
    return chosen->first();
}

std::optional<QString> FileChooser::ChooseFolder(QWidget* owner, const QString& directory) {
    // Built on its own rather than through Create, so no file filters or proxy model apply and
    // only folders are listed.
    QFileDialog dialog(owner, QStringLiteral("Choose a Camera's Folder"), directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const std::optional<QStringList> chosen = Choose(dialog);
    if (!chosen || chosen->size() != 1)
        return std::nullopt;
    return chosen->first();
}

void FileChooser::SetNextSelection(std::optional<QStringList> files) {
    NextSelections().push_back(std::move(files));
}

} // namespace stampwright
