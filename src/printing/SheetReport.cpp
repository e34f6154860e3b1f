/*
 * Fills a spreadsheet template with the rows of a report's query and prepares the sheet for
 * viewing and printing. SheetReportFill::run drives everything in order: it collects placeholder
 * values, reads the report's row from XT_BBMC00, writes the stored template to a file in the
 * Templet folder and opens it, and reads the footnote rows before data overwrites them. It then
 * opens the bound display SQL, writes the rows, replaces placeholders in the rows above the data,
 * appends the footnotes and sets up view and print. The shared globals ptPrivateReportInfo,
 * ReportParams, ConstParams and AppPath carry the state, and InitReportConstParams must set
 * AppPath before a template path is built.
 */
#include "SheetReport.h"

#include "Unit_TplObj.h"

#include "DatabaseFiles.h"
#include "DbError.h"
#include "F1BookFile.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using TextUtil::delphiTrim;

namespace {

// The font given to every written cell and used as the sheet's default.
const QString kSheetFont = QStringLiteral("宋体");
const QString kTempletFolder = QStringLiteral("Templet");
const QString kFootStart = QStringLiteral("{起始注脚}");
const QString kFootEnd = QStringLiteral("{结束注脚}");
// The search area runs from the first data row and column up to ten rows and ten columns further,
// clamped to the sheet's limits.
constexpr int kFootSearchRows = 10; // both markers lie within 11 rows of the first data row
// At most nine rows between the markers are kept as footnotes; further rows are dropped.
constexpr int kMaxFootnotes = 9;

// The format part of a style (everything but the borders) taken from another style.
F1CellStyle withFormatOf(F1CellStyle target, const F1CellStyle &format)
{
    // The four borders are saved, the whole format style copied in, then the borders restored, so
    // the result has the format's font, number format and fill but keeps the target cell's own
    // borders.
    const F1Edge left = target.Left;
    const F1Edge right = target.Right;
    const F1Edge top = target.Top;
    const F1Edge bottom = target.Bottom;
    target = format;
    target.Left = left;
    target.Right = right;
    target.Top = top;
    target.Bottom = bottom;
    return target;
}

// An exact comparison with the current report's name, with no trimming.
bool isReportNamed(const char *name)
{
    return ptPrivateReportInfo.ReportName == QString::fromUtf8(name);
}

} // namespace

// A default slot has an empty Name, which placeholderValues and run skip.
void ClearReportParams()
{
    for (TParamType &slot : ReportParams)
        slot = TParamType();
}

// Slot 4 is cleared so that placeholderValues, which skips empty placeholders, ends the fixed list
// after four entries.
void InitReportConstParams()
{
    ConstParams[0] = {QStringLiteral("[医院名称]"), LoginState.HospitalName};
    ConstParams[1] = {QStringLiteral("[报表日期]"), GetOraDateText()};
    ConstParams[2] = {QStringLiteral("[报表时间]"), GetOraDateText(QStringLiteral("HH24:MI:SS"))};
    ConstParams[3] = {QStringLiteral("[制表人]"), LoginState.CurUserName};
    ConstParams[4] = {};
    AppPath = WorkstationFolder();
    // The trailing slash lets "Templet" be appended directly: "C:/his" becomes "C:/his/", and the
    // folder becomes "C:/his/Templet".
    if (!AppPath.endsWith(QLatin1Char('/')))
        AppPath += QLatin1Char('/');
}

// Collects the names between brackets, at most MaxPlaceholders of them, followed by
// PlaceholdersEnd. Example: "a[X]b[Y]" gives X (brackets at 1 and 3), then the search resumes at 4
// and gives Y. For "]a[b]" the first "]" at 0 precedes the "[" at 2, so an empty name is added and
// the search resumes at 1, which gives "b".
TStringArray ExtractPlaceholders(const QString &text)
{
    TStringArray names;
    qsizetype from = 0;
    while (names.size() < MaxPlaceholders) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = text.indexOf(QLatin1Char(']'), from);
        if (open < 0 || close < 0)
            break;
        // The name runs from the first "[" to the first "]" of the rest; a "]" before the "["
        // leaves nothing between them.
        names << (close > open ? text.mid(open + 1, close - open - 1) : QString());
        // Resuming after the "]" means an unclosed "[" is swallowed: "[a[b]" yields the single
        // name "a[b".
        from = close + 1;
    }
    // The sentinel is always appended, also after the limit, and callers stop reading at it.
    names << PlaceholdersEnd;
    return names;
}

