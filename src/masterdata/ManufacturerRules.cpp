/*
 * Holds the rules of the BM_SBSCCJ grid: its list query and write statements, the next code to
 * offer, the checks run before a save, and the print layout. CheckRows looks only at the grid's
 * cached rows, while CheckCodesFree compares the inserted and changed rows with what the table
 * holds now. LayOutPrint fills a ReportLayout whose data source reads the DataGrid itself.
 */
#include "ManufacturerRules.h"

#include "AssetNumbers.h"
#include "CatalogueRules.h"
#include "DataGrid.h"
#include "DbError.h"
#include "FieldFormats.h"
#include "GridReport.h"
#include "HisConnection.h"
#include "Query.h"
#include "ReportLayout.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QHash>
#include <QSet>

using TextUtil::delphiTrim;

namespace Manufacturer {

QString ListSql()
{
    // Orders by trimmed length, then by text, which is the same order NextCode uses to find the
    // largest code.
    return QStringLiteral("select CJID00,SCCJBH,SCCJZW,SCCJYW,PYSM00,WBSM00,ZFBZ00,SX0000,GJBH00,GJMC00\n"
                          "from BM_SBSCCJ\n"
                          "order by length(trim(sccjbh)),sccjbh");
}

void SetUpUpdateSql(UpdateSql &update)
{
    // The insert takes CJID00 from the sequence, not from the grid; the update and delete find
    // their row by OLD_CJID00, the id as it was read.
    update.InsertSQL = QStringLiteral(
        "insert into BM_SBSCCJ(CJID00,SCCJBH,SCCJZW,GJBH00,GJMC00,SCCJYW,PYSM00,WBSM00,ZFBZ00,SX0000)"
        " values "
        "(SQ_BM_WZSCCJ_CJID00.NextVal,:SCCJBH,:SCCJZW,:GJBH00,:GJMC00,:SCCJYW,:PYSM00,:WBSM00,:ZFBZ00,"
        ":SX0000)");
    update.ModifySQL = QStringLiteral(
        "update BM_SBSCCJ set SCCJBH=:SCCJBH,SCCJZW=:SCCJZW,GJBH00=:GJBH00,GJMC00=:GJMC00,SCCJYW=:SCCJYW,"
        "PYSM00=:PYSM00,WBSM00=:WBSM00,ZFBZ00=:ZFBZ00,SX0000=:SX0000 where CJID00=:OLD_CJID00");
    update.DeleteSQL = QStringLiteral("delete from BM_SBSCCJ where CJID00=:OLD_CJID00");
}

QString NextCode(const QStringList &codes)
{
    QString largest;
    // A longer code beats a shorter one, and codes of equal length compare as text, so from
    // "00012", "9" and "A1" the largest is "00012".
    for (const QString &raw : codes) {
        const QString code = delphiTrim(raw);
        if (Catalogue::AllDigits(code) &&
            (code.size() > largest.size() || (code.size() == largest.size() && code > largest)))
            largest = code;
    }
    return largest.isEmpty() ? QStringLiteral("00001") : IncNumStr(largest);
}

QList<RequiredField> RequiredFields()
{
    return {{QStringLiteral("ZFBZ00"), QStringLiteral("作废")},
            {QStringLiteral("SCCJBH"), QStringLiteral("编号")},
            {QStringLiteral("SCCJZW"), QStringLiteral("名称")}};
}

RowProblem CheckRows(const Query &rows)
{
    // Every row's required fields are checked before any duplicate, so an empty field in a late
    // row is reported ahead of a repeated code in an early one.
    for (int r = 0; r < rows.RecordCount(); ++r) {
        for (const RequiredField &required : RequiredFields()) {
            const int column = rows.fieldIndex(required.field);
            if (delphiTrim(Field::valueText(rows.value(r, column))).isEmpty())
                return {r, required.field, required.label + QStringLiteral("不能为空!")};
        }
    }
    QHash<QString, int> seen;
    const int code = rows.fieldIndex(QStringLiteral("SCCJBH"));
    // Codes compare trimmed, so " 01" followed by "01" counts as a repeat, and the second row is
    // the one reported.
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const QString value = delphiTrim(Field::valueText(rows.value(r, code)));
        if (seen.contains(value))
            return {r, QStringLiteral("SCCJBH"),
                    QStringLiteral("编码") + QLatin1Char('"') + value + QLatin1Char('"') +
                        QStringLiteral("重复!")};
        seen.insert(value, r);
    }
    return {};
}

