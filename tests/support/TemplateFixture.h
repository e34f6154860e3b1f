/*
 * Writes print-template rows straight into the template tables and a sample detail table, then
 * reads back the texts of printed pages. Every add* helper passes insertRow a full set of default
 * columns for one table, always with system "G" and the template id. That set goes through with(),
 * so a test overrides or adds only the columns it cares about. Label, edit, grid, column and
 * parameter rows join their template through F_TEMPID and their place through F_Sequence. Columns
 * join their grid by the grid's F_Sequence. A test writes the rows, calls commit, renders the
 * template, and then inspects the result with pageTexts or textsStartingWith.
 */
#pragma once

// Print templates written into the stand-in database the way the design tool writes them, and a
// detail table to print from.
#include "HisConnection.h"
#include "PageModel.h"
#include "SysLogin.h"
#include "TestDatabase.h"

#include <QStringList>
#include <QVariantHash>

namespace TemplateFixture {

// Builds one parameterised insert from the map, so the values never go into the SQL text. For
// example, {F_TEMPID: 7, F_Sql: "..."} gives "insert into T (F_Sql,F_TEMPID) values
// (:F_Sql,:F_TEMPID)", bound as F_SQL and F_TEMPID.
inline void insertRow(HisConnection &db, const QString &table, const QVariantHash &values)
{
    QStringList columns = values.keys();
    // QVariantHash iterates in no fixed order, so sorting makes the statement text the same on
    // every call. Placeholders stay paired with their columns because both lists are built in this
    // one loop.
    columns.sort();
    QStringList placeholders;
    QVariantHash bound; // the connection looks parameters up by their upper-case names
    for (const QString &c : columns) {
        placeholders << QLatin1Char(':') + c;
        bound.insert(c.toUpper(), values.value(c));
    }
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
            bound);
}

// Keys in extra replace the same keys in base, and new keys are added. Matching is exact and
// case-sensitive, so an override must spell a column exactly as the default does.
inline QVariantHash with(QVariantHash base, const QVariantHash &extra)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Writes the template's header row, sized in millimetres with a default of A4 portrait.
// Orientation, data source, model and menu flags are all zero unless extra sets them.
inline void addTemplate(HisConnection &db, int id, const QString &name, const QString &sql, int widthMm = 210,
                        int heightMm = 297, const QVariantHash &extra = {})
{
    insertRow(db, QStringLiteral("T_CTLTEMP"),
              with({{QStringLiteral("F_SYSID"), QStringLiteral("G")},
                    {QStringLiteral("F_TEMPID"), id},
                    {QStringLiteral("F_NameCn"), name},
                    {QStringLiteral("F_Sql"), sql},
                    {QStringLiteral("F_Width"), widthMm},
                    {QStringLiteral("F_Height"), heightMm},
                    {QStringLiteral("F_Orientation"), 0},
                    {QStringLiteral("F_DataSrc"), 0},
                    {QStringLiteral("F_Model"), 0},
                    {QStringLiteral("F_ModelColCount"), 0},
                    {QStringLiteral("F_ModelRowCount"), 0},
                    {QStringLiteral("F_MENUSHOW"), 0}},
                   extra));
}

// A fixed-text label. The name is derived from the sequence, and the box maps onto position and
// size: QRect(10, 20, 100, 8) gives F_Left 10, F_Top 20, F_Width 100 and F_Height 8.
inline void addLabel(HisConnection &db, int id, int sequence, const QString &caption, const QString &field,
                     QRect box, const QVariantHash &extra = {})
{
    insertRow(db, QStringLiteral("T_CTLLABEL"),
              with({{QStringLiteral("F_SYSID"), QStringLiteral("G")},
                    {QStringLiteral("F_TEMPID"), id},
                    {QStringLiteral("F_Sequence"), sequence},
                    {QStringLiteral("F_NameEG"), QStringLiteral("Label%1").arg(sequence)},
                    {QStringLiteral("F_Caption"), caption},
                    {QStringLiteral("F_Field"), field},
                    {QStringLiteral("F_Print"), QStringLiteral("1")},
                    {QStringLiteral("F_Visual"), QStringLiteral("1")},
                    {QStringLiteral("F_FontName"), QStringLiteral("宋体")},
                    {QStringLiteral("F_FontSize"), 12},
                    {QStringLiteral("F_FontStyle"), QStringLiteral("00")},
                    {QStringLiteral("F_FontColor"), 0},
                    {QStringLiteral("F_HAlign"), QStringLiteral("0")},
                    {QStringLiteral("F_VAlign"), QStringLiteral("2")},
                    {QStringLiteral("F_Left"), box.left()},
                    {QStringLiteral("F_Top"), box.top()},
                    {QStringLiteral("F_Width"), box.width()},
                    {QStringLiteral("F_Height"), box.height()}},
                   extra));
}

