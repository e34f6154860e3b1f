/*
 * Builds the printed asset card: one page for each row of the card query, with a centred title, a
 * unit line naming the hospital, and ten ruled rows of caption and value cells taken from kRows.
 * QRSubDetail1BeforePrint turns one row into display text keyed by column name. Document lays each
 * row out with the Geometry of its layout. Preview hands that document to a modal preview.
 * qryGetDAXX00 must be set before Document or Preview is called; while it is null the document has
 * no pages.
 */
#include "UnitZIZI_DAKP00_PRINT0.h"

#include "DateRoutines.h"
#include "DisplayFormat.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ReportPreviewDialog.h"
#include "SysLogin.h"

namespace {

// The card's rows: caption and column of each of up to three cells (an empty caption leaves the
// cell out). Row 1 is the title, row 2 the unit.
struct Cell
{
    const char *caption;
    const char *field;
};
// A cell is laid out only when its caption is non-empty, while QRSubDetail1BeforePrint fills a
// value for every cell whose field is non-empty.
const Cell kRows[][3] = {
    {{"分类名称:", "SBLBMC"}, {"档案编号:", "DAH000"}, {"使用方向:", "JJYT00"}},
    {{"资产名称:", "SBMC00"}, {"", ""}, {"购置日期:", "RZRQ00"}},
    {{"规    格:", "GG0000"}, {"型    号:", "XH0000"}, {"使用年限:", "SYNX00"}},
    {{"厂    家:", "CJMC00"}, {"", ""}, {"", ""}},
    {{"使用部门:", "BMMC00"}, {"", ""}, {"现    状:", "SYZTMC"}},
    {{"凭 证 号:", "PZH000"}, {"发 票 号:", "FPH000"}, {"交用日期:", "QYRQ00"}},
    {{"数    量:", "SL0000"}, {"计量单位:", "JLDW00"}, {"金    额:", "YZ0000"}},
    {{"采    购:", "CGRXM0"}, {"验    收:", "YSRXM0"}, {"保    管:", "BGRXM0"}},
    {{"存放地点:", "CFDDMC"}, {"", ""}, {"", ""}},
    {{"摘    要:", "BZ0000"}, {"", ""}, {"", ""}},
};

} // namespace

// Delegates with layout 1's geometry. With 10 mm margins the printable area is 160 x 84 mm, so
// each of the twelve rows is 7 mm high.
TfrmZIZI_DAKP00_PRINT0::TfrmZIZI_DAKP00_PRINT0(QObject *parent)
    : TfrmZIZI_DAKP00_PRINT0(Geometry{180, 104, 10, {0, 58, 112}, 20}, parent)
{
}

TfrmZIZI_DAKP00_PRINT0::TfrmZIZI_DAKP00_PRINT0(const Geometry &geometry, QObject *parent)
    : QObject(parent), m_geometry(geometry)
{
    setObjectName(QStringLiteral("frmZIZI_DAKP00_PRINT0"));
}

// The base constructor first names the object frmZIZI_DAKP00_PRINT0, and this call replaces that
// name. The printable area here is 115 x 88 mm, so a row is about 7.33 mm.
TfrmZIZI_DAKP00_PRINT0_QE::TfrmZIZI_DAKP00_PRINT0_QE(QObject *parent)
    : TfrmZIZI_DAKP00_PRINT0(Geometry{125, 98, 5, {0, 40, 78}, 17}, parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAKP00_PRINT0_QE"));
}

QHash<QString, QString> TfrmZIZI_DAKP00_PRINT0::QRSubDetail1BeforePrint(int row) const
{
    QHash<QString, QString> values;
    // A missing query, or a row outside 0 to RecordCount()-1, yields an empty map, so every cell
    // prints blank.
    if (!qryGetDAXX00 || row < 0 || row >= qryGetDAXX00->RecordCount())
        return values;
    // A column absent from the query reads as empty text rather than failing.
    auto text = [this, row](const QString &field) {
        const int column = qryGetDAXX00->fieldIndex(field);
        return column < 0 ? QString() : Field::valueText(qryGetDAXX00->value(row, column));
    };
    for (const auto &cells : kRows)
        for (const Cell &cell : cells)
            if (*cell.field)
                values.insert(QLatin1String(cell.field), text(QLatin1String(cell.field)));
    // The Chinese dates replace the raw texts the loop above inserted.
    values.insert(QStringLiteral("RZRQ00"), DateStrToChinese(text(QStringLiteral("RZRQ00"))));
    values.insert(QStringLiteral("QYRQ00"), DateStrToChinese(text(QStringLiteral("QYRQ00"))));
    // The amount as money ("8,500.50"), as every amount the program shows.
    bool number = false;
    const double amount = text(QStringLiteral("YZ0000")).toDouble(&number);
    // Text that does not parse as a number, including empty text, keeps the raw value from the
    // loop.
    if (number)
        values.insert(QStringLiteral("YZ0000"),
                      DisplayFormat::formatFloat(QStringLiteral("#,##0.00"), amount));
    values.insert(QStringLiteral("PZH000"), QStringLiteral("  "));
    values.insert(QStringLiteral("HospitalName"), LoginState.HospitalName);
    return values;
}

