#include "UnitPrintGrid.h"

#include "DataGrid.h"
#include "F1Book.h"
#include "FieldFormats.h"
#include "Gbk.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitSheetCommands.h"

#include <QFile>
#include <QHeaderView>

namespace {

const QString kSheetFont = QStringLiteral("宋体");
const QString kTemplateBook = QStringLiteral("F1Book.vts");

double pointSizeOf(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : 9;
}

// Lines a text takes over the printed width W (sheet width units), at least one: a byte of the text
// is about 310 units wide, and a line break of the text ("\n", a "\r" beside it is no line of its
// own) begins a line. A report of no width counts as one line wide.
int lineCount(const QString &text, int totalWidth)
{
    const int perLine = totalWidth / 310;
    QString flat = text;
    flat.remove(QLatin1Char('\r'));
    int lines = 0;
    for (const QString &line : flat.split(QLatin1Char('\n')))
        lines += perLine <= 0 ? 1 : Gbk::byteLength(line) / perLine + 1;
    return qMax(1, lines);
}

} // namespace

// --- the data grid as a print source ---------------------------------------------------------------

Query *DataGridPrintSource::DataSet() const
{
    return m_grid->query();
}

QList<PrintGridColumn> DataGridPrintSource::Columns() const
{
    QList<PrintGridColumn> result;
    const double fontSize = pointSizeOf(m_grid->font());
    for (const GridColumn &c : m_grid->columns()) {
        PrintGridColumn col;
        col.FieldName = c.fieldName;
        col.Title = c.caption();
        col.Width = c.width;
        col.Visible = c.visible;
        col.FontSize = fontSize;
        col.Footer = c.footerKind;
        col.FooterText = c.footerText;
        result << col;
    }
    return result;
}

double DataGridPrintSource::TitleFontSize() const
{
    return pointSizeOf(m_grid->horizontalHeader()->font());
}

bool DataGridPrintSource::SumListActive() const
{
    for (const GridColumn &c : m_grid->columns()) {
        if (c.footerKind != FooterKind::None)
            return true;
    }
    return false;
}

QString PrintGridSource::CellText(int, const QVariant &value) const
{
    return Field::valueText(value);
}

QString DataGridPrintSource::CellText(int column, const QVariant &value) const
{
    const GridColumn &c = m_grid->column(column);
    if (!m_grid->isReadOnly() && !c.readOnly)
        return Field::valueText(value);
    return FieldFormats::cellText(c, m_grid->columnKind(column), value);
}

QString DataGridPrintSource::FooterText(int column) const
{
    return m_grid->footerText(column);
}

// --- the window ----------------------------------------------------------------------------------------

TfrmPrintGrid::TfrmPrintGrid(QWidget *parent) : SheetWindow(parent)
{
    setObjectName(QStringLiteral("frmPrintGrid"));
    Commands->setRefresh([this] { ToolBtnReplyClick(); });
    Commands->beforeSave = [this] {
        // The spacer row under the report is not saved.
        if (m_filled) {
            F1Book1->SetMaxRow(qMax(1, F1Book1->MaxRow() - 1));
            m_filled = false;
        }
    };
}

TfrmPrintGrid::~TfrmPrintGrid() = default;

bool TfrmPrintGrid::SaveBook(const QString &path, int fileType)
{
    Commands->beforeSave();
    return Commands->saveTo(path, fileType);
}