// A data field bound to a column of the template's query. It takes the same layout as a label but
// has no caption or colour column, and its font size is 10 rather than 12.
inline void addEdit(HisConnection &db, int id, int sequence, const QString &field, QRect box,
                    const QVariantHash &extra = {})
{
    insertRow(db, QStringLiteral("T_CTLEDIT"),
              with({{QStringLiteral("F_SYSID"), QStringLiteral("G")},
                    {QStringLiteral("F_TEMPID"), id},
                    {QStringLiteral("F_Sequence"), sequence},
                    {QStringLiteral("F_NameEG"), QStringLiteral("Edit%1").arg(sequence)},
                    {QStringLiteral("F_Field"), field},
                    {QStringLiteral("F_Print"), QStringLiteral("1")},
                    {QStringLiteral("F_Visual"), QStringLiteral("1")},
                    {QStringLiteral("F_FontName"), QStringLiteral("宋体")},
                    {QStringLiteral("F_FontSize"), 10},
                    {QStringLiteral("F_FontStyle"), QStringLiteral("00")},
                    {QStringLiteral("F_HAlign"), QStringLiteral("0")},
                    {QStringLiteral("F_VAlign"), QStringLiteral("2")},
                    {QStringLiteral("F_Left"), box.left()},
                    {QStringLiteral("F_Top"), box.top()},
                    {QStringLiteral("F_Width"), box.width()},
                    {QStringLiteral("F_Height"), box.height()}},
                   extra));
}

// Takes no extra overrides, so every line is one unit thick and coloured 0. The direction value is
// stored as given.
inline void addLine(HisConnection &db, int id, int sequence, int left, int top, int length, int direction)
{
    insertRow(db, QStringLiteral("T_CTLLINE"),
              {{QStringLiteral("F_SYSID"), QStringLiteral("G")},
               {QStringLiteral("F_TEMPID"), id},
               {QStringLiteral("F_Sequence"), sequence},
               {QStringLiteral("F_NameEG"), QStringLiteral("Line%1").arg(sequence)},
               {QStringLiteral("F_Color"), 0},
               {QStringLiteral("F_Print"), QStringLiteral("1")},
               {QStringLiteral("F_Visual"), QStringLiteral("1")},
               {QStringLiteral("F_Left"), left},
               {QStringLiteral("F_Top"), top},
               {QStringLiteral("F_Length"), length},
               {QStringLiteral("F_Direction"), direction},
               {QStringLiteral("F_ThickNess"), 1}});
}

// A grid of header rows of fixHeight and body rows of detailHeight, ruled both ways.
inline void addGrid(HisConnection &db, int id, int sequence, const QString &sql, QRect area, int fixHeight,
                    int detailHeight, const QVariantHash &extra = {})
{
    // Font set 1 is for the header rows and set 2 for the body. Exactly one fixed header row is
    // declared, and all four print flags are on, so the header, the detail and both rulings print.
    insertRow(db, QStringLiteral("T_CTLGRID"),
              with({{QStringLiteral("F_SYSID"), QStringLiteral("G")},
                    {QStringLiteral("F_TEMPID"), id},
                    {QStringLiteral("F_Sequence"), sequence},
                    {QStringLiteral("F_NameEG"), QStringLiteral("Grid%1").arg(sequence)},
                    {QStringLiteral("F_Sql"), sql},
                    {QStringLiteral("F_Visual"), QStringLiteral("1")},
                    {QStringLiteral("F_Left"), area.left()},
                    {QStringLiteral("F_Top"), area.top()},
                    {QStringLiteral("F_Width"), area.width()},
                    {QStringLiteral("F_Height"), area.height()},
                    {QStringLiteral("F_FixHeight"), fixHeight},
                    {QStringLiteral("F_DetailHeight"), detailHeight},
                    {QStringLiteral("F_FixRows"), 1},
                    {QStringLiteral("F_FontName1"), QStringLiteral("宋体")},
                    {QStringLiteral("F_FontSize1"), 10},
                    {QStringLiteral("F_FontStyle1"), QStringLiteral("10")},
                    {QStringLiteral("F_FontName2"), QStringLiteral("宋体")},
                    {QStringLiteral("F_FontSize2"), 9},
                    {QStringLiteral("F_FontStyle2"), QStringLiteral("00")},
                    {QStringLiteral("F_FixColor"), 0xE0E0E0},
                    {QStringLiteral("F_LineColor"), 0},
                    {QStringLiteral("F_BorderStyle"), 1},
                    {QStringLiteral("F_BorderColor"), 0},
                    {QStringLiteral("F_PrintHeader"), QStringLiteral("1")},
                    {QStringLiteral("F_PrintDetail"), QStringLiteral("1")},
                    {QStringLiteral("F_PrintVLine"), QStringLiteral("1")},
                    {QStringLiteral("F_PrintHLine"), QStringLiteral("1")},
                    {QStringLiteral("F_Interval"), 0},
                    {QStringLiteral("F_FillAll"), QStringLiteral("0")}},
                   extra));
}

