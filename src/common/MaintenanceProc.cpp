/*
 * Executes a maintenance procedure and reads its answer parameters, alone or inside a unit of work
 * that keeps an accepted call and rolls back a refused one, showing refusals and database errors
 * in a dialog.
 */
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
    // Only a user message that trims to empty counts as acceptance.
    outcome.accepted = TextUtil::delphiTrim(outcome.userMessage).isEmpty();
    return outcome;
}

bool RunMaintenanceProc(StoredProc &proc, const QString &caption, const std::function<void()> &withCall)
{
    try {
        const MaintenanceOutcome outcome = UnitOfWork::run(
            [&proc, &withCall](UnitOfWork &unit) {
                MaintenanceOutcome answer = ExecMaintenanceProc(proc);
                // A refusal rolls back instead of throwing, so its messages leave the unit and are
                // shown after it ends.
                if (!answer.accepted)
                    unit.rollback();
                else if (withCall)
                    withCall();
                return answer;
            },
            proc.connection());
        if (!outcome.accepted) {
            ShowErrorMessage(caption, outcome.userMessage, outcome.systemMessage);
            return false;
        }
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(caption, e.message(), e.sql());
        return false;
    }
}
