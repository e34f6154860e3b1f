/*
 * Implements the spreadsheet widget. All cell, format, layout and print calls work on the one
 * F1Sheet member, and most calls that change cells or layout end in sheetChanged, which refreshes
 * the scroll bars, the edit bar text and the viewport. Drawing and hit testing share one path:
 * visibleLayout turns the view setup (frozen rows, TopRow, LeftCol, scale) into row and column
 * lines in twips, viewportRect and cellAt convert between those and viewport pixels through
 * twipScale and cellOrigin, and paintEvent hands the same layout to F1Render. The selection is a
 * normalized range plus an anchor cell, and mouse and arrow keys move its other corner through
 * selectTo. In-cell editing places a line edit over the anchor cell, and finishEdit commits or
 * drops its text when the event filter sees Return, Enter, Escape or a loss of focus.
 */
#include "F1Book.h"

#include "F1BookFile.h"
#include "F1NumberFormat.h"
#include "F1PageSetupDialog.h"
#include "F1Print.h"
#include "FieldSelection.h"
#include "FileDialog.h"
#include "MessageDialogs.h"
#include "PrintDialog.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTabBar>

namespace {

// Headings are fixed pixel sizes, unlike the cells, so they keep their size at any ViewScale;
// cellOrigin offsets the cell area by them only while the heading is shown.
constexpr int RowHeadingWidth = 40; // pixels, not zoomed
constexpr int ColHeadingHeight = 20;
// Used for the selection border as is, and at alpha 40 for its fill.
const QColor SelectionColor(0, 120, 215);

} // namespace

TF1Book::TF1Book(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Strong focus lets the widget take arrow keys and typing after a tab or a click.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking off, mouseMoveEvent only arrives while a button is held, which is the
    // drag-to-select case it handles.
    viewport()->setMouseTracking(false);

    // The edit bar is a child of the scroll area, not of the viewport, so updateMargins can place
    // it in the top margin above the cells.
    m_editBar = new QLineEdit(this);
    m_editBar->setObjectName(QStringLiteral("EditBar"));
    m_editBar->hide();
    connect(m_editBar, &QLineEdit::returnPressed, this, [this] {
        // The bar is read-only when in-cell editing is off, but Return still fires, so the
        // permission is checked again here.
        if (!AllowInCellEditing())
            return;
        m_sheet.enterText(m_anchorRow, m_anchorCol, m_editBar->text());
        sheetChanged();
    });

    // One tab for the single sheet; updateMargins shows it and places it above or below the cells
    // according to ShowTabs.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("SheetTabs"));
    m_tabs->addTab(QStringLiteral("Sheet1"));
    m_tabs->hide();

    // A child of the viewport, so its geometry is in viewport coordinates, the same ones
    // viewportRect returns.
    m_cellEditor = new QLineEdit(viewport());
    m_cellEditor->setObjectName(QStringLiteral("CellEditor"));
    // The sheet puts the caret itself: after the key that opened the editor, at the end on F2.
    FieldSelection::keepCaret(m_cellEditor);
    m_cellEditor->hide();
    // Lets eventFilter see the editor's Return, Enter, Escape and focus loss before the line edit
    // handles them.
    m_cellEditor->installEventFilter(this);

    // The scroll bar values are row and column numbers, not pixels: updateScrollBars sets their
    // ranges in rows and columns, so a drag writes TopRow or LeftCol directly.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int row) {
        m_sheet.viewSetup().TopRow = row;
        viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int col) {
        m_sheet.viewSetup().LeftCol = col;
        viewport()->update();
    });
    // The child widgets must exist before this, since updateMargins sizes them and sheetChanged
    // loads the edit bar from the anchor cell.
    updateMargins();
    sheetChanged();
}

TF1Book::~TF1Book() = default;

// The workbook has exactly one sheet, numbered 1; any other number, 0 included, throws before the
// caller's operation touches anything.
void TF1Book::checkSheet(int sheet)
{
    if (sheet != 1)
        throw F1Error(QStringLiteral("Sheet %1 does not exist; the workbook has one sheet").arg(sheet));
}

void TF1Book::sheetChanged()
{
    updateScrollBars();
    updateEditBar();
    viewport()->update();
}

// ---- Files

void TF1Book::ReadBook(const QString &path)
{
    // The file type found by the read is not passed on to the caller.
    int type = 0;
    ReadBookTyped(path, type);
}

void TF1Book::ReadBookTyped(const QString &path, int &fileType)
{
    // The right side is evaluated before the assignment, so a read that throws leaves the current
    // sheet in place.
    m_sheet = F1BookFile::read(path, &fileType);
    // The old selection may lie outside the new sheet, so selection and anchor go back to A1.
    m_selection = F1Range::cell(1, 1);
    m_anchorRow = m_anchorCol = 1;
    // The new sheet carries its own view setup, which may show or hide the tabs and the edit bar.
    updateMargins();
    sheetChanged();
}

void TF1Book::SetSheet(const F1Sheet &sheet)
{
    m_sheet = sheet;
    m_selection = F1Range::cell(1, 1);
    m_anchorRow = m_anchorCol = 1;
    updateMargins();
    sheetChanged();
}