// gridSequence must equal the F_Sequence given to addGrid for the column to belong to that grid.
// colId identifies the column within the grid.
inline void addColumn(HisConnection &db, int id, int gridSequence, int colId, const QString &caption,
                      const QString &field, int width, const QVariantHash &extra = {})
{
    insertRow(db, QStringLiteral("T_CTLGRIDCOL"),
              with({{QStringLiteral("F_SYSID"), QStringLiteral("G")},
                    {QStringLiteral("F_TEMPID"), id},
                    {QStringLiteral("F_Sequence"), gridSequence},
                    {QStringLiteral("F_ColID"), colId},
                    {QStringLiteral("F_ColCaption"), caption},
                    {QStringLiteral("F_ColField"), field},
                    {QStringLiteral("F_ColAlign"), QStringLiteral("0")},
                    {QStringLiteral("F_ColWidth"), width},
                    {QStringLiteral("F_ColPageType"), QStringLiteral("0")},
                    {QStringLiteral("F_ColDataType"), QStringLiteral("0")},
                    {QStringLiteral("F_ColDataName"), QString()},
                    {QStringLiteral("F_ColVisual"), QStringLiteral("1")},
                    {QStringLiteral("F_ColPrint"), QStringLiteral("1")},
                    {QStringLiteral("F_ColFixed"), QStringLiteral("0")}},
                   extra));
}

// The parameter id is the same as its sequence, so a template's parameters are numbered 1, 2, … as
// they are added.
inline void addParam(HisConnection &db, int id, int sequence, const QString &name, int editType,
                     int valueType, const QString &combo = QString())
{
    insertRow(db, QStringLiteral("T_SQLPARAMS"),
              {{QStringLiteral("F_SYSID"), QStringLiteral("G")},
               {QStringLiteral("F_TEMPID"), id},
               {QStringLiteral("F_Sequence"), sequence},
               {QStringLiteral("F_ParamID"), sequence},
               {QStringLiteral("F_ParamName"), name},
               {QStringLiteral("F_EditType"), editType},
               {QStringLiteral("F_ValueType"), valueType},
               {QStringLiteral("F_ComboStr"), combo}});
}

// TST_ITEMS: n rows ID 1..n, NAME "物品<ID>", DEPT "科室<(ID-1)/perDept+1>", QTY = ID, PRICE 2.5.
inline void createItems(HisConnection &db, int n, int perDept = 1000)
{
    // IF NOT EXISTS lets a second call reuse the table. The loop still appends another n rows, so
    // IDs then repeat.
    db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS TST_ITEMS (ID INTEGER, NAME TEXT, DEPT TEXT, "
                                 "QTY NUMERIC, PRICE NUMERIC)"));
    // Department numbers come from integer division. With perDept 1000, ID 1000 gives (999/1000)+1
    // = 1, ID 1001 gives 2, and ID 2500 gives 3.
    for (int i = 1; i <= n; ++i) {
        insertRow(db, QStringLiteral("TST_ITEMS"),
                  {{QStringLiteral("ID"), i},
                   {QStringLiteral("NAME"), QStringLiteral("物品%1").arg(i)},
                   {QStringLiteral("DEPT"), QStringLiteral("科室%1").arg((i - 1) / perDept + 1)},
                   {QStringLiteral("QTY"), i},
                   {QStringLiteral("PRICE"), 2.5}});
    }
}

inline void commit(HisConnection &db)
{
    // Sends the commit as an ordinary statement on this connection, so only the rows written
    // through db are committed.
    db.exec(QStringLiteral("Commit"));
}

// Texts of a page in the order they were placed.
inline QStringList pageTexts(const ReportDocument &document, int index)
{
    // Reads a page by index from the rendered document. The caller must pass an index of a page
    // that exists.
    return document.page(index).texts();
}

// The texts of a page that match a prefix (the detail rows "物品n", for example).
inline QStringList textsStartingWith(const ReportDocument &document, int index, const QString &prefix)
{
    // Keeps the matching texts in page order, so a test can compare detail rows in the order they
    // were printed.
    QStringList result;
    for (const QString &text : document.page(index).texts()) {
        if (text.startsWith(prefix))
            result << text;
    }
    return result;
}

} // namespace TemplateFixture
