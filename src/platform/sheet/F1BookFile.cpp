// The workbook document: one JSON object in UTF-8.
//
//   {
//     "format": "ostrel-workbook",      fixed; tells a workbook from any other file
//     "version": 1,                     layout version; a reader refuses a higher one
//     "fileType": 11,                   11 or 12, the type the caller wrote it as
//     "sheet": {
//       "maxRow": 40, "maxCol": 6,      extent shown and saved (nothing beyond it is stored)
//       "defaultFontName": "宋体",
//       "defaultColWidth": 2432,        1/256 character, 38 to a pixel
//       "defaultRowHeight": 300,        twentieths of a point
//       "columns": [[2, 3800], ...],    [column, width] where not the default
//       "rows": [[1, 600], ...],        [row, height] where not the default
//       "styles": [ STYLE, ... ],       the distinct cell styles
//       "cells": [{"r": 1, "c": 1, "s": 0, "t": "text"}, {"r": 2, "c": 1, "s": 1, "n": 12.5}, ...]
//                                       "t" a text, "n" a number, neither: a formatted empty cell;
//                                       "s" indexes "styles"
//       "merges": [[1, 1, 1, 6], ...],  [row1, col1, row2, col2]
//       "pageBreaks": [20, 40],         a page ends after these rows
//       "print": {"paperWidth": 210, "paperHeight": 297 (mm), "landscape": false,
//                 "leftMargin", "rightMargin", "topMargin", "bottomMargin", "headerMargin",
//                 "footerMargin" (mm), "scale": 100, "header": "", "footer": "",
//                 "printArea": [r1, c1, r2, c2], "titleRows": [r1, r2], "titleCols": [c1, c2]},
//       "view": {"topRow", "leftCol", "fixedRow", "fixedRows", "showGridLines", "showRowHeading",
//                "showColHeading", "showTabs", "showEditBar", "allowInCellEditing", "viewScale"}
//     }
//   }
//
//   STYLE: {"alignH": 1-4, "alignV": 1-3, "wrap": bool, "font": name ("" the default font),
//           "size": points, "bold", "italic", "underline", "strikeout": bool, "fontColor",
//           "numberFormat": text, "fillStyle": 0-18, "fillColor", "fillBackColor", "marked": bool,
//           "left"/"right"/"top"/"bottom": [style 0-13, colour]}
//
// Colours are 0x00BBGGRR numbers. A key left out takes its default (so documents can be written
// by hand); a key of the wrong kind or out of range makes the whole document unreadable.

#include "F1BookFile.h"
#include "DatabaseFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <climits>

namespace {

const QString FormatName = QStringLiteral("ostrel-workbook");
constexpr int Version = 1;
// 256 shifted left by 20 is 268,435,456 bytes (256 MiB). read compares the file size against it
// before loading, so a larger file is refused without being read.
constexpr qint64 MaxDocumentBytes = qint64(256) << 20;

// Every check in the reading helpers ends here; the noreturn mark lets them use it in place of a
// return value. read puts the file name in front of the message when it rethrows.
[[noreturn]] void fail(const QString &what)
{
    throw F1Error(QStringLiteral("The workbook document is damaged: %1").arg(what));
}

// Reading with checks: every value read from a document passes through these.
class Reader
{
public:
    // The object is held by value, and `where` names it in every message, so a failure reads like:
    // style 3 "size" is not a number from 1 to 409.
    explicit Reader(const QJsonObject &object, const QString &where) : m_object(object), m_where(where) {}