// The suffix wins over the asked type: "a.XLSX" with F1FileBook gives F1FileXlsx, "a.vts" with
// F1FileXlsx gives F1FileBook, "a.vts" with F1FileBookTemplate stays the template, and "a.txt"
// returns whatever type was asked.
int TF1Book::FileTypeOfName(const QString &path, int fileType)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return F1FileXlsx;
    if (suffix.compare(QLatin1String("vts"), Qt::CaseInsensitive) == 0)
        return fileType == F1FileBookTemplate ? F1FileBookTemplate : F1FileBook;
    return fileType;
}

void TF1Book::WriteBook(const QString &path, int fileType)
{
    F1BookFile::write(m_sheet, path, FileTypeOfName(path, fileType));
}

void TF1Book::WriteBookFile(const QString &path, int fileType)
{
    WriteBook(path, fileType);
}

namespace {

// One entry of the save dialog: the type it stands for, the filter text shown, and the suffix
// appended to a name typed without one.
struct FileKind
{
    int type;
    QString filter;
    QString suffix;
};

// The list order matters: SaveBookDialog maps the chosen filter back to its entry by its index in
// the filter list built from this.
QList<FileKind> fileKinds()
{
    return {{F1FileBook, QStringLiteral("工作簿文件 (*.vts)"), QStringLiteral("vts")},
            {F1FileBookTemplate, QStringLiteral("报表模板文件 (*.vts)"), QStringLiteral("vts")},
            {F1FileXlsx, QStringLiteral("xlsx 工作簿 (*.xlsx)"), QStringLiteral("xlsx")}};
}

} // namespace