// Returns the template's path inside AppPath's Templet folder, or an empty string with the refusal
// text in reason when reason is not null. The name is trimmed before every check.
QString TemplateFilePath(const QString &templateName, QString *reason)
{
    const QString name = delphiTrim(templateName);
    auto refuse = [reason, &name](const QString &why) {
        if (reason)
            *reason = QStringLiteral("模板文件名“%1”%2").arg(name, why);
        return QString();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("为空"));
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return refuse(QStringLiteral("含有路径分隔符"));
        if (c == QLatin1Char(':'))
            return refuse(QStringLiteral("含有驱动器号"));
        if (c.unicode() < 0x20)
            return refuse(QStringLiteral("含有控制字符"));
    }
    // Any ".." anywhere is refused, so a name like "a..b" is refused too.
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1String("..")))
        return refuse(QStringLiteral("含有“..”"));
    if (QDir::isAbsolutePath(name))
        return refuse(QStringLiteral("是绝对路径"));

    const QString folderPath = AppPath + kTempletFolder;
    // The folder is created when missing, so a first run on a workstation has somewhere to write.
    if (!QDir().mkpath(folderPath))
        return refuse(QStringLiteral("所在的文件夹%1无法建立").arg(folderPath));
    // Both sides of the comparison below are canonical, that is with links and "." parts resolved.
    const QString folder = QFileInfo(folderPath).canonicalFilePath();
    const QString path = QDir(folderPath).filePath(name);
    const QFileInfo info(path);
    // A link in the folder may lead anywhere: what it leads to must stay inside.
    if (info.exists() || info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        // The slash after the folder keeps a sibling such as "/x/Templet2/a" from passing as
        // inside "/x/Templet".
        if (target.isEmpty() || !target.startsWith(folder + QLatin1Char('/')))
            return refuse(QStringLiteral("指向模板文件夹以外"));
    }
    return path;
}

// Writes the blob through QSaveFile, which writes a temporary file and replaces the target only on
// commit, so a failed write leaves any earlier template in place. A short write or failed commit
// raises F1Error.
void WriteTemplateFile(const QByteArray &blob, const QString &path)
{
    if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty())
        throw F1Error(refused);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw F1Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.write(blob) != blob.size() || !file.commit())
        throw F1Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

// Closes any earlier result and selects the rows whose right-trimmed BBMC00 equals the name. The
// query is left open on its first row for the caller's FieldByName, and the result is true when a
// row exists.
bool ReadReportRow(Query &query, const QString &reportName)
{
    query.Close();
    query.SetSQL(QStringLiteral(" Select * from XT_BBMC00 where RTRIM(BBMC00)=:BBMC00"));
    query.setParam(QStringLiteral("BBMC00"), reportName);
    query.Open();
    return !query.IsEmpty();
}

// --- the fill --------------------------------------------------------------------------------------

SheetReportFill::SheetReportFill(Query &data) : m_data(data)
{
}

// Report parameters come first, their names trimmed and bracketed, then the fixed ones. Because
// replacePlaceholders uses the first match, a report parameter overrides a fixed placeholder of
// the same name.
QList<TConstParam> SheetReportFill::placeholderValues()
{
    QList<TConstParam> list;
    for (const TParamType &slot : ReportParams) {
        if (!slot.Name.isEmpty())
            list << TConstParam{QLatin1Char('[') + delphiTrim(slot.Name) + QLatin1Char(']'), slot.Value};
    }
    for (const TConstParam &fixed : ConstParams) {
        if (!fixed.Placeholder.isEmpty())
            list << fixed;
    }
    return list;
}

// Each failure shows its own message and returns its own result. The template is rewritten from
// BBMB00 on every fill before it is read, and its path is recorded in ptPrivateReportInfo.
SheetReportFill::Result SheetReportFill::readTemplate()
{
    Query report;
    if (!ReadReportRow(report, ptPrivateReportInfo.ReportName)) {
        ShowError(QStringLiteral("无此报表！请退出！"));
        return Result::NoReport;
    }
    QString reason;
    const QString path = TemplateFilePath(report.FieldByName(QStringLiteral("MBMC00")).AsString(), &reason);
    try {
        // An unusable name is turned into an F1Error so it shares the message of a failed write.
        if (path.isEmpty())
            throw F1Error(reason);
        WriteTemplateFile(report.FieldByName(QStringLiteral("BBMB00")).Value().toByteArray(), path);
        ptPrivateReportInfo.TemplatePath = path;
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("出错"), QStringLiteral("创建模板文件时出错。"), e.message());
        return Result::TemplateNotWritten;
    }
    try {
        m_sheet = F1BookFile::read(path);
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("找不到模板！"), e.message());
        return Result::TemplateNotRead;
    }
    m_sheet.setDefaultFontName(kSheetFont);
    return Result::Done;
}

