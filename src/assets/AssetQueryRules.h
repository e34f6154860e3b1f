#pragma once

#include "BoundStatement.h"
#include "QueryCondition.h"

#include <QDate>
#include <QList>
#include <QString>

// The statements of the asset queries: the condition of the asset query dialog, the asset
// information lists with their history pages and print, the monthly depreciation list, the event
// queries and the disposal query. Every value is bound; the windows add their filter conditions.
namespace AssetQueryRules {

// --- the asset query dialog ---

// A checked date range of the dialog.
struct DateRange
{
    bool on = false;
    QDate from;
    QDate to;
};

// What the dialog's fields hold, as typed or chosen (blank: not used).
struct ConditionInput
{
    QString category;     // 资产类别, SBLBMC
    QString card;         // 卡片号
    QString assetName;    // 资产名称
    QString statCategory; // 统计类别, TJLBMC
    QString specification;
    QString model;
    QString unit;
    QString factoryNumber;
    QString manufacturer; // 生产厂家, a name of BM_CJ0000
    QString life;         // 使用年限
    DateRange factoryDate;
    DateRange bookedDate;
    DateRange inUseDate;
    DateRange warranty;
    DateRange reviewDate; // the receipt's review
    QString method;       // 增减方式, a name of VW_SB_ZDLBZD
    QString department;   // 使用科室
    QString status;       // 使用状态
    QString location;     // 存放地点 as typed
    QVariant locationId;  // the chosen location's BMBH00 (null when none was chosen)
    QString supplier;     // 供货单位, a name of VW_SB_CJ0000
    QString valueFrom;
    QString valueTo;
    QString netFrom;
    QString netTo;
    QString condition;   // 完好状态, a name of BM_WHQK00
    QString procurement; // 采购方式, a name of VW_SB_CGLBZD
    QString depreciates; // 是否计提: "是", "否" or blank
    QString country;     // 国家编码
};

// The fields that must be numbers, in screen order: the object names of the dialog's edits.
struct ConditionResult
{
    QueryConditions conditions;
    QString badNumberField; // the edit whose text is no number; empty when all are
};

// The conditions on the alias x of the callers' statements, in the dialog's field order. Names of
// coded lists are looked up to their codes (a name that names none selects nothing). Raises DbError.
ConditionResult dialogConditions(const ConditionInput &input);

// --- the asset information lists ---

struct InfoListOptions
{
    QString depreciationClass = QStringLiteral("0"); // "0" all, "1" depreciating, "2" not
    QString status = QStringLiteral("9");            // "9" all, "8" scrapped, else a use status code
    QString procurement;                             // with the procurement filter: "%" all, else a code
    bool procurementShown = false;
    QDate date;    // the query date
    int store = 0; // the office keeping the records
    bool storeOnly = false;
};

// The list of the asset information query (one row per active using department of a record, one
// per using department a scrapping or disposal ended, and one "未使用" or "报废" row per record
// without either), the dialog's conditions, ordered.
BoundStatement infoList(const InfoListOptions &options, const QueryConditions &conditions);
// The same for the print of the layout: no manufacturer columns, ordered by department.
BoundStatement infoPrint(const InfoListOptions &options, const QueryConditions &conditions);
// The department copy: records in use only, with the depreciation class alone.
BoundStatement infoListOfDepartments(const QString &depreciationClass, bool storeOnly, int store,
                                     const QueryConditions &conditions);
// Its print: records with the use status "2", the dialog's conditions.
BoundStatement infoPrintOfDepartments(const QueryConditions &conditions);

// One history page of a record: its caption, its grid's name and its statement (binding
// :lvDAXXID).
struct HistoryPage
{
    QString caption;
    QString gridName;
    QString sql;
};
QList<HistoryPage> historyPages(bool ordered);
// The spare parts of a repair (binding :lvWXID00).
QString sparePartsSql();

// --- the monthly depreciation query ---

// Why the year and month cannot be queried; empty when they can.
QString checkYearMonth(const QString &year, const QString &month);
// The depreciation lines of the month with the dialog's conditions (and the office when asked).
BoundStatement depreciationList(int year, int month, const QueryConditions &conditions, bool storeOnly,
                                int store);

// --- the event queries ---

// The base statement of an event query (its joins and fixed terms) and its ordering.
struct EventQuery
{
    QString base;
    QString order;
};
enum class EventKind { Use, Attachment, Payment, Repair, ValueChange, Suspension, Transfer, MethodChange };
EventQuery eventQuery(EventKind kind);
// The base with the filter conditions and the ordering.
BoundStatement eventStatement(EventKind kind, const QueryConditions &conditions);
// The assets of a contract (binding :HTH000) and the parts of a repair (:lvWXID00).
BoundStatement contractAssets(const QVariant &contract);

// --- the disposal query ---

BoundStatement disposalRecords(const QueryConditions &conditions);
BoundStatement disposalSummary(const QueryConditions &conditions);
BoundStatement disposalRecordsOfCategory(const QVariant &categoryCode, const QueryConditions &conditions);

} // namespace AssetQueryRules