bool TF1Book::OpenBookDialog(const QString &title, QWidget *owner, QString &path)
{
    // The dialog is parented to the given owner when there is one, else to this widget; an empty
    // result means the user cancelled.
    const QString chosen = FileDialog::openFileName(owner ? owner : this, title,
                                                    QStringLiteral("工作簿文件 (*.vts);;所有文件 (*)"));
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

bool TF1Book::SaveBookDialog(const QString &title, QString &path, int &fileType)
{
    const QList<FileKind> kinds = fileKinds();
    QStringList filters;
    for (const FileKind &k : kinds)
        filters << k.filter;
    FileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // Preselects the filter of the asked type; with an unknown type the dialog keeps its default
    // filter.
    for (const FileKind &k : kinds) {
        if (k.type == fileType)
            dialog.selectNameFilter(k.filter);
    }
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // indexOf gives -1 for a filter not in the list, which the max turns into the first entry.
    const int kind = std::max<int>(0, filters.indexOf(dialog.selectedNameFilter()));
    path = dialog.selectedFiles().first();
    // A suffix is added only when none was typed: "report" under the xlsx filter becomes
    // "report.xlsx", while "report.vts" under that filter stays as typed and FileTypeOfName then
    // makes it F1FileBook.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + kinds.at(kind).suffix;
    fileType = FileTypeOfName(path, kinds.at(kind).type);
    return true;
}

// ---- Cells

QString TF1Book::TextSRC(int sheet, int row, int col) const
{
    checkSheet(sheet);
    return m_sheet.displayText(row, col);
}

void TF1Book::SetTextSRC(int sheet, int row, int col, const QString &text)
{
    checkSheet(sheet);
    m_sheet.enterText(row, col, text);
    sheetChanged();
}

double TF1Book::NumberAt(int sheet, int row, int col) const
{
    checkSheet(sheet);
    return m_sheet.number(row, col);
}

void TF1Book::SetNumberAt(int sheet, int row, int col, double number)
{
    checkSheet(sheet);
    m_sheet.setNumber(row, col, number);
    sheetChanged();
}

QString TF1Book::CellText(int row, int col) const
{
    return TextSRC(1, row, col);
}

void TF1Book::SetCellText(int row, int col, const QString &text)
{
    SetTextSRC(1, row, col, text);
}

// Passes straight through to the sheet; the range is not checked here.
bool TF1Book::FindInRange(const QString &text, const F1Range &range, int flags, int *foundRow,
                          int *foundCol) const
{
    return m_sheet.find(text, range, flags, foundRow, foundCol);
}

int TF1Book::ReplaceInRange(const QString &text, const QString &replacement, const F1Range &range, int flags)
{
    // The refresh runs even when no cell changed.
    const int changed = m_sheet.replace(text, replacement, range, flags);
    sheetChanged();
    return changed;
}

// ---- Selection

void TF1Book::SetSelection(int row1, int col1, int row2, int col2)
{
    // Normalized first, so (5, 3, 2, 1) becomes rows 2 to 5 and columns 1 to 3; checkRange throws
    // before anything is stored, so a bad range leaves the selection as it was.
    const F1Range range = F1Range{row1, col1, row2, col2}.normalized();
    F1Sheet::checkRange(range);
    m_selection = range;
    // The anchor moves to the top-left corner. Unlike selectTo, this path does not grow the range
    // over merged cells.
    m_anchorRow = range.Row1;
    m_anchorCol = range.Col1;
    updateEditBar();
    viewport()->update();
}

QRect TF1Book::RangeRect(const F1Range &range) const
{
    const QRectF rect = viewportRect(range.normalized(), visibleLayout());
    if (rect.isNull())
        return QRect();
    // viewportRect works in viewport coordinates; the viewport sits below the edit bar and tabs
    // when they are shown, so its top-left is added to give widget coordinates.
    return rect.toAlignedRect().translated(viewport()->geometry().topLeft());
}

// ---- Formats

F1CellFormat TF1Book::GetCellFormat() const
{
    return m_sheet.cellFormat(m_selection);
}

void TF1Book::ApplyCellFormat(const F1CellFormat &format)
{
    applyToSelection(format);
}

void TF1Book::applyToSelection(const F1CellFormat &format)
{
    m_sheet.applyCellFormat(m_selection, format);
    sheetChanged();
}

F1Alignment TF1Book::ReadAlignment() const
{
    // Reads the selection's first cell only; orientation is always reported as 0, the only value
    // ApplyAlignment accepts.
    const F1CellStyle &s = m_sheet.style(m_selection.Row1, m_selection.Col1);
    return {s.AlignHorizontal, s.WordWrap, s.AlignVertical, 0};
}

void TF1Book::ApplyAlignment(int horizontal, bool wordWrap, int vertical, int orientation)
{
    // Thrown before any format is built, so a rejected orientation changes nothing.
    if (orientation != 0)
        throw F1Error(QStringLiteral("Text orientation %1 is not supported; the sheet writes text across")
                          .arg(orientation));
    F1CellFormat f;
    f.AlignHorizontal = horizontal;
    f.WordWrap = wordWrap;
    f.AlignVertical = vertical;
    applyToSelection(f);
}

F1Borders TF1Book::ReadBorders() const
{
    return m_sheet.borders(m_selection.Row1, m_selection.Col1);
}

void TF1Book::ApplyBorders(int outline, int left, int right, int top, int bottom, int /*shade*/,
                           int outlineColor, int leftColor, int rightColor, int topColor, int bottomColor)
{
    // The shade argument is dropped; the rest go to the sheet for the whole selection.
    m_sheet.applyBorders(m_selection, outline, left, right, top, bottom, outlineColor, leftColor, rightColor,
                         topColor, bottomColor);
    sheetChanged();
}

F1Font TF1Book::ReadFont() const
{
    const F1CellStyle &s = m_sheet.style(m_selection.Row1, m_selection.Col1);
    return {m_sheet.effectiveFontName(s),
            qRound(s.FontSize * F1::TwipsPerPoint),
            s.FontBold,
            s.FontItalic,
            s.FontUnderline,
            s.FontStrikeout,
            s.FontColor};
}

void TF1Book::ApplyPattern(int pattern, int foreground, int background)
{
    F1CellFormat f;
    f.FillStyle = pattern;
    f.FillColor = foreground;
    f.FillBackColor = background;
    applyToSelection(f);
}

void TF1Book::FormatAsGeneral()
{
    F1CellFormat f;
    f.NumberFormat = F1NumberFormat::General;
    applyToSelection(f);
}

void TF1Book::FormatAsCurrency()
{
    F1CellFormat f;
    f.NumberFormat = F1NumberFormat::Currency;
    applyToSelection(f);
}

void TF1Book::FormatAsThousands()
{
    F1CellFormat f;
    f.NumberFormat = F1NumberFormat::Thousands;
    applyToSelection(f);
}

void TF1Book::FormatAsPercent()
{
    F1CellFormat f;
    f.NumberFormat = F1NumberFormat::Percent;
    applyToSelection(f);
}

// ---- Layout

void TF1Book::SetColumnWidth(int col1, int col2, int width, bool defaultWidth)
{
    m_sheet.setColWidth(col1, col2, width, defaultWidth);
    sheetChanged();
}

void TF1Book::SetRowsHeight(int row1, int row2, int height, bool defaultHeight)
{
    m_sheet.setRowHeight(row1, row2, height, defaultHeight);
    sheetChanged();
}

int TF1Book::RowHeightAt(int row) const
{
    return m_sheet.rowHeight(row);
}

void TF1Book::SetRowHeightAt(int row, int height)
{
    SetRowsHeight(row, row, height, false);
}

void TF1Book::InsertCells(int shiftType)
{
    const F1Range &s = m_selection;
    // The count covers the selection's rows or columns: a selection over rows 4 to 6 inserts 3
    // rows at row 4. Any other shift kind throws before the sheet changes.
    if (shiftType == F1ShiftRows)
        m_sheet.insertRows(s.Row1, s.Row2 - s.Row1 + 1);
    else if (shiftType == F1ShiftCols)
        m_sheet.insertCols(s.Col1, s.Col2 - s.Col1 + 1);
    else
        throw F1Error(
            QStringLiteral("Insert kind %1 is not supported; use 3 (rows) or 4 (columns)").arg(shiftType));
    sheetChanged();
}

void TF1Book::DeleteCells(int shiftType)
{
    const F1Range &s = m_selection;
    // Same counting as InsertCells: columns C to E selected delete 3 columns from C.
    if (shiftType == F1ShiftRows)
        m_sheet.deleteRows(s.Row1, s.Row2 - s.Row1 + 1);
    else if (shiftType == F1ShiftCols)
        m_sheet.deleteCols(s.Col1, s.Col2 - s.Col1 + 1);
    else
        throw F1Error(
            QStringLiteral("Delete kind %1 is not supported; use 3 (rows) or 4 (columns)").arg(shiftType));
    sheetChanged();
}

void TF1Book::ClearRange(int row1, int col1, int row2, int col2, int clearType)
{
    // Normalized, so the corners may be given in either order.
    m_sheet.clearRange(F1Range{row1, col1, row2, col2}.normalized(), clearType);
    sheetChanged();
}

void TF1Book::PageBreakAtRow(int row)
{
    m_sheet.addPageBreak(row);
}

// ---- Printing

bool TF1Book::PrintBook(bool showDialog)
{
    // Printing at high resolution; F1Print lays the sheet out for this printer itself.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    int from = 0;
    int to = 0;
    if (showDialog) {
        // The sheet's paper size is set before the dialog so that the dialog opens on it; without
        // the dialog the printer keeps its own paper size.
        printer.setPageSize(m_sheet.printSetup().PaperSize);
        PrintDialog dialog(&printer, this);
        // The page count offered is found by paginating the sheet now, with its current print
        // setup.
        dialog.setMinMax(1, int(F1Print::paginate(m_sheet).size()));
        if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
            return false;
        // from and to stay 0 unless the user chose a page range; both are passed as 0 when
        // printing without the dialog.
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
    }
    printTo(&printer, from, to);
    return true;
}

int TF1Book::printTo(QPrinter *printer, int fromPage, int toPage)
{
    return F1Print::printSheet(m_sheet, *printer, fromPage, toPage);
}

bool TF1Book::PageSetupDialog()
{
    F1PageSetupDialog dialog(m_sheet.printSetup(), this);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return false;
    // The dialog's result goes through SetPrintSetup, so an out-of-range scale throws here instead
    // of being stored.
    SetPrintSetup(dialog.setup());
    return true;
}

void TF1Book::MarkPrintArea()
{
    // The selection is stored as it is, merges included.
    m_sheet.printSetup().PrintArea = m_selection;
}

void TF1Book::MarkPrintTitles()
{
    F1PrintSetup &p = m_sheet.printSetup();
    // A selection over every row sets the title columns, anything else the title rows: rows 1 to
    // MaxRows, columns 2 to 3 give title columns B to C; rows 1 to 3 give title rows 1 to 3
    // whatever its columns. The other pair keeps its value.
    if (m_selection.Row1 == 1 && m_selection.Row2 == F1::MaxRows) {
        p.TitleCol1 = m_selection.Col1;
        p.TitleCol2 = m_selection.Col2;
    } else {
        p.TitleRow1 = m_selection.Row1;
        p.TitleRow2 = m_selection.Row2;
    }
}

QString TF1Book::PrintTitles() const
{
    const F1PrintSetup &p = m_sheet.printSetup();
    QStringList parts;
    // A start of 0 means no titles of that kind; with neither set the result is the empty string.
    if (p.TitleRow1 > 0)
        parts
            << QStringLiteral("A%1:%2%3").arg(p.TitleRow1).arg(F1::columnName(F1::MaxCols)).arg(p.TitleRow2);
    if (p.TitleCol1 > 0)
        parts << QStringLiteral("%1%2:%3%4")
                     .arg(F1::columnName(p.TitleCol1))
                     .arg(1)
                     .arg(F1::columnName(p.TitleCol2))
                     .arg(F1::MaxRows);
    return parts.join(QLatin1Char(','));
}

void TF1Book::SetPrintTitles(const QString &titles)
{
    // Both pairs start at 0, so a kind missing from the text is cleared and an empty text clears
    // both.
    int rows[2] = {0, 0};
    int cols[2] = {0, 0};
    for (const QString &part : titles.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A part with one reference gives a single-cell range, since its first and last ends are
        // the same reference.
        const QStringList ends = part.trimmed().split(QLatin1Char(':'));
        F1Range r;
        // The first bad part throws before the print setup is touched, so a failed call leaves the
        // titles as they were.
        if (ends.size() > 2 || !F1::parseCellRef(ends.first(), r.Row1, r.Col1) ||
            !F1::parseCellRef(ends.last(), r.Row2, r.Col2))
            throw F1Error(QStringLiteral("Print titles \"%1\": \"%2\" is not a range").arg(titles, part));
        r = r.normalized();
        // Whole rows are tested first, so a part covering the whole sheet counts as title rows; a
        // later part of the same kind overrides an earlier one.
        if (r.Col1 == 1 && r.Col2 == F1::MaxCols) {
            rows[0] = r.Row1;
            rows[1] = r.Row2;
        } else if (r.Row1 == 1 && r.Row2 == F1::MaxRows) {
            cols[0] = r.Col1;
            cols[1] = r.Col2;
        } else {
            throw F1Error(QStringLiteral("Print titles \"%1\": \"%2\" is not whole rows or whole columns")
                              .arg(titles, part));
        }
    }
    F1PrintSetup &p = m_sheet.printSetup();
    p.TitleRow1 = rows[0];
    p.TitleRow2 = rows[1];
    p.TitleCol1 = cols[0];
    p.TitleCol2 = cols[1];
}

void TF1Book::SetPrintHeader(const QString &text)
{
    m_sheet.printSetup().Header = text;
}

void TF1Book::SetPrintFooter(const QString &text)
{
    m_sheet.printSetup().Footer = text;
}

void TF1Book::SetPrintSetup(const F1PrintSetup &setup)
{
    // Checked before the assignment, so a rejected setup leaves the old one whole.
    if (setup.Scale < 10 || setup.Scale > 400)
        throw F1Error(QStringLiteral("Print scale %1 % is outside 10 to 400").arg(setup.Scale));
    m_sheet.printSetup() = setup;
}

// ---- Properties

void TF1Book::SetMaxRow(int row)
{
    m_sheet.setMaxRow(row);
    sheetChanged();
}

void TF1Book::SetMaxCol(int col)
{
    m_sheet.setMaxCol(col);
    sheetChanged();
}

void TF1Book::SetTopRow(int row)
{
    // Column 1 is a placeholder so that checkCell tests only the row against the sheet.
    F1Sheet::checkCell(row, 1);
    m_sheet.viewSetup().TopRow = row;
    sheetChanged();
}

void TF1Book::SetLeftCol(int col)
{
    F1Sheet::checkCell(1, col);
    m_sheet.viewSetup().LeftCol = col;
    sheetChanged();
}

void TF1Book::SetFixedRow(int row)
{
    F1Sheet::checkCell(row, 1);
    m_sheet.viewSetup().FixedRow = row;
    sheetChanged();
}

void TF1Book::SetFixedRows(int rows)
{
    // 0 means no frozen rows: firstScrollRow and visibleLayout skip the frozen block then.
    if (rows < 0 || rows > F1::MaxRows)
        throw F1Error(QStringLiteral("%1 fixed rows are outside the sheet").arg(rows));
    m_sheet.viewSetup().FixedRows = rows;
    sheetChanged();
}

void TF1Book::SetShowGridLines(bool show)
{
    // Grid lines change no sizes, so a repaint is enough and the scroll bars stay as they are.
    m_sheet.viewSetup().ShowGridLines = show;
    viewport()->update();
}

void TF1Book::SetShowRowHeading(bool show)
{
    m_sheet.viewSetup().ShowRowHeading = show;
    sheetChanged();
}

void TF1Book::SetShowColHeading(bool show)
{
    m_sheet.viewSetup().ShowColHeading = show;
    sheetChanged();
}

void TF1Book::SetShowTabs(int tabs)
{
    // 0 hides the tabs, 1 places them below the cells and 2 above, as updateMargins reads it.
    if (tabs < 0 || tabs > 2)
        throw F1Error(QStringLiteral("Tab position %1 is not known").arg(tabs));
    m_sheet.viewSetup().ShowTabs = tabs;
    updateMargins();
}

void TF1Book::SetShowEditBar(bool show)
{
    m_sheet.viewSetup().ShowEditBar = show;
    updateMargins();
}

void TF1Book::SetAllowInCellEditing(bool allow)
{
    m_sheet.viewSetup().AllowInCellEditing = allow;
    // An open editor is closed without writing its text, and the edit bar turns read-only.
    if (!allow)
        finishEdit(false);
    updateEditBar();
}

void TF1Book::SetViewScale(int percent)
{
    if (percent < 10 || percent > 400)
        throw F1Error(QStringLiteral("View scale %1 % is outside 10 to 400").arg(percent));
    m_sheet.viewSetup().ViewScale = percent;
    sheetChanged();
}

void TF1Book::SetDefaultFontName(const QString &name)
{
    m_sheet.setDefaultFontName(name);
    viewport()->update();
}

QString TF1Book::FontName() const
{
    return ReadFont().Name;
}

void TF1Book::SetFontName(const QString &name)
{
    F1CellFormat f;
    f.FontName = name;
    applyToSelection(f);
}

double TF1Book::FontSize() const
{
    // Points as stored in the first cell's style, not the twips that ReadFont reports.
    return m_sheet.style(m_selection.Row1, m_selection.Col1).FontSize;
}

void TF1Book::SetFontSize(double points)
{
    F1CellFormat f;
    f.FontSize = points;
    applyToSelection(f);
}

bool TF1Book::FontBold() const
{
    return ReadFont().Bold;
}

void TF1Book::SetFontBold(bool on)
{
    F1CellFormat f;
    f.FontBold = on;
    applyToSelection(f);
}

bool TF1Book::FontItalic() const
{
    return ReadFont().Italic;
}

void TF1Book::SetFontItalic(bool on)
{
    F1CellFormat f;
    f.FontItalic = on;
    applyToSelection(f);
}

bool TF1Book::FontUnderline() const
{
    return ReadFont().Underline;
}

void TF1Book::SetFontUnderline(bool on)
{
    F1CellFormat f;
    f.FontUnderline = on;
    applyToSelection(f);
}

bool TF1Book::FontStrikeout() const
{
    return ReadFont().Strikeout;
}

void TF1Book::SetFontStrikeout(bool on)
{
    F1CellFormat f;
    f.FontStrikeout = on;
    applyToSelection(f);
}

// ---- View

double TF1Book::twipScale() const
{
    // Pixels per twip: with 1440 twips to the inch, 96 dpi and 100 % give 96 / 1440 ≈ 0.067, and
    // 200 % doubles it.
    return logicalDpiX() / double(F1::TwipsPerInch) * ViewScale() / 100.0;
}

QPoint TF1Book::cellOrigin() const
{
    return {ShowRowHeading() ? RowHeadingWidth : 0, ShowColHeading() ? ColHeadingHeight : 0};
}

int TF1Book::firstScrollRow() const
{
    // The first row below the frozen block: FixedRow 3 with FixedRows 2 freezes rows 3 and 4, so
    // scrolling starts at 5. Clamped to the sheet; 1 when nothing is frozen.
    return FixedRows() > 0 ? std::min(F1::MaxRows, FixedRow() + FixedRows()) : 1;
}

// Frozen rows first, then the rows from TopRow on; columns from LeftCol on; as many as fill
// the viewport.
F1Layout TF1Book::visibleLayout() const
{
    F1Layout layout;
    layout.gridLines = ShowGridLines();
    // Positions and sizes are in twips from the cells' origin; height and width are the viewport's
    // cell area converted to twips.
    const double k = twipScale();
    const QPoint o = cellOrigin();
    const double height = (viewport()->height() - o.y()) / k;
    const double width = (viewport()->width() - o.x()) / k;
    double y = 0;
    auto addRow = [&](int row) {
        const double h = m_sheet.rowHeight(row);
        layout.rows.append({row, y, h});
        y += h;
    };
    if (FixedRows() > 0) {
        // A line is added while its top is still inside the viewport, so the last row or column
        // may be only partly visible.
        for (int r = FixedRow(); r <= std::min(MaxRow(), FixedRow() + FixedRows() - 1) && y < height; ++r)
            addRow(r);
    }
    // Starting at least at firstScrollRow keeps rows of the frozen block from being listed twice
    // when TopRow points into it.
    for (int r = std::max(TopRow(), firstScrollRow()); r <= MaxRow() && y < height; ++r)
        addRow(r);
    double x = 0;
    for (int c = LeftCol(); c <= MaxCol() && x < width; ++c) {
        // Column widths go through F1::widthToTwips, while rowHeight is used as the sheet returns
        // it.
        const double w = F1::widthToTwips(m_sheet.colWidth(c));
        layout.cols.append({c, x, w});
        x += w;
    }
    return layout;
}

QRectF TF1Book::viewportRect(const F1Range &range, const F1Layout &layout) const
{
    const double k = twipScale();
    const QPointF o = cellOrigin();
    QRectF rect;
    // The union of the range's cells that are in the layout, in viewport pixels; cells out of view
    // add nothing, so a range wholly out of view gives a null rect.
    for (const F1Line &r : layout.rows) {
        if (r.index < range.Row1 || r.index > range.Row2)
            continue;
        for (const F1Line &c : layout.cols) {
            if (c.index < range.Col1 || c.index > range.Col2)
                continue;
            const QRectF cell(o.x() + c.pos * k, o.y() + r.pos * k, c.size * k, r.size * k);
            rect = rect.isNull() ? cell : rect.united(cell);
        }
    }
    return rect;
}

bool TF1Book::cellAt(const QPoint &viewportPos, int &row, int &col) const
{
    const F1Layout layout = visibleLayout();
    const double k = twipScale();
    const QPoint o = cellOrigin();
    // The point is turned into twips; a point over a heading gives a negative position that
    // matches no line, and a point past the last line matches none either, so the method returns
    // false there.
    const double tx = (viewportPos.x() - o.x()) / k;
    const double ty = (viewportPos.y() - o.y()) / k;
    row = col = 0;
    for (const F1Line &r : layout.rows) {
        if (ty >= r.pos && ty < r.pos + r.size)
            row = r.index;
    }
    for (const F1Line &c : layout.cols) {
        if (tx >= c.pos && tx < c.pos + c.size)
            col = c.index;
    }
    return row > 0 && col > 0;
}

// Grows the range until no merged range sticks out of it: B2:D2 crossing merge C1:C3 becomes
// B1:D3, which may now touch merge D3:E4 and become B1:E4, so the scan repeats until a pass
// changes nothing.
F1Range TF1Book::withMerges(F1Range range) const
{
    bool grew = true;
    while (grew) {
        grew = false;
        for (const F1Range &m : m_sheet.merges()) {
            if (!m.intersects(range))
                continue;
            const F1Range joined{std::min(m.Row1, range.Row1), std::min(m.Col1, range.Col1),
                                 std::max(m.Row2, range.Row2), std::max(m.Col2, range.Col2)};
            if (!(joined == range)) {
                range = joined;
                grew = true;
            }
        }
    }
    return range;
}

void TF1Book::selectTo(int row, int col, bool extend)
{
    // A plain click or arrow moves the anchor too; with extend the anchor stays and only the
    // opposite corner moves.
    if (!extend) {
        m_anchorRow = row;
        m_anchorCol = col;
    }
    m_selection = withMerges(F1Range{m_anchorRow, m_anchorCol, row, col}.normalized());
    updateEditBar();
    viewport()->update();
}

void TF1Book::ensureVisible(int row, int col)
{
    // Frozen rows are always on screen, so only rows outside the block scroll.
    const bool frozen = FixedRows() > 0 && row >= FixedRow() && row < FixedRow() + FixedRows();
    if (!frozen && row < TopRow())
        m_sheet.viewSetup().TopRow = std::max(row, firstScrollRow());
    if (col < LeftCol())
        m_sheet.viewSetup().LeftCol = col;
    // Finds the last row or column whose far edge fits in the viewport, or 0 when none fits; the
    // layout is built anew on each call because TopRow or LeftCol changed.
    auto lastFull = [&](bool rows) {
        const F1Layout layout = visibleLayout();
        const double k = twipScale();
        const double limit =
            rows ? viewport()->height() - cellOrigin().y() : viewport()->width() - cellOrigin().x();
        int last = 0;
        for (const F1Line &l : rows ? layout.rows : layout.cols) {
            if ((l.pos + l.size) * k <= limit)
                last = l.index;
        }
        return last;
    };
    // One row at a time until the row is wholly shown; the loop also ends once the row itself is
    // at the top, even when it is taller than the viewport.
    while (!frozen && TopRow() < row && lastFull(true) < row)
        ++m_sheet.viewSetup().TopRow;
    while (LeftCol() < col && lastFull(false) < col)
        ++m_sheet.viewSetup().LeftCol;
    // The view setup was changed directly, so the scroll bars are brought into line with it.
    updateScrollBars();
    viewport()->update();
}

void TF1Book::updateScrollBars()
{
    // Blocked so that setRange, which may clamp the value, and setValue do not run the
    // valueChanged handlers and write back into TopRow and LeftCol.
    const QSignalBlocker blockV(verticalScrollBar());
    const QSignalBlocker blockH(horizontalScrollBar());
    const F1Layout layout = visibleLayout();
    // The minimum is the first scrolling row so the bar cannot put a frozen row at TopRow; the max
    // keeps the range from inverting when MaxRow is smaller.
    verticalScrollBar()->setRange(firstScrollRow(), std::max(firstScrollRow(), MaxRow()));
    // One less than the lines in view, at least 1, so a page step keeps one line of overlap.
    verticalScrollBar()->setPageStep(std::max<int>(1, layout.rows.size() - 1));
    verticalScrollBar()->setValue(TopRow());
    horizontalScrollBar()->setRange(1, MaxCol());
    horizontalScrollBar()->setPageStep(std::max<int>(1, layout.cols.size() - 1));
    horizontalScrollBar()->setValue(LeftCol());
}

void TF1Book::updateMargins()
{
    const int editHeight = ShowEditBar() ? m_editBar->sizeHint().height() : 0;
    const int tabHeight = ShowTabs() != 0 ? m_tabs->sizeHint().height() : 0;
    const int top = editHeight + (ShowTabs() == 2 ? tabHeight : 0);
    const int bottom = ShowTabs() == 1 ? tabHeight : 0;
    // setViewportMargins lays the children out again, so the viewport geometry read next is its
    // new one, around which the bars are placed.
    setViewportMargins(0, top, 0, bottom);
    const QRect vp = viewport()->geometry();
    m_editBar->setVisible(ShowEditBar());
    // The edit bar goes at the very top; with tabs on top (2) they sit between it and the cells,
    // with tabs at the bottom (1) just under the viewport.
    m_editBar->setGeometry(vp.left(), vp.top() - top, vp.width(), editHeight);
    m_tabs->setVisible(ShowTabs() != 0);
    m_tabs->setGeometry(vp.left(), ShowTabs() == 1 ? vp.bottom() + 1 : vp.top() - tabHeight, vp.width(),
                        tabHeight);
    // The cell area changed height, which changes how many lines a page holds.
    updateScrollBars();
}

void TF1Book::updateEditBar()
{
    m_editBar->setReadOnly(!AllowInCellEditing());
    const QVariant v = m_sheet.value(m_anchorRow, m_anchorCol);
    // Shows the anchor cell's stored value, not its shown text: a number goes through the general
    // format, so a cell shown as a currency amount shows its plain number here.
    m_editBar->setText(v.typeId() == QMetaType::Double ? F1NumberFormat::generalText(v.toDouble())
                                                       : v.toString());
}

void TF1Book::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The bars live in the margins and follow the viewport's size.
    updateMargins();
}

