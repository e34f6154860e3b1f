#pragma once

#include <QString>
#include <QVariant>

// The backup window's path: where it comes from and how it is checked. The path is only looked at
// (does it name a folder or a file), never opened or written.
namespace DataMaintenanceRules {

// The stored backup path (XT_XTCS00 SB_SJ_BAKUPPATH), or "C:\DATA\ZIZI.DMP" when there is none.
QString BackupPath(const QVariant &stored);
// Reads the stored path. Raises DbError.
QString ReadBackupPath();
// The folder part of a path: up to and including its last "\" or "/"; "" without either.
QString FolderPart(const QString &path);

enum class PathCheck { Empty, Missing, Usable };
// Empty after trimming; Missing when neither the path nor its folder part is an existing folder
// and the path is not an existing file; else Usable.
PathCheck CheckPath(const QString &path);

} // namespace DataMaintenanceRules