    // A missing key returns the fallback without any range check, so a fallback may lie outside
    // min..max. fromDocument relies on this to tell a missing cell row or column (fallback 0) from
    // a given one. A present key must pass checkedInt.
    int integer(const QString &key, int fallback, int min, int max) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return fallback;
        return checkedInt(v, QStringLiteral("%1 \"%2\"").arg(m_where, key), min, max);
    }
    double number(const QString &key, double fallback, double min, double max) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
            fail(QStringLiteral("%1 \"%2\" is not a number from %3 to %4")
                     .arg(m_where, key)
                     .arg(min)
                     .arg(max));
        return v.toDouble();
    }
    bool boolean(const QString &key, bool fallback) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("%1 \"%2\" is not true or false").arg(m_where, key));
        return v.toBool();
    }
    QString text(const QString &key, const QString &fallback) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            fail(QStringLiteral("%1 \"%2\" is not a text").arg(m_where, key));
        return v.toString();
    }
    // A missing list reads as empty, so the loops in fromDocument over "columns", "rows", "cells"
    // and the rest simply run zero times.
    QJsonArray array(const QString &key) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(QStringLiteral("%1 \"%2\" is not a list").arg(m_where, key));
        return v.toArray();
    }
    // A missing object reads as empty, and a Reader built on it returns every fallback; this is
    // how printFrom and viewFrom produce a default setup.
    QJsonObject object(const QString &key) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            fail(QStringLiteral("%1 \"%2\" is not an object").arg(m_where, key));
        return v.toObject();
    }
    // A list of `count` integers, each within its bounds.
    QList<int> tuple(const QString &key, const QList<QPair<int, int>> &bounds) const
    {
        // There is no fallback here. A missing key yields an undefined value, which tupleOf
        // rejects as not a list, so callers test has() first.
        return tupleOf(m_object.value(key), QStringLiteral("%1 \"%2\"").arg(m_where, key), bounds);
    }
    bool has(const QString &key) const { return m_object.contains(key); }

    // A number counts as whole when casting it through qint64 gives it back: 3.0 passes, while 2.5
    // becomes 2 and fails. The -1e300 fallback matters only for non-numbers, which the isDouble
    // test rejects anyway. Both bounds are inclusive.
    static int checkedInt(const QJsonValue &v, const QString &what, int min, int max)
    {
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != double(qint64(d)) || d < min || d > max)
            fail(QStringLiteral("%1 is not a whole number from %2 to %3").arg(what).arg(min).arg(max));
        return int(d);
    }
    // A non-list converts to an empty array, so it fails the size test along with lists of the
    // wrong length. Element i is then checked against bounds i, so the bounds list fixes both the
    // length and each position's range.
    static QList<int> tupleOf(const QJsonValue &v, const QString &what, const QList<QPair<int, int>> &bounds)
    {
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != bounds.size())
            fail(QStringLiteral("%1 is not a list of %2 numbers").arg(what).arg(bounds.size()));
        QList<int> out;
        for (int i = 0; i < a.size(); ++i)
            out.append(checkedInt(a.at(i), what, bounds.at(i).first, bounds.at(i).second));
        return out;
    }

private:
    QJsonObject m_object;
    QString m_where;
};

// Inclusive (min, max) pairs used as per-position bounds for tupleOf; rows and columns count from
// 1.
const QPair<int, int> RowBounds{1, F1::MaxRows};
const QPair<int, int> ColBounds{1, F1::MaxCols};
const QPair<int, int> SizeBounds{0, 0xFFFF};
const QPair<int, int> ColorBounds{0, 0xFFFFFF};
const QPair<int, int> BorderBounds{0, F1BorderLast};

QJsonArray edgeJson(const F1Edge &e)
{
    return {e.Style, e.Color};
}

// Every style field is written, each under the key styleFrom reads, so a style read back from a
// written document takes none of its values from the fallbacks.
QJsonObject styleJson(const F1CellStyle &s)
{
    return {{"alignH", s.AlignHorizontal},
            {"alignV", s.AlignVertical},
            {"wrap", s.WordWrap},
            {"font", s.FontName},
            {"size", s.FontSize},
            {"bold", s.FontBold},
            {"italic", s.FontItalic},
            {"underline", s.FontUnderline},
            {"strikeout", s.FontStrikeout},
            {"fontColor", s.FontColor},
            {"numberFormat", s.NumberFormat},
            {"fillStyle", s.FillStyle},
            {"fillColor", s.FillColor},
            {"fillBackColor", s.FillBackColor},
            {"marked", s.Marked},
            {"left", edgeJson(s.Left)},
            {"right", edgeJson(s.Right)},
            {"top", edgeJson(s.Top)},
            {"bottom", edgeJson(s.Bottom)}};
}

