#include "DatabaseFiles.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

QMutex g_mutex;
QHash<QString, int> g_open; // absolute path of the main file -> connections holding it

// The path with its folder resolved (links, "..") and the name kept: a journal may not exist yet,
// but its folder does. Resolving reads the file system's entries, never a file's content.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString canonicalFile = info.canonicalFilePath();
    if (!canonicalFile.isEmpty())
        return canonicalFile;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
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
    const QStringList suffixes = companionSuffixes();
    QMutexLocker lock(&g_mutex);
    for (auto it = g_open.cbegin(); it != g_open.cend(); ++it) {
        if (candidate == it.key())
            return true;
        for (const QString &suffix : suffixes)
            if (candidate == it.key() + suffix)
                return true;
    }
    return false;
}
