#include "GridReport.h"

#include "DataGrid.h"
#include "FieldFormats.h"
#include "Query.h"
#include "ReportLayout.h"
#include "ReportText.h"
#include "SysUserParams.h"

#include <QApplication>
#include <QCursor>
#include <QHash>

#include <cmath>

namespace {

// Report units (tenths of a millimetre) to a screen pixel at 96 to the inch.
constexpr qreal UnitsPerPixel = ReportUnits::perInch / 96;

qreal units(qreal pixels)
{
    return pixels * UnitsPerPixel;
}

// The smallest size a report page from a grid sets its texts in, however many columns it has; a
// text still wider than its column then wraps in it (a figure is set smaller to fit, ReportText).
constexpr double SmallestFontSize = 7;

// The size the texts print in: the given one, smaller in proportion where the columns print
// narrower than the grid shows them (a grid wider than the page), down to the smallest size.
double printedFontSize(const QList<GridReportColumn> &columns, double fontSize)
{
    qint64 grid = 0;
    qint64 printed = 0;
    for (const GridReportColumn &c : columns) {
        grid += c.width;
        printed += c.boxWidth;
    }
    if (grid <= 0 || printed >= grid)
        return fontSize;
    return std::max(std::min(fontSize, SmallestFontSize), fontSize * double(printed) / double(grid));
}

bool isNumberValue(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
}

void createFromGrid(const DataGrid *grid, ReportLayout *report, ReportBandLayout *columnHeaderBand,
                    ReportBandLayout *detailBand, ReportElement *titleLabel, const QString &title,
                    double fontSize)
{
    if (!grid || !report || !columnHeaderBand || !detailBand || grid->columnCount() == 0 || !grid->query() ||
        !grid->query()->Active())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (titleLabel)
        titleLabel->text = title;
    QList<GridReportColumn> columns;
    QHash<QString, int> gridColumnOf; // the printed field's column in the grid
    bool footers = false;             // a printed column has a footer
    for (int i = 0; i < grid->columnCount(); ++i) {
        const GridColumn &c = grid->column(i);
        if (!c.visible)
            continue;
        gridColumnOf.insert(c.fieldName, i);
        GridReportColumn column;
        column.field = c.fieldName;
        column.title = c.caption();
        column.width = c.width;
        column.number = isNumberKind(grid->columnKind(i));
        column.wraps = !column.number && FieldFormats::isFreeText(c);
        columns << column;
        footers = footers || c.footerKind != FooterKind::None;
    }
    const int bandWidth = int(report->bandWidth() / UnitsPerPixel);
    columns = LayoutGridReportColumns(columns, bandWidth, Param_SF_PRINTSCALE == QLatin1String("Y"));
    BuildGridReport(*columnHeaderBand, *detailBand, columns, fontSize);

    // The rows the grid shows (its filter and order), each cell as the grid shows it (its display
    // format: an amount with its separators and decimals, a zero left blank), and under them the
    // grid's footer ("合计", counts, sums) as the grid shows it.
    ReportLayout::DataSource source;
    source.rowCount = [grid] { return grid->rowCount(); };
    source.text = [grid, gridColumnOf](int row, const QString &field) {
        const int column = gridColumnOf.value(field, -1);
        return column < 0 ? QString() : grid->cellText(row, column);
    };
    if (footers)
        source.totals = [grid, gridColumnOf](const QString &field) {
            const int column = gridColumnOf.value(field, -1);
            return column < 0 || grid->column(column).footerKind == FooterKind::None
                       ? QString()
                       : grid->footerText(column);
        };
    report->setDataSource(source);
    QApplication::restoreOverrideCursor();
}

} // namespace

QList<GridReportColumn> LayoutGridReportColumns(QList<GridReportColumn> columns, int bandWidth, bool scaled)
{
    qint64 total = 0;
    for (const GridReportColumn &c : std::as_const(columns))
        total += c.width;
    int x = 0;
    for (GridReportColumn &c : columns) {
        if (scaled && total > 0)
            c.boxWidth = int(std::floor(double(bandWidth) * c.width / double(total))) + 1;
        else
            c.boxWidth = c.width;
        c.left = x;
        x += c.boxWidth - 1; // neighbouring boxes share their border line
    }
    return columns;
}