void TF1Book::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    const F1Layout layout = visibleLayout();
    const QPoint o = cellOrigin();
    const double k = twipScale();
    p.save();
    // Clipped to the cell area so cell content cannot spill into the headings.
    p.setClipRect(QRect(o, viewport()->rect().bottomRight()));
    p.translate(o);
    // The cells are painted in twips; restore brings back pixel coordinates, which the selection
    // rectangle from viewportRect is in.
    p.scale(k, k);
    F1Render::paintCells(p, m_sheet, layout);
    p.restore();

    const QRectF selection = viewportRect(m_selection, layout);
    if (!selection.isNull()) {
        QColor shade = SelectionColor;
        shade.setAlpha(40);
        p.fillRect(selection, shade);
        p.setPen(QPen(SelectionColor, 2));
        // Pulled in by one pixel so that the 2-pixel pen stays inside the selected cells.
        p.drawRect(selection.adjusted(1, 1, -1, -1));
    }
    paintHeadings(p, layout);
}

void TF1Book::paintHeadings(QPainter &p, const F1Layout &layout)
{
    const double k = twipScale();
    const QPoint o = cellOrigin();
    const QColor back(0xF0, 0xF0, 0xF0);
    const QColor marked(0xD0, 0xDC, 0xEC);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    if (ShowColHeading()) {
        p.fillRect(QRect(0, 0, viewport()->width(), o.y()), back);
        for (const F1Line &c : layout.cols) {
            const QRectF cell(o.x() + c.pos * k, 0, c.size * k, o.y());
            // Headings of the selected columns and rows are shaded to mark the selection.
            if (c.index >= m_selection.Col1 && c.index <= m_selection.Col2)
                p.fillRect(cell, marked);
            p.drawRect(cell);
            p.drawText(cell, Qt::AlignCenter, F1::columnName(c.index));
        }
    }
    if (ShowRowHeading()) {
        p.fillRect(QRect(0, o.y(), o.x(), viewport()->height() - o.y()), back);
        for (const F1Line &r : layout.rows) {
            const QRectF cell(0, o.y() + r.pos * k, o.x(), r.size * k);
            if (r.index >= m_selection.Row1 && r.index <= m_selection.Row2)
                p.fillRect(cell, marked);
            p.drawRect(cell);
            p.drawText(cell, Qt::AlignCenter, QString::number(r.index));
        }
    }
    // Filled last, so the corner above the row headings stays blank over the heading lines.
    if (ShowRowHeading() && ShowColHeading())
        p.fillRect(QRect(0, 0, o.x(), o.y()), back);
}