// Must run before writeRows, which writes over the template rows holding the markers and
// footnotes. Example: the start marker in row 12 and the end marker in row 15 give rows 13 and 14
// as footnotes. A marker that is not found stands at the first data row, so with either marker
// missing no footnotes are read.
void SheetReportFill::readFootnotes()
{
    const int firstRow = ptPrivateReportInfo.FirstRow;
    const int firstCol = ptPrivateReportInfo.FirstCol;
    const F1Range area{firstRow, firstCol, std::min(F1::MaxRows, firstRow + kFootSearchRows),
                       std::min(F1::MaxCols, firstCol + kFootSearchRows)};
    int start = firstRow;
    int end = firstRow;
    if (!m_sheet.find(kFootStart, area, F1FindByRows, &start, nullptr))
        start = firstRow;
    if (!m_sheet.find(kFootEnd, area, F1FindByRows, &end, nullptr))
        end = firstRow;
    m_startRow = start;
    m_footnotes.clear();
    for (int row = start + 1; row < end && m_footnotes.size() < kMaxFootnotes; ++row) {
        FootInfo foot;
        foot.RowHeight = m_sheet.rowHeight(row);
        foot.Look = m_sheet.style(row, firstCol);
        foot.Text = m_sheet.displayText(row, firstCol);
        m_footnotes << foot;
    }
    // The height of the row after the start marker, clamped to the sheet; finish gives it to the
    // last row.
    m_afterStartHeight = m_sheet.rowHeight(std::min(F1::MaxRows, start + 1));
    m_firstRowHeight = m_sheet.rowHeight(firstRow);
}

void SheetReportFill::writeRows(bool firstFill, int lastCol)
{
    const int firstRow = ptPrivateReportInfo.FirstRow;
    const int firstCol = ptPrivateReportInfo.FirstCol;
    const int columns = lastCol - firstCol + 1;

    // The look of each data column: the template's data cell, its merge dropped, in the sheet font.
    m_columns.clear();
    for (int col = firstCol; col <= lastCol; ++col) {
        F1CellStyle look = m_sheet.style(firstRow, col);
        look.FontName = kSheetFont;
        m_columns << look;
    }

    const bool orderSheet = isReportNamed("临时医嘱单");
    // The bed rule and the kept borders apply only on a first fill.
    const bool bedRule = firstFill && (orderSheet || isReportNamed("注射单") || isReportNamed("药物卡"));
    const bool noColumnBorders = firstFill && (isReportNamed("注射单") || isReportNamed("药物卡"));
    const int idField = m_data.fieldIndex(QStringLiteral("ID0000"));
    const int bedField = m_data.fieldIndex(QStringLiteral("CWH000"));
    QString previousId;
    QString previousBed;

    int row = firstRow;
    for (int record = 0; record < m_data.RecordCount(); ++record, ++row) {
        const QString id =
            idField >= 0 ? delphiTrim(Field::valueText(m_data.value(record, idField))) : QString();
        const QString bed =
            bedField >= 0 ? delphiTrim(Field::valueText(m_data.value(record, bedField))) : QString();
        const bool newOrder = id != previousId;
        // The first record always shows its bed. On later rows of the same bed, the bed and name
        // cells are cleared but keep their style.
        const bool sameBed = bedRule && record > 0 && bed == previousBed;
        for (int k = 0; k < columns; ++k) {
            const int col = firstCol + k;
            // The k-th field of the query fills the k-th column from firstCol, so the column order
            // follows the SQL's field order.
            const QString field = m_data.fieldNames().at(k);
            F1CellStyle style =
                noColumnBorders ? withFormatOf(m_sheet.style(row, col), m_columns.at(k)) : m_columns.at(k);
            // The two order-content columns form one box: left edge on YZNR00, right edge on
            // YZNR01, and a top edge only where the ID differs from the row above, so the rows of
            // one order share a box. Without an ID field every ID is empty and no top edge is
            // drawn.
            if (orderSheet && (field == QLatin1String("YZNR00") || field == QLatin1String("YZNR01"))) {
                const bool first = field == QLatin1String("YZNR00");
                style.Left = F1Edge{first ? F1BorderThin : F1BorderNone, 0};
                style.Right = F1Edge{first ? F1BorderNone : F1BorderThin, 0};
                style.Top = F1Edge{newOrder ? F1BorderThin : F1BorderNone, 0};
                style.Bottom = F1Edge{F1BorderNone, 0};
            }
            m_sheet.setStyle(row, col, style);

            const QVariant value = m_data.value(record, k);
            if (sameBed && (field == QLatin1String("CWH000") || field == QLatin1String("XM0000"))) {
                m_sheet.clearValue(row, col);
                continue;
            }
            // Only integer and double values become numbers. Everything else is written as trimmed
            // text.
            switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::Double:
                m_sheet.setNumber(row, col, value.toDouble());
                break;
            default:
                // Texts, and the engine's dates (date and time), as their trimmed text.
                m_sheet.setText(row, col, delphiTrim(Field::valueText(value)));
            }
        }
        previousId = id;
        previousBed = bed;
    }
    // The last written row. It is firstRow - 1 when there are no records, and then nothing is
    // unmerged.
    m_lastRow = row - 1;
    // The data cells are not merged.
    if (m_lastRow >= firstRow)
        m_sheet.unmerge(F1Range{firstRow, firstCol, m_lastRow, lastCol});
}

