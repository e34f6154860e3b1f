#include "FileDialog.h"

#include "DatabaseFiles.h"
#include "MessageDialogs.h"

#include <QDir>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Icons by the entry's kind (folder, file, drive) and kinds from the name's extension: neither
// ever opens the file. (Qt's own provider reads a file's first bytes when its name tells nothing,
// e.g. a database's "-wal" and "-shm".)
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        const QMimeType mime = m_mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_mimes;
};

// An empty folder of the process's own (mode 0700, removed at exit): a dialog is made on it, so
// that nothing is listed before its icon provider is set. (Made without a folder, Qt's dialog
// would list the last folder visited or the working folder, which is the data folder.) Where no
// temporary folder can be made, the root folder, where no database is kept.
QString emptyFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ostrel-dialog-XXXXXX"));
    return folder.isValid() ? folder.path() : QDir::rootPath();
}

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &filter, const QString &folder)
    : QFileDialog(parent, caption, emptyFolder(), filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(iconProvider());
    setDirectory(folder.isEmpty() ? defaultFolder() : folder);
    setHistory({});
}

QAbstractFileIconProvider *FileDialog::iconProvider()
{
    static NameOnlyIconProvider provider;
    return &provider;
}

QString FileDialog::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void FileDialog::accept()
{
    for (const QString &file : selectedFiles()) {
        if (const QString refused = DatabaseFiles::refusal(file); !refused.isEmpty()) {
            MessageDialogs::showMessage(windowTitle(), refused, QMessageBox::Warning);
            return;
        }
    }
    QFileDialog::accept();
}

QString FileDialog::saveFileName(QWidget *parent, const QString &caption, const QString &proposedName,
                                 const QString &filter)
{
    FileDialog dialog(parent, caption, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString FileDialog::openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                 const QString &folder)
{
    FileDialog dialog(parent, caption, filter, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
