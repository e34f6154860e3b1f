// The demo's reports: the spreadsheet report "入库汇总表" with its template and parameters, listed
// under this system, and two integrated reports of one type, an SQL report with a pre-processing
// procedure and a procedure report, with their definitions (docs/report-definition.md) and the
// modules that grant them.

#include "HisDbInternal.h"

#include "F1BookFile.h"
#include "F1Sheet.h"
#include "HisConnection.h"

namespace {

// BBXH00 of the spreadsheet report. Its header, its two parameters and its module link are all
// keyed on this value, so all of them must change together.
constexpr int kSheetReport = 1;

// The template: title and parameters in rows 1 and 2, column titles in row 3, the data row 4 with
// its formats and borders, and the footnote block in rows 5 to 7.
QByteArray sheetTemplate()
{
    F1Sheet sheet;
    const F1Edge thin{F1BorderThin, 0};
    // format styles a single cell. rule reads a cell's style and sets all four of its edges to a
    // thin border.
    auto format = [&](int row, int col, const F1CellFormat &f) {
        sheet.applyCellFormat(F1Range::cell(row, col), f);
    };
    auto rule = [&](int row, int col) {
        F1CellStyle style = sheet.style(row, col);
        style.Left = style.Right = style.Top = style.Bottom = thin;
        sheet.setStyle(row, col, style);
    };

    // Column widths are given in pixels scaled by F1::UnitsPerPixel: 200, 80 and 120 pixels for
    // supplier, count and amount.
    sheet.setColWidth(1, 1, 200 * F1::UnitsPerPixel, false);
    sheet.setColWidth(2, 2, 80 * F1::UnitsPerPixel, false);
    sheet.setColWidth(3, 3, 120 * F1::UnitsPerPixel, false);

    F1CellFormat title;
    title.AlignHorizontal = F1HAlignCenter;
    title.AlignVertical = F1VAlignCenter;
    title.FontBold = true;
    title.FontSize = 16;
    sheet.setText(1, 1, QStringLiteral("[医院名称]入库汇总表"));
    // The format is applied before the merge, across all three columns. Rows 1 and 2 each become
    // one cell spanning columns 1 to 3.
    sheet.applyCellFormat(F1Range{1, 1, 1, 3}, title);
    sheet.merge(F1Range{1, 1, 1, 3});
    sheet.setRowHeight(1, 1, 600, false);

    F1CellFormat subtitle;
    subtitle.AlignHorizontal = F1HAlignLeft;
    subtitle.FontSize = 10;
    sheet.setText(2, 1, QStringLiteral("起始日期：[起始日期]    库房：[库房]"));
    sheet.applyCellFormat(F1Range{2, 1, 2, 3}, subtitle);
    sheet.merge(F1Range{2, 1, 2, 3});

    F1CellFormat heading;
    heading.AlignHorizontal = F1HAlignCenter;
    heading.FontBold = true;
    const QStringList titles = {QStringLiteral("供应商"), QStringLiteral("单据数"), QStringLiteral("金额")};
    // Column col takes its heading from titles at col - 1, so the list's order is the column
    // order.
    for (int col = 1; col <= 3; ++col) {
        sheet.setText(3, col, titles.at(col - 1));
        format(3, col, heading);
        rule(3, col);
    }

    F1CellFormat name;
    name.AlignHorizontal = F1HAlignLeft;
    name.FontSize = 10;
    F1CellFormat count;
    count.AlignHorizontal = F1HAlignRight;
    count.FontSize = 10;
    count.NumberFormat = QStringLiteral("0");
    // Starts as a copy of count (right-aligned, size 10), then only the number format changes.
    // Counts print as "0" and amounts as "#,##0.00", for example 24000 as 24,000.00.
    F1CellFormat amount = count;
    amount.NumberFormat = QStringLiteral("#,##0.00");
    // Row 4 gets formats and borders but no text.
    format(4, 1, name);
    format(4, 2, count);
    format(4, 3, amount);
    for (int col = 1; col <= 3; ++col)
        rule(4, col);
    sheet.setRowHeight(4, 4, 360, false);

    sheet.setText(5, 1, QStringLiteral("{起始注脚}"));
    sheet.setText(6, 1, QStringLiteral("制表人：[制表人]    报表日期：[报表日期] [报表时间]"));
    sheet.setText(7, 1, QStringLiteral("{结束注脚}"));
    // Limits the sheet to the seven rows and three columns filled above.
    sheet.setMaxRow(7);
    sheet.setMaxCol(3);
    return F1BookFile::toDocument(sheet, F1FileBookTemplate);
}

// The posted receipts of the chosen store from the start date on, by the supplier of their lines
// (the header's where a line names none); the parameters are bound by their names.
const char *const kSheetReportSql =
    "select c.CJMC00, count(distinct a.RCKID0) DJS, sum(b.ZJE000) JE from SB_RCK000 a, SB_RCKMX0 b, "
    "BM_CJ0000 c, bm_sbkfb0 k where a.RCKID0 = b.RCKID0 and nvl(b.CJID00, a.CJID00) = c.CJID00 "
    "and a.DJLX00 = '1' and a.SHBZ00 = '2' and k.KFBMBH = a.CKBH00 and k.KFBMMC = :库房 "
    "and a.DJRQ00 >= substr(:起始日期, 1, 4)||substr(:起始日期, 6, 2)||substr(:起始日期, 9, 2) group by "
    "c.CJMC00 order by c.CJMC00";

// The SQL report: posted receipts of the login store in a period, by supplier.
const char *const kSummaryDefinition = R"(# 入库汇总(按供应商)
report 入库汇总(按供应商)
page 210 297
margins 15 15 15 15
font 宋体 10

band pageheader 22
text 0 0 180 9 size=14 bold align=center | [master.医院名称]入库汇总(按供应商)
text 0 11 120 6 | 期间：[master.QSRQ] 至 [master.ZZRQ]    单号：[master.RCKDH0]
text 120 11 60 6 align=right | 制表人：[master.员工姓名]

band columnheader 8
cell 0 0 100 8 bold align=center | 供应商
cell 100 0 30 8 bold align=center | 单据数
cell 130 0 50 8 bold align=center | 金额

band detail 7
cell 0 0 100 7 | [detail.CJMC00]
cell 100 0 30 7 align=right | [detail.DJS]
cell 130 0 50 7 align=right | [detail.JE]

band pagefooter 8
text 0 0 180 6 align=right | 第[Page]页 共[Pages]页
)";