// A missing edge is a default-constructed F1Edge. A present one must be exactly two whole numbers:
// the style within 0..F1BorderLast and the colour within 0..0xFFFFFF.
F1Edge edgeFrom(const Reader &r, const QString &key)
{
    if (!r.has(key))
        return {};
    const QList<int> v = r.tuple(key, {BorderBounds, ColorBounds});
    return {v.at(0), v.at(1)};
}

// The default-constructed style d supplies the fallback for each key left out, so {"bold": true}
// reads as the default style made bold. The index only names the style in messages.
F1CellStyle styleFrom(const QJsonObject &o, int index)
{
    const Reader r(o, QStringLiteral("style %1").arg(index));
    const F1CellStyle d;
    F1CellStyle s;
    s.AlignHorizontal = r.integer("alignH", d.AlignHorizontal, F1HAlignGeneral, F1HAlignRight);
    s.AlignVertical = r.integer("alignV", d.AlignVertical, F1VAlignTop, F1VAlignBottom);
    s.WordWrap = r.boolean("wrap", d.WordWrap);
    s.FontName = r.text("font", d.FontName);
    s.FontSize = r.number("size", d.FontSize, 1, 409);
    s.FontBold = r.boolean("bold", d.FontBold);
    s.FontItalic = r.boolean("italic", d.FontItalic);
    s.FontUnderline = r.boolean("underline", d.FontUnderline);
    s.FontStrikeout = r.boolean("strikeout", d.FontStrikeout);
    s.FontColor = r.integer("fontColor", d.FontColor, 0, 0xFFFFFF);
    s.NumberFormat = r.text("numberFormat", d.NumberFormat);
    s.FillStyle = r.integer("fillStyle", d.FillStyle, F1PatternNone, F1PatternLast);
    s.FillColor = r.integer("fillColor", d.FillColor, 0, 0xFFFFFF);
    s.FillBackColor = r.integer("fillBackColor", d.FillBackColor, 0, 0xFFFFFF);
    s.Marked = r.boolean("marked", d.Marked);
    s.Left = edgeFrom(r, "left");
    s.Right = edgeFrom(r, "right");
    s.Top = edgeFrom(r, "top");
    s.Bottom = edgeFrom(r, "bottom");
    return s;
}

QJsonArray rangeJson(const F1Range &r)
{
    return {r.Row1, r.Col1, r.Row2, r.Col2};
}

// Each corner is first bounded on its own, and then the range must run forwards. [3, 1, 2, 4]
// fails because row 3 comes after row 2, while a single cell such as [2, 2, 2, 2] is accepted.
F1Range rangeFrom(const QJsonValue &v, const QString &what)
{
    const QList<int> t = Reader::tupleOf(v, what, {RowBounds, ColBounds, RowBounds, ColBounds});
    const F1Range range{t.at(0), t.at(1), t.at(2), t.at(3)};
    if (range.Row1 > range.Row2 || range.Col1 > range.Col2)
        fail(QStringLiteral("%1 is reversed").arg(what));
    return range;
}

