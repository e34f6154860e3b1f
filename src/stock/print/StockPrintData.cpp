/*
 * Builds the data behind the stock document prints. Document keys are turned into bound values,
 * and a category-grouping query over a document's main lines is built for one id or for a list of
 * ids. Its rows are folded into a CategorySummary, which then becomes four bound computed columns
 * in front of a caller's own select list. The amount is kept in ten-thousandths, and both the
 * printed figure and the words are derived from that fixed-point value.
 */
#include "StockPrintData.h"

#include "Money.h"
#include "MoneyRoutines.h"
#include "NumberText.h"
#include "Query.h"
#include "TextUtil.h"

#include <QStringList>

#include <cmath>

QVariant DocumentKeyValue(const QString &key)
{
    qint64 number = 0;
    if (NumberText::tryStrToInt64(key, &number))
        return number;
    return key;
}

// Each item is trimmed and bound under the upper-cased name plus its position. For example, "12,
// 15" with name "rckid" binds RCKID0=12 and RCKID1=15 and yields "(:RCKID0,:RCKID1)". An existing
// param of the same name is replaced.
QString BindKeyList(const QString &keys, const QString &name, QVariantHash &params)
{
    QStringList placeholders;
    const QStringList items = keys.split(QLatin1Char(','));
    for (int i = 0; i < items.size(); ++i) {
        const QString placeholder = name.toUpper() + QString::number(i);
        placeholders << QLatin1Char(':') + placeholder;
        params.insert(placeholder, DocumentKeyValue(TextUtil::delphiTrim(items.at(i))));
    }
    return QLatin1Char('(') + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString CategorySummary::TotalText() const
{
    // Two decimals, halves away from zero, from the exact fixed-point value.
    const qint64 magnitude = Amount < 0 ? -Amount : Amount;
    // Adding 50 before dividing by 100 rounds the magnitude to cents, halves up. For example,
    // 125050 (12.505) becomes 1251 cents, "12.51", and -125050 prints "-12.51".
    const qint64 cents = (magnitude + 50) / 100;
    const QString text = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    // A negative amount that rounds to zero cents, such as -49, prints "0.00" without a sign.
    return Amount < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

QString CategorySummary::TotalWords() const
{
    if (Amount >= 0)
        return MoneyToChinese(total());
    return QLatin1Char('-') + MoneyToChinese(-total());
}

CategorySummary BuildCategorySummary(const BoundStatement &grouping, SummaryPiece piece,
                                     const QString &tailLead)
{
    Query query;
    OpenStatement(query, grouping);
    CategorySummary summary;
    for (query.First(); !query.Eof(); query.Next()) {
        summary.Text += query.FieldByName(QStringLiteral("SBLBMC")).AsString();
        if (piece == SummaryPiece::NameColonAmount)
            summary.Text += QLatin1Char(':');
        summary.Text += query.FieldByName(QStringLiteral("ZJE000")).AsString() + QLatin1Char(' ');
        // Fixed point with four decimals, as the currency values of the prints are kept.
        summary.Amount += Money::toFixed(query.FieldByName(QStringLiteral("ZJE000")).AsFloat(), 4);
        summary.Quantity += std::llround(query.FieldByName(QStringLiteral("ZJSL00")).AsFloat());
    }
    if (!tailLead.isEmpty())
        summary.Text += tailLead + QStringLiteral("总数量：") + QString::number(summary.Quantity) +
                        QStringLiteral(",总金额：") + summary.TotalText();
    return summary;
}

namespace {

// The head ends on a.rckid0, so the caller appends either "=:RCKID0" or an "in" list. Only lines
// with zfbz00 = '1' are grouped.
const QString kDocCategoryHead =
    QStringLiteral(" SELECT b.sblbid,b.sblbmc,sum(SL0000) ZJSL00,sum(zje000) zje000 FROM vw_SB_RCKJFJ a,"
                   "vw_sb_sbbm00 b where 1=1 and a.zfbz00='1' and a.sbid00 =b.sbid00 and  a.rckid0");
const QString kDocCategoryTail = QStringLiteral(" group by b.sblbmc,b.sblbid order by b.sblbid");

} // namespace

BoundStatement DocCategoryQuery(const QString &id)
{
    return {kDocCategoryHead + QStringLiteral("=:RCKID0") + kDocCategoryTail,
            {{QStringLiteral("RCKID0"), DocumentKeyValue(id)}}};
}

BoundStatement DocListCategoryQuery(const QString &ids)
{
    BoundStatement statement;
    statement.sql = kDocCategoryHead + QStringLiteral(" in ") +
                    BindKeyList(ids, QStringLiteral("RCKID"), statement.params) + kDocCategoryTail;
    return statement;
}

// The text ends on a comma, so rest must carry the remaining columns and the from clause. All four
// values are bound as text, the quantity included.
BoundStatement ComputedMasterStatement(const CategorySummary &summary, const QString &rest)
{
    return {QStringLiteral(" select :SBLBMC SBLBMC,:ZJZSL0 ZJZSL0,:ZJEXX0 ZJEXX0,:ZJEDX0 ZJEDX0,") + rest,
            {{QStringLiteral("SBLBMC"), summary.Text},
             {QStringLiteral("ZJZSL0"), QString::number(summary.Quantity)},
             {QStringLiteral("ZJEXX0"), summary.TotalText()},
             {QStringLiteral("ZJEDX0"), summary.TotalWords()}}};
}