// Replaces, in one row, every known placeholder found in the cells of the extract columns by its
// value in the cells of columns col1 to col2.
void SheetReportFill::replacePlaceholders(int row, int col1, int col2, int extractCol1, int extractCol2)
{
    // Only string cells are scanned. A name with no known value is left as it stands, and each
    // known one is replaced wherever it occurs in string cells of columns col1 to col2 of the same
    // row.
    for (int col = extractCol1; col <= extractCol2; ++col) {
        const QVariant cell = m_sheet.value(row, col);
        if (cell.typeId() != QMetaType::QString)
            continue;
        const TStringArray names = ExtractPlaceholders(cell.toString());
        for (const QString &name : names) {
            if (name == PlaceholdersEnd)
                break;
            const QString placeholder = QLatin1Char('[') + name + QLatin1Char(']');
            for (const TConstParam &known : std::as_const(m_placeholders)) {
                if (known.Placeholder != placeholder)
                    continue;
                for (int target = col1; target <= col2; ++target) {
                    const QVariant v = m_sheet.value(row, target);
                    if (v.typeId() == QMetaType::QString && v.toString().contains(placeholder))
                        m_sheet.setText(row, target, v.toString().replace(placeholder, known.Value));
                }
                break;
            }
        }
    }
}

// Each footnote goes in the next row after the data, advancing m_lastRow. The row is styled across
// columns 1 to lastCol in the sheet font at size 9, its text sits in column 1, and placeholders
// are replaced in columns 1 to firstCol + 1.
void SheetReportFill::writeFootnotes(int lastCol)
{
    const int firstCol = ptPrivateReportInfo.FirstCol;
    for (const FootInfo &foot : std::as_const(m_footnotes)) {
        const int row = ++m_lastRow;
        m_sheet.setRowHeight(row, row, foot.RowHeight, false);
        for (int col = 1; col <= lastCol; ++col) {
            F1CellStyle style = foot.Look;
            style.FontName = kSheetFont;
            style.FontSize = 9;
            m_sheet.setStyle(row, col, style);
        }
        m_sheet.setText(row, 1, foot.Text);
        replacePlaceholders(row, 1, std::min(F1::MaxCols, firstCol + 1), 1,
                            std::min(F1::MaxCols, firstCol + 1));
    }
}

