#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QDateTime;

// The repairs of an asset record (SB_WX0000) with their spare parts (SB_WXPJ00): the list's and
// the parts' statements, the checks of the dialog and the save of a repair with its parts as one
// unit of work.
namespace RepairRules {

// The repairs of a record with the names of the in-house department and the external repairer;
// binds :lvDAXXID.
QString listSql();
// The parts of a repair with the card number of a part taken from a card; binds :lvWXID00.
QString partsSql();

// The most data rows the parts grid takes.
constexpr int kMaxPartRows = 200;

// One part as the grid holds it (columns 0 to 8).
struct Part
{
    QString catalogueId, name, specification, model, unit, quantity, price, card, cardRecord;
};

// The first part whose quantity, then price, is no number (a blank one counts as 0), or whose price
// is no amount the system takes: its index and the message, or index -1.
struct BadNumber
{
    int index = -1;
    bool price = false;
    QString message;
};
BadNumber checkNumbers(const QList<Part> &parts);

// The first of the repair's costs (自修金额, 外修金额) that is no amount the system takes: the
// control's name and the message; an empty message when both are amounts or blank.
struct CostFault
{
    QString field;
    QString message;
};
CostFault checkCosts(const QString &ownCost, const QString &externalCost);

// The check of the dates: the message and whether it concerns the date (else the time); empty when
// the repair moment lies strictly after the sending moment.
struct DateCheck
{
    QString message;
    bool date = false;
};
DateCheck checkMoments(const QDateTime &sent, const QDateTime &repaired);

// What the dialog saves.
struct Repair
{
    qint64 repair = 0; // WXID00, 0 to draw a new one
    qint64 record = 0;
    qint64 department = 0;
    QString sentDate, sentTime, reason, repairedDate, repairedTime, result, repairer;
    QString ownCost, ownDepartment, externalCost, externalRepairer, reRepairs, remark;
    QList<Part> parts;
};

// Saves the repair and every part with a catalogue id in one unit of work: the repair through
// SP_SB_DAXX00_WXREG0, then each part through SP_SB_DAXX00_WXPJ00 with id 0, all with the
// operation code. A refusal rolls everything back and shows "操作失败" with its message; returns
// whether everything was accepted and committed. A new repair draws its id first (written back).
// A conflict with another workstation runs the unit of work again (UnitOfWork::run).
bool save(Repair &repair, const QString &operationCode);

} // namespace RepairRules