// Each element becomes its own BB_SQL000 row of report 1, with XH0000 set to its index plus one (1
// to 5), so their order is the statement's order. The bound names match report 1's parameter names
// in kParams.
const char *const kSummarySql[] = {
    "select c.CJMC00, count(*) DJS, sum(t.ZJE000) JE",
    "from BB_RKHZ_TMP t, BM_CJ0000 c",
    "where t.YCLID = :YCLID and t.CJID00 = c.CJID00 and t.CJID00 = :CJID00",
    "and t.RCKDH0 like :RCKDH0 and t.DJRQ00 between :QSRQ and :ZZRQ",
    "group by c.CJMC00 order by c.CJMC00",
};

// The procedure report: the posted receipts of the login store in a period.
const char *const kListDefinition = R"(# 入库单清单
report 入库单清单
page 210 297
margins 15 15 15 15
font 宋体 10

band pageheader 20
text 0 0 180 9 size=14 bold align=center | [master.医院名称]入库单清单
text 0 11 180 6 | 期间：[master.AS_QSRQ] 至 [master.AS_ZZRQ]    制表人：[master.员工姓名]

band columnheader 8
cell 0 0 50 8 bold align=center | 单号
cell 50 0 30 8 bold align=center | 日期
cell 80 0 60 8 bold align=center | 供应商
cell 140 0 40 8 bold align=center | 金额

band detail 7
cell 0 0 50 7 | [detail.RCKDH0]
cell 50 0 30 7 | [detail.DJRQ00]
cell 80 0 60 7 | [detail.CJMC00]
cell 140 0 40 7 align=right | [detail.ZJE000]

band pagefooter 8
text 0 0 180 6 align=right | 第[Page]页 共[Pages]页
)";

// One BB_CSMX00 row. report goes to BBID00, and number goes to both WBXH00 and XH0000. editor,
// valueType, label and procedure go to CSBJLX, CSZLX0, CSWBMC and NAME00. source goes to SFXTCS
// and choice to CSZSQL.
struct Param
{
    int report;
    int number;
    const char *name;
    const char *label;
    int editor;
    int valueType;
    const char *source;
    const char *choice;
    const char *procedure;
};

// Report 1 has rows 1 to 6 and report 2 has rows 1 to 3. Each (report, number) pair must be
// unique, because the insert skips any pair that already exists. The entries with editor 0 and no
// label are exactly those whose source is "1" or "2".
const Param kParams[] = {
    {1, 1, "QSRQ", "起始日期", 3, 1, "0", "", ""},
    {1, 2, "ZZRQ", "终止日期", 3, 1, "0", "", ""},
    {1, 3, "CJID00", "供应商", 5, 2, "0",
     "select CJMC00,CJID00,PYSM00,WBSM00 from BM_CJ0000 where SFYX00='Y'", ""},
    {1, 4, "RCKDH0", "单号", 1, 1, "0", "", ""},
    {1, 5, "CKBH00", "", 0, 2, "1", "userDepid", ""},
    {1, 6, "YCLID", "", 0, 2, "2", "", ""},
    {2, 1, "AS_QSRQ", "起始日期", 3, 1, "0", "", "SP_BB_RKDQD"},
    {2, 2, "AS_ZZRQ", "终止日期", 3, 1, "0", "", "SP_BB_RKDQD"},
    {2, 3, "AD_CKBH00", "", 0, 2, "1", "userDepid", ""},
};

