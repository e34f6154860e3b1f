#include "MaintenanceProc.h"

#include "DbError.h"
#include "HisPublic.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

MaintenanceOutcome ExecMaintenanceProc(StoredProc &proc)
{
    proc.ExecProc();
    MaintenanceOutcome outcome;
    outcome.userMessage = proc.paramText(QStringLiteral("AS_YHMSG0"));
    outcome.systemMessage = proc.paramText(QStringLiteral("AS_SYSMSG"));
    outcome.accepted = TextUtil::delphiTrim(outcome.userMessage).isEmpty();
    return outcome;
}

bool RunMaintenanceProc(StoredProc &proc, const QString &caption)
{
    try {
        UnitOfWork unit(proc.connection());
        const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
        if (!outcome.accepted) {
            unit.rollback();
            ShowErrorMessage(caption, outcome.userMessage, outcome.systemMessage);
            return false;
        }
        unit.commit();
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(caption, e.message(), e.sql());
        return false;
    }
}
