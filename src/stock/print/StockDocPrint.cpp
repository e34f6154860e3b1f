/*
 * Prints the stock documents: receipts, issues, returns, transfers, scrapping, stocktakes and
 * counting sheets. Each public entry point runs its work inside guarded, which logs any exception
 * and shows one warning. It then takes one of three ways: a custom template from the template list
 * (PrintByTemplate), a report-definition file in the working directory (printReportFile), or a
 * fixed StockDocLayout filled from a lines query and a header query (printFixedLayout). Where a
 * report file fails, guarded returns false and the fixed layout prints instead. storeFilter and
 * withStore both read Param_SB_KCDWSFFK, so the extra CKBH00 clause and its bound value appear
 * together or not at all.
 */
#include "StockDocPrint.h"

#include "DbError.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "NumberText.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ReportDefinition.h"
#include "ReportPreviewDialog.h"
#include "StockDocLayout.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMain.h"
#include "UnitOfWork.h"
#include "Unit_Tpl_Preview.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <functional>

namespace {

Q_LOGGING_CATEGORY(lcStockPrint, "ostrel.stock.print")

const QString kPrintFault = QStringLiteral("打印出现故障!请稍后重试!");
const QString kReportFileFault = QStringLiteral("FR3打印出现故障!请稍后重试!");

// A failure of the print itself, not of the database.
class StockPrintFailure : public std::runtime_error
{
public:
    // Thrown by PrintByTemplate when the template is missing, does not load or does not print. As
    // a std::runtime_error it reaches guarded's std::exception handler, which logs what().
    explicit StockPrintFailure(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Runs one way of printing; any failure is logged with its cause and reported with the message.
// False when it failed.
bool guarded(const char *what, const QString &message, const std::function<void()> &work)
{
    // The handlers are tried in order, so a database error is logged with its SQL and a
    // report-definition error with its own message, before the general handlers.
    try {
        work();
        return true;
    } catch (const DbError &e) {
        qCWarning(lcStockPrint) << what << "failed:" << e.message() << e.sql();
    } catch (const ReportDefinitionError &e) {
        qCWarning(lcStockPrint) << what << "failed:" << e.message();
    } catch (const std::exception &e) {
        qCWarning(lcStockPrint) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcStockPrint) << what << "failed";
    }
    // Reached only after a caught exception; a normal return skips the dialog, so each guarded
    // call shows at most one warning.
    MessageDialogs::showMessage(QStringLiteral("警告"), message, QMessageBox::Critical);
    return false;
}

// "N" at a position of the template list means the fixed layout; any other text a template.
bool templateSet(int position)
{
    // Positions used below: 0 receipt, 1 merged receipts, 2 remittance, 3 government-procured
    // remittance, 4 scrap, 5 return to store.
    return CustomDocTemplateIds.at(size_t(position)) != QLatin1String("N");
}

// The statement is taken by value and returned with the key added, wrapped as a DocumentKeyValue.
// A parameter of the same name already bound is replaced.
BoundStatement withKey(BoundStatement statement, const QString &name, const QString &key)
{
    statement.params.insert(name, DocumentKeyValue(key));
    return statement;
}

BoundStatement byId(const QString &sql, const QString &id)
{
    // A statement whose only parameter is the document key RCKID0.
    return withKey({sql, {}}, QStringLiteral("RCKID0"), id);
}

// --- fixed layouts ---------------------------------------------------------------------------------

// The preview names the document by its title.
void showLayoutPreview(ReportDocument document)
{
    // The document is moved into the dialog, which runs modally; the call returns when the preview
    // is closed.
    ReportPreviewDialog preview;
    preview.setDocument(std::move(document));
    MessageDialogs::execDialog(preview);
}

// The document date "YYYY 年 MM 月 DD 日" of the header row.
QString documentDateText(const QVariant &id)
{
    // The SQL takes characters 1–4 of DJRQ00 as the year, characters 5–6 as the month and
    // characters from 7 on as the day, with the spaced words between them.
    Query query;
    query.SetSQL(
        QStringLiteral("select substr(DJRQ00,1,4)||' 年 '||substr(substr(DJRQ00,1,6),5,6)||"
                       "' 月 '||substr(DJRQ00,7,8)||' 日' as RQ0000 from SB_RCK000 where RCKID0=:RCKID0"));
    query.setParam(QStringLiteral("RCKID0"), id);
    query.Open();
    return query.FieldByName(QStringLiteral("RQ0000")).AsString();
}

// Opens the layout's queries, sets the page and the hospital, lets the kind apply its own
// settings, counts the pages and shows the preview.
void printFixedLayout(StockDocLayout layout, const BoundStatement &lines, const BoundStatement &header,
                      const QString &dateLabel, const std::function<void(StockDocLayout &)> &ownSettings = {})
{
    // The lines are read in full by setLines, starting from the first row; setHeader takes the
    // header query's current row.
    Query lineQuery;
    OpenStatement(lineQuery, lines);
    Query headerQuery;
    OpenStatement(headerQuery, header);
    layout.setLines(lineQuery);
    layout.setHeader(headerQuery);
    // documentDateText looks up the header's own RCKID0, so the date label is set only when the
    // layout names one and the header has a row.
    if (!dateLabel.isEmpty() && !headerQuery.IsEmpty())
        layout.Labels.insert(dateLabel,
                             documentDateText(headerQuery.FieldByName(QStringLiteral("RCKID0")).Value()));
    // The document page settings replace the layout's designed page and footer height. They are
    // applied before ownSettings, so a kind can still change them.
    layout.PageWidth = DocPageWidth;
    layout.PageLength = DocPageLength;
    layout.FooterHeight = DocBandHeight;
    layout.Labels.insert(QStringLiteral("QRLabYY"), LoginState.HospitalName);
    // ownSettings runs after setHeader and setLines, so it can read header fields through
    // headerText, as the scrap print does.
    if (ownSettings)
        ownSettings(layout);
    showLayoutPreview(layout.prepare());
}

// Lines in RCMXID order, and rows with the same RCMXID in ZFBZ00 order.
const QString kDocLines =
    QStringLiteral("select * from vw_SB_RCKJFJ where RCKID0=:RCKID0 order by RCMXID,ZFBZ00");
const QString kDocHeader = QStringLiteral("select * from vw_SB_RCK000 where rckid0=:RCKID0");

// Issue, return, return to store and external transfer: every line and accessory, nothing else.
void printDocLayout(StockDocLayout layout, const QString &id, const QString &dateLabel)
{
    // The kinds printed this way need no settings of their own beyond the date label.
    printFixedLayout(std::move(layout), byId(kDocLines, id), byId(kDocHeader, id), dateLabel);
}

// --- templates -----------------------------------------------------------------------------------

int templateNumber(const QString &templateId)
{
    // Trims the text and parses it as an integer; text that does not parse gives 0, which
    // templateExists then checks like any other number. Example: " 12 " gives 12.
    int id = 0;
    return NumberText::tryStrToInt(TextUtil::delphiTrim(templateId), &id) ? id : 0;
}

bool templateExists(int id)
{
    // Counts the rows of T_CTLTEMP for the current system code and this template number.
    Query query;
    query.SetSQL(
        QStringLiteral("select count(*) N from T_CTLTEMP where F_SYSID=:F_SYSID and F_TEMPID=:F_TEMPID"));
    query.setParam(QStringLiteral("F_SYSID"), LoginState.SystemCode);
    query.setParam(QStringLiteral("F_TEMPID"), id);
    query.Open();
    return query.FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

// The master and detail of an SB_RCK000 document with the four computed columns.
void printDocTemplate(const QString &id, const CategorySummary &summary, const QString &detailSql,
                      const QString &templateId)
{
    // The master is ComputedMasterStatement over the document's header row plus the category
    // summary, keyed by RCKID0. The detail SQL is bound by the same key, and mode "0" previews.
    const BoundStatement master = withKey(
        ComputedMasterStatement(summary, QStringLiteral("a.* from vw_SB_RCK000 a where rckid0=:RCKID0")),
        QStringLiteral("RCKID0"), id);
    PrintByTemplate(master, byId(detailSql, id), QStringLiteral("0"), templateId);
}

// --- report-definition files -------------------------------------------------------------------------

// The container of one report-file print: the definition and its two data sets.
struct TfrmZIZI_FR3
{
    // Loaded from the report file before the two queries are opened, then rendered from both.
    ReportDefinition frxReport1;
    Query QueryMaster;
    Query QueryDetail;
};

// Opens the detail of the master's (first) row: a parameter the statement leaves open takes the
// master's field of the same name, the link by RCKID0 or DBDH00.
void openLinkedDetail(Query &master, Query &detail, const BoundStatement &statement)
{
    // The statement's own parameters are bound first, so they take precedence over the master's
    // fields.
    detail.SetSQL(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        detail.setParam(it.key(), it.value());
    // Example: detail "where DBDH00=:DBDH00" with only CKBH00 bound takes DBDH00 from the master's
    // first row. With an empty master the open parameters stay unbound.
    if (!master.IsEmpty()) {
        master.First();
        for (const QString &name : detail.paramNames()) {
            if (!statement.params.contains(name.toUpper()) && master.FindField(name))
                detail.setParam(name, master.FieldByName(name).Value());
        }
    }
    detail.Open();
}

// Prints through the report file: mode 0 previews, any other mode but 1 loads and queries only.
// There is no report designer here: mode 1 names the file, a text file that a person edits.
void printReportFile(const QString &fileName, const BoundStatement &master, const BoundStatement &detail,
                     int mode)
{
    // The file name is resolved against the process's current working directory.
    const QString path = QDir::current().absoluteFilePath(fileName);
    // Mode 1 only shows the file's path; nothing is loaded or queried.
    if (mode == 1) {
        ShowInfo(QStringLiteral("报表定义文件是文本文件，请用文本编辑器修改：\n%1").arg(path));
        return;
    }
    // In every mode other than 1 the file is loaded, both queries are opened and the document is
    // rendered. A fault in any step raises here, even when nothing will be shown.
    TfrmZIZI_FR3 container;
    container.frxReport1 = ReportDefinition::load(path);
    OpenStatement(container.QueryMaster, master);
    openLinkedDetail(container.QueryMaster, container.QueryDetail, detail);
    // MemoYYMC receives the hospital name before rendering.
    container.frxReport1.SetMemoText(QStringLiteral("MemoYYMC"), LoginState.HospitalName);
    ReportDocument document = container.frxReport1.render(container.QueryMaster, container.QueryDetail);
    if (mode == 0)
        showLayoutPreview(std::move(document));
}

QString storeFilter()
{
    // The clause starts with a space so it can be appended directly after a where condition. It
    // must be paired with withStore, which binds CKBH00.
    return Param_SB_KCDWSFFK == QLatin1String("Y") ? QStringLiteral(" and CKBH00=:CKBH00") : QString();
}

BoundStatement withStore(BoundStatement statement)
{
    // The current department is the store that is bound.
    if (Param_SB_KCDWSFFK == QLatin1String("Y"))
        statement.params.insert(QStringLiteral("CKBH00"), LoginState.CurDeptID);
    return statement;
}

} // namespace

// --- PrintByTemplate ----------------------------------------------------------------------------------

bool PrintByTemplate(const BoundStatement &master, const BoundStatement &detail, const QString &mode,
                     const QString &templateId)
{
    // The master is opened before the template check, so a failing master query raises first.
    Query masterQuery;
    OpenStatement(masterQuery, master);
    Query detailQuery;
    const int id = templateNumber(templateId);
    // A template that is not there would print blank pages without a word.
    if (!templateExists(id))
        throw StockPrintFailure(QStringLiteral("print template %1 not found").arg(id));

    TFrm_Tpl_Preview preview;
    Frm_Tpl_Preview = &preview;
    // Both data sets are attached before the template loads. The detail query is opened later,
    // once for each master row.
    preview.PrintTemplate().setMasterDataSet(&masterQuery);
    preview.PrintTemplate().setDetailDataSet(&detailQuery);
    if (!preview.LoadTemplate({}, id, LoginState.SystemCode))
        throw StockPrintFailure(QStringLiteral("print template %1 did not load").arg(id));
    // The pages carry the template's paper; the printer takes it from them.
    preview.SetPaperSize(preview.GetTemplateWidth(), preview.GetTemplateHeight());
    preview.BeginDoc();
    preview.PrintTemplate().CallerTexts = QStringList{QString()};
    int cellCol = 0;
    int cellRow = 0;
    try {
        // Each master row reopens the same detail statement and rewinds its rows before drawing.
        // The master's record number is saved and restored around DrawRecord, so the loop
        // continues from the row that was drawn.
        for (masterQuery.First(); !masterQuery.Eof();) {
            OpenStatement(detailQuery, detail);
            detailQuery.First();
            preview.PrintTemplate().detailRows().reset(&detailQuery);
            const int at = masterQuery.RecNo();
            preview.DrawRecord(cellCol, cellRow);
            masterQuery.MoveTo(at);
            masterQuery.Next();
        }
    } catch (...) {
        preview.EndDoc();
        throw;
    }
    // The preview opens on the first page.
    preview.GotoPage(1);
    preview.EndDoc();
    // Mode "0" shows the preview modally; any other mode prints at once, and a failed print
    // throws.
    if (mode == QLatin1String("0")) {
        MessageDialogs::execDialog(preview);
    } else if (!preview.PrintPages(1, 0)) {
        throw StockPrintFailure(QStringLiteral("printing the template failed"));
    }
    // The local queries are detached from the template before they go out of scope.
    preview.PrintTemplate().setMasterDataSet(nullptr);
    preview.PrintTemplate().setDetailDataSet(nullptr);
    // The remittance print relies on this result to decide whether to mark its receipts.
    return preview.hasOutput();
}

// --- receipts -----------------------------------------------------------------------------------------

void PrintReceiptDoc(const QString &id, int mode)
{
    Q_UNUSED(mode);
    guarded("receipt", kPrintFault, [&] {
        // With template 0 set, the category summary uses name-and-amount pieces joined by ";", and
        // only lines whose DAH000 is null are printed.
        if (templateSet(0)) {
            const CategorySummary summary =
                BuildCategorySummary(DocCategoryQuery(id), SummaryPiece::NameAmount, QStringLiteral(";"));
            printDocTemplate(
                id, summary,
                QStringLiteral(" select * from vw_SB_RCKJFJ where rckid0=:RCKID0 and DAH000 is null "
                               "order by rcmxid"),
                CustomDocTemplateIds.at(0));
            return;
        }
        // The fixed layout's summary band shows the categories as "name:amount" pieces in the
        // label qrlbHZLBJE.
        const QString categories =
            BuildCategorySummary(DocCategoryQuery(id), SummaryPiece::NameColonAmount).Text;
        printFixedLayout(
            TFrmSB_RKDDY(Param_WZ_YYGXH),
            byId(QStringLiteral(
                     "select * from vw_SB_RCKJFJ where rckid0=:RCKID0 and DAH000 is null order by rcmxid"),
                 id),
            byId(kDocHeader, id), QStringLiteral("QRLabel1"), [&](StockDocLayout &layout) {
                layout.Labels.insert(QStringLiteral("qrlbHZLBJE"), categories);
                // item looks the component up by its caption or value name.
                if (Param_WZ_YYGXH == QLatin1String("1"))
                    layout.item(QStringLiteral("QRLabel29"))->Caption = QStringLiteral("科室负责人：");
            });
    });
}

void PrintMergedReceiptDoc(const QString &ids)
{
    // The template check comes before guarded, so a missing template gives an error message rather
    // than the print warning.
    if (!templateSet(1)) {
        ShowError(QStringLiteral("没有入库单合并自定义打印模板，请联系管理员!"));
        return;
    }
    guarded("merged receipts", kPrintFault, [&] {
        const CategorySummary summary = BuildCategorySummary(
            DocListCategoryQuery(ids), SummaryPiece::NameColonAmount, QStringLiteral("  ;"));
        BoundStatement master;
        // BindKeyList binds each id of the list into the statement's own parameters. The master
        // yields a single row (rownum=1) that carries the summary text as SBLBMC.
        master.sql = QStringLiteral(" select  :SBLBMC SBLBMC,a.CJMC00 from vw_SB_RCK000 a where rckid0 in ") +
                     BindKeyList(ids, QStringLiteral("RCKID"), master.params) +
                     QStringLiteral(" and rownum=1");
        master.params.insert(QStringLiteral("SBLBMC"), summary.Text);
        BoundStatement detail;
        // The detail is bound separately, into its own parameter set, and gives every line of all
        // the listed receipts in RCMXID order.
        detail.sql = QStringLiteral(" select * from vw_SB_RCKJFJ where rckid0 in ") +
                     BindKeyList(ids, QStringLiteral("RCKID"), detail.params) +
                     QStringLiteral(" order by rcmxid");
        PrintByTemplate(master, detail, QStringLiteral("0"), CustomDocTemplateIds.at(1));
    });
}

void PrintRemittanceDoc(const QString &ids, bool governmentProcured)
{
    if (!templateSet(2)) {
        ShowError(QStringLiteral("没有汇款单自定义打印模板，请联系管理员!"));
        return;
    }
    guarded("remittance", kPrintFault, [&] {
        QVariantHash keys;
        // The keys are bound once and shared by the four queries and by the final update.
        const QString in = BindKeyList(ids, QStringLiteral("RCKID"), keys);
        Query query;
        const auto open = [&](const QString &sql) { OpenStatement(query, {sql, keys}); };

        // Counts the distinct invoice numbers, leaving out lines without one.
        open(QStringLiteral(
                 "Select COUNT(DISTINCT FPH000) as FPZS00 from vw_SB_RCKJFJ Where FPH000 is not null "
                 "and rckid0 in ") +
             in);
        const qint64 invoices = query.FieldByName(QStringLiteral("FPZS00")).AsInteger();

        // The receipt numbers, trimmed and later joined with spaces.
        open(QStringLiteral("Select distinct RKDH00 from vw_SB_RCKJFJ Where rckid0 in ") + in);
        QStringList numbers;
        for (query.First(); !query.Eof(); query.Next())
            numbers << TextUtil::delphiTrim(query.FieldByName(QStringLiteral("RKDH00")).AsString());

        // Only main lines (ZFBZ00 = '1') add to the total, which is rounded to 4 decimals.
        open(
            QStringLiteral("Select SUM(ZJE000) as HJJE00 from vw_SB_RCKJFJ Where ZFBZ00='1' and rckid0 in ") +
            in);
        CategorySummary total;
        total.Amount = Money::toFixed(query.FieldByName(QStringLiteral("HJJE00")).AsFloat(), 4);

        open(QStringLiteral(
                 "Select DISTINCT ZWPM00 as ZWPM00 from vw_SB_RCKJFJ Where ZFBZ00='1' and rckid0 in ") +
             in);
        // Example: names A and B give "购入设备：A,B". With no main lines it becomes a single space.
        QString purpose;
        for (query.First(); !query.Eof(); query.Next()) {
            const QString name = TextUtil::delphiTrim(query.FieldByName(QStringLiteral("ZWPM00")).AsString());
            purpose += purpose.isEmpty() ? QStringLiteral("购入设备：") + name : QLatin1Char(',') + name;
        }
        if (purpose.isEmpty())
            purpose = QStringLiteral(" ");

        BoundStatement master;
        master.params = keys;
        master.params.insert(QStringLiteral("YYID00"), LoginState.HospitalID);
        master.params.insert(QStringLiteral("HKSY00"), purpose);
        master.params.insert(QStringLiteral("RMBDX0"), total.TotalWords());
        master.params.insert(QStringLiteral("RMBXX0"), total.TotalText());
        master.params.insert(QStringLiteral("FPZS00"), invoices);
        master.params.insert(QStringLiteral("RKDH00X"), numbers.join(QLatin1Char(' ')));
        // Every value computed above reaches the template as a bound column of this single master
        // row.
        master.sql =
            QStringLiteral(
                " select  Decode(a.SFZFCG,'Y',Decode(:YYID00,'990042','Brenholt政府采购','政府采购')) ZFCGMC,"
                ":HKSY00 HKSY00,:RMBDX0 RMBDX0,:RMBXX0 RMBXX0,:FPZS00 FPZS00,:RKDH00X RKDH00X, CJMC00 DWQC00,"
                "substr(a.DJRQ00,1,4)||'年'||substr(a.DJRQ00,5,2)||'月'||substr(a.DJRQ00,7,2)||'日' "
                "ZWDJRQ,a.* "
                "from vw_SB_RCK000 a where rckid0 in ") +
            in + QStringLiteral(" and rownum=1");
        // The government-procured template at position 3 is used only when asked for and set;
        // otherwise the template at position 2.
        const QString templateId =
            governmentProcured && templateSet(3) ? CustomDocTemplateIds.at(3) : CustomDocTemplateIds.at(2);
        // The template has no real detail; the one-row dual select stands in as its detail data
        // set.
        const bool printed = PrintByTemplate(master, {QStringLiteral(" select 1 from dual"), {}},
                                             QStringLiteral("0"), templateId);

        // Only a notice that was printed marks its receipts notified; of them, only those still "N".
        if (!printed)
            return;
        // The update runs in a unit of work, and only receipts still marked 'N' change to 'Y'.
        UnitOfWork::run([&] {
            ExecSQLText(QStringLiteral("Update SB_RCK000 set DYFKTZ='Y' where RCKID0 IN ") + in +
                            QStringLiteral(" and DYFKTZ='N'"),
                        keys);
        });
    });
}

// --- issues and the other kinds of SB_RCK000 -------------------------------------------------------------

void PrintIssueDoc(const QString &id, int mode)
{
    Q_UNUSED(mode);
    guarded("issue", kPrintFault, [&] {
        // A positive parameter is itself the template number; zero or less selects the fixed
        // layout for the site variant.
        if (Param_SB_ZDY_CKDDYGSID > 0) {
            printDocTemplate(
                id, BuildCategorySummary(DocCategoryQuery(id), SummaryPiece::NameColonAmount),
                QStringLiteral(" select * from vw_SB_RCKJFJ where rckid0=:RCKID0 order by RCMXID,ZFBZ00"),
                QString::number(Param_SB_ZDY_CKDDYGSID));
            return;
        }
        printDocLayout(TFrmSB_CKDDY(Param_WZ_YYGXH), id, QStringLiteral("QRLabel2"));
    });
}

void PrintReturnToStockDoc(const QString &id)
{
    guarded("return to store", kPrintFault, [&] {
        // Template 5 uses the same master and detail as the issue template.
        if (templateSet(5)) {
            printDocTemplate(
                id, BuildCategorySummary(DocCategoryQuery(id), SummaryPiece::NameColonAmount),
                QStringLiteral(" select * from vw_SB_RCKJFJ where rckid0=:RCKID0 order by RCMXID,ZFBZ00"),
                CustomDocTemplateIds.at(5));
            return;
        }
        printDocLayout(TFrmSB_TKDDY(), id, QStringLiteral("QRLabel4"));
    });
}

void PrintExternalTransferDoc(const QString &id, int mode)
{
    Q_UNUSED(mode);
    // External transfers always print with the fixed layout.
    guarded("external transfer", kPrintFault,
            [&] { printDocLayout(TFrmSB_WDDDY(), id, QStringLiteral("QRLabel3")); });
}

void PrintReturnDoc(const QString &id, int mode)
{
    // A report file that fails has been reported; the fixed layout prints as if it were not there.
    if (QFileInfo::exists(ReturnReportFile) && guarded("return report file", kReportFileFault, [&] {
            // Runs only when the report file exists. guarded returns false after its warning, and
            // the fixed layout then prints.
            const CategorySummary summary =
                BuildCategorySummary(DocCategoryQuery(id), SummaryPiece::NameColonAmount);
            const BoundStatement master = withStore(
                withKey(ComputedMasterStatement(
                            summary,
                            QStringLiteral("a.* from vw_SB_RCK000 a where a.RCKID0=:RCKID0") + storeFilter()),
                        QStringLiteral("RCKID0"), id));
            // The detail leaves RCKID0 open, so openLinkedDetail fills it from the master's first
            // row.
            printReportFile(
                ReturnReportFile, master,
                {QStringLiteral("select * from VW_SB_RCKMX0 where RCKID0=:RCKID0 order by DAH000 "), {}},
                mode);
        }))
        return;
    guarded("return", kPrintFault, [&] { printDocLayout(TFrmSB_THDDY(), id, QStringLiteral("QRLabel3")); });
}

// --- transfers and scrapping (tables of their own, keyed by the document number) -------------------------

namespace {

// A statement with one parameter, the document number, bound as plain text.
BoundStatement byNumber(const QString &sql, const QString &name, const QString &number)
{
    return {sql, {{name, number}}};
}

void printTransferLayout(const QString &number)
{
    // With the store filter on, both the lines and the header are limited to the current store.
    const BoundStatement lines =
        withStore(byNumber(QStringLiteral("select * from VW_SB_DBMX00 where DBDH00=:DBDH00") + storeFilter() +
                               QStringLiteral(" order by DAH000 "),
                           QStringLiteral("DBDH00"), number));
    const BoundStatement header =
        withStore(byNumber(QStringLiteral("select * from vw_SB_DB0000 where DBDH00=:DBDH00") + storeFilter(),
                           QStringLiteral("DBDH00"), number));
    printFixedLayout(TFrmSB_DBDDY(), lines, header, QString(), [](StockDocLayout &layout) {
        // The print date comes from the database server clock, as yyyy.MM.dd.
        layout.Labels.insert(QStringLiteral("qrlbDYRQ"),
                             QStringLiteral("打印日期:") +
                                 OracleFunctions::serverNow().toString(QStringLiteral("yyyy.MM.dd")));
        LayoutItem *accountant = layout.item(QStringLiteral("QRLabel19"));
        // Variant "1" hides the accountant's value and makes the caption a storekeeper caption;
        // variant "9" uses "制单"; every other variant uses "会计人".
        if (Param_WZ_YYGXH == QLatin1String("1")) {
            accountant->ValueVisible = false;
            accountant->Caption = QStringLiteral("仓管员:");
        } else {
            accountant->Caption =
                Param_WZ_YYGXH == QLatin1String("9") ? QStringLiteral("制单") : QStringLiteral("会计人");
        }
    });
}

void printScrapLayout(const QString &number, bool financeSignature)
{
    const BoundStatement lines = byNumber(QStringLiteral("SELECT * FROM vm_SB_BFMX00 where  BFDH00=:BFDH00"),
                                          QStringLiteral("BFDH00"), number);
    printFixedLayout(TFrmSB_BFDDY(Param_WZ_YYGXH), lines,
                     byNumber(QStringLiteral("SELECT * FROM vm_SB_BFD000 where BFDH00=:BFDH00"),
                              QStringLiteral("BFDH00"), number),
                     QString(), [&](StockDocLayout &layout) {
                         // The header row is already set when this runs, so these fields are the
                         // scrap document's own values.
                         const QString acceptor = layout.headerText(QStringLiteral("CWBMQZ"));
                         const QString department = layout.headerText(QStringLiteral("BFKSMC"));
                         const QString date = layout.headerText(QStringLiteral("BFRQ00"));
                         const QString head = layout.headerText(QStringLiteral("SYBMQZ"));
                         layout.Labels.insert(QStringLiteral("q_bfks"), department);
                         layout.Labels.insert(QStringLiteral("q_bfrq"), date);
                         layout.Labels.insert(QStringLiteral("q_bfdh"), number);
                         layout.Labels.insert(QStringLiteral("q_kshzr"), head);
                         // Without the finance signature the accountant label is emptied and the
                         // acceptance caption carries the signer from CWBMQZ.
                         if (!financeSignature) {
                             layout.Labels.insert(QStringLiteral("q_kj"), QString());
                             layout.item(QStringLiteral("QRLabel18"))->Caption =
                                 QStringLiteral("验 收: ") + acceptor;
                         }
                         LayoutItem *maker = layout.item(QStringLiteral("QRLabel31"));
                         // Only variant "9" shows the maker, who is the current user.
                         if (Param_WZ_YYGXH == QLatin1String("9")) {
                             maker->Caption = QStringLiteral("制单：");
                             layout.Labels.insert(QStringLiteral("QrlZDR"), LoginState.CurUserName);
                             return;
                         }
                         // Without the maker the signatures move to the left.
                         maker->Caption.clear();
                         layout.Labels.insert(QStringLiteral("QrlZDR"), QString());
                         // The left positions are in report pixels from the band's left edge,
                         // moving each signature pair one place toward the start.
                         maker->Left = 0;
                         layout.item(QStringLiteral("QRDBText7"))->Left = 0;
                         layout.item(QStringLiteral("QRLabel1"))->Left = 147;
                         layout.item(QStringLiteral("QRLabel18"))->Left = 276;
                         layout.item(QStringLiteral("QRLabel19"))->Left = 412;
                     });
}

} // namespace

void PrintTransferDoc(const QString &number, int mode)
{
    if (QFileInfo::exists(TransferReportFile) && guarded("transfer report file", kReportFileFault, [&] {
            // The category summary groups the transfer's lines by SBLBID and SBLBMC, summing
            // quantity and amount, and joins name-and-amount pieces with ";".
            const CategorySummary summary = BuildCategorySummary(
                byNumber(QStringLiteral(
                             "select SBLBID,SBLBMC,sum(SBSL00) ZJSL00,sum(SBJE00) ZJE000 from VW_SB_DBMX00 "
                             "where DBDH00=:DBDH00 group by SBLBMC,SBLBID order by SBLBID"),
                         QStringLiteral("DBDH00"), number),
                SummaryPiece::NameAmount, QStringLiteral(";"));
            BoundStatement master = withStore(ComputedMasterStatement(
                summary, QStringLiteral("a.* from vw_SB_DB0000 a where a.DBDH00=:DBDH00") + storeFilter()));
            // DBDH00 is added after withStore, so the master carries both the number and, with the
            // filter on, the store.
            master.params.insert(QStringLiteral("DBDH00"), number);
            // The detail binds only the store; DBDH00 is filled from the master's first row by
            // openLinkedDetail.
            const BoundStatement detail =
                withStore({QStringLiteral("select * from VW_SB_DBMX00 where DBDH00=:DBDH00") + storeFilter() +
                               QStringLiteral(" order by DAH000 "),
                           {}});
            printReportFile(TransferReportFile, master, detail, mode);
        }))
        return;
    guarded("transfer", kPrintFault, [&] { printTransferLayout(number); });
}

void PrintScrapDoc(const QString &number, bool financeSignature)
{
    guarded("scrap", kPrintFault, [&] {
        if (templateSet(4)) {
            // The template's master is the first scrap line, with the summary of categories
            // grouped from all of the lines.
            const BoundStatement grouping = byNumber(
                QStringLiteral(
                    "select a.SBLBID,a.SBLBMC,sum(SBSL00) ZJSL00,sum(SBJE00) ZJE000 from vm_SB_BFMX00 a "
                    "where a.BFDH00=:BFDH00 group by a.SBLBMC,a.SBLBID order by a.SBLBID"),
                QStringLiteral("BFDH00"), number);
            const CategorySummary summary =
                BuildCategorySummary(grouping, SummaryPiece::NameAmount, QStringLiteral(";"));
            BoundStatement master = ComputedMasterStatement(
                summary, QStringLiteral("a.* from vm_SB_BFMX00 a where BFDH00=:BFDH00 and rownum=1 "));
            master.params.insert(QStringLiteral("BFDH00"), number);
            PrintByTemplate(
                master,
                byNumber(QStringLiteral(" select * from vm_SB_BFMX00 where BFDH00=:BFDH00  order by SBLBID"),
                         QStringLiteral("BFDH00"), number),
                QStringLiteral("0"), CustomDocTemplateIds.at(4));
            return;
        }
        printScrapLayout(number, financeSignature);
    });
}

void PrintStocktakeSheet(qint64 id, const QString &department, const QString &dateText,
                         const QString &timeText, bool userPage)
{
    guarded("stocktake", kPrintFault, [&] {
        // No header row is set here, so all header values come from the labels filled below.
        StockDocLayout layout = TfrmSB_PDYKBDY();
        Query lines;
        lines.SetSQL(QStringLiteral("select * from VW_SB_KCPDMX where KCPDID=:KCPDID order by PDMXID"));
        lines.setParam(QStringLiteral("KCPDID"), id);
        lines.Open();
        // With userPage, each page dimension that parses as a positive integer replaces the
        // designed one; any other text leaves it unchanged.
        if (userPage) {
            // the user's page for statistics prints, where it is a number
            bool wide = false;
            bool long_ = false;
            const int width = Param_SF_USER_PageWidth.trimmed().toInt(&wide);
            const int length = Param_SF_USER_PageHeigh.trimmed().toInt(&long_);
            if (wide && width > 0)
                layout.PageWidth = width;
            if (long_ && length > 0)
                layout.PageLength = length;
        }
        layout.setLines(lines);
        layout.Labels.insert(QStringLiteral("QRLabYY"), LoginState.HospitalName);
        // A blank department prints as "全院".
        layout.Labels.insert(QStringLiteral("QRLabKS"),
                             department.trimmed().isEmpty() ? QStringLiteral("全院") : department);
        layout.Labels.insert(QStringLiteral("QRLabRQ"), dateText);
        layout.Labels.insert(QStringLiteral("QRLabSJ"), timeText);
        // The print date is the server's date, as yyyy-MM-dd.
        layout.Labels.insert(QStringLiteral("QRLabDYRQ"),
                             OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")));
        showLayoutPreview(layout.prepare());
    });
}

void PrintCountingSheet(StockDocLayout layout, const BoundStatement &rows, const QString &department,
                        const QString &grandTotal)
{
    guarded("counting sheet", kPrintFault, [&] {
        Query lines;
        // An empty statement gives an empty row set, so the layout still builds; the layout's own
        // rules decide whether a page with a total prints.
        if (!rows.sql.isEmpty())
            OpenStatement(lines, rows);
        else
            lines.OpenRows({}, {});
        bool wide = false;
        bool long_ = false;
        const int width = Param_SF_USER_PageWidth.trimmed().toInt(&wide);
        const int length = Param_SF_USER_PageHeigh.trimmed().toInt(&long_);
        // Unlike the stocktake, the user's page settings are checked on every call, and only
        // positive integers replace the designed page.
        if (wide && width > 0)
            layout.PageWidth = width;
        if (long_ && length > 0)
            layout.PageLength = length;
        layout.setLines(lines);
        layout.Labels.insert(QStringLiteral("QRLabYY"), LoginState.HospitalName);
        layout.Labels.insert(QStringLiteral("QRLabKS"), department);
        // QRLabZJ carries the grand total that is passed in, as text, for layouts that show it in
        // the footer.
        layout.Labels.insert(QStringLiteral("QRLabZJ"), grandTotal);
        layout.Labels.insert(QStringLiteral("QRLabDYRQ"),
                             OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")));
        showLayoutPreview(layout.prepare());
    });
}

void PrintCountingSheetFile(const QString &baseName, const BoundStatement &rows, int mode)
{
    // The ".fr3" file is checked before guarded, so a missing file gives an information message
    // instead of the print warning.
    const QString fileName = baseName + QStringLiteral(".fr3");
    if (!QFileInfo::exists(QDir::current().absoluteFilePath(fileName))) {
        ShowInfo(fileName + QStringLiteral("模板文件不存在，请和管理员联系！"));
        return;
    }
    // the designer's place names the file; printing goes through the preview
    guarded("counting sheet file", kReportFileFault,
            [&] { printReportFile(fileName, rows, rows, mode == 2 ? 1 : 0); });
}
