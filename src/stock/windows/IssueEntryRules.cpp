/*
 * Builds the SQL text and card-value maps behind the issue entry window and the other windows
 * whose lines are asset cards. The lookup and batch conditions pick cards of vw_SB_DA0000 that lie
 * in the login store, are in stock and are free to issue. putCard, clearCard, cardOfRow and
 * cardOfLookup carry a card's values between a lookup or query and the current line, and
 * setLineStatements gives the cached lines their SB_RCKMX0 statements. The header, accessory and
 * delete statements run through ExecSQLText inside the caller's unit of work. Deleting runs
 * accessories, then lines, then the header, since the first two find their rows through the lines
 * and through the still-open header.
 */
#include "IssueEntryRules.h"

#include "CellLookup.h"
#include "HisPublic.h"
#include "Query.h"
#include "StockWindowHelpers.h"
#include "StoreRoomUse.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UpdateSql.h"

namespace {

using LookupEdits::LookupColumn;

// What the card lookup lists; the hidden fields are what a chosen card puts into its line.
const QList<LookupColumn> kCardFields = {
    {"SBMC00", "资产名称", 120, true}, {"DAH000", "卡片号", 100, true},    {"GG0000", "规格", 80, true},
    {"XH0000", "型号", 80, true},      {"DJ0000", "单价", 70, true},       {"RKDH00", "入库单号", 90, true},
    {"CJMC00", "供货商", 120, true},   {"JLDW00", "单位", 40, true},       {"SL0000", "数量", 40, true},
    {"CCBH00", "出厂编号", 80, true},  {"SBBH00", "资产编号", 80, true},   {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"DAXXID", "档案号", 0, false},     {"SBID00", "资产名称号", 0, false},
    {"GHDWID", "供货商号", 0, false},  {"HTH000", "合同号", 0, false},     {"FPH000", "发票号", 0, false},
    {"FPRQ00", "发票日期", 0, false},  {"FJBZ00", "附件", 0, false},       {"SCCJID", "生产厂家号", 0, false},
    {"SCRQ00", "生产日期", 0, false},  {"ZCZH00", "注册证号", 0, false},   {"SYNX00", "使用年限", 0, false},
    {"KCBZ00", "库存标志", 0, false},  {"RCMXID", "入库明细号", 0, false},
};

// What the asset-name lookup of the name-and-quantity input lists.
const QList<LookupColumn> kNameFields = {
    {"SBMC00", "资产名称", 120, true}, {"SBID00", "资产名称号", 0, false}, {"GG0000", "规格", 80, true},
    {"XH0000", "型号", 80, true},      {"JLDW00", "单位", 40, true},       {"KCSL00", "库存数量", 60, true},
    {"DJ0000", "单价", 70, true},      {"PYSM00", "拼音编码", 60, true},   {"WBSM00", "五笔编码", 60, true},
};

// Case-insensitive search of the column names; the index found is also the position of that field
// in a lookup's result list (for example "sbid00" in kNameFields gives 1), and -1 means the lookup
// has no such column.
int positionOf(const QList<LookupColumn> &fields, const QString &field)
{
    for (int i = 0; i < fields.size(); ++i)
        if (field.compare(QLatin1String(fields.at(i).name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// In stock: a valid record (not disposed of, returned or replaced) on the shelf of a store room, as
// the posting takes it.
const char *const kInStock = "SFYX00='Y' and ((KCBZ00='1') or (KCBZ00='2'))";

// Every line column the window writes, in the order of the statements.
const char *const kLineColumns[] = {"RCKID0", "RKDH00", "DAXXID", "HTH000", "FPH000", "FPRQ00", "FJBZ00",
                                    "SBID00", "ZWPM00", "CJID00", "GG0000", "XH0000", "SL0000", "JLDW00",
                                    "DJ0000", "ZJE000", "CKDH00", "BZ0000", "SCCJID", "SCRQ00", "ZCZH00"};

// The line columns that a chosen card fills (the remark is typed).
const char *const kCardLineFields[] = {"RCKID0", "CKDH00", "RKDH00", "HTH000", "FPH000", "FPRQ00",
                                       "FJBZ00", "SBID00", "ZWPM00", "CJID00", "CJMC00", "GG0000",
                                       "XH0000", "SL0000", "JLDW00", "DJ0000", "ZJE000", "DAXXID",
                                       "DAH000", "SCCJID", "SCRQ00", "ZCZH00"};

void setField(Query &lines, const char *field, const QVariant &value)
{
    lines.FieldByName(QLatin1String(field)).SetValue(value);
}

// A field the card does not have comes back as an invalid QVariant, and that is what the line then
// receives.
QVariant cardValue(const QVariantHash &card, const char *field)
{
    return card.value(QLatin1String(field));
}

} // namespace

// The store number is formatted in because a lookup condition takes no parameters; store 12 gives
// "CFDD00=12 and SFYX00='Y' and ...". The exists test looks only at the card's latest movement row
// (a.MAXMXH), which must be a reversal ('-').
QString IssueEntry::cardLookupCondition(int store)
{
    return QStringLiteral("CFDD00=%1 and %2 and ((XQBZ00='2') or ((XQBZ00='1')"
                          " AND exists (select 1 from SB_RCKMX0 where RCMXID=a.MAXMXH and CXBZ00='-')))")
        .arg(store)
        .arg(QLatin1String(kInStock));
}

// Begins with " and " so it can follow "where 1=1 ..." directly. The three alternatives admit a
// card that was never issued, one already on this document (so re-reading a range while editing
// keeps its own cards), or one on a reversed issue with no standing issue or open reversal left.
QString IssueEntry::batchStockCondition()
{
    return QStringLiteral(" and CFDD00=:CKBH00 and ") + QLatin1String(kInStock) +
           QStringLiteral(" and ((XQBZ00='2') or ((XQBZ00='1')"
                          " and (DAXXID IN (select DAXXID"
                          " from SB_RCKMX0 where RCKID0=:RCKID0"
                          " and CXBZ00='Z'))) or ((XQBZ00='1')"
                          " and (DAXXID IN (select DAXXID"
                          " from SB_RCKMX0 where CKDH00 is not null"
                          " and CXBZ00='-')) and (DAXXID not IN (select"
                          " DAXXID from SB_RCKMX0 where (CKDH00 is null"
                          " and CXBZ00='-') or (CKDH00 is not null"
                          " and CXBZ00='Z' and RCMXID not in"
                          " (select CXMXID from SB_RCKMX0 where CXBZ00='-'))))))");
}

// Both bounds are inclusive, and they compare as DAH000 compares in the view.
QString IssueEntry::cardRangeSql()
{
    return QStringLiteral("select *  from vw_SB_DA0000 where 1=1 and DAH000 between :QSKPH and :ZZKPH ") +
           batchStockCondition() + QStringLiteral(" order by DAH000 ");
}

// nvl(trim(...),'0') lets an empty or null spec or model match a card whose spec or model is null;
// both sides then read '0'.
QString IssueEntry::cardsOfNameSql()
{
    return QStringLiteral("select *  from vw_SB_DA0000 where 1=1"
                          " and sbid00 =:SBID00 and nvl(trim(gg0000),'0')=nvl(trim(:GG0000),'0') "
                          " and nvl(trim(xh0000),'0')=nvl(trim(:XH0000),'0') and DJ0000=:DJ0000") +
           batchStockCondition() + QStringLiteral(" order by DAH000 ");
}

QStringList IssueEntry::cardLookupFields()
{
    return LookupEdits::lookupFields(kCardFields);
}

QStringList IssueEntry::nameLookupFields()
{
    return LookupEdits::lookupFields(kNameFields);
}

int IssueEntry::nameLookupPosition(const QString &field)
{
    return positionOf(kNameFields, field);
}

QString IssueEntry::nameLookupCondition(int store)
{
    return QStringLiteral("CFDD00=%1").arg(store);
}

// Fields of the same name are copied one to one; the name goes from SBMC00 to ZWPM00 and the
// supplier from GHDWID to CJID00.
void IssueEntry::putCard(Query &lines, const QVariantHash &card, const QVariant &documentId,
                         const QString &issueNumber, bool withProduction)
{
    setField(lines, "RCKID0", documentId);
    setField(lines, "CKDH00", issueNumber);
    for (const char *field : {"RKDH00", "HTH000", "FPH000", "FPRQ00", "FJBZ00", "SBID00", "CJMC00", "GG0000",
                              "XH0000", "SL0000", "JLDW00", "DJ0000", "DAXXID", "DAH000"})
        setField(lines, field, cardValue(card, field));
    setField(lines, "ZWPM00", cardValue(card, "SBMC00"));
    setField(lines, "CJID00", cardValue(card, "GHDWID"));
    setField(lines, "ZJE000", cardValue(card, "DJ0000")); // one card is one item
    if (withProduction)
        for (const char *field : {"SCCJID", "SCRQ00", "ZCZH00"})
            setField(lines, field, cardValue(card, field));
}

// RCKID0 and CKDH00 are emptied along with the card values, so a following putCard must set them
// again.
void IssueEntry::clearCard(Query &lines)
{
    for (const char *field : kCardLineFields)
        lines.FieldByName(QLatin1String(field)).Clear();
    setField(lines, "FJBZ00", QStringLiteral("2"));
}

QVariantHash IssueEntry::cardOfRow(Query &cards)
{
    QVariantHash card;
    for (const QString &field : cards.fieldNames())
        card.insert(field, cards.FieldByName(field).Value());
    return card;
}

QVariantHash IssueEntry::cardOfLookup(const QStringList &resultList)
{
    return cardOfLookup(resultList, kCardFields);
}

// Each text is trimmed. Ids become whole numbers and amounts become doubles, and an empty or
// unparsable text becomes a null value: "12.50" in DJ0000 gives 12.5, and "x1" in DAXXID gives
// null. Result entries beyond the column list are ignored.
QVariantHash IssueEntry::cardOfLookup(const QStringList &resultList, const QList<LookupColumn> &columns)
{
    // The lookup hands back texts; ids and amounts go into the line as numbers.
    static const QStringList ids{"DAXXID", "SBID00", "GHDWID", "SCCJID", "RCMXID", "SJMXID"};
    static const QStringList amounts{"DJ0000", "SL0000", "SYNX00"};
    QVariantHash card;
    for (int i = 0; i < resultList.size() && i < columns.size(); ++i) {
        const QString field = QLatin1String(columns.at(i).name);
        const QString text = TextUtil::delphiTrim(resultList.at(i));
        bool ok = true;
        QVariant value = text;
        if (ids.contains(field))
            value = text.isEmpty() ? QVariant() : QVariant(text.toLongLong(&ok));
        else if (amounts.contains(field))
            value = text.isEmpty() ? QVariant() : QVariant(text.toDouble(&ok));
        card.insert(field, ok ? value : QVariant());
    }
    return card;
}

void IssueEntry::setLineStatements(UpdateSql &updateSql)
{
    QStringList names;
    for (const char *column : kLineColumns)
        names << QLatin1String(column);
    setLineStatements(updateSql, names);
}

// For columns A and B this gives "insert into SB_RCKMX0 (RCMXID,A,B) values
// (SQ_SB_RCKMX0_MXID00.NEXTVAL,:A,:B)" and "update SB_RCKMX0 set RCMXID=:RCMXID,A=:A,B=:B where
// RCMXID = :OLD_RCMXID". Update and delete find the row by its id as it was read.
void IssueEntry::setLineStatements(UpdateSql &updateSql, const QStringList &columnNames)
{
    QStringList columns;
    QStringList values;
    QStringList sets{QStringLiteral("RCMXID=:RCMXID")};
    for (const QString &column : columnNames) {
        columns << column;
        values << QLatin1Char(':') + column;
        sets << QStringLiteral("%1=:%1").arg(column);
    }
    updateSql.InsertSQL =
        QStringLiteral("insert into SB_RCKMX0 (RCMXID,%1) values (SQ_SB_RCKMX0_MXID00.NEXTVAL,%2)")
            .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    updateSql.ModifySQL =
        QStringLiteral("update SB_RCKMX0 set %1 where RCMXID = :OLD_RCMXID").arg(sets.join(QLatin1Char(',')));
    updateSql.DeleteSQL = QStringLiteral("delete from SB_RCKMX0 where RCMXID = :OLD_RCMXID");
}

// A null or invalid department is refused nothing. Any row of the rooms query marks the department
// as a store room's, and the refusal is worded with the BMMC00 of the first row.
QString IssueEntry::storeRoomRefusal(const QVariant &department)
{
    if (department.isNull() || !department.isValid())
        return QString();
    Query rooms;
    rooms.SetSQL(StoreRoomUse::roomsSql(QStringLiteral(":SYBM00")));
    rooms.setParam(QStringLiteral("SYBM00"), department);
    rooms.Open();
    return rooms.IsEmpty() ? QString()
                           : StoreRoomUse::refusal(rooms.FieldByName(QStringLiteral("BMMC00")).AsString());
}

QString IssueEntry::typeListSql()
{
    return QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='2'");
}

QString IssueEntry::accessoriesSql()
{
    return QStringLiteral("select * from SB_RCKFJ0 where RCMXID=:RCMXID and CXBZ00='Z'");
}

namespace {

// Both insertHeader and updateHeader start from these values. The number is trimmed, and JDBZ00 is
// always "1".
QVariantHash headerValues(const IssueEntry::Header &header)
{
    return {{QStringLiteral("RCKID0"), header.id},
            {QStringLiteral("RCKDH0"), TextUtil::delphiTrim(header.number)},
            {QStringLiteral("LXID00"), header.type},
            {QStringLiteral("DJLX00"), header.kindCode},
            {QStringLiteral("BGY000"), header.keeper},
            {QStringLiteral("CKBH00"), header.store},
            {QStringLiteral("CBR000"), header.receiver},
            {QStringLiteral("SYBM00"), header.department},
            {QStringLiteral("LRR000"), header.enteredBy},
            {QStringLiteral("DJRQ00"), header.date},
            {QStringLiteral("DJSJ00"), header.time},
            {QStringLiteral("JDBZ00"), QStringLiteral("1")}};
}

} // namespace

// The optional remark and supplier are appended to the column list and the parameter list in the
// same order, so each column keeps its parameter.
void IssueEntry::insertHeader(const Header &header)
{
    QVariantHash values = headerValues(header);
    QString columns = QStringLiteral("RCKID0,RCKDH0,LXID00,DJLX00,BGY000,CKBH00,CBR000,SYBM00,LRR000,DJRQ00,"
                                     "DJSJ00,JDBZ00");
    QString params = QStringLiteral(":RCKID0,:RCKDH0,:LXID00,:DJLX00,:BGY000,:CKBH00,:CBR000,:SYBM00,:LRR000,"
                                    ":DJRQ00,:DJSJ00,:JDBZ00");
    if (header.withRemark) {
        values.insert(QStringLiteral("BZ0000"), TextUtil::delphiTrim(header.remark));
        columns += QStringLiteral(",BZ0000");
        params += QStringLiteral(",:BZ0000");
    }
    if (header.withSupplier) {
        values.insert(QStringLiteral("CJID00"), header.supplier);
        columns += QStringLiteral(",cjid00");
        params += QStringLiteral(",:cjid00");
    }
    ExecSQLText(QStringLiteral("INSERT INTO SB_RCK000 (%1) VALUES(%2)").arg(columns, params), values);
}

// The number, the person who entered the document and JDBZ00 stay as the insert wrote them, so
// their values are dropped here. Because of SHBZ00='1', a posted document yields 0 rows, and the
// count is read from frmDB->qryGeneral.
int IssueEntry::updateHeader(const Header &header)
{
    QVariantHash values = headerValues(header);
    for (const char *unused : {"RCKDH0", "LRR000", "JDBZ00"})
        values.remove(QLatin1String(unused));
    QString more;
    if (header.withRemark) {
        more += QStringLiteral(" ,BZ0000=:BZ0000");
        values.insert(QStringLiteral("BZ0000"), TextUtil::delphiTrim(header.remark));
    }
    if (header.withSupplier) {
        more += QStringLiteral(" ,CJID00=:cjid00");
        values.insert(QStringLiteral("CJID00"), header.supplier);
    }
    // The kind is in the condition: an id of another kind is never rewritten.
    ExecSQLText(QStringLiteral("Update SB_RCK000 set LXID00=:LXID00,BGY000=:BGY000,"
                               "CKBH00=:CKBH00,CBR000=:CBR000,"
                               "SYBM00=:SYBM00,DJRQ00=:DJRQ00,DJSJ00=:DJSJ00") +
                    more + QStringLiteral(" where RCKID0=:RCKID0 and DJLX00=:DJLX00 and SHBZ00='1'"),
                values);
    return frmDB->qryGeneral->RowsAffected();
}

// The second statement is not limited to this document: it deletes every accessory row in the
// table whose line no longer exists.
void IssueEntry::removeAccessories(const QVariant &id)
{
    ExecSQLText(QStringLiteral("delete from SB_RCKFJ0 a where exists(select 1 from SB_RCKMX0 b"
                               " where a.rcmxid=b.rcmxid and RCKID0=:RCKID0)"),
                {{QStringLiteral("RCKID0"), id}});
    ExecSQLText(QStringLiteral("delete from SB_RCKFJ0 a where not exists(select 1 from SB_RCKMX0 b"
                               " where a.rcmxid=b.rcmxid)"));
}

void IssueEntry::removeOwnAccessories(const QVariant &id)
{
    ExecSQLText(QStringLiteral("delete from SB_RCKFJ0 a where exists(select 1 from SB_RCKMX0 b"
                               " where a.rcmxid=b.rcmxid and RCKID0=:RCKID0)"),
                {{QStringLiteral("RCKID0"), id}});
}

// Reads the lines as the database holds them, so it must run after the cached lines are written;
// each line then gets one INSERT ... SELECT. A card with no SB_DAFJ00 rows adds nothing, and
// SL0000 fills both DJSL00 and SL0000.
void IssueEntry::copyCardAccessories(const QVariant &id)
{
    Query saved(frmDB->DBHis.get());
    saved.SetSQL(QStringLiteral("select RCMXID,DAXXID from SB_RCKMX0 where RCKID0=:RCKID0"));
    saved.setParam(QStringLiteral("RCKID0"), id);
    saved.Open();
    for (saved.First(); !saved.Eof(); saved.Next())
        ExecSQLText(QStringLiteral("INSERT INTO SB_RCKFJ0(FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,"
                                   "DJSL00,SL0000,JLDW00,DJ0000,ZJE000)"
                                   " select SQ_SB_RCKFJ0_FJMXID.nextval,:RCMXID,SBID00,SBMC00,GG0000,XH0000,"
                                   "SL0000,SL0000,JLDW00,DJ0000,ZJE000 from SB_DAFJ00 where DAXXID=:DAXXID"),
                    {{QStringLiteral("RCMXID"), saved.FieldByName(QStringLiteral("RCMXID")).Value()},
                     {QStringLiteral("DAXXID"), saved.FieldByName(QStringLiteral("DAXXID")).Value()}});
}

namespace {

// Lines and accessories of a document go only while it is still open.
const QString kStillOpen = QStringLiteral(" and exists(select 1 from SB_RCK000 h where h.RCKID0=:RCKID0"
                                          " and h.SHBZ00='1')");

} // namespace

// Must run before deleteLinesOf, because it finds the accessory rows through the document's lines.
void IssueEntry::deleteAccessoriesOf(const QVariant &id)
{
    ExecSQLText(QStringLiteral("delete from SB_RCKFJ0 where RCMXID in (select RCMXID from SB_RCKMX0"
                               " where RCKID0=:RCKID0)") +
                    kStillOpen,
                {{QStringLiteral("RCKID0"), id}});
}

// Must run before deleteHeader, because kStillOpen checks the header and would match nothing once
// it is gone.
void IssueEntry::deleteLinesOf(const QVariant &id)
{
    ExecSQLText(QStringLiteral("delete from SB_RCKMX0 where RCKID0=:RCKID0") + kStillOpen,
                {{QStringLiteral("RCKID0"), id}});
}

// SHBZ00='1' keeps a posted document, and the row count comes from frmDB->qryGeneral; 0 tells the
// caller that nothing was deleted.
int IssueEntry::deleteHeader(const QVariant &id)
{
    ExecSQLText(QStringLiteral("delete from SB_RCK000 where RCKID0=:RCKID0 and SHBZ00='1'"),
                {{QStringLiteral("RCKID0"), id}});
    return frmDB->qryGeneral->RowsAffected();
}
