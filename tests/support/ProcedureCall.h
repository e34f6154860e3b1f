#pragma once

// A stored procedure called as a window calls it: in a unit of work of its own on the shared
// connection, committed when the procedure accepts, rolled back when it refuses. Its user message
// (AS_YHMSG0), "" when accepted.
#include "StoredProc.h"
#include "UnitOfWork.h"

#include <QString>
#include <QVariantHash>

inline QString callProcedure(const QString &name, const QVariantHash &params)
{
    UnitOfWork unit;
    StoredProc proc;
    proc.setStoredProcName(name);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        proc.setParam(it.key(), it.value());
    proc.ExecProc();
    const QString message = proc.param(QStringLiteral("AS_YHMSG0")).toString();
    if (message.isEmpty())
        unit.commit();
    return message;
}
