#include "DataMaintenanceRules.h"

#include "Query.h"
#include "TextUtil.h"

#include <QFileInfo>

namespace DataMaintenanceRules {

QString BackupPath(const QVariant &stored)
{
    const QString path = stored.isNull() ? QString() : stored.toString();
    return TextUtil::delphiTrim(path).isEmpty() ? QStringLiteral("C:\\DATA\\ZIZI.DMP") : path;
}

QString ReadBackupPath()
{
    Query q;
    q.SetSQL(QStringLiteral("select VALUE0 from XT_XTCS00 where name00='SB_SJ_BAKUPPATH'"));
    q.Open();
    return BackupPath(q.IsEmpty() ? QVariant() : q.Fields(0).Value());
}

QString FolderPart(const QString &path)
{
    const qsizetype at = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? QString() : path.left(at + 1);
}

PathCheck CheckPath(const QString &path)
{
    const QString trimmed = TextUtil::delphiTrim(path);
    if (trimmed.isEmpty())
        return PathCheck::Empty;
    const QString folder = FolderPart(trimmed);
    const bool usable = QFileInfo(trimmed).isDir() || (!folder.isEmpty() && QFileInfo(folder).isDir()) ||
                        QFileInfo(trimmed).isFile();
    return usable ? PathCheck::Usable : PathCheck::Missing;
}

} // namespace DataMaintenanceRules
