/*
 * Loads a report's definition, parameters and SQL from the report tables and runs it into a data
 * query and a title query. Run first checks every parameter name. It then gives each parameter its
 * value from the user's input (source 0) or the login (source 1); a source-2 parameter is filled
 * later from the pre-processing output. A report with a non-zero sqlKind is a stored procedure,
 * whose result set is read into the data query. Otherwise an optional pre-processing procedure
 * runs first, and the statement from ReadStatement is bound with the values and opened. Database
 * errors come back as RunError values.
 */
#include "IntegratedReportRules.h"

#include "DbError.h"
#include "Gbk.h"
#include "HisConnection.h"
#include "NumberText.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QDate>
#include <QRegularExpression>

using TextUtil::delphiTrim;

namespace IntegratedReport {

namespace {

QString text(Query &query, const char *field)
{
    return query.FieldByName(QLatin1String(field)).AsString();
}

int number(Query &query, const char *field)
{
    // A field that is not an integer is tried as a decimal and truncated toward zero: "3.7" gives
    // 3. Text that is neither gives 0.
    const QString value = delphiTrim(text(query, field));
    int n = 0;
    if (NumberText::tryStrToInt(value, &n))
        return n;
    double d = 0;
    return NumberText::tryStrToFloat(value, &d) ? int(d) : 0;
}

// A parameter's value as a number; false when the text is not one.
bool numberValue(const QString &text, QVariant *value)
{
    const QString trimmed = delphiTrim(text);
    qint64 whole = 0;
    // Integers come back as qint64 and other numbers as double, so "12" and "12.5" bind with
    // different types.
    if (NumberText::tryStrToInt64(trimmed, &whole)) {
        *value = whole;
        return true;
    }
    double real = 0;
    if (NumberText::tryStrToFloat(trimmed, &real)) {
        *value = real;
        return true;
    }
    return false;
}

RunError wrongValue(const TSqlParam &param)
{
    // The message names the parameter by its label, or by its name when the label is empty, and
    // quotes the value given.
    return RunError{QString(), QStringLiteral("请输入正确的值!"),
                    QStringLiteral("%1：“%2”不是数值")
                        .arg(param.Label.isEmpty() ? param.Name : param.Label, param.Value)};
}

// The title row: one column per parameter with its display text, then the login values.
void openTitle(HisConnection &connection, const QList<TSqlParam> &params, const QList<Tresult> &results,
               bool withDepartment, Query &title)
{
    QStringList columns;
    QVariantHash values;
    // Placeholders TITLE_1, TITLE_2 and so on follow the parameters' positions, and each column
    // takes its parameter's name as alias. A parameter without a matching result binds the Text of
    // a default Tresult.
    for (int i = 0; i < params.size(); ++i) {
        const QString name = QStringLiteral("TITLE_%1").arg(i + 1);
        columns << QLatin1Char(':') + name + QStringLiteral(" as ") + params.at(i).Name;
        values.insert(name, results.value(i).Text);
    }
    const Tallvar &login = LoginState.DllSessionParams;
    columns << QStringLiteral(":TITLE_USER as 员工姓名") << QStringLiteral(":TITLE_CARD as 操作员胸卡号")
            << QStringLiteral(":TITLE_HOSPITAL as 医院名称");
    values.insert(QStringLiteral("TITLE_USER"), login.DllUserName);
    values.insert(QStringLiteral("TITLE_CARD"), login.DllCardNo);
    values.insert(QStringLiteral("TITLE_HOSPITAL"), login.DllHospitalName);
    // Run asks for the department columns only for statement reports; procedure reports pass
    // false.
    if (withDepartment) {
        columns << QStringLiteral(":TITLE_DEPT as 员工部门")
                << QStringLiteral(":TITLE_DEPTID as 操作员部门ID");
        values.insert(QStringLiteral("TITLE_DEPT"), login.DllDeptName);
        values.insert(QStringLiteral("TITLE_DEPTID"), login.DllDeptID);
    }
    title.setConnection(&connection);
    // A select from dual with only bound values, so the title is always a single row.
    title.SetSQL(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from dual "));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        title.setParam(it.key(), it.value());
    title.Open();
}

// The procedure of a procedure report: the NAME00 of the typed parameters (the last one given).
QString reportProcedure(const QList<TSqlParam> &params)
{
    QString name;
    for (const TSqlParam &p : params) {
        // Only typed parameters (source 0) that name a procedure count, and the last one wins;
        // with none the name is empty.
        if (p.Source == QLatin1String("0") && !delphiTrim(p.ProcName).isEmpty())
            name = delphiTrim(p.ProcName);
    }
    return name;
}

} // namespace

QList<TreeRow> ReadTree(int userId)
{
    Query query;
    // When YGBH00 is 0, every report whose ZT0000 is '0' and whose module code is '0@' plus its
    // BBID00 (report 15 matches '0@15') is listed. Any other user gets only those with BZ0000
    // other than '0' whose module is granted to one of the user's groups in VW_XT_YHZB00.
    query.SetSQL(QStringLiteral(
        "select B.MBLX00,C.MBMC00,B.BBID00,B.BBNAME from XT_XTMK00 A,BB_FR3BB0 B,BB_MBLX00 C where  "
        "A.XTDM00='0' and trim(A.MKDM00)='0@'||trim(B.BBID00) AND B.ZT0000='0' AND B.MBLX00=C.MBLX00 AND "
        "((:YGBH00= 0) or (BZ0000<>'0'  and  MKDM00 in (select MKDM00 from XT_ZBQX00  where XTDM00='0' and "
        "ZBDM00 in ( select ZBDM00 from VW_XT_YHZB00 where YGBH00=:YGBH00)))) order by C.MBBH00,B.BBBH00 "));
    query.setParam(QStringLiteral("YGBH00"), userId);
    query.Open();
    QList<TreeRow> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        TreeRow row;
        row.type = query.FieldByName(QStringLiteral("MBLX00")).Value();
        row.typeName = text(query, "MBMC00");
        row.report = query.FieldByName(QStringLiteral("BBID00")).AsInteger();
        row.name = text(query, "BBNAME");
        rows << row;
    }
    return rows;
}

std::optional<ReportRow> ReadReport(qint64 id)
{
    Query query;
    query.SetSQL(QStringLiteral("select * from BB_FR3BB0 WHERE BBID00=:BBID00"));
    query.setParam(QStringLiteral("BBID00"), id);
    query.Open();
    // An unknown id gives nullopt rather than an empty row.
    if (query.IsEmpty())
        return std::nullopt;
    ReportRow row;
    row.id = id;
    row.name = text(query, "BBNAME");
    row.sqlKind = number(query, "SQLLX0");
    row.preprocessing = delphiTrim(text(query, "YCLPRO"));
    row.definition = query.FieldByName(QStringLiteral("bbdata")).Value().toByteArray();
    return row;
}

QList<TSqlParam> ReadParams(qint64 id)
{
    Query query;
    query.SetSQL(QStringLiteral("select * from BB_CSMX00 where BBID00=:BBID00 order by WBXH00,XH0000"));
    query.setParam(QStringLiteral("BBID00"), id);
    query.Open();
    QList<TSqlParam> params;
    for (query.First(); !query.Eof(); query.Next()) {
        TSqlParam p;
        p.Name = delphiTrim(text(query, "CSMC00"));
        p.EditKind = number(query, "CSBJLX");
        p.ValueType = number(query, "CSZLX0");
        p.Number = number(query, "XH0000");
        p.Choice = text(query, "CSZSQL");
        p.Source = delphiTrim(text(query, "SFXTCS"));
        p.Label = text(query, "CSWBMC");
        p.ProcName = text(query, "NAME00");
        // Only typed parameters with an edit kind from 1 to 5 get a control name, built from the
        // sequence number: XH0000 7 gives "param7".
        const bool hasControl = p.Source == QLatin1String("0") && p.EditKind >= 1 && p.EditKind <= 5;
        p.ControlName = hasControl ? QStringLiteral("param%1").arg(p.Number) : QString();
        params << p;
    }
    return params;
}

QString ReadStatement(qint64 id)
{
    Query query;
    query.SetSQL(QStringLiteral("select * from BB_SQL000 where BBID00=:BBID00 order by XH0000"));
    query.setParam(QStringLiteral("BBID00"), id);
    query.Open();
    QString sql;
    for (query.First(); !query.Eof(); query.Next())
        sql += text(query, "SQL000") + QStringLiteral("  ");
    return sql;
}

QString LoginValue(const QString &name)
{
    const Tallvar &login = LoginState.DllSessionParams;
    // Matching ignores case and surrounding spaces; an unknown name gives an empty string.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("username"))
        return login.DllUserName;
    if (key == QLatin1String("usercode"))
        return login.DllCardNo;
    if (key == QLatin1String("userid"))
        return QString::number(login.DllUserID);
    if (key == QLatin1String("yymc0000"))
        return login.DllHospitalName;
    if (key == QLatin1String("userdep"))
        return login.DllDeptName;
    if (key == QLatin1String("userdepid"))
        return QString::number(login.DllDeptID);
    return QString();
}

QString LabelText(const QString &label)
{
    // Cuts the label to at most 10 GBK bytes, never splitting a character, and pads it on the left
    // to that width. If each character takes one byte, "Name" gives six spaces followed by "Name".
    constexpr int width = 10;
    QString cut;
    int bytes = 0;
    for (const QChar c : label) {
        const int size = Gbk::byteLength(QString(c));
        if (bytes + size > width)
            break;
        cut += c;
        bytes += size;
    }
    return QString(width - bytes, QLatin1Char(' ')) + cut;
}

LookupSetup LookupFromChoice(const QString &choice)
{
    LookupSetup setup;
    const QString upper = choice.toUpper();
    // Positions are found case-insensitively in an upper-cased copy, then the pieces are cut from
    // the original text.
    const int from = int(upper.indexOf(QLatin1String("FROM")));
    const int where = int(upper.indexOf(QLatin1String("WHERE")));
    if (where >= 0) {
        // With a WHERE, the table is what lies between FROM and WHERE and the filter is what
        // follows WHERE; the probe is the choice unchanged. Example: "select a from T where x=1"
        // gives table "T" and filter "x=1".
        const int tableStart = from >= 0 ? from + 4 : 0;
        setup.table = choice.mid(tableStart, std::max(0, where - tableStart)).trimmed();
        setup.filter = choice.mid(where + 5).trimmed();
        setup.probe = choice;
        return setup;
    }
    // Without a WHERE, the table is the first word after FROM and the filter is the rest. "select
    // a from T order by a" gives table "T", filter " order by a" and probe "select a from T where
    // 1=3  order by a", whose condition matches no row.
    const int head = from >= 0 ? from + 4 : int(choice.size());
    const QString rest = choice.mid(head).trimmed();
    const int blank = int(rest.indexOf(QLatin1Char(' ')));
    setup.table = blank < 0 ? rest : rest.left(blank);
    setup.filter = blank < 0 ? QString() : rest.mid(blank);
    // The probe keeps its FROM: without it no choice statement without a WHERE could be opened.
    setup.probe =
        choice.left(head) + QLatin1Char(' ') + setup.table + QStringLiteral(" where 1=3 ") + setup.filter;
    return setup;
}

bool IsPlainName(const QString &name)
{
    // A letter or underscore first, then letters, digits, '_', '$' or '#': "a1" matches, while
    // "1a" and "a b" do not.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_$#]*$"));
    return plain.match(name).hasMatch();
}

bool BoundValue(const TSqlParam &param, const QString &textValue, QVariant *value)
{
    // ValueType 2 must parse as a number. Any other type binds the text as it stands and never
    // fails.
    if (param.ValueType == 2)
        return numberValue(textValue, value);
    *value = textValue;
    return true;
}

std::optional<RunError> Run(HisConnection &connection, const ReportRow &report, RunInput input, RunData &out)
{
    QList<TSqlParam> &params = input.params;
    // Names are checked before any value is set or any query is made, so a bad name runs nothing.
    for (const TSqlParam &p : std::as_const(params)) {
        if (!IsPlainName(p.Name))
            return RunError{QString(), QStringLiteral("报表参数名称“%1”无效！").arg(p.Name),
                            QStringLiteral("参数名称只能由字母、数字和下划线组成。")};
    }
    for (int i = 0; i < params.size(); ++i) {
        TSqlParam &p = params[i];
        // Values are matched to results by position. A source-2 parameter starts empty, as does
        // any other source, and only the pre-processing output can fill it.
        p.Value = p.Source == QLatin1String("0")   ? input.results.value(i).Value
                  : p.Source == QLatin1String("1") ? LoginValue(p.Choice)
                                                   : QString();
    }
    out.data = std::make_unique<Query>(&connection);
    out.title = std::make_unique<Query>(&connection);

    try {
        if (report.sqlKind != 0) {
            // A procedure report: the procedure's rows are the report's data.
            StoredProc procedure(&connection, reportProcedure(params));
            for (const TSqlParam &p : std::as_const(params)) {
                // A number (ValueType 2) is checked and then bound as a double. A date (ValueType
                // 3) is read as yyyyMMdd and bound as the start of that day, or as null when the
                // text is no valid date. Any other type binds its text.
                QVariant value = p.Value;
                if (p.ValueType == 2 && !numberValue(p.Value, &value))
                    return wrongValue(p);
                if (p.ValueType == 2)
                    value = value.toDouble();
                else if (p.ValueType == 3) {
                    const QDate day = QDate::fromString(delphiTrim(p.Value), QStringLiteral("yyyyMMdd"));
                    value = day.isValid() ? QVariant(day.startOfDay()) : QVariant();
                }
                procedure.setParam(p.Name, value);
            }
            try {
                // An error from the procedure itself is reported with the procedure's name; any
                // other DbError falls to the outer handler.
                procedure.Open();
            } catch (const DbError &e) {
                return RunError{QStringLiteral("过程执行出错"), e.message(), procedure.StoredProcName()};
            }
            Query &rows = procedure.ResultSet();
            QVector<QVector<QVariant>> values;
            // The result set is read row by row into a table of values, which is opened in
            // out.data under the same field names.
            values.reserve(rows.RecordCount());
            for (int row = 0; row < rows.RecordCount(); ++row) {
                QVector<QVariant> line;
                for (int column = 0; column < rows.FieldCount(); ++column)
                    line << rows.value(row, column);
                values << line;
            }
            out.data->OpenRows(rows.fieldNames(), std::move(values));
            // No title row is opened when the report has no parameters.
            if (!params.isEmpty())
                openTitle(connection, params, input.results, false, *out.title);
            return std::nullopt;
        }

        // The pre-processing procedure, whose output one parameter may stand for.
        if (!report.preprocessing.isEmpty()) {
            StoredProc preprocessing(&connection, report.preprocessing);
            Query setup;
            // Each row describes one procedure parameter. OUTBZ0 "IN" marks an input and anything
            // else the output, which is bound as null. CSZ000 is either a literal or ':' followed
            // by a report parameter's name.
            setup.SetSQL(QStringLiteral("select * from BB_YCLPCS WHERE BBID00=:BBID00 order by XH0000"));
            setup.setParam(QStringLiteral("BBID00"), report.id);
            setup.Open();
            QString outName;
            for (setup.First(); !setup.Eof(); setup.Next()) {
                const QString name = delphiTrim(text(setup, "CSMC00"));
                const bool isInput = delphiTrim(text(setup, "OUTBZ0")).toUpper() == QLatin1String("IN");
                const bool isNumber = delphiTrim(text(setup, "CSLX00")).toUpper() == QLatin1String("NUMBER");
                const QString given = text(setup, "CSZ000");
                // When several rows are outputs, only the last one's name is kept.
                if (!isInput) {
                    outName = name;
                    preprocessing.setParam(name, QVariant());
                    continue;
                }
                QVariant value;
                bool known = true;
                if (!given.contains(QLatin1Char(':'))) {
                    value = given;
                } else {
                    known = false;
                    for (const TSqlParam &p : std::as_const(params)) {
                        // The match ignores case, and among duplicates the last parameter wins. An
                        // unmatched ":NAME" leaves known false, so the value is bound as null
                        // without a number check.
                        if (QLatin1Char(':') + p.Name.toUpper() == delphiTrim(given).toUpper()) {
                            value = p.Value;
                            known = true;
                        }
                    }
                }
                // A NUMBER input must parse: "12" binds as 12.0, and text that is no number stops
                // the run.
                if (known && isNumber) {
                    QVariant asNumber;
                    if (!numberValue(value.toString(), &asNumber))
                        return RunError{QStringLiteral("预处理过程执行失败"),
                                        QStringLiteral("参数%1的值“%2”不是数值").arg(name, value.toString()),
                                        report.preprocessing};
                    value = asNumber.toDouble();
                }
                preprocessing.setParam(name, value);
            }
            try {
                preprocessing.ExecProc();
            } catch (const DbError &e) {
                return RunError{QStringLiteral("预处理过程执行失败"), e.message(), report.preprocessing};
            }
            // The output's text becomes out.output and the value of the last source-2 parameter;
            // any earlier source-2 parameter stays empty.
            if (!outName.isEmpty()) {
                out.output = Tresultvalue{preprocessing.paramText(outName), outName};
                for (int i = int(params.size()) - 1; i >= 0; --i) {
                    if (params.at(i).Source == QLatin1String("2")) {
                        params[i].Value = out.output->Value;
                        break;
                    }
                }
            }
        }

        // The statement with every value bound to its placeholder; a parameter that stands for the
        // pre-processing output binds only when there is one (the last of them).
        const QString sql = ReadStatement(report.id);
        NamedValues values;
        bool outputBound = false;
        // Walking from the end and prepending keeps the parameters' order in values, while the
        // first source-2 parameter met is the last one in the list.
        for (int i = int(params.size()) - 1; i >= 0; --i) {
            const TSqlParam &p = params.at(i);
            if (p.Source == QLatin1String("2")) {
                if (!out.output || outputBound)
                    continue;
                outputBound = true;
            }
            QVariant value;
            // Only a numeric parameter whose text is no number fails here.
            if (!BoundValue(p, p.Value, &value))
                return wrongValue(p);
            values.prepend({p.Name, value});
        }
        // BindTemplateParams gives the statement text and its named parameters, which are then set
        // on the data query one by one.
        const TemplateStatement statement = BindTemplateParams(sql, values);
        out.data->SetSQL(statement.Sql);
        for (auto it = statement.Params.cbegin(); it != statement.Params.cend(); ++it)
            out.data->setParam(it.key(), it.value());
        try {
            out.data->Open();
        } catch (const DbError &e) {
            // A failure of the report statement carries the statement text as read, followed by
            // the database message.
            return RunError{QStringLiteral("sql语句出错"), sql, e.message()};
        }
        if (!params.isEmpty())
            openTitle(connection, params, input.results, true, *out.title);
    } catch (const DbError &e) {
        // Any other DbError during the run ends here, such as one from the pre-processing setup
        // query or from a title query.
        return RunError{QStringLiteral("提示"), e.message(), e.sql()};
    }
    return std::nullopt;
}

} // namespace IntegratedReport
