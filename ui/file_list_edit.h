#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace stampwright {

// The main window's list box. Files dropped on it (or pasted from a file manager) arrive as
// URLs, which name no file to rename; they are handed on as local paths instead of being
// inserted as text. Plain text still goes in as text.
class FileListEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit FileListEdit(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The local paths of the data's URLs, or nothing unless every URL names a local file.
QStringList LocalFilesOf(const QMimeData& data);

} // namespace stampwright
