#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The category cross-tabs: one item column per active asset category in the order of its code
// (BM_SBLB00.SBLBBH), a fixed number of columns (6 or 20); with more active categories than columns
// the last column, titled "其他", holds the rest. The statistics procedures and the drill-down read
// the columns alike.
namespace CrossTabRules {

// The active categories' names, by code.
QStringList ActiveCategoryNames();
// The titles of the item columns: the categories, "其他" on the last column when there are more
// categories than columns, and the designed titles on the columns beyond the categories.
QStringList ColumnTitles(const QStringList &categories, int columns, const QStringList &designed);
// The asset-name ids (BM_SBBM00.SBID00) of an item column (from 0): its category's, the rest's on
// the last column when it holds them; one value -1 when there are none.
QVariantList ColumnAssetIds(int column, int columns);
// The card numbers of the records disposed of by the method (SB_BF0000.BFFS00); one empty text
// when there are none.
QVariantList CardsOfMethod(const QString &method);

} // namespace CrossTabRules
