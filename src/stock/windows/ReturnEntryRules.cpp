/*
 * Builds the SQL and line rules for the two return documents: a return to supplier, whose lines
 * reverse the receipt lines of cards, and a return to store, whose lines reverse the issue lines
 * of issued cards. Each card condition is spliced into a range query over a view aliased "a".
 * putReversedCard fills a cached line from a lookup row, and putReturnedCard reuses it and then
 * points the line at an issue line. Both line-statement setters pass a column list to
 * IssueEntry::setLineStatements. The two accessory copiers read the lines already stored under the
 * document id, so they only find lines after those lines are saved.
 */
#include "ReturnEntryRules.h"

#include "HisPublic.h"
#include "IssueEntryRules.h"
#include "Money.h"
#include "Query.h"
#include "UnitDB.h"
#include "UpdateSql.h"

namespace {

// Every field write in the put functions goes through here, by Latin-1 field name on the current
// row.
void setField(Query &lines, const char *field, const QVariant &value)
{
    lines.FieldByName(QLatin1String(field)).SetValue(value);
}

// QVariantHash::value gives a null QVariant for a missing key, so a column absent from the card
// writes null.
QVariant cardValue(const QVariantHash &card, const char *field)
{
    return card.value(QLatin1String(field));
}

// The reversal line columns a save writes.
const QStringList kReversalColumns{"RCKID0", "HTH000", "FPH000", "FPRQ00", "FJBZ00", "SBID00",
                                   "ZWPM00", "CJID00", "GG0000", "XH0000", "SL0000", "JLDW00",
                                   "DJ0000", "ZJE000", "CXBZ00", "CXMXID", "DAXXID", "RKDH00"};

} // namespace

// Refers to "a.daxxid", so it only works after a FROM that names its view "a". A card qualifies
// when XQBZ00 is '2', when it already has a '-' line on this document, or when it has a '-' line
// with an issue number and no newer open '-' line or unreversed 'Z' issue line.
QString ReturnEntry::supplierReturnCardCondition()
{
    return QStringLiteral(
        "CFDD00=:CKBH00 and SFYX00='Y' and ((KCBZ00='1') or (KCBZ00='2'))"
        " and ((XQBZ00='2') or ((XQBZ00='1')"
        " and (DAXXID IN (select DAXXID from SB_RCKMX0 where RCKID0=:RCKID0 and CXBZ00='-')))"
        " or ((XQBZ00='1') and (DAXXID IN (select DAXXID from SB_RCKMX0 where CKDH00 is not null"
        " and CXBZ00='-')) and not exists (select 1 from SB_RCKMX0 where daxxid=a.daxxid"
        " and ((CKDH00 is null and CXBZ00='-')"
        " or (CKDH00 is not null and CXBZ00='Z' and RCMXID not in (select CXMXID from SB_RCKMX0"
        " where CXBZ00='-' and CXMXID is not null)))) ))");
}

QString ReturnEntry::supplierReturnRangeSql()
{
    // "1 = 1" lets the condition be appended after a trailing "and". BETWEEN keeps both ends of
    // the :QSKPH..:ZZKPH range.
    return QStringLiteral(
               " select * from  vw_SB_DA0000 a where 1 = 1 and DAH000 between :QSKPH and :ZZKPH and ") +
           supplierReturnCardCondition() + QStringLiteral(" order by dah000 ");
}

void ReturnEntry::putReversedCard(Query &lines, const QVariantHash &card, const QVariant &documentId)
{
    setField(lines, "RCKID0", documentId);
    // These fields keep the same name on the card and on the line. The three below are renamed or
    // derived.
    for (const char *field : {"RKDH00", "HTH000", "FPH000", "FPRQ00", "FJBZ00", "SBID00", "CJMC00", "GG0000",
                              "XH0000", "JLDW00", "DJ0000", "DAXXID", "DAH000"})
        setField(lines, field, cardValue(card, field));
    setField(lines, "ZWPM00", cardValue(card, "SBMC00"));
    setField(lines, "CJID00", cardValue(card, "GHDWID"));
    const QVariant quantity = cardValue(card, "SL0000");
    // A null quantity counts as one card. Quantity 2 at unit price 3.5 gives 7.0 before the cents
    // conversion, and then SL0000 -2 and ZJE000 minus that amount.
    const double count = quantity.isNull() ? 1.0 : quantity.toDouble();
    setField(lines, "SL0000", -count);
    // The amount is the line's quantity at the unit price, in cents.
    const qint64 cents = Money::toCents(count * cardValue(card, "DJ0000").toDouble());
    setField(lines, "ZJE000", -Money::fromCents(cents));
    // The "-" flag is what reversalLinesSql and both card conditions use to recognise reversal
    // lines.
    setField(lines, "CXBZ00", QStringLiteral("-"));
    // The receipt line being reversed. The supplier card condition checks RCMXID against these
    // CXMXID values.
    setField(lines, "CXMXID", cardValue(card, "RCMXID"));
}

