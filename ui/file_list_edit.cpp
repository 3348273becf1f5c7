/*
 * Turns drops and pastes of local file URLs in a plain-text box into a path list. Both the
 * can-insert check and the insert go through LocalFilesOf, and a set of paths goes out through
 * filesDropped instead of into the text.
 */
#include "file_list_edit.h"

#include <QMimeData>
#include <QUrl>

namespace stampwright {

QStringList LocalFilesOf(const QMimeData& data) {
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl& url : data.urls()) {
        // One URL that is not a local file empties the whole result, so a mixed drop falls back to
        // the base class.
        if (!url.isLocalFile())
            return {};
        paths.append(url.toLocalFile());
    }
    return paths;
}

FileListEdit::FileListEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool FileListEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !LocalFilesOf(*source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void FileListEdit::insertFromMimeData(const QMimeData* source) {
    const QStringList files = LocalFilesOf(*source);
    if (files.isEmpty())
        QPlainTextEdit::insertFromMimeData(source);
    else
        emit filesDropped(files);
}

} // namespace stampwright
