#pragma once

#include <QDate>
#include <QString>
#include <QVariantHash>

// The rules of the asset ledgers ("台账", "分类账", "分科账"): what each mode shows, which
// statistics procedure a query runs with which values, the statements that read its lines, the
// texts of the prints, and the voucher behind a line.
namespace LedgerRules {

enum class Mode {
    Designed,   // as the window is designed (any text but the three modes)
    Book,       // "台账"
    Classified, // "分类账"
    Department, // "分科账"
};

Mode ModeOf(const QString &text);

// What a mode shows.
struct ModeLook
{
    QString caption;              // also the heading
    bool assetFields = true;      // asset name, specification, model
    bool departmentField = true;  // the department
    bool categoryFields = false;  // the two category lists
    bool departmentColumn = true; // BMMC00
    bool categoryColumn = false;  // SBLBMC
    bool yearColumn = false;      // CZRQ03
    bool confirmerColumn = true;  // XM0010 "确认人"; hidden with its title cleared otherwise
    bool bookPages = false;       // the page layout of the 台账 (else of the other ledgers)
};
// The look of a mode; the year column of the 分类账 is shown when WZ_YYGXH is "2".
ModeLook LookOf(Mode mode, const QString &paramWZ_YYGXH);

// The conditions of a query as the window holds them.
struct Conditions
{
    Mode mode = Mode::Designed;
    QString department; // the department edit's text
    bool departmentShown = true;
    QString asset;
    QString specification;
    QString model;
    bool byDate = false;
    QDate from;
    QDate to;
    QDate today;
    int store = -1;
    QString equipmentCategory; // the equipment category list's text and value ("-1": none)
    QString equipmentCategoryId = QStringLiteral("-1");
    QString statisticsCategory; // the statistics category list's
    QString statisticsCategoryId = QStringLiteral("-1");
};

// The procedure of a query: SP_SB_DAXX00_MXZ000, or in the 分类账 with a category chosen
// SP_SB_DAXX00_SBLBMX (equipment category) or SP_SB_DAXX00_TJLBMX (statistics category).
QString ProcedureFor(const Conditions &c);
// Whether the query reads a category's lines (the 分类账 with a category chosen).
bool CategoryChosen(const Conditions &c);
// The procedure's inputs by name: the texts, or "所有科室", "所有资产", "所有规格", "所有型号";
// the period, or the first of January of this year to today; the store; the category.
QVariantHash ProcedureParams(const Conditions &c);
// The year of the ledger: of the first date with "按日期条件(&D)", else of today.
QString YearText(const Conditions &c);

// The statement of the ledger's lines (run id bound as :lvID0000); with a category chosen it reads
// neither the department nor the equipment category.
QString LinesSql(bool categoryChosen);
// The statement of the page layouts' lines.
QString PageLinesSql();

// The texts the page layouts head their pages with.
struct PageTexts
{
    QString department; // "科室名称:" + department + "   ", or empty
    QString name;       // "名称:" + asset, or empty without an asset
    QString specification;
    QString model;
    QString unit;
    QString category; // "(" + category + ")", or empty
};
PageTexts PageHeadings(const Conditions &c, const QString &unitCaption);

// The rows per page of a ledger print: 28 for the 分类账 and the 分科账 (that print only), the
// user's rows otherwise.
int PageRows(Mode mode, int userRows);

// The voucher number (BZ0000) of a line without a document (the opening balance, the month's and
// the year's totals), as the work table keeps it; the ledger shows and prints it as nothing.
inline const QString kNoVoucher = QStringLiteral("0");
// A line's voucher as the ledger grid shows it and its pages print it.
QString VoucherText(const QString &stored);

// The document behind a ledger line: its voucher number (BZ0000), the kind of change line it
// stands for (XM0011: the DJLX00 of the change lines) and the id of its document (XM0012).
struct VoucherLine
{
    QString number;
    QString lineKind;
    QString documentId;
};

// The stock document behind a ledger line, for its print routine: its kind ("1" receipt, "2"
// return to supplier, "3" issue, "4" return to store, "5" transfer between departments, "6"
// external transfer) and what the routine takes (the id, or the transfer's number). Numbers of
// different series may be equal, so the document is looked up where the line's kind keeps it,
// by its id and number; no kind when it is not found, when the number is "0" or for a line of no
// printable document (scrapping, direct creation, value change). With a store, only that store's
// documents are found.
struct Voucher
{
    QString kind;
    QString id;
};
Voucher FindVoucher(const VoucherLine &line, int store);

} // namespace LedgerRules
