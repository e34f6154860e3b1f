/*
 * Finds a file in a folder while ignoring the case of its name, and tries the exact name first.
 */
#include "FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace FileLookup {

QString findInFolder(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    // Hidden and system files count too, and the list is sorted by name, so with several case
    // variants the first one in name order wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

} // namespace FileLookup
