#pragma once

#include "Query.h"
#include "Unit_TplObj.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class HisConnection;

// The integrated reports (BB_FR3BB0 and its tables): reports of the common system '0', each with
// its parameters, its statement in pieces or a procedure that returns rows, an optional
// pre-processing procedure and a report definition (docs/report-definition.md). A run binds every
// value (typed, login or the pre-processing output) to its placeholder and works on the reports'
// connection alone.
namespace IntegratedReport {

// One parameter of a report, as the window keeps it.
struct TSqlParam
{
    QString Name;         // CSMC00: the placeholder ":" + name, the procedure's parameter, the title column
    qint32 EditKind = 0;  // CSBJLX: 1, 2 text, 3 date, 4 choice list, 5 lookup, other none
    qint32 ValueType = 0; // CSZLX0: 1 text, 2 number, 3 date and time
    qint32 Number = 0;    // XH0000
    QString ControlName;  // "param" + number; empty without a control
    QString Choice;       // CSZSQL: the choice statement, or the login value's name
    QString Source;       // SFXTCS: "0" typed, "1" a login value, "2" the pre-processing output
    QString Value;        // filled when the report runs
    QString Label;        // CSWBMC
    QString ProcName;     // NAME00
};

// What one control yields.
struct Tresult
{
    QString Value;
    QString Text; // what the title row shows
};

// The output of the pre-processing procedure.
struct Tresultvalue
{
    QString Value;
    QString Name;
};

struct TreeRow
{
    QVariant type;
    QString typeName;
    qint64 report = 0;
    QString name;
};
// The reports the user may run, by type (employee 0 sees every report in use).
QList<TreeRow> ReadTree(int userId);

struct ReportRow
{
    qint64 id = 0;
    QString name;
    int sqlKind = 0; // not 0: a procedure report
    QString preprocessing;
    QByteArray definition;
};
std::optional<ReportRow> ReadReport(qint64 id);
QList<TSqlParam> ReadParams(qint64 id);
// The statement: the pieces in order, each followed by two blanks.
QString ReadStatement(qint64 id);

// A login value by name (without regard to case): username, usercode, userid, yymc0000, userDep,
// userDepid; any other name gives an empty value.
QString LoginValue(const QString &name);

// A label's text: right-aligned to 10 bytes, cut to its first 10 bytes when longer.
QString LabelText(const QString &text);

// The lookup of a choice statement: the table and filter the lookup searches, and the statement
// opened to learn the columns (without fetching rows when the choice has no WHERE).
struct LookupSetup
{
    QString table;
    QString filter;
    QString probe;
};
LookupSetup LookupFromChoice(const QString &choice);

// The parameter values of one run, read from the controls, in the parameters' order.
struct RunInput
{
    QList<TSqlParam> params; // Value set from the controls or the login values
    QList<Tresult> results;  // of the controls (empty for parameters without one)
};

// Why a run stopped before the preview.
struct RunError
{
    QString caption; // of the error dialog
    QString message;
    QString detail;
};

// The data of a run, open on the reports' connection.
struct RunData
{
    std::unique_ptr<Query> data;  // the report rows ("主数据Dataset")
    std::unique_ptr<Query> title; // the title row ("参数dataset"); closed when there is none
    std::optional<Tresultvalue> output;
};

// The value a parameter's text stands for when bound: a number for value type 2 (false when the
// text is not one), the text otherwise.
bool BoundValue(const TSqlParam &param, const QString &text, QVariant *value);

// Runs a report on the connection: the pre-processing procedure, then the statement (SQL kind 0)
// or the procedure (otherwise), then the title row. Returns the error that stopped it, if any.
std::optional<RunError> Run(HisConnection &connection, const ReportRow &report, RunInput input, RunData &out);

// The plain names a title column may carry.
bool IsPlainName(const QString &name);

} // namespace IntegratedReport