// The paper is stored as its width and height in millimetres, not by name. Print area, title rows
// and title columns are written only when set; a first title row or column of 0 leaves that pair
// out.
QJsonObject printJson(const F1PrintSetup &p)
{
    const QSizeF paper = p.PaperSize.size(QPageSize::Millimeter);
    QJsonObject o{{"paperWidth", paper.width()},
                  {"paperHeight", paper.height()},
                  {"landscape", p.Landscape},
                  {"leftMargin", p.LeftMargin},
                  {"rightMargin", p.RightMargin},
                  {"topMargin", p.TopMargin},
                  {"bottomMargin", p.BottomMargin},
                  {"headerMargin", p.HeaderMargin},
                  {"footerMargin", p.FooterMargin},
                  {"scale", p.Scale},
                  {"header", p.Header},
                  {"footer", p.Footer}};
    if (p.PrintArea)
        o.insert("printArea", rangeJson(*p.PrintArea));
    if (p.TitleRow1 > 0)
        o.insert("titleRows", QJsonArray{p.TitleRow1, p.TitleRow2});
    if (p.TitleCol1 > 0)
        o.insert("titleCols", QJsonArray{p.TitleCol1, p.TitleCol2});
    return o;
}

F1PrintSetup printFrom(const QJsonObject &o)
{
    const Reader r(o, QStringLiteral("print setup"));
    F1PrintSetup p;
    const QSizeF defaultPaper = p.PaperSize.size(QPageSize::Millimeter);
    const QSizeF paper(r.number("paperWidth", defaultPaper.width(), 10, 5000),
                       r.number("paperHeight", defaultPaper.height(), 10, 5000));
    // FuzzyMatch lets QPageSize settle on a standard size when the given millimetres lie close to
    // one.
    p.PaperSize = QPageSize(paper, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    p.Landscape = r.boolean("landscape", p.Landscape);
    p.LeftMargin = r.number("leftMargin", p.LeftMargin, 0, 1000);
    p.RightMargin = r.number("rightMargin", p.RightMargin, 0, 1000);
    p.TopMargin = r.number("topMargin", p.TopMargin, 0, 1000);
    p.BottomMargin = r.number("bottomMargin", p.BottomMargin, 0, 1000);
    p.HeaderMargin = r.number("headerMargin", p.HeaderMargin, 0, 1000);
    p.FooterMargin = r.number("footerMargin", p.FooterMargin, 0, 1000);
    p.Scale = r.integer("scale", p.Scale, 10, 400);
    p.Header = r.text("header", p.Header);
    p.Footer = r.text("footer", p.Footer);
    // rangeFrom has no fallback, so the key is tested first; when it is absent, the print area
    // stays as the default setup left it.
    if (r.has("printArea"))
        p.PrintArea = rangeFrom(o.value("printArea"), QStringLiteral("print area"));
    if (r.has("titleRows")) {
        const QList<int> t = r.tuple("titleRows", {RowBounds, RowBounds});
        if (t.at(0) > t.at(1))
            fail(QStringLiteral("title rows are reversed"));
        p.TitleRow1 = t.at(0);
        p.TitleRow2 = t.at(1);
    }
    if (r.has("titleCols")) {
        const QList<int> t = r.tuple("titleCols", {ColBounds, ColBounds});
        if (t.at(0) > t.at(1))
            fail(QStringLiteral("title columns are reversed"));
        p.TitleCol1 = t.at(0);
        p.TitleCol2 = t.at(1);
    }
    return p;
}

QJsonObject viewJson(const F1ViewSetup &v)
{
    return {{"topRow", v.TopRow},
            {"leftCol", v.LeftCol},
            {"fixedRow", v.FixedRow},
            {"fixedRows", v.FixedRows},
            {"showGridLines", v.ShowGridLines},
            {"showRowHeading", v.ShowRowHeading},
            {"showColHeading", v.ShowColHeading},
            {"showTabs", v.ShowTabs},
            {"showEditBar", v.ShowEditBar},
            {"allowInCellEditing", v.AllowInCellEditing},
            {"viewScale", v.ViewScale}};
}

// Each field falls back to a default F1ViewSetup. The tab setting is a whole number from 0 to 2,
// not true or false. fixedRows may be 0, while topRow, leftCol and fixedRow start at 1.
F1ViewSetup viewFrom(const QJsonObject &o)
{
    const Reader r(o, QStringLiteral("view setup"));
    F1ViewSetup v;
    v.TopRow = r.integer("topRow", v.TopRow, 1, F1::MaxRows);
    v.LeftCol = r.integer("leftCol", v.LeftCol, 1, F1::MaxCols);
    v.FixedRow = r.integer("fixedRow", v.FixedRow, 1, F1::MaxRows);
    v.FixedRows = r.integer("fixedRows", v.FixedRows, 0, F1::MaxRows);
    v.ShowGridLines = r.boolean("showGridLines", v.ShowGridLines);
    v.ShowRowHeading = r.boolean("showRowHeading", v.ShowRowHeading);
    v.ShowColHeading = r.boolean("showColHeading", v.ShowColHeading);
    v.ShowTabs = r.integer("showTabs", v.ShowTabs, 0, 2);
    v.ShowEditBar = r.boolean("showEditBar", v.ShowEditBar);
    v.AllowInCellEditing = r.boolean("allowInCellEditing", v.AllowInCellEditing);
    v.ViewScale = r.integer("viewScale", v.ViewScale, 10, 400);
    return v;
}

} // namespace

