/*
 * Supplies the backup path from the system parameter table with a fixed fallback, plus the fixed
 * texts saying that this client neither backs up nor cleans the database.
 */
#include "DataMaintenanceRules.h"

#include "Query.h"
#include "TextUtil.h"

namespace DataMaintenanceRules {

QString BackupPath(const QVariant &stored)
{
    const QString path = stored.isNull() ? QString() : stored.toString();
    // A null, empty or blank-only value falls back to the default; any other value is returned
    // untrimmed.
    return TextUtil::delphiTrim(path).isEmpty() ? QStringLiteral("C:\\DATA\\ZIZI.DMP") : path;
}

QString ReadBackupPath()
{
    Query q;
    q.SetSQL(QStringLiteral("select VALUE0 from XT_XTCS00 where name00='SB_SJ_BAKUPPATH'"));
    q.Open();
    // When no parameter row exists, the value is treated as null, so the default applies.
    return BackupPath(q.IsEmpty() ? QVariant() : q.Fields(0).Value());
}

QString NoBackupText()
{
    return QStringLiteral("本系统不做数据备份，没有写任何文件。\n"
                          "数据由数据库管理员备份：医院的数据库服务器由其管理员备份；"
                          "单机使用的数据文件，请在所有客户端退出后复制整个数据文件夹。");
}

QString NoCleanUpText()
{
    return QStringLiteral("本系统不做数据整理，没有清理任何数据。\n"
                          "数据整理由数据库管理员在数据库上进行。");
}

} // namespace DataMaintenanceRules