// Preprocessing parameters, always stored under BBID00 1. The IN values name report 1's parameters
// with a leading colon. The OUT parameter AD_ID0000 has an empty value.
const struct
{
    int number;
    const char *name;
    const char *direction;
    const char *type;
    const char *value;
} kPreprocessingParams[] = {
    {1, "AD_CKBH00", "IN", "NUMBER", ":CKBH00"},
    {2, "AS_QSRQ", "IN", "CHAR", ":QSRQ"},
    {3, "AS_ZZRQ", "IN", "CHAR", ":ZZRQ"},
    {4, "AD_ID0000", "OUT", "NUMBER", ""},
};

// Decodes the UTF-8 literals. An empty literal becomes an empty QString.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Every insert is a SELECT FROM DUAL guarded by NOT EXISTS on its own key, so the method can run
// again and adds only missing rows. Rows that already exist are left as they are, so a changed
// template or definition does not reach a database that already has them.
void HisDbInternal::insertReportDemoRows(HisConnection &connection)
{
    // The spreadsheet report, its parameters, and its link to this system.
    connection.exec(
        QStringLiteral(
            "INSERT INTO XT_BBMC00 (BBXH00, BBMC00, BBLX00, BBMB00, MBMC00, SJLY00, XSSJY0, PXZD00, "
            "QSBT00, QSHS00, QSLS00, SYBZ00, XSLS00) SELECT :BBXH00, '入库汇总表', '0', :BBMB00, "
            "'入库汇总表.vts', NULL, :XSSJY0, NULL, 1, 4, 1, '1', 0 FROM DUAL "
            "WHERE NOT EXISTS (SELECT 1 FROM XT_BBMC00 WHERE BBXH00 = :BBXH00)"),
        {{QStringLiteral("BBXH00"), kSheetReport},
         {QStringLiteral("BBMB00"), sheetTemplate()},
         {QStringLiteral("XSSJY0"), text(kSheetReportSql)}});
    // Parameters 1 and 2 are keyed on BBXH00 together with BBCSXH, so each is added independently
    // of the other.
    connection.exec(
        QStringLiteral("INSERT INTO XT_BBCS00 (BBXH00, BBCSXH, GCCSXH, CSMC00, CSLX00, MRZ000, SFGL00) "
                       "SELECT :BBXH00, 1, 1, '起始日期', 'DATETIME', NULL, '0' FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM XT_BBCS00 WHERE BBXH00 = :BBXH00 AND BBCSXH = 1)"),
        {{QStringLiteral("BBXH00"), kSheetReport}});
    connection.exec(
        QStringLiteral(
            "INSERT INTO XT_BBCS00 (BBXH00, BBCSXH, GCCSXH, CSMC00, CSLX00, MRZ000, SFGL00, XSZDDM, "
            "XSZDMC, SJLY00) SELECT :BBXH00, 2, 2, '库房', 'COMBOBOX', '设备库房', '1', 'KFBMMC', "
            "'库房名称', "
            "'select KFBMMC from bm_sbkfb0 order by SXH000' FROM DUAL "
            "WHERE NOT EXISTS (SELECT 1 FROM XT_BBCS00 WHERE BBXH00 = :BBXH00 AND BBCSXH = 2)"),
        {{QStringLiteral("BBXH00"), kSheetReport}});
    // The module link is guarded only by BBXH00, so any existing module row with this report
    // number blocks it.
    connection.exec(QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000, BBXH00) "
                                   "SELECT 'G', 'G@BB1', NULL, '入库汇总表', '1', :BBXH00 FROM DUAL "
                                   "WHERE NOT EXISTS (SELECT 1 FROM XT_XTMK00 WHERE BBXH00 = :BBXH00)"),
                    {{QStringLiteral("BBXH00"), kSheetReport}});

    // The integrated reports: one type, two reports, their statement, parameters and modules.
    connection.exec(QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) SELECT 1, '入库报表', 1 "
                                   "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM BB_MBLX00 WHERE MBLX00 = 1)"));
    // id is used as both BBID00 and BBBH00 and forms the module code "0@" plus id (0@1 and 0@2).
    // The SQL report has sqlKind 0 and SP_BB_RKHZ_YCL. The procedure report has sqlKind 1 and no
    // preprocessing procedure.
    const struct
    {
        int id;
        const char *name;
        const char *definition;
        int sqlKind;
        const char *preprocessing;
    } reports[] = {{1, "入库汇总(按供应商)", kSummaryDefinition, 0, "SP_BB_RKHZ_YCL"},
                   {2, "入库单清单", kListDefinition, 1, ""}};
    for (const auto &r : reports) {
        // The definition is bound as the literal's raw UTF-8 bytes in a QByteArray, while the name
        // goes through text() as a QString.
        connection.exec(
            QStringLiteral("INSERT INTO BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, bbdata, "
                           "SQLLX0, YCLPRO) SELECT :BBID00, :BBNAME, 1, '0', :BBID00, :BBDATA, "
                           ":SQLLX0, :YCLPRO FROM DUAL "
                           "WHERE NOT EXISTS (SELECT 1 FROM BB_FR3BB0 WHERE BBID00 = :BBID00)"),
            {{QStringLiteral("BBID00"), r.id},
             {QStringLiteral("BBNAME"), text(r.name)},
             {QStringLiteral("BBDATA"), QByteArray(r.definition)},
             {QStringLiteral("SQLLX0"), r.sqlKind},
             {QStringLiteral("YCLPRO"), text(r.preprocessing)}});
        // The module row is keyed on XTDM00 '0' together with its MKDM00.
        connection.exec(QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) "
                                       "SELECT '0', :MKDM00, 'FR3REPORT', :MKWBMC, '1' FROM DUAL "
                                       "WHERE NOT EXISTS (SELECT 1 FROM XT_XTMK00 WHERE XTDM00 = '0' "
                                       "AND MKDM00 = :MKDM00)"),
                        {{QStringLiteral("MKDM00"), QStringLiteral("0@%1").arg(r.id)},
                         {QStringLiteral("MKWBMC"), text(r.name)}});
    }
    // std::size gives the five statement lines, bound as XH0000 1 to 5.
    for (int i = 0; i < int(std::size(kSummarySql)); ++i) {
        connection.exec(
            QStringLiteral("INSERT INTO BB_SQL000 (BBID00, XH0000, SQL000) SELECT 1, :XH0000, :SQL000 "
                           "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM BB_SQL000 WHERE BBID00 = 1 "
                           "AND XH0000 = :XH0000)"),
            {{QStringLiteral("XH0000"), i + 1}, {QStringLiteral("SQL000"), text(kSummarySql[i])}});
    }
    // Adds the nine parameter rows in array order. Each is skipped when its report and number
    // already exist.
    for (const Param &p : kParams) {
        connection.exec(
            QStringLiteral(
                "INSERT INTO BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, "
                "SFXTCS, NAME00) SELECT :BBID00, :XH0000, :XH0000, :CSMC00, :CSWBMC, :CSBJLX, :CSZLX0, "
                ":CSZSQL, :SFXTCS, :NAME00 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM BB_CSMX00 "
                "WHERE BBID00 = :BBID00 AND XH0000 = :XH0000)"),
            {{QStringLiteral("BBID00"), p.report},
             {QStringLiteral("XH0000"), p.number},
             {QStringLiteral("CSMC00"), text(p.name)},
             {QStringLiteral("CSWBMC"), text(p.label)},
             {QStringLiteral("CSBJLX"), p.editor},
             {QStringLiteral("CSZLX0"), p.valueType},
             {QStringLiteral("CSZSQL"), text(p.choice)},
             {QStringLiteral("SFXTCS"), text(p.source)},
             {QStringLiteral("NAME00"), text(p.procedure)}});
    }
    // The four preprocessing rows are keyed on XH0000 under report 1, in the order the array
    // numbers them.
    for (const auto &p : kPreprocessingParams) {
        connection.exec(
            QStringLiteral(
                "INSERT INTO BB_YCLPCS (BBID00, XH0000, CSMC00, OUTBZ0, CSLX00, CSZ000) SELECT 1, :XH0000, "
                ":CSMC00, :OUTBZ0, :CSLX00, :CSZ000 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM BB_YCLPCS "
                "WHERE BBID00 = 1 AND XH0000 = :XH0000)"),
            {{QStringLiteral("XH0000"), p.number},
             {QStringLiteral("CSMC00"), text(p.name)},
             {QStringLiteral("OUTBZ0"), text(p.direction)},
             {QStringLiteral("CSLX00"), text(p.type)},
             {QStringLiteral("CSZ000"), text(p.value)}});
    }
}