void TfrmPrintGrid::ToolBtnReplyClick()
{
    // The report is laid out anew: nothing of the previous fill stays behind.
    F1Book1->ClearRange(1, 1, F1::MaxRows, F1::MaxCols, F1ClearAll);
    try {
        Fill();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
}

void TfrmPrintGrid::Fill()
{
    const TGridData &data = GridData;
    setWindowTitle(data.Title);

    if (QFile::exists(kTemplateBook)) {
        try {
            F1Book1->ReadBook(kTemplateBook);
        } catch (const F1Error &e) {
            ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("找不到模板！"), e.message());
            return;
        }
    }

    // Two-level titles ("本期增加|数量") take two header rows: the groups above the columns' own.
    bool twoLevel = false;
    if (data.Grid)
        for (const PrintGridColumn &col : data.Grid->Columns())
            twoLevel = twoLevel || (col.Visible && !titleLevels(col.Title).group.isEmpty());
    const int headerRows = twoLevel ? 2 : 1;
    const int R0 = 3 + headerRows - (data.Title.isEmpty() ? 1 : 0) - (data.SubTitle.isEmpty() ? 1 : 0);
    const int headerRow = R0 - 1;
    const int firstHeaderRow = R0 - headerRows;
    m_firstDataRow = R0;

    Query *dataSet = data.Grid ? data.Grid->DataSet() : nullptr;
    if (!dataSet) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("参数Grid传入有误！或无法识别的Grid"));
        return;
    }
    const QList<PrintGridColumn> columns = data.Grid->Columns();
    const int N = int(columns.size());
    if (N == 0) {
        ShowError(QStringLiteral("没有您要的统计结果！"));
        return;
    }
    const bool withFooters = data.Grid->HasFooters();

    // Column widths and headers.
    int W = 0;
    for (int i = 1; i <= N; ++i) {
        const PrintGridColumn &col = columns.at(i - 1);
        if (!col.Visible) {
            F1Book1->SetColumnWidth(i, i, 0, false);
            continue;
        }
        const int width = col.Width * F1::UnitsPerPixel;
        F1Book1->SetColumnWidth(i, i, width, false);
        const TitleLevels title = titleLevels(col.Title);
        F1CellFormat format;
        format.AlignHorizontal = F1HAlignCenter;
        format.AlignVertical = F1VAlignCenter;
        format.FontBold = true;
        format.WordWrap = true;
        format.FontName = kSheetFont;
        format.FontSize = data.Grid->TitleFontSize();
        if (!twoLevel) {
            F1Book1->SetSelection(headerRow, i, headerRow, i);
            F1Book1->ApplyCellFormat(format);
            F1Book1->SetTextSRC(1, headerRow, i, col.Title);
        } else if (title.group.isEmpty()) {
            // a column without a group: its title over both header rows
            format.Merged = true;
            F1Book1->SetSelection(firstHeaderRow, i, headerRow, i);
            F1Book1->ApplyCellFormat(format);
            F1Book1->SetTextSRC(1, firstHeaderRow, i, title.leaf);
        } else {
            F1Book1->SetSelection(headerRow, i, headerRow, i);
            F1Book1->ApplyCellFormat(format);
            F1Book1->SetTextSRC(1, headerRow, i, title.leaf);
            // the group over the neighbouring shown columns of the same group, from its first
            int last = i;
            for (int j = i + 1; j <= N; ++j) {
                const PrintGridColumn &next = columns.at(j - 1);
                if (!next.Visible)
                    continue;
                if (titleLevels(next.Title).group != title.group)
                    break;
                last = j;
            }
            int previous = i - 1;
            while (previous >= 1 && !columns.at(previous - 1).Visible)
                --previous;
            if (previous < 1 || titleLevels(columns.at(previous - 1).Title).group != title.group) {
                format.Merged = last > i;
                F1Book1->SetSelection(firstHeaderRow, i, firstHeaderRow, last);
                F1Book1->ApplyCellFormat(format);
                F1Book1->SetTextSRC(1, firstHeaderRow, i, title.group);
            }
        }
        W += width;
    }
    if (twoLevel)
        F1Book1->SetRowHeightAt(firstHeaderRow, 300);

    if (!data.Title.isEmpty()) {
        F1Book1->SetRowHeightAt(1, 600);
        F1Book1->SetRowHeightAt(2, 400);
        F1Book1->SetSelection(1, 1, 1, N);
        F1CellFormat format;
        format.AlignHorizontal = F1HAlignCenter;
        format.AlignVertical = F1VAlignCenter;
        format.FontBold = true;
        format.WordWrap = true;
        format.Merged = true;
        format.FontSize = 16;
        F1Book1->ApplyCellFormat(format);
        F1Book1->SetTextSRC(1, 1, 1, data.Title);
    }
    if (!data.SubTitle.isEmpty()) {
        F1Book1->SetRowHeightAt(headerRow, 500);
        F1Book1->SetSelection(2, 1, 2, N);
        F1CellFormat format;
        format.AlignHorizontal = F1HAlignLeft;
        format.AlignVertical = F1VAlignCenter;
        format.FontSize = 11;
        format.WordWrap = true;
        format.Merged = true;
        F1Book1->ApplyCellFormat(format);
        F1Book1->SetTextSRC(1, 2, 1, data.SubTitle);
        F1Book1->SetRowHeightAt(2, lineCount(data.SubTitle, W) * 400);
    }

    F1Book1->SetDefaultFontName(kSheetFont);
    F1Book1->SetFixedRow(1);
    F1Book1->SetFixedRows(R0 - 1);

    if (dataSet->IsEmpty()) {
        ShowError(QStringLiteral("没有您要的统计结果！"));
        return;
    }

    // One row per record, each cell as the grid shows it. Cells get their format by column; in a
    // footer grid a number then goes right: kept as one and shown as one (separators aside), not a
    // listed code shown by its text. The records are read where they lie: the grid's current row
    // (and what hangs on it, a detail list, the row 修改 or 删除 act on) stays where the user left it.
    int r = R0;
    QList<int> fieldColumns;
    for (const PrintGridColumn &col : columns) {
        fieldColumns << (col.Visible ? dataSet->fieldIndex(col.FieldName) : -1);
        if (col.Visible && fieldColumns.last() < 0)
            dataSet->FieldByName(col.FieldName); // raises the field-not-found error
    }
    QList<QPair<int, int>> numericCells;
    for (int record = 0; record < dataSet->RecordCount(); ++record) {
        for (int i = 1; i <= N; ++i) {
            const PrintGridColumn &col = columns.at(i - 1);
            if (!col.Visible)
                continue;
            const QVariant value = dataSet->value(record, fieldColumns.at(i - 1));
            const QString shown = TextUtil::delphiTrim(data.Grid->CellText(i - 1, value));
            F1Book1->SetTextSRC(1, r, i, shown);
            if (withFooters && IsNumericStr(TextUtil::delphiTrim(Field::valueText(value))) &&
                IsNumericStr(QString(shown).remove(QLatin1Char(','))))
                numericCells.append({r, i});
        }
        ++r;
    }
    for (int i = 1; i <= N; ++i) {
        const PrintGridColumn &col = columns.at(i - 1);
        if (!col.Visible)
            continue;
        F1Book1->SetSelection(R0, i, r - 1, i);
        F1CellFormat format;
        format.AlignHorizontal = F1HAlignLeft;
        format.AlignVertical = F1VAlignCenter;
        format.FontSize = col.FontSize;
        format.FontBold = false;
        format.WordWrap = false;
        format.FontName = kSheetFont;
        F1Book1->ApplyCellFormat(format);
    }
    F1CellFormat right;
    right.AlignHorizontal = F1HAlignRight;
    for (const auto &cell : std::as_const(numericCells)) {
        F1Book1->SetSelection(cell.first, cell.second, cell.first, cell.second);
        F1Book1->ApplyCellFormat(right);
    }

    // Totals as the grid's footers show them.
    if (withFooters && data.Grid->SumListActive()) {
        for (int j = 0; j < N; ++j) {
            const PrintGridColumn &col = columns.at(j);
            if (col.Footer == FooterKind::Sum || col.Footer == FooterKind::Count)
                F1Book1->SetTextSRC(1, r, j + 1, TextUtil::delphiTrim(data.Grid->FooterText(j)));
            else if (col.Footer == FooterKind::Text)
                F1Book1->SetTextSRC(1, r, j + 1, col.FooterText);
            F1Book1->SetSelection(r, j + 1, r, j + 1);
            F1CellFormat format;
            format.AlignHorizontal = F1HAlignRight;
            format.AlignVertical = F1VAlignCenter;
            format.FontSize = col.FontSize;
            format.FontBold = false;
            format.WordWrap = false;
            format.FontName = kSheetFont;
            F1Book1->ApplyCellFormat(format);
        }
        ++r;
    }

    for (const QString &footer : {data.Footer, data.Footer2}) {
        if (TextUtil::delphiTrim(footer).isEmpty())
            continue;
        F1Book1->SetSelection(r, 1, r, N);
        F1CellFormat format;
        format.AlignHorizontal = F1HAlignLeft;
        format.AlignVertical = F1VAlignCenter;
        format.FontSize = 11;
        format.WordWrap = true;
        format.Merged = true;
        F1Book1->ApplyCellFormat(format);
        F1Book1->SetRowHeightAt(r, lineCount(footer, W) * 300);
        F1Book1->SetTextSRC(1, r, 1, footer);
        ++r;
    }

    // Finishing: extent, row heights, ruled cells, print titles and area.
    F1Book1->SetTopRow(1);
    F1Book1->SetLeftCol(1);
    F1Book1->SetMaxCol(N);
    F1Book1->SetMaxRow(r);
    F1Book1->SetRowsHeight(R0, r - 1, 300, true);
    F1Book1->SetRowHeightAt(r, 2);
    F1Book1->SetShowTabs(0);
    F1Book1->SetSelection(firstHeaderRow, 1, r - 1, N);
    F1Book1->ApplyBorders(1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0);
    F1Book1->SetSelection(1, 1, 1, 1);
    F1Book1->ApplyBorders(-1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    F1Book1->SetSelection(1, 1, R0, N);
    F1Book1->SetPrintHeader(QString());
    F1Book1->SetPrintFooter(QString());
    F1Book1->SetAllowInCellEditing(false);
    F1Book1->SetShowEditBar(false);
    F1Book1->SetShowGridLines(false);
    F1CellFormat white;
    white.FillColor = 0xFFFFFF;
    white.FillStyle = 0;
    F1Book1->ApplyCellFormat(white);
    // The title, subtitle and header rows head every printed page (the first record does not).
    F1Book1->SetSelection(1, 1, headerRow, N);
    F1Book1->MarkPrintTitles();
    F1Book1->SetSelection(1, 1, r, N);
    F1Book1->ApplyPattern(1, 0xFFFFFF, 0xFFFFFF);
    // The printed area ends on the last written row: the spacer row below it prints nothing.
    F1Book1->SetSelection(1, 1, r - 1, N);
    F1Book1->MarkPrintArea();
    F1Book1->SetSelection(1, 1, 1, 1);
    Commands->BorderCommand(1, -1, 0);
    m_filled = true;
}

// --- the entry routine ------------------------------------------------------------------------------

void PrintGrid(const PrintGridSource *grid, const QString &title, const QString &subtitle,
               const QString &footer, const QString &footer2)
{
    TfrmPrintGrid window;
    window.GridData = TGridData{title, subtitle, footer, footer2, grid};
    window.Fill(); // a field the data set lacks raises to the caller
    window.setWindowState(Qt::WindowMaximized);
    MessageDialogs::execDialog(window);
}

void PrintGrid(const DataGrid *grid, const QString &title, const QString &subtitle, const QString &footer,
               const QString &footer2)
{
    if (!grid) {
        PrintGrid(static_cast<const PrintGridSource *>(nullptr), title, subtitle, footer, footer2);
        return;
    }
    const DataGridPrintSource source(grid);
    PrintGrid(&source, title, subtitle, footer, footer2);
}