void CheckCodesFree(HisConnection &db, const Query &rows)
{
    const int codeColumn = rows.fieldIndex(QStringLiteral("SCCJBH"));
    const int idColumn = rows.fieldIndex(QStringLiteral("CJID00"));
    // Rows of the grid that give their code up in this save do not hold it any longer.
    QSet<qint64> givingUp;
    for (int r = 0; r < rows.RecordCount(); ++r)
        if (rows.rowStatus(r) == Query::RowStatus::Modified &&
            delphiTrim(Field::valueText(rows.value(r, codeColumn))) !=
                delphiTrim(Field::valueText(rows.oldValue(r, codeColumn))))
            givingUp.insert(rows.oldValue(r, idColumn).toLongLong());
    Query query(&db);
    query.SetSQL(QStringLiteral("select CJID00 from BM_SBSCCJ where trim(SCCJBH)=:SCCJBH"));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        if (rows.rowStatus(r) == Query::RowStatus::Unmodified)
            continue;
        const QString code = delphiTrim(Field::valueText(rows.value(r, codeColumn)));
        const QVariant own = rows.oldValue(r, idColumn);
        query.setParam(QStringLiteral("SCCJBH"), code);
        query.Open();
        for (int h = 0; h < query.RecordCount(); ++h) {
            const QVariant holder = query.value(h, 0);
            if (givingUp.contains(holder.toLongLong()))
                continue;
            // Any other holder raises. An inserted row has a null old id, so for it every holder
            // that is not giving its code up counts.
            if (own.isNull() || holder.toLongLong() != own.toLongLong())
                throw DbError(QStringLiteral("生产厂家编码[%1]已被其他生产厂家(CJID00=%2)使用")
                                  .arg(code, holder.toString()));
        }
        query.Close();
    }
}

void LayOutPrint(ReportLayout &layout, const DataGrid &grid, const QString &title, const QString &userName,
                 const QString &serverDate)
{
    constexpr qreal kMargin = 20;   // 2 mm
    constexpr qreal kLine = 45;     // a line of the page header and footer
    constexpr qreal kPageWord = 40; // " 页" after the page number
    layout.Page.paper = QPageSize(QPageSize::A4);
    layout.Page.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    layout.Title = title;
    const qreal width = layout.bandWidth();

    ReportElement page;
    page.kind = ReportElement::Kind::PageNumber;
    page.text = QStringLiteral("第: ");
    // The number box ends kPageWord short of the right edge and " 页" fills that gap, both
    // right-aligned, so the two read as one text.
    page.rect = QRectF(0, 0, width - kPageWord, kLine);
    page.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    layout.PageHeader.add(page);
    ReportElement pageWord;
    pageWord.text = QStringLiteral(" 页");
    pageWord.rect = QRectF(width - kPageWord, 0, kPageWord, kLine);
    pageWord.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    layout.PageHeader.add(pageWord);
    ReportElement caption;
    caption.text = title;
    caption.rect = QRectF(0, kLine, width, 90);
    caption.style.pointSize = 14;
    caption.style.bold = true;
    caption.style.alignment = Qt::AlignCenter;
    layout.PageHeader.add(caption);
    // Leaves room for the number line and, below it, the 90 high title, with 10 units to spare.
    layout.PageHeader.height = kLine + 100;

    ReportElement user;
    user.text = QStringLiteral("操作员:") + userName;
    user.rect = QRectF(0, 0, width / 2, kLine);
    user.style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    layout.PageFooter.add(user);
    ReportElement date;
    date.text = QStringLiteral("打印日期：") + serverDate;
    date.rect = QRectF(width / 2, 0, width / 2, kLine);
    date.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    layout.PageFooter.add(date);
    layout.PageFooter.height = kLine;

    // The grid's columns fitted to the page width, and the rows it shows (its filter and order).
    layout.ColumnHeader.height = 70;
    layout.Detail.height = 60;
    QList<GridReportColumn> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const GridColumn &c = grid.column(i);
        if (c.visible)
            columns << GridReportColumn{
                c.fieldName, c.caption(), c.width, false, FieldFormats::isFreeText(c), 0, 0};
    }
    // LayoutGridReportColumns works in 96-per-inch pixels, so the width in report units is scaled
    // by 96 over the units per inch.
    const int bandWidth = int(width * 96 / ReportUnits::perInch);
    BuildGridReport(layout.ColumnHeader, layout.Detail, LayoutGridReportColumns(columns, bandWidth, true), 9);
    ReportLayout::DataSource source;
    source.rowCount = [&grid] { return grid.rowCount(); };
    // Fields are found in the grid by name at print time. A field the grid lacks prints empty, and
    // a tick box prints 是 only for the value "1", so a null value prints 否.
    source.text = [&grid](int row, const QString &field) {
        const int column = grid.columnIndexByField(field);
        if (column < 0)
            return QString();
        // A tick box prints as 是 or 否.
        if (grid.column(column).checkBox)
            return grid.cellValue(row, column).toString() == QLatin1String("1") ? QStringLiteral("是")
                                                                                : QStringLiteral("否");
        return grid.cellText(row, column);
    };
    layout.setDataSource(source);
}

} // namespace Manufacturer
