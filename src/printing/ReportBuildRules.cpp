/*
 * Reads and writes the report designer's data: the tree of systems and reports, the edit-right
 * check, the cached-update statements for report and parameter rows, and the template save. Each
 * write runs in a UnitOfWork, either through UnitOfWork::run or a local unit committed explicitly.
 * In the local-unit functions, the cached queries' CommitUpdates is called only after
 * unit.commit(), so an exception from ApplyUpdates or the commit skips it and the cached changes
 * stay pending.
 */
#include "ReportBuildRules.h"

#include "DbError.h"
#include "F1BookFile.h"
#include "Query.h"
#include "SheetReport.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

using TextUtil::delphiTrim;

namespace ReportBuild {

namespace {

// The shared select list: the report columns of t1 plus the system code and name of T2. Each
// caller appends its own FROM and WHERE.
const QString kReportColumns = QStringLiteral(
    " Select t1.BBXH00,BBMC00,BBLX00,BBMB00,MBMC00,SJLY00,XSSJY0,PXZD00,QSHS00,QSLS00,SYBZ00,QSBT00,XSLS00,"
    "T2.XTDM00,XTMC00");

} // namespace

// Builds the tree in two passes. One query lists the distinct systems. Then, for each system, a
// single reports Query is given a new statement filtered by the system name and opened. The outer
// joins through XT_XTMK00 mean that a report linked to several systems appears under each of them.
QList<SystemNode> ReadReportTree()
{
    QList<SystemNode> systems;
    Query query;
    query.SetSQL(QStringLiteral(" Select distinct XTDM00,XTMC00 from XT_YYXT00"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        SystemNode system;
        system.code = query.FieldByName(QStringLiteral("XTDM00")).AsString();
        system.name = query.FieldByName(QStringLiteral("XTMC00")).AsString();
        systems << system;
    }
    Query reports;
    for (SystemNode &system : systems) {
        // Reports linked to no system are listed under system "6".
        const bool unlinkedToo = delphiTrim(system.code) == QLatin1String("6");
        // The "(+)" outer joins keep a report that has no XT_XTMK00 row; its t2.XTMC00 is then
        // null, and only system "6" accepts that null.
        reports.SetSQL(kReportColumns + QStringLiteral(" From XT_BBMC00 t1,XT_YYXT00 t2,XT_XTMK00 t3 ") +
                       QStringLiteral(" Where t1.BBXH00=t3.BBXH00(+) and t2.XTDM00(+)=t3.XTDM00 and ") +
                       (unlinkedToo ? QStringLiteral(" (t2.XTMC00=:XTMC00 or t2.XTMC00 is null)")
                                    : QStringLiteral(" (t2.XTMC00=:XTMC00)")));
        reports.setParam(QStringLiteral("XTMC00"), system.name);
        reports.Open();
        // Field indexes are looked up again after every Open, because each system gets a fresh
        // statement.
        const int name = reports.fieldIndex(QStringLiteral("BBMC00"));
        const int number = reports.fieldIndex(QStringLiteral("BBXH00"));
        const int sybz = reports.fieldIndex(QStringLiteral("SYBZ00"));
        for (int row = 0; row < reports.RecordCount(); ++row) {
            ReportNode node;
            node.name = Field::valueText(reports.value(row, name));
            node.number = reports.value(row, number);
            node.sybz00 = Field::valueText(reports.value(row, sybz));
            // SYBZ00 "0" marks a file report. Any other value, including empty or the "1" that
            // SaveTemplate writes, marks it stored.
            node.mark = node.sybz00 == QLatin1String("0") ? MarkFile : MarkStored;
            system.reports << node;
        }
        // Closed before the next system's SetSQL reuses the same Query.
        reports.Close();
    }
    return systems;
}

// Counts the B_ZDYBB module rows of the login's system; trim and upper make the name match
// regardless of blanks and case. The super user (YGBH00 0) passes with any such row. Any other
// user needs BZ0000 not '0' and a grant in VW_XT_YHMKQX. No matching row gives false.
bool MayEditReports()
{
    Query query;
    query.SetSQL(QStringLiteral(
        "select count(*) from XT_XTMK00 A where XTDM00=:XTDM00 and upper(trim(MKNBMC))='B_ZDYBB' and "
        "((:YGBH00=0) or (BZ0000<>'0' and exists(select 1 from VW_XT_YHMKQX where MKDM00=A.MKDM00 and "
        "YGBH00=:YGBH00 and XTDM00=:XTDM00)))"));
    query.setParam(QStringLiteral("XTDM00"), LoginState.SystemCode);
    query.setParam(QStringLiteral("YGBH00"), LoginState.CurUserID);
    query.Open();
    // count(*) always yields one row, so Fields(0) exists even when nothing matches.
    return query.Fields(0).AsInteger() > 0;
}

QString NoRightMessage()
{
    return QStringLiteral("您没有修改自定义报表的权限！");
}

// The insert writes EMPTY_BLOB() into BBMB00 and the modify leaves BBMB00 alone, so only
// SaveTemplate fills the template. OLD_BBXH00 finds the row by the key as read, so changing BBXH00
// itself still updates the right row.
UpdateSql ReportUpdateSql()
{
    UpdateSql sql;
    sql.InsertSQL = QStringLiteral(
        "insert into XT_BBMC00 (BBXH00,BBMC00,BBLX00,BBMB00,MBMC00,SJLY00,XSSJY0,PXZD00,QSBT00,QSHS00,QSLS00,"
        "SYBZ00,XSLS00) values (:BBXH00,:BBMC00,:BBLX00,EMPTY_BLOB(),:MBMC00,:SJLY00,:XSSJY0,:PXZD00,:QSBT00,"
        ":QSHS00,:QSLS00,:SYBZ00,:XSLS00)");
    sql.ModifySQL = QStringLiteral(
        "update XT_BBMC00 set BBXH00=:BBXH00,BBMC00=:BBMC00,BBLX00=:BBLX00,MBMC00=:MBMC00,SJLY00=:SJLY00,"
        "XSSJY0=:XSSJY0,PXZD00=:PXZD00,QSBT00=:QSBT00,QSHS00=:QSHS00,QSLS00=:QSLS00,SYBZ00=:SYBZ00,"
        "XSLS00=:XSLS00 where BBXH00 = :OLD_BBXH00");
    sql.DeleteSQL = QStringLiteral("delete from XT_BBMC00 where BBXH00 = :OLD_BBXH00");
    return sql;
}

// Parameter rows are keyed by the pair BBXH00, BBCSXH; both OLD_ values locate the row, so either
// part of the key may be edited.
UpdateSql ParamUpdateSql()
{
    UpdateSql sql;
    sql.InsertSQL = QStringLiteral(
        "insert into XT_BBCS00 "
        "(BBXH00,BBCSXH,GCCSXH,CSMC00,ZDDM00,CSLX00,MRZ000,SFGL00,XSZDDM,XSZDMC,SJLY00) "
        "values (:BBXH00,:BBCSXH,:GCCSXH,:CSMC00,:ZDDM00,:CSLX00,:MRZ000,:SFGL00,:XSZDDM,:XSZDMC,:SJLY00)");
    sql.ModifySQL = QStringLiteral(
        "update XT_BBCS00 set BBXH00=:BBXH00,BBCSXH=:BBCSXH,GCCSXH=:GCCSXH,CSMC00=:CSMC00,ZDDM00=:ZDDM00,"
        "CSLX00=:CSLX00,MRZ000=:MRZ000,SFGL00=:SFGL00,XSZDDM=:XSZDDM,XSZDMC=:XSZDMC,SJLY00=:SJLY00 "
        "where BBXH00 = :OLD_BBXH00 and BBCSXH = :OLD_BBCSXH");
    sql.DeleteSQL =
        QStringLiteral("delete from XT_BBCS00 where BBXH00 = :OLD_BBXH00 and BBCSXH = :OLD_BBCSXH");
    return sql;
}

QString ReportListSql()
{
    return QStringLiteral("select *  from xt_bbmc00 order by BBXH00");
}

QString ParamListSql()
{
    return QStringLiteral("select * from xt_bbcs00 where BBXH00=:BBXH00 order by BBCSXH");
}

// The sheet is turned into bytes before the unit starts, so an F1 error there never reaches the
// database. Inside the unit the row is updated, checked, and only then is the file written from
// the same bytes.
void SaveTemplate(const QVariant &reportNumber, const QString &templatePath, const F1Sheet &sheet,
                  int titleRow, int firstRow, int firstCol, int shownCols)
{
    const QByteArray document = F1BookFile::toDocument(sheet, F1FileBookTemplate);
    UnitOfWork::run([&] {
        Query update;
        update.SetSQL(QStringLiteral("update XT_BBMC00 set SYBZ00='1',QSBT00=:QSBT00,QSHS00=:QSHS00,"
                                     "QSLS00=:QSLS00,XSLS00=:XSLS00,BBMB00=:BBMB00 where BBXH00=:BBXH00"));
        update.setParam(QStringLiteral("QSBT00"), titleRow);
        update.setParam(QStringLiteral("QSHS00"), firstRow);
        update.setParam(QStringLiteral("QSLS00"), firstCol);
        update.setParam(QStringLiteral("XSLS00"), shownCols);
        update.setParam(QStringLiteral("BBMB00"), document);
        update.setParam(QStringLiteral("BBXH00"), reportNumber);
        update.ExecSQL();
        // Zero rows affected means the report row is gone, for example deleted elsewhere. The
        // DbError is raised before the file is written, so no file is left behind.
        if (update.RowsAffected() != 1)
            throw DbError(QStringLiteral("报表%1已不存在").arg(reportNumber.toString()));
        // The copy in the Templet folder, once the row is sure to take the same bytes.
        WriteTemplateFile(document, templatePath);
    });
}

// Applies the report rows first, so that the report's number can be read back. Each parameter row
// whose BBXH00 text differs from that number is then stamped with it, for example the new
// parameters of a new report. Comparing texts makes 5 and "5" count as equal.
void SaveReportAndParams(Query &reports, Query &params)
{
    UnitOfWork unit;
    reports.ApplyUpdates();
    // Read after ApplyUpdates, from the report row that is current.
    const QVariant number = reports.FieldByName(QStringLiteral("BBXH00")).Value();
    if (params.Active()) {
        // Posts any edit in progress so that it is in the cache before the loop moves to other
        // rows.
        params.Post();
        const int column = params.fieldIndex(QStringLiteral("BBXH00"));
        for (int row = 0; row < params.RecordCount(); ++row) {
            if (Field::valueText(params.value(row, column)) == Field::valueText(number))
                continue;
            // Moves to the row, sets the number and posts it, one row at a time.
            params.MoveTo(row);
            params.Fields(column).SetValue(number);
            params.Post();
        }
        params.ApplyUpdates();
    }
    unit.commit();
    reports.CommitUpdates();
    // The parameter query is touched only when it is open, as it was before the apply.
    if (params.Active())
        params.CommitUpdates();
}

// The parameter rows are removed by a direct statement and the report row through its cache, both
// in one unit, so both go or neither does. The parameter query is then closed because its rows no
// longer exist.
void DeleteReport(Query &reports, Query &params)
{
    UnitOfWork unit;
    const QVariant number = reports.FieldByName(QStringLiteral("BBXH00")).Value();
    Query deleteParams;
    deleteParams.SetSQL(QStringLiteral("delete from XT_BBCS00 where BBXH00=:BBXH00"));
    deleteParams.setParam(QStringLiteral("BBXH00"), number);
    deleteParams.ExecSQL();
    reports.Delete();
    reports.ApplyUpdates();
    unit.commit();
    reports.CommitUpdates();
    params.Close();
}

// The delete is applied and committed at once, rather than waiting for SaveReportAndParams.
void DeleteParam(Query &params)
{
    UnitOfWork unit;
    params.Delete();
    params.ApplyUpdates();
    unit.commit();
    params.CommitUpdates();
}

} // namespace ReportBuild
