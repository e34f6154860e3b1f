/*
 * Implements the widget-free rules of numbered-row documents: when a last row counts as blank, the
 * first repeated asset by DAXXID, the asset lookup's condition and the card-range statement, and
 * copying an asset between the asset view's columns and the grid's. assetOfRow reads the view's
 * current row into an Asset, and putAsset writes it under the grid's own column names (GG0000
 * becomes SBGG00, DJ0000 becomes SBDJ00, and so on). clearAsset empties the same ten grid columns.
 * execOnDocument runs on the shared command query qryCmd.
 */
#include "NumberedRows.h"

#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QSet>

namespace NumberedRows {

// Example: 9 shown cells with 4 filled leaves 5 empty, so the row is blank; with 5 filled, 4 are
// empty and the row is kept.
bool blankRow(int shownCells, int filledCells)
{
    return shownCells - filledCells > 4;
}

int firstRepeatedAsset(const Query &rows)
{
    // Rows without a DAXXID column have no asset that could repeat, so none is reported.
    const int column = rows.fieldIndex(QStringLiteral("DAXXID"));
    if (column < 0)
        return -1;
    QSet<QString> seen;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const QString id = TextUtil::delphiTrim(Field::valueText(rows.value(row, column)));
        // A row whose asset is empty after trimming is skipped, so several blank rows never count
        // as a repeat.
        if (id.isEmpty())
            continue;
        // The later row is returned: with ids A, B, A the answer is 2, the third row.
        if (seen.contains(id))
            return row;
        seen.insert(id);
    }
    return -1;
}

QString assetLookupCondition(const AssetSource &source, bool storeLimited)
{
    // The placeholder takes the column's own name, so a column X gives X=:X and the caller binds
    // the place under X.
    const QString place = source.placeColumn + QStringLiteral("=:") + source.placeColumn;
    return storeLimited ? place + QStringLiteral(" and CKBH00=:CKBH00") : place;
}

BoundStatement cardRange(const AssetSource &source, const QString &first, const QString &last,
                         const QVariant &place, int store)
{
    BoundStatement statement;
    // The 1 = 1 lets every later condition start with "and". BETWEEN compares the trimmed card
    // numbers as text, so a first number above the last selects nothing.
    statement.add(QStringLiteral(" select * from ") + source.view + QStringLiteral(" where 1 = 1 "))
        .add(QStringLiteral(" and DAH000 between :QSKPH and :ZZKPH "))
        .bind(QStringLiteral("QSKPH"), TextUtil::delphiTrim(first))
        .bind(QStringLiteral("ZZKPH"), TextUtil::delphiTrim(last))
        .add(QStringLiteral(" and ") + source.placeColumn + QStringLiteral("=:") + source.placeColumn)
        .bind(source.placeColumn, place);
    // -1 means stores are not kept apart, so no store condition is added and nothing is bound as
    // CKBH00.
    if (store != -1)
        statement.add(QStringLiteral(" and CKBH00=:CKBH00")).bind(QStringLiteral("CKBH00"), store);
    statement.add(QStringLiteral(" order by DAH000 "));
    return statement;
}

Asset assetOfRow(Query &assets)
{
    auto field = [&assets](const char *name) { return assets.FieldByName(QLatin1String(name)); };
    Asset asset;
    // The id, price and quantity are read with Value(), so a null stays null; the other fields are
    // read as text.
    asset.id = field("DAXXID").Value();
    asset.card = field("DAH000").AsString();
    asset.name = field("SBMC00").AsString();
    asset.specification = field("GG0000").AsString();
    asset.model = field("XH0000").AsString();
    asset.price = field("DJ0000").Value();
    asset.quantity = field("SL0000").Value();
    asset.entered = field("RZRQ00").AsString();
    asset.unit = field("JLDW00").AsString();
    return asset;
}

// The amount comes from the caller, not from the asset, and every set needs the current row to be
// in edit or insert state.
void putAsset(Query &rows, const Asset &asset, const QVariant &amount)
{
    auto set = [&rows](const char *field, const QVariant &value) {
        rows.FieldByName(QLatin1String(field)).SetValue(value);
    };
    set("DAXXID", asset.id);
    set("DAH000", asset.card);
    set("SBMC00", asset.name);
    set("SBGG00", asset.specification);
    set("SBXH00", asset.model);
    set("SBDJ00", asset.price);
    set("SBJE00", amount);
    set("SBSL00", asset.quantity);
    set("SBRKRQ", asset.entered);
    set("SBDW00", asset.unit);
}

void clearAsset(Query &rows)
{
    for (const char *field :
         {"DAXXID", "DAH000", "SBMC00", "SBGG00", "SBXH00", "SBDJ00", "SBJE00", "SBSL00", "SBRKRQ", "SBDW00"})
        rows.FieldByName(QLatin1String(field)).Clear();
}

int execOnDocument(const QString &sql, const QString &numberParam, const QString &number, int store)
{
    // The shared command query is closed before its SQL is replaced, so whatever it held before is
    // dropped.
    Query &query = *frmDB->qryCmd;
    query.Close();
    query.SetSQL(sql);
    query.setParam(numberParam, number);
    query.setParam(QStringLiteral("CKBH00"), store);
    query.ExecSQL();
    return query.RowsAffected();
}

} // namespace NumberedRows
