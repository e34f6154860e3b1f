/*
 * Reads the active categories from bm_sblb00 in code order and maps them onto a fixed number of
 * item columns, where the last column takes every category from its own index on. Each function
 * runs its own query, so calls share no state and need no order. ColumnTitles and ColumnAssetIds
 * agree on which category sits in which column because both follow SBLBBH order and fold overflow
 * the same way. Empty id or card lists get one placeholder value, so the returned list is never
 * empty.
 */
#include "CrossTabRules.h"

#include "Query.h"
#include "TextUtil.h"

#include <QHash>

namespace CrossTabRules {

QStringList ActiveCategoryNames()
{
    Query query;
    query.SetSQL(QStringLiteral(" select  *  from  bm_sblb00  where  sfyx00 = 'Y' order  by  SBLBBH "));
    query.Open();
    QStringList names;
    const int name = query.fieldIndex(QStringLiteral("SBLBMC"));
    for (int r = 0; r < query.RecordCount(); ++r)
        names << TextUtil::delphiTrim(query.value(r, name).toString());
    return names;
}

QStringList ColumnTitles(const QStringList &categories, int columns, const QStringList &designed)
{
    QStringList titles;
    for (int c = 0; c < columns; ++c) {
        // The last column is titled "其他" only when the categories overflow. With 8 categories and
        // 6 columns, columns 0-4 show categories 0-4 and column 5 shows "其他". With exactly 6
        // categories, column 5 keeps the sixth category's name.
        if (c == columns - 1 && categories.size() > columns)
            titles << QStringLiteral("其他");
        else if (c < categories.size())
            titles << categories.at(c);
        else
            titles << designed.value(c);
    }
    return titles;
}

QVariantList ColumnAssetIds(int column, int columns)
{
    Query categories;
    categories.SetSQL(QStringLiteral(" select SBLBID from bm_sblb00 where sfyx00 = 'Y' order by SBLBBH "));
    categories.Open();
    QHash<QString, int> columnOf;
    for (int r = 0; r < categories.RecordCount(); ++r)
        columnOf.insert(categories.value(r, 0).toString(), qMin(r, columns - 1));
    Query names;
    names.SetSQL(QStringLiteral("select SBID00, SBLBID from bm_sbbm00 order by SBID00"));
    names.Open();
    QVariantList ids;
    for (int r = 0; r < names.RecordCount(); ++r) {
        const auto held = columnOf.constFind(names.value(r, 1).toString());
        // An asset name whose category is inactive or unknown is not in columnOf, so it belongs to
        // no column.
        if (held != columnOf.cend() && *held == column)
            ids << names.value(r, 0);
    }
    if (ids.isEmpty())
        ids << -1;
    return ids;
}

QVariantList CardsOfMethod(const QString &method)
{
    Query query;
    query.SetSQL(
        QStringLiteral("select I.DAH000 from  SB_DA0000 I,SB_BF0000 J where I.DAXXID = J.DAXXID  and  "
                       "J.BFFS00= :BFFS00 "));
    query.setParam(QStringLiteral("BFFS00"), method);
    query.Open();
    QVariantList cards;
    for (int r = 0; r < query.RecordCount(); ++r)
        cards << query.value(r, 0);
    if (cards.isEmpty())
        cards << QString();
    return cards;
}

} // namespace CrossTabRules