void ReturnEntry::setReversalLineStatements(UpdateSql &updateSql)
{
    // Only the columns in kReversalColumns are written. CJMC00 and DAH000, which putReversedCard
    // also sets, are not in that list.
    IssueEntry::setLineStatements(updateSql, kReversalColumns);
}

QString ReturnEntry::reversalLinesSql()
{
    // Only the '-' lines of the document. Other lines under the same RCKID0 are left out.
    return QStringLiteral("select * from vw_SB_RCKMX0 where RCKID0=:RCKID0 and CXBZ00='-'");
}

QString ReturnEntry::reversalAccessoriesSql()
{
    // as stored: negated, quantity and amount alike, as their line is
    return QStringLiteral("select FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,DJSL00,"
                          "SL0000,JLDW00,DJ0000,ZJE000,CXBZ00,CXFJID"
                          " from SB_RCKFJ0 where RCMXID=:RCMXID and CXBZ00='-'");
}

void ReturnEntry::copyReversedAccessories(const QVariant &id)
{
    // Reads the lines back from the database rather than from the cached query, so the lines must
    // already be stored under this id.
    Query saved(frmDB->DBHis.get());
    saved.SetSQL(QStringLiteral("select RCMXID,DAXXID from SB_RCKMX0 where RCKID0=:RCKID0"));
    saved.setParam(QStringLiteral("RCKID0"), id);
    saved.Open();
    // Runs one INSERT…SELECT per line. A card without rows in SB_DAFJ00 adds nothing. DJSL00 and
    // SL0000 both get the card accessory's negated SL0000, and CXFJID keeps the source DAFJID.
    for (saved.First(); !saved.Eof(); saved.Next())
        ExecSQLText(QStringLiteral("INSERT INTO SB_RCKFJ0(FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,"
                                   "DJSL00,SL0000,JLDW00,DJ0000,ZJE000,CXBZ00,CXFJID)"
                                   "select SQ_SB_RCKFJ0_FJMXID.nextval,:RCMXID,SBID00,SBMC00,GG0000,XH0000,"
                                   "-SL0000,-SL0000,JLDW00,DJ0000,-ZJE000,'-',DAFJID"
                                   " from SB_DAFJ00 where DAXXID=:DAXXID"),
                    {{QStringLiteral("RCMXID"), saved.FieldByName(QStringLiteral("RCMXID")).Value()},
                     {QStringLiteral("DAXXID"), saved.FieldByName(QStringLiteral("DAXXID")).Value()}});
}

QString ReturnEntry::storeReturnCardCondition()
{
    // Binds :SSBM00 and :CKBH00. A card with XQBZ00 '1' qualifies only while its SJMXID is some
    // 'Z' line and no '-' line names that line in CXMXID.
    return QStringLiteral("SSBM00=:SSBM00 and CKBH00=:CKBH00 and ((XQBZ00='2') or ((XQBZ00='1')"
                          " and (SJMXID IN (select RCMXID from SB_RCKMX0 where CXBZ00='Z'))"
                          " and (SJMXID NOT IN (select CXMXID from SB_RCKMX0 where "
                          " CXBZ00='-' and CXMXID is not null)) ))");
}

QString ReturnEntry::storeReturnRangeSql()
{
    // Same shape as supplierReturnRangeSql, over VW_SB_SYDA00 with the store-return condition.
    return QStringLiteral(
               " select * from VW_SB_SYDA00 a where 1 = 1 and DAH000 between :QSKPH and :ZZKPH and ") +
           storeReturnCardCondition() + QStringLiteral(" order by dah000 ");
}

