#pragma once

#include "F1Render.h"
#include "F1Sheet.h"

#include <QAbstractScrollArea>

class QLineEdit;
class QPrinter;
class QTabBar;

// The spreadsheet control of the report windows: one workbook of one sheet, rows and columns
// from 1. Formats, layout and print commands act on the selection (SetSelection). The sheet
// is drawn by F1Render, the same code that prints it, so the screen shows what prints.
// Failures (a cell outside the sheet, an unknown format value, a file that cannot be read or
// written, a printer that cannot be opened) raise F1Error.
class TF1Book : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TF1Book(QWidget *parent = nullptr);
    ~TF1Book() override;

    const F1Sheet &sheet() const { return m_sheet; }

    // Files. Types: F1FileBook (11) and F1FileBookTemplate (12) are the workbook document,
    // F1FileXlsx (13) an export. Reading replaces the whole workbook, or nothing when it fails.
    void ReadBook(const QString &path);
    void ReadBookTyped(const QString &path, int &fileType);
    // Writes the type the name's extension names: ".xlsx" an xlsx workbook and ".vts" the workbook
    // document (the template when that is asked for), whatever type was asked for (the filter the
    // save dialog showed when the user typed the name); another name the type asked for.
    void WriteBook(const QString &path, int fileType);
    static int FileTypeOfName(const QString &path, int fileType);
    void WriteBookFile(const QString &path, int fileType);
    // Replaces the whole workbook by one laid out away from the screen (a report's fill), as a
    // read would; the selection goes to (1, 1).
    void SetSheet(const F1Sheet &sheet);
    // File dialogs; false when cancelled.
    bool OpenBookDialog(const QString &title, QWidget *owner, QString &path);
    // The save dialog gives the name typed (with the filter's extension when it has none) and the
    // type its extension names.
    bool SaveBookDialog(const QString &title, QString &path, int &fileType);

    // Cells. The sheet argument must be 1. Texts read back as shown (numbers in their format).
    // Setting a text is typing it into the cell: a number or a date is stored as one, under a format
    // that shows it as typed (F1Sheet::enterText), so that an exported sheet can sum it.
    QString TextSRC(int sheet, int row, int col) const;
    void SetTextSRC(int sheet, int row, int col, const QString &text);
    double NumberAt(int sheet, int row, int col) const;
    void SetNumberAt(int sheet, int row, int col, double number);
    QString CellText(int row, int col) const;
    void SetCellText(int row, int col, const QString &text);
    // Flags: F1FindMatchCase, F1FindEntireCell, F1FindByRows. Replacing returns the cells changed.
    bool FindInRange(const QString &text, const F1Range &range, int flags, int *foundRow,
                     int *foundCol = nullptr) const;
    int ReplaceInRange(const QString &text, const QString &replacement, const F1Range &range, int flags = 0);

    // Selection.
    void SetSelection(int row1, int col1, int row2, int col2);
    F1Range SelectionRange() const { return m_selection; }
    F1Range SelectionObject() const { return m_selection; }
    // Where a range is shown, in this widget's coordinates (the part in view; empty when none is).
    QRect RangeRect(const F1Range &range) const;

    // Formats of the selection.
    F1CellFormat GetCellFormat() const;
    void ApplyCellFormat(const F1CellFormat &format);
    F1Alignment ReadAlignment() const;
    void ApplyAlignment(int horizontal, bool wordWrap, int vertical, int orientation);
    F1Borders ReadBorders() const;
    // Styles: -1 keeps a line, 0 removes it, 1 thin (see F1BorderStyle). The edge styles apply to
    // every cell of the selection, the outline to its outer edges; the shade style is not used.
    void ApplyBorders(int outline, int left, int right, int top, int bottom, int shade, int outlineColor,
                      int leftColor, int rightColor, int topColor, int bottomColor);
    F1Font ReadFont() const;
    void ApplyPattern(int pattern, int foreground, int background);
    void FormatAsGeneral();
    void FormatAsCurrency();
    void FormatAsThousands();
    void FormatAsPercent();

    // Layout. Widths and heights are 16-bit values: larger ones are cut to 65535. The default
    // flag also makes the size the default of the columns (rows) never sized.
    void SetColumnWidth(int col1, int col2, int width, bool defaultWidth);
    void SetRowsHeight(int row1, int row2, int height, bool defaultHeight);
    int RowHeightAt(int row) const;
    void SetRowHeightAt(int row, int height);
    // F1ShiftRows (3) or F1ShiftCols (4): whole rows or columns at the selection.
    void InsertCells(int shiftType);
    void DeleteCells(int shiftType);
    void ClearRange(int row1, int col1, int row2, int col2, int clearType);
    // The page ends after this row.
    void PageBreakAtRow(int row);

    // Printing.
    bool PrintBook(bool showDialog); // false when the print dialog was cancelled
    int printTo(QPrinter *printer, int fromPage = 0, int toPage = 0); // pages printed
    bool PageSetupDialog();
    void MarkPrintArea();   // the selection
    void MarkPrintTitles(); // the selection's rows (its columns when it spans every row)
    // "A1:IV7,A1:A65536": title rows 1 to 7 and title column A.
    QString PrintTitles() const;
    void SetPrintTitles(const QString &titles);
    QString PrintHeader() const { return m_sheet.printSetup().Header; }
    void SetPrintHeader(const QString &text);
    QString PrintFooter() const { return m_sheet.printSetup().Footer; }
    void SetPrintFooter(const QString &text);
    F1PrintSetup PrintSetup() const { return m_sheet.printSetup(); }
    void SetPrintSetup(const F1PrintSetup &setup);

    // Properties.
    int MaxRow() const { return m_sheet.maxRow(); }
    void SetMaxRow(int row);
    int MaxCol() const { return m_sheet.maxCol(); }
    void SetMaxCol(int col);
    int TopRow() const { return view().TopRow; }
    void SetTopRow(int row);
    int LeftCol() const { return view().LeftCol; }
    void SetLeftCol(int col);
    int FixedRow() const { return view().FixedRow; }
    void SetFixedRow(int row);
    int FixedRows() const { return view().FixedRows; }
    void SetFixedRows(int rows);
    bool ShowGridLines() const { return view().ShowGridLines; }
    void SetShowGridLines(bool show);
    bool ShowRowHeading() const { return view().ShowRowHeading; }
    void SetShowRowHeading(bool show);
    bool ShowColHeading() const { return view().ShowColHeading; }
    void SetShowColHeading(bool show);
    int ShowTabs() const { return view().ShowTabs; }
    void SetShowTabs(int tabs);
    bool ShowEditBar() const { return view().ShowEditBar; }
    void SetShowEditBar(bool show);
    bool AllowInCellEditing() const { return view().AllowInCellEditing; }
    void SetAllowInCellEditing(bool allow);
    int ViewScale() const { return view().ViewScale; }
    void SetViewScale(int percent);
    QString DefaultFontName() const { return m_sheet.defaultFontName(); }
    void SetDefaultFontName(const QString &name);

    // Font of the selection: read from its first cell, written to all of it.
    QString FontName() const;
    void SetFontName(const QString &name);
    double FontSize() const;
    void SetFontSize(double points);
    bool FontBold() const;
    void SetFontBold(bool on);
    bool FontItalic() const;
    void SetFontItalic(bool on);
    bool FontUnderline() const;
    void SetFontUnderline(bool on);
    bool FontStrikeout() const;
    void SetFontStrikeout(bool on);

signals:
    void OnDblClick(int row, int col);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const F1ViewSetup &view() const { return m_sheet.viewSetup(); }
    static void checkSheet(int sheet);
    void applyToSelection(const F1CellFormat &format);
    void sheetChanged();
    void updateScrollBars();
    void updateMargins();
    void updateEditBar();
    double twipScale() const;  // device pixels per twip at the view scale
    QPoint cellOrigin() const; // viewport position of the cells' top left corner
    int firstScrollRow() const;
    F1Layout visibleLayout() const;
    QRectF viewportRect(const F1Range &range, const F1Layout &layout) const;
    bool cellAt(const QPoint &viewportPos, int &row, int &col) const;
    F1Range withMerges(F1Range range) const;
    void selectTo(int row, int col, bool extend);
    void ensureVisible(int row, int col);
    void paintHeadings(QPainter &p, const F1Layout &layout);
    void beginEdit(const QString &initialText);
    void finishEdit(bool commit);

    F1Sheet m_sheet;
    F1Range m_selection;
    int m_anchorRow = 1; // where a mouse or keyboard selection started
    int m_anchorCol = 1;
    QLineEdit *m_editBar;
    QTabBar *m_tabs;
    QLineEdit *m_cellEditor;
};
