#pragma once

#include <QColor>
#include <QPageSize>
#include <QString>
#include <optional>
#include <stdexcept>

// Shared value types of the spreadsheet sheet. Rows and columns count from 1. Colours are
// Windows colour values (0x00BBGGRR) as the report code passes them; sizes are in the units
// the report code computes with:
//  - column widths: 1/256 of a character, 38 units to a screen pixel (at 96 dpi);
//  - row heights: twentieths of a point (twips);
//  - font sizes: points.

// A failed sheet operation (bad cell, unreadable file, failed write); message() is for the user.
class F1Error : public std::runtime_error
{
public:
    explicit F1Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct F1Range
{
    int Row1 = 1;
    int Col1 = 1;
    int Row2 = 1;
    int Col2 = 1;

    static F1Range cell(int row, int col) { return {row, col, row, col}; }
    F1Range normalized() const;
    bool contains(int row, int col) const { return row >= Row1 && row <= Row2 && col >= Col1 && col <= Col2; }
    bool intersects(const F1Range &other) const;
    qint64 cellCount() const { return qint64(Row2 - Row1 + 1) * (Col2 - Col1 + 1); }
    bool operator==(const F1Range &other) const = default;
};

// Horizontal alignment values.
enum F1HAlign { F1HAlignGeneral = 1, F1HAlignLeft = 2, F1HAlignCenter = 3, F1HAlignRight = 4 };
// Vertical alignment values.
enum F1VAlign { F1VAlignTop = 1, F1VAlignCenter = 2, F1VAlignBottom = 3 };

// Border line styles, numbered as the xlsx format numbers them so that export maps one to one.
// -1 passed to ApplyBorders keeps a line as it is.
enum F1BorderStyle {
    F1BorderKeep = -1,
    F1BorderNone = 0,
    F1BorderThin = 1,
    F1BorderMedium = 2,
    F1BorderDashed = 3,
    F1BorderDotted = 4,
    F1BorderThick = 5,
    F1BorderDouble = 6,
    F1BorderHair = 7,
    F1BorderLast = 13
};

// Fill patterns, numbered as in xlsx: 0 none, 1 solid (the fill colour), 2..18 patterns drawn
// in the fill colour over the background colour (17 is the light 12.5 % shading).
enum F1FillPattern { F1PatternNone = 0, F1PatternSolid = 1, F1PatternLast = 18 };

// InsertCells / DeleteCells kinds.
enum F1ShiftType { F1ShiftRows = 3, F1ShiftCols = 4 };

// ClearRange kinds.
enum F1ClearType { F1ClearAll = 1, F1ClearFormats = 2, F1ClearValues = 3 };

// FindInRange / ReplaceInRange flags.
enum F1FindFlag {
    F1FindMatchCase = 1,  // otherwise letters match in either case
    F1FindEntireCell = 2, // the text must be the whole cell text
    F1FindByRows = 16     // search row after row (otherwise column after column)
};

// Workbook file types. 11 and 12 are both this system's own workbook document (the type is
// recorded in the file so that it reads back as written); 13 is an xlsx export that the sheet
// cannot read back.
enum F1FileType { F1FileBook = 11, F1FileBookTemplate = 12, F1FileXlsx = 13 };

struct F1Edge
{
    int Style = F1BorderNone;
    int Color = 0;
    bool operator==(const F1Edge &other) const = default;
};

// Everything that is kept per cell besides its value.
struct F1CellStyle
{
    int AlignHorizontal = F1HAlignGeneral;
    int AlignVertical = F1VAlignBottom;
    bool WordWrap = false;
    QString FontName; // empty: the sheet's default font
    double FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeout = false;
    int FontColor = 0;
    QString NumberFormat = QStringLiteral("General");
    int FillStyle = F1PatternNone;
    int FillColor = 0xFFFFFF;
    int FillBackColor = 0xFFFFFF;
    bool Marked = false; // a mark of the caller's own, kept with the cell; the sheet draws nothing for it
    F1Edge Left;
    F1Edge Right;
    F1Edge Top;
    F1Edge Bottom;

