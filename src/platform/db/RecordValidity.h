#pragma once

// Whether an asset record (SB_DA0000) is still valid, in one place for the stand-in record
// procedures, which refuse to write a record that is not (ProcedureKit::lockValidRecord), and for
// the client's own statements that write a record (the suspension state). A record retired by a
// card change or voided with its receipt (SFYX00 'G'), or disposed of, scrapped or returned
// (SFYX00 'N', or a disposal date BFRQ00) is no longer valid: nothing writes it any more.

#include <QString>

namespace RecordValidity {

// Of a record read: its SFYX00 and BFRQ00, trimmed.
inline bool isRetired(const QString &valid, const QString &disposalDate)
{
    return valid == QLatin1String("G") || valid == QLatin1String("N") || !disposalDate.isEmpty();
}

// The same as a condition of a statement on SB_DA0000 (`alias` the table's alias, or none).
inline QString validCondition(const QString &alias = QString())
{
    const QString column = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("nvl(%1SFYX00,'Y') not in ('G','N') and %1BFRQ00 is null").arg(column);
}

} // namespace RecordValidity
