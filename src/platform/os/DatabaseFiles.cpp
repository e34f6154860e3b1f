#include "DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <optional>
#include <sys/stat.h>

namespace {

QMutex g_mutex;
QHash<QString, int> g_open; // absolute path of the main file -> connections holding it

// The path with its folder resolved (links, "..") and the name kept: a journal may not exist yet,
// but its folder does. The folder is resolved as written, as the file system resolves it when the
// file is opened ("link/.." is the link's target's parent). Resolving reads the file system's
// entries, never a file's content.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString canonicalFile = info.canonicalFilePath();
    if (!canonicalFile.isEmpty())
        return canonicalFile;
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// The file the path names on its device (a hard link names the same one), when it exists. Asked of
// the file system's entries: the file is not opened.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

} // namespace

QStringList DatabaseFiles::companionSuffixes()
{
    QStringList suffixes;
    for (const QString &store : {QString(), QStringLiteral("-seq")}) {
        if (!store.isEmpty())
            suffixes << store;
        for (const char *journal : {"-wal", "-shm", "-journal"})
            suffixes << store + QLatin1String(journal);
    }
    return suffixes;
}

void DatabaseFiles::registerOpen(const QString &mainFile)
{
    const QString path = resolved(mainFile);
    QMutexLocker lock(&g_mutex);
    ++g_open[path];
}

void DatabaseFiles::unregisterOpen(const QString &mainFile)
{
    const QString path = resolved(mainFile);
    QMutexLocker lock(&g_mutex);
    auto it = g_open.find(path);
    if (it != g_open.end() && --it.value() <= 0)
        g_open.erase(it);
}

bool DatabaseFiles::isOpenDatabaseFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A link to a main file resolves to it; a journal is matched by its name beside the main file.
    const QString candidate = resolved(path);
    const auto identity = fileIdentity(candidate);
    const QStringList suffixes = QStringList{QString()} + companionSuffixes(); // the main file first
    QMutexLocker lock(&g_mutex);
    for (auto it = g_open.cbegin(); it != g_open.cend(); ++it) {
        for (const QString &suffix : suffixes) {
            const QString file = it.key() + suffix;
            if (candidate == file || (identity && identity == fileIdentity(file)))
                return true;
        }
    }
    return false;
}

QString DatabaseFiles::refusal(const QString &path)
{
    if (!isOpenDatabaseFile(path))
        return QString();
    return QStringLiteral("“%1”是程序正在使用的数据库文件，不能用它保存或打开别的内容。请另选一个文件。")
        .arg(QDir::toNativeSeparators(path));
}
