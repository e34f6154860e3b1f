#pragma once

// A window that writes an asset record (SB_DA0000) from the fields it filled when it opened hands
// the record procedure the record as it read it then, so that the procedure writes only over the
// record the window loaded: a column the call would write from the window's values that no longer
// holds what the window read (another workstation's value change, the month's depreciation, a
// move, another window's save came between) refuses the call by name, and the window is opened
// again. It travels as one text parameter of the procedure (kParameter), made here from the row the
// window read and read back here by the procedure, which compares it with the record it has locked.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <optional>

class HisConnection;

namespace RecordAsLoaded {

// The parameter of the record procedures (SP_SB_DAXX00_REG000, SP_SB_DAXX00_GHKP) that carries it;
// a call without it compares nothing (a caller that showed no record before).
inline const QString kParameter = QStringLiteral("AS_YDAXX0");
// The words of such a refusal's detail (AS_SYSMSG), by which a window tells it from the others.
inline const QString kChangedMark = QStringLiteral("changed since it was loaded");

// The text of a record as read: every column's value as a text (Field::valueText), by its name.
QString text(const QHash<QString, QString> &row);
QString text(const QVariantHash &row);
// The record as it stands now, read on the connection (none: the shared one); "" when there is none.
QString read(qint64 record, HisConnection *connection = nullptr);

// The values of a text by column (names in upper case); none when the text is not one.
std::optional<QHash<QString, QString>> values(const QString &text);

// Of the columns given, those whose value in the stored record differs from the one loaded (a
// number compared as a number, NULL as an empty text); a column the loaded values do not name is
// left out.
QStringList changedColumns(const QHash<QString, QString> &loaded, const QVariantHash &stored,
                           const QStringList &columns);

// Whether a refusal's detail (AS_SYSMSG) is one of a record changed since the window loaded it.
inline bool isChangedRefusal(const QString &detail)
{
    return detail.contains(kChangedMark);
}

} // namespace RecordAsLoaded
