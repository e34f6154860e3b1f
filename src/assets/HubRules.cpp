/*
 * Builds the event hub's record list query. mode maps a mode text to two captions and an extra SQL
 * condition. listStatement starts from the store's valid records, joined to their catalogue,
 * category, statistics category, department and status. It then appends one bound condition per
 * non-blank filter field, followed by the mode's condition and an optional ordering. isValueLimit
 * decides whether a value limit can be bound as a number, and attachmentSql gives the fixed query
 * for a record's attachment lines.
 */
#include "HubRules.h"

#include "TextUtil.h"

#include <stdexcept>

using TextUtil::delphiTrim;

HubRules::Mode HubRules::mode(const QString &text)
{
    // Every mode keeps disposed records out (BFRQ00 null); the two extras additionally require a
    // department or an in-use date.
    const QString base = QStringLiteral(" and  A.BFRQ00 is null ");
    const QString department = QStringLiteral(" and  A.SSBM00 is not null ");
    const QString inUse = QStringLiteral(" and  A.QYRQ00 is not null ");
    struct Row
    {
        const char *text, *caption, *edit;
        int extra; // 0 none, 1 department, 2 in-use date
    };
    static const Row rows[] = {
        {"在用资产修改", "在用信息修改", "修改(&E)", 0},
        {"资产附件处理", "附件情况处理", "附件(&E)", 0},
        {"折旧方法调整", "折旧方法调整", "调整(&E)", 1},
        {"资产使用处理", "使用情况处理", "使用(&E)", 1},
        {"资产维修处理", "维修情况处理", "维修(&E)", 1},
        {"资产停用处理", "停用情况处理", "停用(&E)", 2},
        {"质量等级调整", "质量等级调整", "质量(&E)", 2},
        {"资产处置处理", "处置情况处理", "处置(&E)", 0},
        {"增值、销减处理", "增减值情况处理", "增减值(&E)", 0},
    };
    // The text must match exactly; "资产停用处理" yields base plus the in-use condition. An unknown text
    // still gets base, so disposed records never appear.
    for (const Row &row : rows)
        if (text == QString::fromUtf8(row.text))
            return {QString::fromUtf8(row.caption), QString::fromUtf8(row.edit),
                    base + (row.extra == 1   ? department
                            : row.extra == 2 ? inUse
                                             : QString())};
    return {QString(), QString(), base};
}

// A blank limit passes because it adds no condition; " 12 " passes after trimming, "abc" fails.
bool HubRules::isValueLimit(const QString &text)
{
    const QString trimmed = delphiTrim(text);
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    trimmed.toDouble(&ok);
    return ok;
}

BoundStatement HubRules::listStatement(const Filter &filter, const QString &modeText, qint64 store)
{
    BoundStatement s;
    s.add(QStringLiteral(
        "select  F.SYZTMC,E.BMMC00,C.SBLBMC,D.TJLBMC,B.GJBM00,A.*  from  sb_da0000 A,bm_sbbm00 B,"
        "bm_sblb00 C,BM_SBTJLB D,bm_bmbm00 E,BM_SYZT00 F  where A.sbid00=B.sbid00 and "
        "B.SBLBID=C.SBLBID and B.TJLBID=D.TJLBID and A.SYZT00 = F.SYZT00(+) and A.SFYX00='Y' and "
        " A.SSBM00 = E.BMBH00(+)  and a.CKBH00=:CKBH00"));
    s.bind(QStringLiteral("CKBH00"), store);
    // Blank values add nothing, so an empty filter field does not restrict the list; the trimmed
    // text is compared for equality, not as a pattern.
    auto equal = [&s](const QString &value, const char *column, const char *name) {
        const QString text = delphiTrim(value);
        if (text.isEmpty())
            return;
        s.add(QStringLiteral("  and  %1 = :%2").arg(QLatin1String(column), QLatin1String(name)));
        s.bind(QLatin1String(name), text);
    };
    equal(filter.card, "A.DAH000", "F_DAH000");
    equal(filter.name, "A.SBMC00", "F_SBMC00");
    equal(filter.category, "C.SBLBMC", "F_SBLBMC");
    equal(filter.department, "E.BMMC00", "F_BMMC00");
    // Manufacturer and supplier are matched by name through exists subqueries, which keeps one row
    // per record in the main join.
    if (!delphiTrim(filter.manufacturer).isEmpty()) {
        s.add(QStringLiteral("  and  exists( select 1 from VW_BM_SBSCCJ where CJID00 = A.CJID00  and  "
                             "trim(SCCJZW) = :F_SCCJZW ) "));
        s.bind(QStringLiteral("F_SCCJZW"), delphiTrim(filter.manufacturer));
    }
    equal(filter.status, "F.SYZTMC", "F_SYZTMC");
    if (!delphiTrim(filter.supplier).isEmpty()) {
        s.add(QStringLiteral("  and  exists( select 1 from BM_CJ0000 where CJID00 = A.GHDWID  and  CJMC00 = "
                             ":F_CJMC00 ) "));
        s.bind(QStringLiteral("F_CJMC00"), delphiTrim(filter.supplier));
    }
    equal(filter.invoice, "A.FPH000", "F_FPH000");
    equal(filter.contract, "A.HTH000", "F_HTH000");
    // Each non-blank limit is checked and then bound as a double; fromValue "100" adds A.YZ0000 >=
    // :F_FROMYZ bound to 100.0. A limit that is not a number throws before any statement is
    // returned.
    for (const auto &[limit, op, name] :
         {std::tuple{filter.fromValue, ">=", "F_FROMYZ"}, std::tuple{filter.toValue, "<=", "F_TOYZ"}}) {
        const QString text = delphiTrim(limit);
        if (text.isEmpty())
            continue;
        if (!isValueLimit(text))
            throw std::invalid_argument("value limit is no number");
        s.add(QStringLiteral("  and  A.YZ0000 %1 :%2").arg(QLatin1String(op), QLatin1String(name)));
        s.bind(QLatin1String(name), text.toDouble());
    }
    equal(filter.statistics, "D.TJLBMC", "F_TJLBMC");
    if (filter.byDate) {
        s.add(filter.inUseDate ? QStringLiteral("  and  A.QYRQ00 Between :F_FROM and :F_TO")
                               : QStringLiteral("  and  A.RZRQ00 Between :F_FROM and :F_TO"));
        // Both ends are bound as "yyyyMMdd" strings, and Between includes both of them.
        s.bind(QStringLiteral("F_FROM"), filter.from.toString(QStringLiteral("yyyyMMdd")));
        s.bind(QStringLiteral("F_TO"), filter.to.toString(QStringLiteral("yyyyMMdd")));
    }
    s.add(mode(modeText).condition);
    // In 在用资产修改 mode the list also requires a department, unless the status filter is 未使用; records
    // without one can be listed only then.
    if (modeText == QStringLiteral("在用资产修改") && delphiTrim(filter.status) != QStringLiteral("未使用"))
        s.add(QStringLiteral(" and  A.SSBM00  is not null"));
    // The list is ordered by in-use date whenever inUseDate is set, even if byDate is off;
    // otherwise no order is requested.
    if (filter.inUseDate)
        s.add(QStringLiteral(" order by  A.QYRQ00"));
    return s;
}

QString HubRules::attachmentSql()
{
    return QStringLiteral("select * from SB_DAFJ00 where DAXXID = :lvDAXXID order by XLH000");
}