ReportDocument TfrmZIZI_DAKP00_PRINT0::Document() const
{
    using ReportUnits::fromMm;
    const Geometry &g = m_geometry;
    ReportDocument document;
    PageSetup setup;
    setup.paper = PageSetup::customPaper(fromMm(g.paperWidth), fromMm(g.paperHeight));
    setup.margins = QMarginsF(fromMm(g.margin), fromMm(g.margin), fromMm(g.margin), fromMm(g.margin));
    document.setPageSetup(setup);
    document.setTitle(QStringLiteral("打印"));
    const qreal width = fromMm(g.paperWidth - 2 * g.margin);
    const qreal height = fromMm(g.paperHeight - 2 * g.margin);
    // Twelve equal rows: the title, the unit line and the ten rows of kRows.
    const qreal rowHeight = height / 12;

    TextStyle title;
    title.family = QStringLiteral("黑体");
    title.pointSize = 14;
    title.bold = true;
    title.alignment = Qt::AlignCenter;
    TextStyle plain;
    plain.pointSize = 9;
    plain.alignment = Qt::AlignLeft | Qt::AlignVCenter;

    const int rows = qryGetDAXX00 ? qryGetDAXX00->RecordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        const QHash<QString, QString> values = QRSubDetail1BeforePrint(r);
        ReportPage &page = document.addPage();
        page.addText(QRectF(0, 0, width, rowHeight), QStringLiteral("固定资产卡片"), title);
        // The 22 mm box and the 已处理 label share the top right of the title row, and each is drawn
        // only while its flag is set.
        if (QRShape50)
            page.addBox(QRectF(width - fromMm(22), 0, fromMm(22), rowHeight));
        if (QRLabJGCL00)
            page.addText(QRectF(width - fromMm(22), 0, fromMm(22), rowHeight), QStringLiteral("已处理"),
                         plain);
        page.addText(QRectF(0, rowHeight, width, rowHeight),
                     QStringLiteral("单位:") + values.value(QStringLiteral("HospitalName")), plain);
        for (int line = 0; line < 10; ++line) {
            const qreal y = rowHeight * (line + 2);
            for (int c = 0; c < 3; ++c) {
                const Cell &cell = kRows[line][c];
                if (!*cell.caption)
                    continue;
                const qreal x = fromMm(g.columns[c]);
                // a cell runs to the next used cell of its row, or to the card's right edge
                qreal right = width;
                for (int n = c + 1; n < 3; ++n)
                    if (*kRows[line][n].caption) {
                        right = fromMm(g.columns[n]);
                        break;
                    }
                // Example in layout 1: 资产名称 starts at 0 mm and the next used cell of its row
                // starts at 112 mm, so its value spans 20 to 112 mm, 92 mm wide; 厂    家 has no
                // other cell and runs to 160 mm.
                page.addText(QRectF(x, y, fromMm(g.captionWidth), rowHeight), QString::fromUtf8(cell.caption),
                             plain);
                page.addText(
                    QRectF(x + fromMm(g.captionWidth), y, right - x - fromMm(g.captionWidth), rowHeight),
                    values.value(QLatin1String(cell.field)), plain);
            }
            // A rule goes under each of the ten rows, and the box after the loop frames the whole
            // block from row 2 down.
            page.addLine(QPointF(0, y + rowHeight), QPointF(width, y + rowHeight));
        }
        page.addBox(QRectF(0, rowHeight * 2, width, rowHeight * 10));
    }
    return document;
}

bool TfrmZIZI_DAKP00_PRINT0::Preview()
{
    ReportPreviewDialog preview;
    preview.setDocument(Document());
    MessageDialogs::execDialog(preview);
    // The result depends only on what the user did inside the preview.
    return preview.hasOutput();
}
