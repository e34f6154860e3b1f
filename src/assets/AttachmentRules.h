#pragma once

#include <QString>
#include <QtGlobal>

class StoredProc;

// The accessory lines of an asset record (SB_DAFJ00) as the attachment windows list and save them.
namespace AttachmentRules {

// The lines of a record with who wrote them, in line order; binds :lvDAXXID.
QString listSql();
// The number a new line is proposed: the record's lines counted, plus one.
int proposedLineNumber(qint64 record);

// One line as the dialog saves it.
struct Line
{
    qint64 record = 0;
    qint64 line = 0; // DAFJID, 0 for a new line
    QString number;  // 序号
    QString catalogueId;
    QString name;
    QString specification;
    QString model;
    QString unit;
    QString price;
    QString quantity;
    QString remark;
};
// The amount of a line (quantity x price) in cents.
qint64 amountCents(const QString &quantity, const QString &price);
// Sets the parameters of SP_SB_DAXX00_FJREG0 for the line (the operation code is set by the
// caller): the user and the workstation's date and time as the writer, "2" as the line's flag.
void setProcParams(StoredProc &proc, const Line &line);

} // namespace AttachmentRules
