#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class StoredProc;

// The disposal of an asset record: the declaration's offices, the new disposal through
// SP_SB_DAXX00_CZCL00 and the change of a stored disposal row (SB_BF0000), every value bound.
namespace DisposalRules {

// One office of the declaration: its opinion, signature and date ("YYYYMMDD").
struct Opinion
{
    QString text, signature, date;
};

// The offices in the order of the call and the row: 处置理由, 使用部门, 管理部门, 财务部门, 领导审批,
// 鉴定委员会, 省卫生厅, 管理局.
constexpr int kOffices = 8;
// The columns of an office's opinion, signature and date.
QList<QStringList> officeColumns();

struct Disposal
{
    qint64 record = 0;
    qint64 department = 0;
    QString number; // 处置单号
    Opinion offices[kOffices];
    QString method, date, time, destination;
    QString handler; // employee number, "" when none was chosen
    QString balance, recovered;
};

// SP_SB_DAXX00_CZCL00 with the disposal's values.
void setDisposalParams(StoredProc &proc, const Disposal &disposal);
// Changes the stored row BFID00 (declaration, method, date and time, destination, amounts, and the
// handler when one was chosen) with bound values; the record retired on the old date takes the new
// one. One unit of work, run again after a conflict with another workstation (UnitOfWork::run);
// inside a caller's unit of work it joins it. Refused (DbError) when the stored or the new date lies
// in a closed month-end period of the record's store. Raises DbError.
void updateDisposal(qint64 row, const Disposal &disposal);

} // namespace DisposalRules
