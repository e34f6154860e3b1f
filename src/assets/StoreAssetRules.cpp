/*
 * Builds bound statements for the stock asset window. receiptStatement starts from the receipts
 * with DJLX00 '1', joined to the names of their people, type and store. It then appends one bound
 * equality condition for each filter value that is not blank. The four line filters go together in
 * one exists subquery over the receipt's lines. The records and accessories statements each bind a
 * single key.
 */
#include "StoreAssetRules.h"

#include "TextUtil.h"

BoundStatement StoreAssetRules::receiptStatement(const Filter &filter)
{
    BoundStatement s;
    s.add(QStringLiteral("select F.RCLXMC,E.BMMC00,B.ZWXM00 CBRXM0,C.ZWXM00 BGRXM0,D.ZWXM00 YSRXM0,"
                         "DECODE(A.JDBZ00,'1','已审核','未审核') JDBZMC,A.* "
                         "  from  SB_RCK000 A,BM_YGBM00 B,BM_YGBM00 C,BM_YGBM00 D,BM_BMBM00 E,BM_RCKLX0 F "
                         " where A.CBR000 = B.YGBH00(+)  and A.BGY000 = C.YGBH00(+)  and A.YSR000 = "
                         "D.YGBH00(+)  and A.CKBH00 = "
                         "E.BMBH00 "
                         "   and A.LXID00 = F.RCLXID  and A.DJLX00 = '1'"));
    // For a value that is not blank, appends " and <column> = :<name> " and binds the trimmed
    // value. For example, number " 123 " adds A.RCKDH0 = :RCKDH0 bound to "123". A blank value
    // adds nothing.
    auto condition = [&s](const QString &value, const char *text, const char *name) {
        const QString trimmed = TextUtil::delphiTrim(value);
        if (trimmed.isEmpty())
            return false;
        s.add(QString::fromUtf8(text) + QLatin1Char(':') + QLatin1String(name) + QLatin1Char(' '))
            .bind(QLatin1String(name), trimmed);
        return true;
    };
    condition(filter.number, "  and  A.RCKDH0 = ", "RCKDH0");
    condition(filter.type, "  and  F.RCLXMC = ", "RCLXMC");
    condition(filter.store, "  and  E.BMMC00 = ", "BMMC00");
    condition(filter.buyer, "  and  B.ZWXM00 = ", "CBRXM0");
    condition(filter.acceptor, "  and  D.ZWXM00 = ", "YSRXM0");
    condition(filter.keeper, "  and  C.ZWXM00 = ", "BGRXM0");
    // The line filters share one exists clause. A receipt matches only when a single line meets
    // all of them, and it is listed once however many lines match. With no line filter the
    // subquery is left out.
    const bool lines =
        !TextUtil::delphiTrim(filter.supplier).isEmpty() || !TextUtil::delphiTrim(filter.invoice).isEmpty() ||
        !TextUtil::delphiTrim(filter.contract).isEmpty() || !TextUtil::delphiTrim(filter.assetName).isEmpty();
    if (lines) {
        s.add(
            QStringLiteral(" and  exists ( select 1  from SB_RCKMX0 X,BM_CJ0000 Y  where X.RCKID0 = A.RCKID0 "
                           "and X.CJID00 = Y.CJID00(+) "));
        condition(filter.supplier, " and  Y.CJMC00 = ", "CJMC00");
        condition(filter.invoice, " and  X.FPH000 = ", "FPH000");
        condition(filter.contract, " and  X.HTH000 = ", "HTH000");
        condition(filter.assetName, " and  X.ZWPM00 = ", "ZWPM00");
        s.add(QStringLiteral(" ) "));
    }
    s.add(QStringLiteral(" order by A.RCKID0"));
    return s;
}

BoundStatement StoreAssetRules::recordsStatement(const QVariant &receipt)
{
    // NVL takes the record's own manufacturer and supplier first and falls back to the receipt
    // line's when the record names none. Records with KCBZ00 '5' are excluded.
    return BoundStatement{}
        .add(
            QStringLiteral("select B.*, NVL((select S.SCCJZW from VW_BM_SBSCCJ S where S.CJID00 = B.CJID00), "
                           "(select S.SCCJZW from VW_BM_SBSCCJ S where S.CJID00 = A.SCCJID)) SCCJMC, "
                           "NVL((select J.CJMC00 from BM_CJ0000 J where J.CJID00 = B.GHDWID), "
                           "(select J.CJMC00 from BM_CJ0000 J where J.CJID00 = A.CJID00)) GHJCMC "
                           "from SB_RCKMX0 A, SB_DA0000 B where B.RCMXID = A.RCMXID and A.RCKID0 = :lvRCKID0 "
                           "and B.KCBZ00 <> '5' order by B.DAH000"))
        .bind(QStringLiteral("lvRCKID0"), receipt);
}

BoundStatement StoreAssetRules::accessoriesStatement(const QVariant &record)
{
    return BoundStatement{}
        .add(QStringLiteral("select * from SB_DAFJ00 where DAXXID = :lvDAXXID order by XLH000"))
        .bind(QStringLiteral("lvDAXXID"), record);
}