void SheetReportFill::finish(int lastCol)
{
    const int firstRow = ptPrivateReportInfo.FirstRow;
    const int firstCol = ptPrivateReportInfo.FirstCol;
    // With no rows written, the range still starts at the first data row.
    const int lastRow = std::max(m_lastRow, firstRow);
    F1ViewSetup &view = m_sheet.viewSetup();
    view.TopRow = 1;
    view.LeftCol = firstCol;
    m_sheet.setMaxCol(lastCol);
    m_sheet.setMaxRow(lastRow);
    // The footnote rows are excluded, so only data rows take the first data row's height. Example:
    // lastRow 20 with 2 footnotes gives data rows up to 18.
    const int dataEnd = lastRow - int(m_footnotes.size());
    if (dataEnd >= firstRow)
        m_sheet.setRowHeight(firstRow, dataEnd, m_firstRowHeight, true);
    // The last row, a footnote when there are any, takes the height of the row after the start
    // marker.
    m_sheet.setRowHeight(lastRow, lastRow, m_afterStartHeight, false);
    view.ShowTabs = 0;
    // The last footnote is merged across the data columns when there is more than one column.
    if (!m_footnotes.isEmpty() && lastCol > firstCol)
        m_sheet.merge(F1Range{lastRow, firstCol, lastRow, lastCol});

    F1PrintSetup &print = m_sheet.printSetup();
    print.Header.clear();
    print.Footer.clear();
    view.AllowInCellEditing = false;
    view.ShowEditBar = false;
    view.ShowGridLines = false;
    F1CellFormat white;
    white.FillColor = 0xFFFFFF;
    white.FillStyle = 0;
    m_sheet.applyCellFormat(F1Range{1, firstCol, firstRow, lastCol}, white);
    // The rows above the data head every printed page (the first data row does not).
    print.TitleRow1 = firstRow > 1 ? 1 : 0;
    // Example: with the first data row at 4, rows 1 to 3 repeat on every printed page. With the
    // first data row at 1, no title rows are set.
    print.TitleRow2 = firstRow > 1 ? firstRow - 1 : 0;
    F1CellFormat pattern;
    pattern.FillStyle = F1PatternSolid;
    pattern.FillColor = 0xFFFFFF;
    pattern.FillBackColor = 0xFFFFFF;
    m_sheet.applyCellFormat(F1Range{1, firstCol, lastRow, lastCol}, pattern);
    // Printing covers rows 1 to the last row and columns firstCol to lastCol, so columns left of
    // firstCol are not printed.
    print.PrintArea = F1Range{1, firstCol, lastRow, lastCol};
}

SheetReportFill::Result SheetReportFill::run(bool firstFill)
{
    // The state is reset so that a second run on the same object starts clean.
    m_placeholders = placeholderValues();
    m_footnotes.clear();
    m_lastRow = 0;
    try {
        const Result read = readTemplate();
        if (read != Result::Done)
            return read;
        const int firstRow = ptPrivateReportInfo.FirstRow;
        const int firstCol = ptPrivateReportInfo.FirstCol;
        // Raises F1Error for a cell outside the sheet. The catch below reports this as a wrong
        // first data row or column.
        F1Sheet::checkCell(firstRow, firstCol);
        readFootnotes();
        m_sheet.viewSetup().FixedRow = 1;
        // The rows above the first data row stay fixed while scrolling.
        m_sheet.viewSetup().FixedRows = firstRow - 1;

        m_data.Close();
        // the report's parameters named in its SQL (":起始日期") are bound with their values
        NamedValues values;
        for (const TParamType &slot : ReportParams)
            if (!slot.Name.isEmpty())
                values.append({delphiTrim(slot.Name), slot.Value});
        const TemplateStatement statement = BindTemplateParams(ptPrivateReportInfo.DisplaySQL, values);
        m_data.SetSQL(statement.Sql);
        for (auto it = statement.Params.cbegin(); it != statement.Params.cend(); ++it)
            m_data.setParam(it.key(), it.value());
        m_data.Open(); // an error reaches the caller
        if (m_data.IsEmpty()) {
            ShowError(QStringLiteral("没有您要的统计结果！"));
            return Result::NoRows;
        }
        const int fields = m_data.FieldCount();
        const int shown = ptPrivateReportInfo.ShowCols;
        // The ShowCols value is used when it is nonzero and no more than the field count. Example:
        // with 8 fields, ShowCols 5 gives 5 columns and ShowCols 10 gives 8.
        const int columns = shown != 0 && shown <= fields ? shown : fields;
        const int lastCol = firstCol + columns - 1;
        F1Sheet::checkCell(firstRow, lastCol);

        writeRows(firstFill, lastCol);
        // The scan includes the first data row, which already holds data. Placeholders found in
        // any column from 1 are replaced only in columns firstCol to lastCol.
        for (int row = 1; row <= firstRow; ++row)
            replacePlaceholders(row, firstCol, lastCol, 1, lastCol);
        writeFootnotes(lastCol);
        finish(lastCol);
        return Result::Done;
    } catch (const F1Error &e) {
        // A report whose first data cell or columns lie outside the sheet.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("报表的数据起始行、列有误！"), e.message());
        return Result::TemplateNotRead;
    }
}