QList<GridReportColumn> DataSetReportColumns(Query &dataSet)
{
    QList<GridReportColumn> columns;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        GridReportColumn c;
        c.field = dataSet.fieldNames().at(i);
        c.title = c.field;
        c.width = 100;
        bool number = dataSet.RecordCount() > 0;
        for (int row = 0; row < dataSet.RecordCount() && number; ++row) {
            const QVariant v = dataSet.value(row, i);
            number = v.isNull() || isNumberValue(v);
        }
        c.number = number;
        c.wraps = !number;
        columns << c;
    }
    return columns;
}

void BuildGridReport(ReportBandLayout &columnHeaderBand, ReportBandLayout &detailBand,
                     const QList<GridReportColumn> &columns, double fontSize)
{
    TextStyle style;
    style.family = QStringLiteral("TrueType");
    style.pointSize = printedFontSize(columns, fontSize);
    const qreal textHeight = ReportText::lineHeight(style);
    // A title wraps within its column; the header grows to hold the tallest one.
    TextStyle captionStyle = style;
    captionStyle.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    captionStyle.wordWrap = true;
    qreal captionHeight = textHeight;
    for (const GridReportColumn &c : columns)
        captionHeight = std::max(captionHeight,
                                 ReportText::measure(c.title, captionStyle, units(c.boxWidth - 4)).height());
    columnHeaderBand.height = std::max(columnHeaderBand.height, captionHeight + units(4));
    const qreal headerHeight = columnHeaderBand.height + units(1);
    const qreal detailHeight = detailBand.height + units(2);
    for (const GridReportColumn &c : columns) {
        // Header: a box the band's height, and the title centred in it.
        ReportElement box;
        box.kind = ReportElement::Kind::Shape;
        box.rect = QRectF(units(c.left), 0, units(c.boxWidth), headerHeight);
        columnHeaderBand.add(box);
        ReportElement caption;
        caption.kind = ReportElement::Kind::Label;
        caption.text = c.title;
        caption.style = captionStyle;
        caption.rect = QRectF(box.rect.left() + units(2),
                              box.rect.top() + std::floor((headerHeight - captionHeight) / 2),
                              box.rect.width() - units(4), captionHeight);
        columnHeaderBand.add(caption);

        // Detail: a box a little higher than the band, and the value centred in it.
        ReportElement cell;
        cell.kind = ReportElement::Kind::Shape;
        cell.rect = QRectF(units(c.left), units(-3), units(c.boxWidth), detailHeight);
        detailBand.add(cell);
        ReportElement value;
        value.kind = ReportElement::Kind::DataText;
        value.field = c.field;
        value.style = style;
        value.style.alignment = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        value.wraps = c.wraps;    // a free text wraps within its column
        value.oneLine = !c.wraps; // a figure, a code or a name prints whole on one line
        value.rect =
            QRectF(cell.rect.left() + units(2), cell.rect.top() + std::floor((detailHeight - textHeight) / 2),
                   cell.rect.width() - units(4), textHeight);
        detailBand.add(value);
    }
}

void BindReportToDataSet(ReportLayout &report, Query &dataSet)
{
    ReportLayout::DataSource source;
    source.rowCount = [&dataSet] { return dataSet.Active() ? dataSet.RecordCount() : 0; };
    source.text = [&dataSet](int row, const QString &field) {
        const int column = dataSet.fieldIndex(field);
        return column < 0 ? QString() : Field::valueText(dataSet.value(row, column));
    };
    report.setDataSource(source);
}

void CreateReportFromDBGrid(const DataGrid *grid, ReportLayout *report, ReportBandLayout *columnHeaderBand,
                            ReportBandLayout *detailBand, ReportElement *titleLabel, const QString &title)
{
    createFromGrid(grid, report, columnHeaderBand, detailBand, titleLabel, title, 8);
}

void CreateReportFromDBGridEh(const DataGrid *grid, ReportLayout *report, ReportBandLayout *columnHeaderBand,
                              ReportBandLayout *detailBand, ReportElement *titleLabel, const QString &title)
{
    createFromGrid(grid, report, columnHeaderBand, detailBand, titleLabel, title, 9);
}