// ---- Input

void TF1Book::mousePressEvent(QMouseEvent *event)
{
    // An open edit is committed before the selection moves away from its cell.
    finishEdit(true);
    int row = 0;
    int col = 0;
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), row, col))
        selectTo(row, col, event->modifiers() & Qt::ShiftModifier);
    setFocus();
}

void TF1Book::mouseMoveEvent(QMouseEvent *event)
{
    int row = 0;
    int col = 0;
    if ((event->buttons() & Qt::LeftButton) && cellAt(event->position().toPoint(), row, col))
        selectTo(row, col, true);
}

void TF1Book::mouseReleaseEvent(QMouseEvent *event)
{
    // No action on release; the event is only accepted.
    event->accept(); // the selection was made on press and move
}

void TF1Book::mouseDoubleClickEvent(QMouseEvent *event)
{
    int row = 0;
    int col = 0;
    // Only a double-click on a cell is reported; no editor is opened here.
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), row, col))
        emit OnDblClick(row, col);
}

void TF1Book::keyPressEvent(QKeyEvent *event)
{
    int dRow = 0;
    int dCol = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        dRow = -1;
        break;
    case Qt::Key_Down:
        dRow = 1;
        break;
    case Qt::Key_Left:
        dCol = -1;
        break;
    case Qt::Key_Right:
        dCol = 1;
        break;
    case Qt::Key_F2:
        // F2 opens the editor on the edit bar's text, the anchor cell's stored value.
        beginEdit(m_editBar->text());
        return;
    default:
        // A printable key opens the editor starting with that character, so typing replaces the
        // cell's content.
        if (AllowInCellEditing() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
            beginEdit(event->text());
            return;
        }
        // Other keys get the scroll area's default handling.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // The moving corner: the anchor, or the selection's corner opposite to it.
    int row = extend ? (m_selection.Row1 == m_anchorRow ? m_selection.Row2 : m_selection.Row1) : m_anchorRow;
    int col = extend ? (m_selection.Col1 == m_anchorCol ? m_selection.Col2 : m_selection.Col1) : m_anchorCol;
    // The merged range holding the start cell, if any.
    const std::optional<F1Range> from = m_sheet.mergeAt(row, col);
    // Out of a merged range in one step.
    do {
        const int nextRow = std::clamp(row + dRow, 1, MaxRow());
        const int nextCol = std::clamp(col + dCol, 1, MaxCol());
        // At the sheet edge the clamp gives the same cell, and the break ends the loop even when
        // the edge lies inside the merge.
        if (nextRow == row && nextCol == col)
            break;
        row = nextRow;
        col = nextCol;
    } while (from && from->contains(row, col));
    // Selection first, then scrolling, so the moved corner ends up in view.
    selectTo(row, col, extend);
    ensureVisible(row, col);
}

