#pragma once

#include <QString>
#include <QVariant>

// The backup window's path and what the backup and clean-up windows tell the user: the path is
// only shown, never opened or written.
namespace DataMaintenanceRules {

// The stored backup path (XT_XTCS00 SB_SJ_BAKUPPATH), or "C:\DATA\ZIZI.DMP" when there is none.
QString BackupPath(const QVariant &stored);
// Reads the stored path. Raises DbError.
QString ReadBackupPath();

// What 备 份 and 确定 of the clean-up answer: this client neither backs up nor cleans the
// database, and who does.
QString NoBackupText();
QString NoCleanUpText();

} // namespace DataMaintenanceRules
