#pragma once

#include "DepartmentListRules.h"

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QtGlobal>

#include <optional>

// What the record modification windows read and write: the record with the names behind its
// codes, the name lists of their combos, the value lock, and the save (the record procedure, the
// using department, the department count) as one unit of work. Values are bound.
namespace AssetEditRules {

// The record with its increase method, category, statistics category, purchase way, condition and
// the manufacturer of its receipt line; binds :lvDAXXID.
QString loadSql();

// Whether the value fields may be changed: the site allows it (ZIZI_ZCXGNXZJ "Y") or the record has
// no accumulated depreciation.
bool valueFieldsUnlocked(qint64 record);

// The trimmed MC0000 of every row of a name list view (VW_SB_JJYTZD, VW_SB_ZJFFZD, ...).
QStringList nameList(const QString &view);
// The name of a depreciation method code; "" when the code is empty or unknown.
QString methodName(const QString &code);

// A name behind an id of the record: employees, departments, suppliers, manufacturers (with
// their country). Empty when the id is empty or unknown.
QString employeeName(const QString &id);
QString departmentName(const QString &id);
QString supplierName(const QString &id);
struct Manufacturer
{
    QString id;
    QString name;
    QString country;
};
Manufacturer manufacturer(const QString &id);
// The manufacturer of a receipt line ("" for line 0 or none).
QString lineManufacturerId(const QString &line);

// The active using departments of a record.
int activeDepartmentCount(qint64 record);

struct SaveRequest
{
    qint64 record = 0;
    // SP_SB_DAXX00_REG000's parameters (NULL keeps a column), with the record as the window read it
    // (RecordAsLoaded::kParameter)
    QVariantHash params;
    // Register the using department (100 %, the whole value) after the record.
    bool registerDepartment = false;
    QString department;
    QString previousDepartment; // the department the record had when loaded ("" for none)
    // (registerDepartment and not endOtherDepartments: the record had one using department, or
    // none, when the window decided.)
    bool endOtherDepartments = false; // the record was split: the new department takes it whole
    // The list edited in the using-department list (使用科室列表), registered anew in place of the
    // single department, its amounts apportioned from `value`.
    std::optional<QList<DepartmentListRules::Row>> departmentList;
    QString inUseDate;
    QString value; // 原值
};
struct SaveOutcome
{
    bool saved = false;
    QString message; // a refusal or a database error
    QString detail;
};
// One unit of work: the record procedure, then the department list or (when asked) the single
// department with the record's department count; committed when all accepted, rolled back
// otherwise. Nothing of an edit is written before its save: a cancelled edit leaves no trace.
// A record that another workstation changed since the window read it (its values, its department
// or the number of its departments, anything the save would write over) is not written: the record
// procedure refuses it, naming what changed.
SaveOutcome save(const SaveRequest &request);

// Whether a record stands in a store room (its stock flag KCBZ00 "1" or "2"): only an issue puts
// it into use, so it takes no using department here.
bool inStore(const QString &stockFlag);

} // namespace AssetEditRules
