/*
 * Supplies the statements and steps of the external transfer entry: the line and accessory
 * selects, the columns a line save writes, the card lookup's columns and condition, and the
 * filling of a line from a chosen card. It also copies the accessories of each saved card and
 * finds or adds an outside unit in SB_WDDW00. Line saves go through IssueEntry::setLineStatements
 * with this kind's column list. copyAccessories reads the lines' RCMXID back from SB_RCKMX0, so it
 * runs after the lines are written. Lines and accessory copies both carry CXBZ00 'Z', and
 * accessoriesSql selects on that mark.
 */
#include "ExternalTransferRules.h"

#include "HisPublic.h"
#include "IssueEntryRules.h"
#include "MaintenanceProc.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UpdateSql.h"

namespace ExternalTransferEntry {

namespace {

// The line columns a save writes.
const QStringList kExternalLineColumns{"RCKID0", "HTH000", "FPH000", "FPRQ00", "FJBZ00", "SBID00",
                                       "ZWPM00", "CJID00", "GG0000", "XH0000", "SL0000", "JLDW00",
                                       "DJ0000", "ZJE000", "CXBZ00", "CXMXID", "DAXXID", "RKDH00"};

} // namespace

QString linesSql()
{
    // The join with vw_sb_rck000 keeps only documents whose RCKBZ0 is '6', so a document id of
    // another kind returns no lines.
    return QStringLiteral("select a.* from vw_SB_RCKMX0 a, vw_sb_rck000 b where a.rckid0=b.rckid0  and "
                          "b.rckbz0='6' and a.RCKID0=:RCKID0");
}

QString accessoriesSql()
{
    // the document's own copies, written with "Z"
    return QStringLiteral("select FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,DJSL00,"
                          "SL0000,JLDW00,DJ0000,ZJE000,CXBZ00,CXFJID"
                          " from SB_RCKFJ0 where RCMXID=:RCMXID and CXBZ00='Z'");
}

void setLineStatements(UpdateSql &updateSql)
{
    IssueEntry::setLineStatements(updateSql, kExternalLineColumns);
}

QList<LookupEdits::LookupColumn> lookupColumns()
{
    // Besides the shown columns, the lookup returns the fields that putCard copies, such as
    // SBID00, HTH000, FJBZ00, GHDWID and RCMXID.
    return {{"SBMC00", "资产名称", 120, true},  {"DAH000", "档案号", 100, true},
            {"GG0000", "规格", 80, true},       {"XH0000", "型号", 80, true},
            {"SL0000", "数量", 40, true},       {"JLDW00", "单位", 40, true},
            {"DJ0000", "单价", 70, true},       {"PYSM00", "拼音编码", 60, false},
            {"WBSM00", "五笔编码", 60, false},  {"DAXXID", "档案号", 0, false},
            {"SBID00", "资产名称号", 0, false}, {"HTH000", "合同号", 0, false},
            {"FPH000", "发票号", 0, false},     {"FPRQ00", "发票日期", 0, false},
            {"GHDWID", "供货商号", 0, false},   {"FJBZ00", "附件", 0, false},
            {"RCMXID", "入库明细号", 0, false}, {"CKBH00", "库房", 0, false}};
}

QString cardCondition(bool ownDepartment)
{
    // With ownDepartment, it takes only cards whose SSBM00 is null or 0 and whose CFDD00 and
    // CKBH00 both equal :CKBH00. Otherwise it takes cards of the bound department :SSBM00 in the
    // store.
    return ownDepartment ? QStringLiteral("nvl(SSBM00,0)=0 and CFDD00=:CKBH00 and CKBH00=:CKBH00")
                         : QStringLiteral("SSBM00=:SSBM00 and CKBH00=:CKBH00");
}

void putCard(Query &lines, const QVariantHash &card, const QVariant &documentId)
{
    auto set = [&lines](const char *field, const QVariant &value) {
        lines.FieldByName(QLatin1String(field)).SetValue(value);
    };
    auto value = [&card](const char *field) { return card.value(QLatin1String(field)); };
    set("RCKID0", documentId);
    set("RKDH00", QStringLiteral("0"));
    for (const char *field : {"HTH000", "FPH000", "FPRQ00", "FJBZ00", "SBID00", "GG0000", "XH0000", "JLDW00",
                              "DJ0000", "DAXXID", "DAH000"})
        set(field, value(field));
    set("ZWPM00", value("SBMC00"));
    set("CJID00", value("GHDWID"));
    set("SL0000", value("SL0000"));
    set("ZJE000", value("DJ0000"));
    set("CXBZ00", QStringLiteral("Z"));
    set("CXMXID", value("RCMXID"));
}

void copyAccessories(const QVariant &id)
{
    // A card leaves whole with its accessories: each copy counts and is worth as its line does, on
    // the plus side (a return reverses both).
    Query saved(frmDB->DBHis.get());
    // Reads back the document's saved lines for their ids and cards; with no saved lines, nothing
    // is inserted.
    saved.SetSQL(QStringLiteral("select RCMXID,DAXXID from SB_RCKMX0 where RCKID0=:RCKID0"));
    saved.setParam(QStringLiteral("RCKID0"), id);
    saved.Open();
    // For each line, copies every SB_DAFJ00 row of its card. DJSL00 and SL0000 both take the
    // accessory's SL0000, CXBZ00 is 'Z', and CXFJID keeps the source DAFJID.
    for (saved.First(); !saved.Eof(); saved.Next())
        ExecSQLText(QStringLiteral("INSERT INTO SB_RCKFJ0(FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,"
                                   "DJSL00,SL0000,JLDW00,DJ0000,ZJE000,CXBZ00,CXFJID)"
                                   "select SQ_SB_RCKFJ0_FJMXID.nextval,:RCMXID,SBID00,SBMC00,GG0000,XH0000,"
                                   "SL0000,SL0000,JLDW00,DJ0000,ZJE000,'Z',DAFJID"
                                   " from SB_DAFJ00 where DAXXID=:DAXXID"),
                    {{QStringLiteral("RCMXID"), saved.FieldByName(QStringLiteral("RCMXID")).Value()},
                     {QStringLiteral("DAXXID"), saved.FieldByName(QStringLiteral("DAXXID")).Value()}});
}

qint64 findUnit(const QString &name)
{
    Query find(frmDB->DBHis.get());
    // Matches the trimmed name among units with SFYX00 null or 'Y'; min picks the lowest id when
    // several units share the name.
    find.SetSQL(QStringLiteral("select min(WDDWID) WDDWID from SB_WDDW00 where WDDWMC=:WDDWMC and "
                               "nvl(SFYX00,'Y')='Y'"));
    find.setParam(QStringLiteral("WDDWMC"), TextUtil::delphiTrim(name));
    find.Open();
    return find.IsEmpty() ? 0 : find.FieldByName(QStringLiteral("WDDWID")).AsInteger();
}

UnitAdded addUnit(const QString &name)
{
    const QString trimmed = TextUtil::delphiTrim(name);
    Query next(frmDB->DBHis.get());
    // The new id is drawn from the sequence before the procedure runs, so it is used up even when
    // the procedure refuses.
    next.SetSQL(QStringLiteral("select SQ_SB_WDDW00_ID0000.nextval WDDWID from dual"));
    next.Open();
    const qint64 id = next.FieldByName(QStringLiteral("WDDWID")).AsInteger();

    // The shared SP_GetPYWB procedure turns the trimmed name into the pinyin and wubi codes read
    // back as P_PY and P_WB.
    StoredProc &codes = *frmDB->SP_GetPYWB;
    codes.clearParams();
    codes.setParam(QStringLiteral("P_HZ"), trimmed);
    codes.ExecProc();

    StoredProc edit(frmDB->DBHis.get(), QStringLiteral("SP_SB_WDDW00_EDIT00"));
    edit.setParam(QStringLiteral("AD_WDDWID"), id);
    edit.setParam(QStringLiteral("AS_WDDWBH"), QString());
    edit.setParam(QStringLiteral("AS_WDDWMC"), trimmed);
    edit.setParam(QStringLiteral("AS_GJMC00"), QStringLiteral("中国"));
    for (const char *empty : {"AS_LXRXM0", "AS_LXDH00", "AS_LXDZ00", "AS_YHZH00", "AS_KHYH00", "AS_SZDQMC"})
        edit.setParam(QLatin1String(empty), QString());
    edit.setParam(QStringLiteral("AS_PYBM00"), codes.paramText(QStringLiteral("P_PY")));
    edit.setParam(QStringLiteral("AS_WBBM00"), codes.paramText(QStringLiteral("P_WB")));
    // The unit number and the contact fields go in empty, and the country and AS_CZBZ00 are fixed
    // values.
    edit.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("4"));
    const MaintenanceOutcome outcome = ExecMaintenanceProc(edit);
    UnitAdded added;
    // added.id is set only when the procedure accepts; both messages are passed on either way.
    if (outcome.accepted)
        added.id = id;
    added.refusal = outcome.userMessage;
    added.detail = outcome.systemMessage;
    return added;
}

} // namespace ExternalTransferEntry