bool TF1Book::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cellEditor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Escape drops the text, Return and Enter commit it; the event is consumed so the
                // line edit does not act on it.
                finishEdit(key != Qt::Key_Escape);
                setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the editor commits. After Escape or Return the editor is already hidden, so
            // the focus loss this causes finds nothing to do.
            finishEdit(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TF1Book::beginEdit(const QString &initialText)
{
    if (!AllowInCellEditing())
        return;
    // Scrolled into view first; otherwise the cell could have no visible rect and the editor would
    // not open.
    ensureVisible(m_anchorRow, m_anchorCol);
    // Inside a merged range the editor covers the whole merge.
    const F1Range cell =
        m_sheet.mergeAt(m_anchorRow, m_anchorCol).value_or(F1Range::cell(m_anchorRow, m_anchorCol));
    const QRectF rect = viewportRect(cell, visibleLayout());
    if (rect.isNull())
        return;
    m_cellEditor->setGeometry(rect.toAlignedRect());
    m_cellEditor->setText(initialText);
    m_cellEditor->show();
    m_cellEditor->setFocus();
}

void TF1Book::finishEdit(bool commit)
{
    // A hidden editor means nothing is being edited, so repeated calls do nothing.
    if (!m_cellEditor->isVisible())
        return;
    // Hidden before the text is written, so the focus loss that hiding may raise reaches this
    // method with the editor already hidden and does not enter the text twice.
    m_cellEditor->hide();
    if (commit) {
        m_sheet.enterText(m_anchorRow, m_anchorCol, m_cellEditor->text());
        sheetChanged();
    }
}