    bool operator==(const F1CellStyle &other) const = default;
};
size_t qHash(const F1CellStyle &style, size_t seed = 0);

// The format of a selection as GetCellFormat reads it: a property is set when all cells of the
// selection agree on it. ApplyCellFormat writes the properties that are set and leaves the rest.
struct F1CellFormat
{
    std::optional<int> AlignHorizontal;
    std::optional<int> AlignVertical;
    std::optional<bool> WordWrap;
    std::optional<QString> FontName;
    std::optional<double> FontSize;
    std::optional<bool> FontBold;
    std::optional<bool> FontItalic;
    std::optional<bool> FontUnderline;
    std::optional<bool> FontStrikeout;
    std::optional<int> FontColor;
    std::optional<QString> NumberFormat;
    std::optional<bool> Merged;
    std::optional<int> FillStyle;
    std::optional<int> FillColor;
    std::optional<int> FillBackColor;
    std::optional<bool> Marked;
};

struct F1Alignment
{
    int Horizontal = F1HAlignGeneral;
    bool WordWrap = false;
    int Vertical = F1VAlignBottom;
    int Orientation = 0;
};

// Borders of a cell as ReadBorders returns them: four edge styles, the shade style (the sheet
// has no shading of its own and reads 0), and the four edge colours.
struct F1Borders
{
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int Shade = 0;
    int LeftColor = 0;
    int RightColor = 0;
    int TopColor = 0;
    int BottomColor = 0;
};

struct F1Font
{
    QString Name;
    int Size = 200; // twentieths of a point
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    int Color = 0;
};

// Print setup, kept with the workbook.
struct F1PrintSetup
{
    QPageSize PaperSize = QPageSize(QPageSize::A4);
    bool Landscape = false;
    double LeftMargin = 15; // millimetres from the paper edge
    double RightMargin = 15;
    double TopMargin = 20;
    double BottomMargin = 20;
    double HeaderMargin = 8; // paper top to the header line
    double FooterMargin = 8; // paper bottom to the footer line
    int Scale = 100;         // percent, 10 to 400
    // Header and footer: "&L", "&C", "&R" start the left, centre and right part (text before any
    // of them is centred); "&P" page number, "&N" page count, "&D" date, "&T" time, "&&" an "&".
    QString Header;
    QString Footer;
    std::optional<F1Range> PrintArea; // the used range when not set
    // Rows and columns repeated on every page they do not appear on by themselves.
    int TitleRow1 = 0, TitleRow2 = 0; // 0: none
    int TitleCol1 = 0, TitleCol2 = 0;

    bool operator==(const F1PrintSetup &other) const = default;
};

// View settings, kept with the workbook.
struct F1ViewSetup
{
    int TopRow = 1;
    int LeftCol = 1;
    int FixedRow = 1;  // first row of the frozen band at the top
    int FixedRows = 0; // rows in it
    bool ShowGridLines = true;
    bool ShowRowHeading = true;
    bool ShowColHeading = true;
    int ShowTabs = 0; // 0 no sheet tab, 1 tab below the sheet, 2 above
    bool ShowEditBar = false;
    bool AllowInCellEditing = true;
    int ViewScale = 100; // percent, 10 to 400

    bool operator==(const F1ViewSetup &other) const = default;
};

namespace F1 {

constexpr int MaxRows = 65536;
constexpr int MaxCols = 256;
constexpr int UnitsPerPixel = 38; // column width units to a 96-dpi pixel
constexpr int TwipsPerPoint = 20;
constexpr int TwipsPerInch = 1440;

QColor toQColor(int colorValue);
int fromQColor(const QColor &color);
// Column width units to twips: one 96-dpi pixel is 15 twips.
double widthToTwips(int widthUnits);
double mmToTwips(double mm);
// "A".."IV" for 1..256; and back (0 when the text is not a column name).
QString columnName(int col);
int columnNumber(const QString &name);
// An A1 reference ("B7", "$B$7") to (row, col); false when it is not one.
bool parseCellRef(const QString &ref, int &row, int &col);

} // namespace F1