QList<LookupEdits::LookupColumn> ReturnEntry::storeReturnLookupColumns()
{
    return {{"SBMC00", "资产名称", 120, true},  {"CKDH00", "出库单号", 90, true},
            {"DAH000", "卡片号", 100, true},    {"GG0000", "规格", 80, true},
            {"XH0000", "型号", 80, true},       {"SL0000", "数量", 40, true},
            {"JLDW00", "单位", 40, true},       {"DJ0000", "单价", 70, true},
            {"CJMC00", "供货商", 120, true},    {"PYSM00", "拼音编码", 60, false},
            {"WBSM00", "五笔编码", 60, false},  {"DAXXID", "档案号", 0, false},
            {"SBID00", "资产名称号", 0, false}, {"HTH000", "合同号", 0, false},
            {"FPH000", "发票号", 0, false},     {"FPRQ00", "发票日期", 0, false},
            {"GHDWID", "供货商号", 0, false},   {"FJBZ00", "附件", 0, false},
            {"RCMXID", "入库明细号", 0, false}, {"RKDH00", "入库单号", 0, false}};
}

QVariant ReturnEntry::issueLineOf(const QVariant &issueNumber, const QVariant &card)
{
    // Matches the card itself, or cards linked through YDAXID: the card's original, or cards
    // sharing its original. Only 'Z' lines of that issue number count.
    Query line(frmDB->DBHis.get());
    // The asset's issue line: a card changed since the issue finds it on the card it replaced.
    line.SetSQL(QStringLiteral("select RCMXID from SB_RCKMX0 where CKDH00=:CKDH00 and (DAXXID=:DAXXID"
                               " or DAXXID in (select e.DAXXID from SB_DA0000 e, SB_DA0000 c"
                               " where c.DAXXID=:DAXXID and (e.DAXXID=c.YDAXID or e.YDAXID=c.YDAXID)))"
                               " and CXBZ00='Z' order by RCMXID desc"));
    line.setParam(QStringLiteral("CKDH00"), issueNumber);
    line.setParam(QStringLiteral("DAXXID"), card);
    line.Open();
    // Sorted by RCMXID descending, so the value read is the highest matching line id. An empty
    // result gives a null QVariant.
    return line.IsEmpty() ? QVariant() : line.FieldByName(QStringLiteral("RCMXID")).Value();
}

void ReturnEntry::putReturnedCard(Query &lines, const QVariantHash &card, const QVariant &documentId)
{
    // Reuses every field of the supplier reversal, then overrides the link below.
    putReversedCard(lines, card, documentId);
    const QVariant issue = cardValue(card, "CKDH00");
    setField(lines, "CKDH00", issue);
    // Replaces the receipt-line CXMXID set by putReversedCard with the issue line. It stays null
    // when issueLineOf finds none.
    setField(lines, "CXMXID", issueLineOf(issue, cardValue(card, "DAXXID")));
}

void ReturnEntry::setStoreReturnLineStatements(UpdateSql &updateSql)
{
    // Copies the shared column list before appending CKDH00, so kReversalColumns itself stays
    // unchanged.
    IssueEntry::setLineStatements(updateSql, QStringList(kReversalColumns) << QStringLiteral("CKDH00"));
}

void ReturnEntry::copyIssueLineAccessories(const QVariant &id)
{
    Query saved(frmDB->DBHis.get());
    saved.SetSQL(QStringLiteral("select RCMXID,DAXXID,CXMXID from SB_RCKMX0 where RCKID0=:RCKID0"));
    saved.setParam(QStringLiteral("RCKID0"), id);
    saved.Open();
    // Copies the accessory rows recorded on each line's issue line (CXMXID), not the card's
    // accessories. A line whose CXMXID is null matches no rows. CXFJID keeps the source row's
    // FJMXID.
    for (saved.First(); !saved.Eof(); saved.Next())
        ExecSQLText(QStringLiteral("INSERT INTO SB_RCKFJ0(FJMXID,RCMXID,SBID00,FJSBMC,GG0000,XH0000,"
                                   "DJSL00,SL0000,JLDW00,DJ0000,ZJE000,CXBZ00,CXFJID)"
                                   "select SQ_SB_RCKFJ0_FJMXID.nextval,:RCMXID,SBID00,FJSBMC,GG0000,XH0000,"
                                   "-DJSL00,-SL0000,JLDW00,DJ0000,-ZJE000,'-',FJMXID"
                                   " from SB_RCKFJ0 where RCMXID=:CXMXID"),
                    {{QStringLiteral("RCMXID"), saved.FieldByName(QStringLiteral("RCMXID")).Value()},
                     {QStringLiteral("CXMXID"), saved.FieldByName(QStringLiteral("CXMXID")).Value()}});
}