namespace F1BookFile {

// Only the two workbook types are accepted. Anything beyond maxRow by maxCol (widths, heights,
// cells, merges and page breaks) is left out of the document, so the extent bounds what is saved.
QByteArray toDocument(const F1Sheet &sheet, int fileType)
{
    if (fileType != F1FileBook && fileType != F1FileBookTemplate)
        throw F1Error(QStringLiteral("File type %1 is not a workbook document").arg(fileType));
    const int maxRow = sheet.maxRow();
    const int maxCol = sheet.maxCol();

    QJsonArray columns;
    for (auto it = sheet.colWidths().constBegin(); it != sheet.colWidths().constEnd(); ++it) {
        if (it.key() <= maxCol)
            columns.append(QJsonArray{it.key(), it.value()});
    }
    QJsonArray rows;
    for (auto it = sheet.rowHeights().constBegin(); it != sheet.rowHeights().constEnd(); ++it) {
        if (it.key() <= maxRow)
            rows.append(QJsonArray{it.key(), it.value()});
    }

    // Styles are deduplicated: styleIndex maps each distinct style to its position in the styles
    // list, and the first cell using a style appends it. Cells styled A, B, A give styles [A, B]
    // and "s" values 0, 1, 0.
    QJsonArray styles;
    QHash<F1CellStyle, int> styleIndex;
    QJsonArray cells;
    for (const F1Sheet::CellPos &p : sheet.storedCells()) {
        if (p.row > maxRow || p.col > maxCol)
            continue;
        const F1CellStyle &s = sheet.style(p.row, p.col);
        int index = styleIndex.value(s, -1);
        if (index < 0) {
            index = int(styles.size());
            styleIndex.insert(s, index);
            styles.append(styleJson(s));
        }
        QJsonObject cell{{"r", p.row}, {"c", p.col}, {"s", index}};
        // A double becomes "n", and any other valid value is written as text through toString. An
        // invalid value writes neither key, which leaves a formatted empty cell.
        const QVariant v = sheet.value(p.row, p.col);
        if (v.typeId() == QMetaType::Double)
            cell.insert("n", v.toDouble());
        else if (v.isValid())
            cell.insert("t", v.toString());
        cells.append(cell);
    }

    QJsonArray merges;
    // m is a copy, so clipping never touches the sheet. A merge starting outside the extent is
    // dropped, one crossing its edge is clipped, and one clipped down to a single cell is dropped.
    // With maxRow 40, rows 39-45 become 39-40 and stay, while rows 40-45 become 40-40 and go.
    for (F1Range m : sheet.merges()) {
        if (m.Row1 > maxRow || m.Col1 > maxCol)
            continue;
        m.Row2 = std::min(m.Row2, maxRow);
        m.Col2 = std::min(m.Col2, maxCol);
        if (m.cellCount() > 1)
            merges.append(rangeJson(m));
    }
    // The breaks are copied and sorted so that "pageBreaks" lists rows in ascending order.
    QList<int> breakRows(sheet.pageBreaks().cbegin(), sheet.pageBreaks().cend());
    std::sort(breakRows.begin(), breakRows.end());
    QJsonArray breaks;
    for (int b : breakRows) {
        if (b <= maxRow)
            breaks.append(b);
    }

    const QJsonObject sheetObject{{"maxRow", maxRow},
                                  {"maxCol", maxCol},
                                  {"defaultFontName", sheet.defaultFontName()},
                                  {"defaultColWidth", sheet.defaultColWidth()},
                                  {"defaultRowHeight", sheet.defaultRowHeight()},
                                  {"columns", columns},
                                  {"rows", rows},
                                  {"styles", styles},
                                  {"cells", cells},
                                  {"merges", merges},
                                  {"pageBreaks", breaks},
                                  {"print", printJson(sheet.printSetup())},
                                  {"view", viewJson(sheet.viewSetup())}};
    const QJsonObject root{
        {"format", FormatName}, {"version", Version}, {"fileType", fileType}, {"sheet", sheetObject}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks run in a fixed order: the format marker, the version, the file type, then the sheet keys.
// The first bad value throws and no sheet is returned. Cells are applied after the styles they
// index, and merges after the cells.
F1Sheet fromDocument(const QByteArray &document, int *fileType)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(document, &error);
    // Text that is not JSON, JSON that is not an object, and an object with another "format" or
    // none all give the same refusal, and nothing else is read.
    if (doc.isNull() || !doc.isObject() || doc.object().value("format").toString() != FormatName)
        throw F1Error(QStringLiteral(
            "The file is not a workbook of this program (older workbook files cannot be read)"));
    const Reader root(doc.object(), QStringLiteral("workbook"));
    // The fallback 0 is never a valid version, so a document without "version" is refused by the
    // test below instead of being read as version 1.
    const int version = root.integer("version", 0, 0, INT_MAX);
    if (version < 1 || version > Version)
        throw F1Error(QStringLiteral("The workbook has layout version %1; this program reads version %2")
                          .arg(version)
                          .arg(Version));
    // A missing type means F1FileBook; any number outside F1FileBook..F1FileBookTemplate makes the
    // document unreadable.
    const int type = root.integer("fileType", F1FileBook, F1FileBook, F1FileBookTemplate);

    const Reader r(root.object("sheet"), QStringLiteral("sheet"));
    F1Sheet sheet;
    // A missing extent is the largest one, F1::MaxRows by F1::MaxCols. The widths, cells and
    // merges below are bounded by those limits, not by this extent.
    sheet.setMaxRow(r.integer("maxRow", F1::MaxRows, 1, F1::MaxRows));
    sheet.setMaxCol(r.integer("maxCol", F1::MaxCols, 1, F1::MaxCols));
    sheet.setDefaultFontName(r.text("defaultFontName", sheet.defaultFontName()));
    sheet.setDefaultColWidth(r.integer("defaultColWidth", sheet.defaultColWidth(), 0, 0xFFFF));
    sheet.setDefaultRowHeight(r.integer("defaultRowHeight", sheet.defaultRowHeight(), 0, 0xFFFF));
    for (const QJsonValue &v : r.array("columns")) {
        const QList<int> t = Reader::tupleOf(v, QStringLiteral("a column width"), {ColBounds, SizeBounds});
        sheet.setColWidth(t.at(0), t.at(0), t.at(1), false);
    }
    for (const QJsonValue &v : r.array("rows")) {
        const QList<int> t = Reader::tupleOf(v, QStringLiteral("a row height"), {RowBounds, SizeBounds});
        sheet.setRowHeight(t.at(0), t.at(0), t.at(1), false);
    }

    // All styles are read and checked before any cell, including styles no cell names, because
    // cells refer to them by position.
    QList<F1CellStyle> styles;
    const QJsonArray styleArray = r.array("styles");
    for (int i = 0; i < styleArray.size(); ++i) {
        if (!styleArray.at(i).isObject())
            fail(QStringLiteral("style %1 is not an object").arg(i));
        styles.append(styleFrom(styleArray.at(i).toObject(), i));
    }
    for (const QJsonValue &v : r.array("cells")) {
        if (!v.isObject())
            fail(QStringLiteral("a cell is not an object"));
        const Reader c(v.toObject(), QStringLiteral("cell"));
        // The fallback 0 lies below min 1 and is returned unchecked, so a missing "r" or "c"
        // reaches the test below; an explicit 0 already fails the range check.
        const int row = c.integer("r", 0, 1, F1::MaxRows);
        const int col = c.integer("c", 0, 1, F1::MaxCols);
        if (row == 0 || col == 0)
            fail(QStringLiteral("a cell has no row or column"));
        // Without "s", the cell keeps the style the sheet gives it; with "s", the index must fall
        // inside the list read above.
        if (c.has("s")) {
            const int index = c.integer("s", 0, 0, INT_MAX);
            if (index >= styles.size())
                fail(QStringLiteral("cell (%1, %2) names style %3, which is not in the list")
                         .arg(row)
                         .arg(col)
                         .arg(index));
            sheet.setStyle(row, col, styles.at(index));
        }
        if (c.has("n") && c.has("t"))
            fail(QStringLiteral("cell (%1, %2) holds both a number and a text").arg(row).arg(col));
        if (c.has("n"))
            sheet.setNumber(row, col, c.number("n", 0, -1e308, 1e308));
        else if (c.has("t"))
            sheet.setText(row, col, c.text("t", QString()));
    }
    // Each merge is compared with every merge already placed, so any two overlapping ranges make
    // the whole document unreadable.
    for (const QJsonValue &v : r.array("merges")) {
        const F1Range m = rangeFrom(v, QStringLiteral("a merged range"));
        for (const F1Range &other : sheet.merges()) {
            if (other.intersects(m))
                fail(QStringLiteral("merged ranges overlap"));
        }
        sheet.merge(m);
    }
    // Each break must be a whole row number from 1 to F1::MaxRows; duplicates are handed to
    // addPageBreak as they stand.
    for (const QJsonValue &v : r.array("pageBreaks"))
        sheet.addPageBreak(Reader::checkedInt(v, QStringLiteral("a page break"), 1, F1::MaxRows));
    sheet.printSetup() = printFrom(r.object("print"));
    sheet.viewSetup() = viewFrom(r.object("view"));
    // The type is stored only after every check has passed, so a failed read leaves *fileType
    // untouched; a null pointer skips it.
    if (fileType)
        *fileType = type;
    return sheet;
}

void write(const F1Sheet &sheet, const QString &path, int fileType)
{
    if (fileType == F1FileXlsx) {
        writeXlsx(sheet, path);
        return;
    }
    if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty())
        throw F1Error(refused);
    const QByteArray document = toDocument(sheet, fileType);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves any existing workbook as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
        throw F1Error(QStringLiteral("Cannot write the workbook %1: %2").arg(path, file.errorString()));
}

// The size limit is checked before readAll, so an oversized file is never loaded. "PK\x03\x04" is
// the ZIP local header signature, which marks an xlsx file; such files are refused here. Damage
// messages from fromDocument are rethrown with the file name in front.
F1Sheet read(const QString &path, int *fileType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw F1Error(QStringLiteral("Cannot open the workbook %1: %2").arg(path, file.errorString()));
    if (file.size() > MaxDocumentBytes)
        throw F1Error(QStringLiteral("The workbook %1 is too large").arg(path));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("PK\x03\x04"))
        throw F1Error(
            QStringLiteral("%1 is an xlsx file; only workbooks of this program can be read").arg(path));
    try {
        return fromDocument(bytes, fileType);
    } catch (const F1Error &e) {
        throw F1Error(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), e.message()));
    }
}

} // namespace F1BookFile
