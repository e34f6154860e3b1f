// The stock document prints: category summary, fixed layouts, print templates and report files,
// read back from the pages and from the PDF they print to.
#include "PdfTools.h"
#include "TemplateFixture.h"
#include "../StockDocSetup.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ReportDefinition.h"
#include "ReportPreviewDialog.h"
#include "ReportRenderer.h"
#include "ReportText.h"
#include "StockDocLayout.h"
#include "StockDocRules.h"
#include "StockDocPrint.h"
#include "StockPrintData.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "Unit_Tpl_Preview.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using StockDoc::Kind;

namespace {

// kStore, kKeeper and kReceiver refer to rows written by insertStoreCodes; kBuyer (CG01) is added
// by kSeed.
constexpr int kStore = 201;
constexpr int kKeeper = 1001;
constexpr int kBuyer = 1002;
constexpr int kReceiver = 2001;

// kSeed extends insertStoreCodes with: ward 302 and its head, the buyer, reviewer 1003, and three
// cards in store 201 worth 12000, 350.5 and 800. Transfer DB0001 moves cards 90001 and 90002 from
// ward 301 to 302, totalling 12350.5. Scrap BF0001 covers cards 90001 and 90003, totalling 12800.
// Type 3 is added, and so is category 3, whose name contains a quote, with asset 1005 in it.
const char *const kSeed = R"SQL(
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00) VALUES (302, '外科', '0302', '1');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) VALUES (1002, 'CG01', '钱采购', 201, '1');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) VALUES (2002, 'WK01', '周主任', 302, '1');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) VALUES (1003, 'SH01', '孙审核', 201, '1');
INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, DJ0000, YZ0000, RKRQ00, CKBH00, SFYX00)
    VALUES (90001, 'T0201000100001', 1001, '心电监护仪', 'BSM-2301', 'A型', '台', 1, 12000, 12000, '20260301', 201, 'Y');
INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, JLDW00, SL0000, DJ0000, YZ0000, RKRQ00, CKBH00, SFYX00)
    VALUES (90002, 'T0201000200001', 1002, '导联线', '根', 1, 350.5, 350.5, '20260302', 201, 'Y');
INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, JLDW00, SL0000, DJ0000, YZ0000, RKRQ00, CKBH00, SFYX00)
    VALUES (90003, 'T0101000100001', 1003, '库房用地', '平方米', 1, 800, 800, '20260303', 201, 'Y');
INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YKSFZR, XKSFZR, XBGR00, DBYY00, DBLRR0, DBLRRQ,
                       DBSPR0, DBSPRQ, DBDBZ0)
    VALUES (1, 'DB0001', 90001, 301, 302, 2001, 2002, 1001, '科室调整', 1001, '20261110', 1003, '20261111', '2');
INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YKSFZR, XKSFZR, XBGR00, DBYY00, DBLRR0, DBLRRQ,
                       DBSPR0, DBSPRQ, DBDBZ0)
    VALUES (2, 'DB0001', 90002, 301, 302, 2001, 2002, 1001, '科室调整', 1001, '20261110', 1003, '20261111', '2');
INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, SYBMQZ, CWBMQZ, CZY000)
    VALUES (1, 'BF0001', 90001, 301, '1', '20261120', '赵领用', '孙审核', 1003);
INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, SYBMQZ, CWBMQZ, CZY000)
    VALUES (2, 'BF0001', 90003, 301, '1', '20261120', '赵领用', '孙审核', 1003);
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (3, '03', '质量退货', '3', 'Y');
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (3, '03', 'O''Neil仪器', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00)
    VALUES (1005, '03010001', '奥尼尔分析仪', '台', 3, 'Y');
)SQL";

using StockDocSetup::Line;

// The data module on a fresh database with the code lists of one store, a user logged in there.
struct Fixture : StockDocSetup::DataFixture
{
    // Each test builds its own Fixture, so every test starts from a fresh database with these rows
    // committed.
    Fixture()
    {
        StockDocSetup::insertStoreCodes(db());
        db().execScript(QString::fromUtf8(kSeed));
        db().commit();
    }

    // The type follows the kind: 1 for a receipt, 2 for an issue, 3 for any other kind. A receipt
    // names the buyer as responsible and the keeper as acceptor, and has no department. Every
    // other kind names receiver 2001 and department 301, with no acceptor. The default date
    // 20261105 prints as "2026 年 11 月 05 日".
    qint64 newDocument(Kind kind, const QString &date = QStringLiteral("20261105"))
    {
        const bool receipt = kind == Kind::Receipt;
        StockDocSetup::Header header;
        header.kind = kind;
        header.type = receipt ? 1 : kind == Kind::Issue ? 2 : 3;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = receipt ? kBuyer : kReceiver;
        header.acceptor = receipt ? QVariant(kKeeper) : QVariant();
        header.department = receipt ? QVariant() : QVariant(301);
        header.sfzfcg = QStringLiteral("N");
        header.date = date;
        return StockDocSetup::insertHeader(header);
    }

    // A document of the kind with the lines; amounts are quantity times price as given (a return
    // gives negative quantities). Every line carries an invoice, a contract and the document's number.
    qint64 document(Kind kind, const QList<Line> &lines)
    {
        // The header is committed before its lines are added, so the number drawn for it already
        // exists when the update below copies it into the lines.
        const qint64 id = newDocument(kind);
        StockDocSetup::insertLines(id, lines);
        // Only SB_RCKMX0 lines get the invoice, contract and RKDH00; accessory rows in SB_RCKFJ0
        // are not touched. The copied document number is what numbersFitTheirColumns expects a
        // second time on an issue's lines.
        ExecSQLText(QStringLiteral("update SB_RCKMX0 set FPH000='FP-88', HTH000='HT-2026-7', "
                                   "RKDH00=(select RCKDH0 from SB_RCK000 where RCKID0=:ID) where RCKID0=:ID"),
                    {{QStringLiteral("ID"), id}});
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    // Two monitors with a lead each, one monitor, 2.5 units of land: 35000 in two categories.
    qint64 postedReceipt()
    {
        // Worked amounts: 2 × 12000 + 1 × 9000 = 33000 in category 2, and 2.5 × 800 = 2000 for the
        // land in category 1, totalling 35000. The lead's 1 × 2 × 100 = 200 is an accessory and
        // stays out of these totals. The main quantities 2, 1 and 2.5 appear in the summary as 6.
        const qint64 id = document(
            Kind::Receipt, {{1001, 2, 12000, {{1002, 1, 100}}}, {1001, 1, 9000, {}}, {1003, 2.5, 800, {}}});
        // Posting runs as keeper 1001 in store 201, the same store the header carries.
        StockDoc::postReceipt(id, kKeeper, kStore);
        return id;
    }
};

// What a print showed: the dialogs' captions, the pages of the last preview, its PDF text and the
// message boxes.
struct Printed
{
    // These are the captions of every dialog the script handled, in the order shown.
    QStringList dialogs;
    QList<MessageDialogs::Message> messages;
    // Only the last preview's pages are kept, because each captured dialog overwrites this copy.
    ReportDocument document;
    QString pdfText;
    // pdfPageTexts, pdfText and pdfPages stay empty and zero when writing the PDF fails.
    QStringList pdfPageTexts; // the text of each page of the PDF, in the order drawn
    int pdfPages = 0;

    // A message counts only when its text matches exactly, not merely contains the argument.
    bool messageShown(const QString &text) const
    {
        for (const auto &m : messages) {
            if (m.text == text)
                return true;
        }
        return false;
    }
    // Counts the text items equal to the whole argument on every page; a longer item that merely
    // contains the text is not counted.
    int count(const QString &text) const
    {
        int n = 0;
        for (int p = 0; p < document.pageCount(); ++p)
            n += int(document.page(p).texts().count(text));
        return n;
    }
    // Every page's text items, joined in page order, so indexOf comparisons reflect drawing order
    // across pages.
    QStringList texts() const
    {
        QStringList all;
        for (int p = 0; p < document.pageCount(); ++p)
            all << document.page(p).texts();
        return all;
    }
};

// Runs a print routine with every preview closed as soon as it is shown (after its pages have
// been written to a PDF file) and every message box answered with OK.
// printed: the template preview prints its pages (into a file) before it is closed.
Printed runPrint(const std::function<void()> &print, int messageBoxes = 0, int dialogs = 1,
                 bool printed = false)
{
    Printed result;
    QTemporaryDir dir;
    MessageDialogs::Script script;
    // Queues one OK per expected message box; the script answers them in order.
    for (int i = 0; i < messageBoxes; ++i)
        script.answer(QMessageBox::Ok);
    // The handler is queued once per expected dialog. It copies the preview's pages before
    // rejecting the dialog, and rejecting is what returns control to the print routine.
    const auto capture = [&result, &dir, printed](QDialog &dialog) {
        // Only when printed is set does a template preview send its pages to printed.pdf. The
        // output name is cleared afterwards, so the setting does not carry into later prints.
        if (auto *tpl = qobject_cast<TFrm_Tpl_Preview *>(&dialog); tpl && printed) {
            CurrentPrinter().setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
            QVERIFY(tpl->PrintPages(1, 0));
            CurrentPrinter().setOutputFileName(QString());
        }
        // Both preview kinds expose a ReportDocument; any other dialog is closed without capturing
        // pages.
        const ReportDocument *document = nullptr;
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog))
            document = &preview->document();
        else if (auto *tpl = qobject_cast<TFrm_Tpl_Preview *>(&dialog))
            document = &tpl->document();
        if (document) {
            result.document = *document;
            const QString file = dir.filePath(QStringLiteral("print.pdf"));
            QString error;
            // The PDF is rendered from the captured document, not from the printer. On failure the
            // test only warns, and any check on the PDF fields then fails.
            if (ReportRenderer::writePdf(*document, file, &error)) {
                result.pdfText = PdfTools::text(file);
                result.pdfPages = PdfTools::pageCount(file);
                // PdfTools numbers pages from 1, so pdfPageTexts[0] holds page 1.
                for (int page = 1; page <= result.pdfPages; ++page)
                    result.pdfPageTexts << PdfTools::text(file, page);
            } else {
                qWarning() << "PDF not written:" << error;
            }
        }
        dialog.reject();
    };
    // Passing dialogs 0 expects no preview at all, as in the failure cases; any dialog that does
    // appear is left to the script.
    for (int i = 0; i < dialogs; ++i)
        script.handleDialog(capture);
    // The print routine runs synchronously, so every dialog and message has been handled by the
    // time it returns.
    print();
    result.dialogs = script.dialogs();
    result.messages = script.messages();
    return result;
}

// The words of a text without the blanks a PDF puts between pieces.
QString squeezed(QString text)
{
    // Removes every whitespace run, including those inside a word, because PDF text extraction
    // breaks words into spaced pieces.
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// A template of the receipt: the number and the computed columns as fields of the master, the
// lines in a grid.
void receiptTemplate(HisConnection &db, int id)
{
    using namespace TemplateFixture;
    // A 210 × 148 template with F_DataSrc 1. Its edits bind master columns: the number RCKDH0, the
    // category summary SBLBMC, the total in words ZJEDX0, the total ZJEXX0 and the quantity
    // ZJZSL0. The grid binds the detail's ZWPM00 and ZJE000.
    addTemplate(db, id, QStringLiteral("入库单模板"), QString(), 210, 148,
                {{QStringLiteral("F_DataSrc"), 1}});
    addEdit(db, id, 1, QStringLiteral("RCKDH0"), QRect(100, 100, 600, 80));
    addEdit(db, id, 2, QStringLiteral("SBLBMC"), QRect(100, 200, 1800, 80));
    addEdit(db, id, 3, QStringLiteral("ZJEDX0"), QRect(100, 300, 900, 80));
    addEdit(db, id, 4, QStringLiteral("ZJEXX0"), QRect(1000, 300, 400, 80));
    addEdit(db, id, 5, QStringLiteral("ZJZSL0"), QRect(1500, 300, 200, 80));
    addGrid(db, id, 1, QString(), QRect(100, 400, 1800, 900), 80, 80);
    addColumn(db, id, 1, 0, QStringLiteral("名称"), QStringLiteral("ZWPM00"), 800);
    addColumn(db, id, 1, 1, QStringLiteral("金额"), QStringLiteral("ZJE000"), 400);
    // The template rows are committed, so the print's own queries can see them.
    commit(db);
}

} // namespace

class TestStockDocPrint : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared print settings before each test. Every custom template id becomes "N", so
    // fixed layouts apply unless a test sets one, and the page becomes 217 × 140. The login is
    // placed in store 201 under the keeper's name.
    void init()
    {
        RestoreParamDefaults();
        CustomDocTemplateIds.fill(QStringLiteral("N"));
        DocPageWidth = 217;
        DocPageLength = 140;
        DocBandHeight = 31;
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.HospitalName = QStringLiteral("滨江市人民医院");
        LoginState.HospitalID = QStringLiteral("100001");
        LoginState.CurDeptID = kStore;
        LoginState.CurUserName = QStringLiteral("张保管");
        QVERIFY(m_workDir.isValid());
        // Any report file left by an earlier test is removed, so prints use the fixed layouts
        // unless a test writes its own.
        QDir::setCurrent(m_workDir.path());
        QFile::remove(ReturnReportFile);
        QFile::remove(TransferReportFile);
    }

    void categorySummary();
    void negativeAndEmptyTotals();
    void receiptFixedLayout();
    void fillerRowsAndTotalRow_data();
    void fillerRowsAndTotalRow();
    void externalTransferTotalsTheCards_data();
    void externalTransferTotalsTheCards();
    void receiptSiteVariants();
    void aFullLastPageShowsTheTotal_data();
    void aFullLastPageShowsTheTotal();
    void otherKindsFixedLayouts();
    void receiptThroughTemplate();
    void quoteInCategoryName();
    void missingTemplateIsAPrintFailure();
    void issueFixedLayout();
    void numbersFitTheirColumns_data();
    void numbersFitTheirColumns();
    void mergedAndRemittance();
    void returnReportFile();
    void badReportDefinitions_data();
    void badReportDefinitions();
    void anItemsNumberFormat();
    void transferLayout_data();
    void transferLayout();
    void transferReportFile();
    void scrapLayout_data();
    void scrapLayout();
    void scrapThroughTemplate();

private:
    // A single temporary directory serves as the working directory for every test of this object.
    QTemporaryDir m_workDir;
};

void TestStockDocPrint::categorySummary()
{
    // This summary is built straight from the category query, without opening any window.
    Fixture f;
    const qint64 id = f.postedReceipt();
    const QString key = QString::number(id);

    // Receipt template: name and amount run together, then the tail.
    const CategorySummary receipt =
        BuildCategorySummary(DocCategoryQuery(key), SummaryPiece::NameAmount, QStringLiteral(";"));
    // With NameAmount, each piece is the name followed directly by its amount and a blank. The
    // tail argument ";" follows, then the quantity and the total to two decimals. Categories
    // appear as 1 before 2: the land 2000 first, then the equipment 33000.
    QCOMPARE(receipt.Text,
             QStringLiteral("土地、房屋及构筑物2000 专用设备33000 ;总数量：6,总金额：35000.00"));
    QCOMPARE(receipt.TotalWords(), QStringLiteral("叁万伍仟元整"));

    // Fixed layout and issue: name ":" amount, no tail. Accessories are not main lines.
    QCOMPARE(BuildCategorySummary(DocCategoryQuery(key), SummaryPiece::NameColonAmount).Text,
             QStringLiteral("土地、房屋及构筑物:2000 专用设备:33000 "));

    // Merged receipts: two documents, the tail after two blanks.
    const qint64 second = f.document(Kind::Receipt, {{1001, 1, 500.5, {}}});
    // The second receipt adds 500.5 to category 2, giving 33000 + 500.5 = 33500.5 and a total of
    // 35500.50. The tail "  ;" follows the piece's own blank, so three blanks precede the
    // semicolon.
    const CategorySummary merged =
        BuildCategorySummary(DocListCategoryQuery(QStringLiteral("%1,%2").arg(id).arg(second)),
                             SummaryPiece::NameColonAmount, QStringLiteral("  ;"));
    QCOMPARE(merged.Text,
             QStringLiteral("土地、房屋及构筑物:2000 专用设备:33500.5   ;总数量：7,总金额：35500.50"));
}

void TestStockDocPrint::negativeAndEmptyTotals()
{
    Fixture f;
    // A return carries negative quantities and amounts.
    const qint64 back = f.document(Kind::ReturnToSupplier, {{1001, -1, 12000.25, {}}, {1003, -1, 800, {}}});
    // Worked total: −12000.25 − 800 = −12800.25. The quantity is −1 − 1 = −2, and the words carry
    // a leading minus sign.
    const CategorySummary negative =
        BuildCategorySummary(DocCategoryQuery(QString::number(back)), SummaryPiece::NameColonAmount);
    QCOMPARE(negative.TotalText(), QStringLiteral("-12800.25"));
    QCOMPARE(negative.TotalWords(), QStringLiteral("-壹万贰仟捌佰元零贰角伍分"));
    QCOMPARE(negative.Quantity, qint64(-2));

    // A document with a header but no lines gives an empty text, a zero quantity, "0.00" and the
    // words for zero.
    const qint64 empty = f.newDocument(Kind::Receipt);
    const CategorySummary none =
        BuildCategorySummary(DocCategoryQuery(QString::number(empty)), SummaryPiece::NameAmount);
    QCOMPARE(none.Text, QString());
    QCOMPARE(none.Quantity, qint64(0));
    QCOMPARE(none.TotalText(), QStringLiteral("0.00"));
    QCOMPARE(none.TotalWords(), QStringLiteral("零元"));

    // The computed columns carry the same values.
    Query master;
    // The returned statement puts the summary's total, words and quantity beside the given select
    // as ZJEXX0, ZJEDX0 and ZJZSL0. Its RCKID0 parameter is bound here before it is opened.
    BoundStatement bound = ComputedMasterStatement(
        negative, QStringLiteral("a.RCKDH0 from vw_SB_RCK000 a where rckid0=:RCKID0"));
    bound.params.insert(QStringLiteral("RCKID0"), back);
    OpenStatement(master, bound);
    QCOMPARE(master.FieldByName(QStringLiteral("ZJEXX0")).AsString(), QStringLiteral("-12800.25"));
    QCOMPARE(master.FieldByName(QStringLiteral("ZJEDX0")).AsString(),
             QStringLiteral("-壹万贰仟捌佰元零贰角伍分"));
    QCOMPARE(master.FieldByName(QStringLiteral("ZJZSL0")).AsString(), QStringLiteral("-2"));
}

void TestStockDocPrint::receiptFixedLayout()
{
    Fixture f;
    const qint64 id = f.postedReceipt();
    // Variant "2" is the only one that prints the total in words, as receiptSiteVariants confirms.
    Param_WZ_YYGXH = QStringLiteral("2");
    const Printed p = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览 - 入库单打印")});
    QVERIFY(p.messages.isEmpty());

    const QStringList texts = p.texts();
    QVERIFY(texts.contains(QStringLiteral("滨江市人民医院")));
    QVERIFY(texts.contains(QStringLiteral("固 定 资 产 增 加 报 告 单")));
    QVERIFY(texts.contains(f.numberOf(id)));
    QVERIFY(texts.contains(QStringLiteral("采购入库")));
    QVERIFY(texts.contains(QStringLiteral("2026 年 11 月 05 日")));
    // Main lines and the accessory, in line order; the total counts main lines only.
    QCOMPARE(p.count(QStringLiteral("心电监护仪")), 2);
    QCOMPARE(p.count(QStringLiteral("导联线")), 1);
    QVERIFY(texts.indexOf(QStringLiteral("导联线")) > texts.indexOf(QStringLiteral("心电监护仪")));
    QCOMPARE(p.count(QStringLiteral("合计：")), 1);
    QVERIFY(texts.contains(QStringLiteral("35000")));
    QVERIFY(texts.contains(QStringLiteral("土地、房屋及构筑物:2000 专用设备:33000 ")));
    QVERIFY(texts.contains(QStringLiteral("叁万伍仟元整")));
    // The buyer comes from CBR000 (1002), and the keeper is shown as the acceptor.
    QVERIFY(texts.contains(QStringLiteral("钱采购"))); // 采购：
    QVERIFY(texts.contains(QStringLiteral("张保管"))); // 验收:
    QVERIFY(texts.contains(QStringLiteral("第 1 页  共 1 页")));

    // The same on paper: 217 by 140 mm, the number, the lines and the words.
    QCOMPARE(p.pdfPages, 1);
    const QString pdf = squeezed(p.pdfText);
    QVERIFY2(pdf.contains(f.numberOf(id)), qPrintable(p.pdfText));
    QVERIFY(pdf.contains(QStringLiteral("心电监护仪")));
    QVERIFY(pdf.contains(QStringLiteral("合计：")));
    QVERIFY(pdf.contains(QStringLiteral("叁万伍仟元整")));
    // The paper size is in tenths of a millimetre: init's 217 × 140 mm becomes 2170 × 1400.
    QCOMPARE(p.document.pageSetup().paperSize().toSize(), QSize(2170, 1400));
}

void TestStockDocPrint::fillerRowsAndTotalRow_data()
{
    // With byPage set, the page's row count is added to the lines column. "exactly one page"
    // prints that many lines and "one over" prints one more. Both need a second page that ends
    // with the total row.
    QTest::addColumn<bool>("byPage"); // lines counted from the rows a page holds
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("totalRow");
    QTest::newRow("three lines") << false << 3 << 1 << true;
    // every document shows its total: a further page of filler rows ends with it
    QTest::newRow("exactly one page") << true << 0 << 2 << true;
    QTest::newRow("one over") << true << 1 << 2 << true;
    // With no lines, no total row appears at all.
    QTest::newRow("no lines") << false << 0 << 1 << false;
}

void TestStockDocPrint::fillerRowsAndTotalRow()
{
    QFETCH(bool, byPage);
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(bool, totalRow);
    Fixture f;
    // The rows a page holds are read from the layout itself. At least four are needed, so three
    // lines still fit one page.
    const int perPage = TFrmSB_RKDDY(QStringLiteral("0")).rowsPerPage();
    QVERIFY(perPage >= 4);
    if (byPage)
        lines += perPage;
    QList<Line> content;
    for (int i = 0; i < lines; ++i)
        content << Line{1001, 1, 100, {}};
    const qint64 id = f.document(Kind::Receipt, content);

    const Printed p = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); });
    QCOMPARE(p.document.pageCount(), pages);
    QCOMPARE(p.count(QStringLiteral("心电监护仪")), lines);
    QCOMPARE(p.count(QStringLiteral("合计：")), totalRow ? 1 : 0);
    if (totalRow) {
        // The last row of the last page, with the total of every line.
        const QStringList last = p.document.page(pages - 1).texts();
        QVERIFY(last.contains(QStringLiteral("合计：")));
        // The total is the count of lines times 100. For "one over" with p rows a page, that is (p
        // + 1) × 100.
        QVERIFY(last.contains(QString::number(lines * 100)));
    }
    // The footer, with two blanks between its halves, shows the last page as "n of n" exactly
    // once.
    QCOMPARE(p.count(QStringLiteral("第 %1 页  共 %2 页").arg(pages).arg(pages)), 1);
}

// Every printed document shows its total, also when its lines fill the last page exactly: the
// paper's last page ends with "合计：" and the total of every line, the full page before has none.
void TestStockDocPrint::aFullLastPageShowsTheTotal_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("receipt") << int(Kind::Receipt);
    QTest::newRow("issue") << int(Kind::Issue);
    QTest::newRow("scrap") << int(Kind::Scrapping);
}

void TestStockDocPrint::aFullLastPageShowsTheTotal()
{
    QFETCH(int, kind);
    Fixture f;
    int lines = 0;
    std::function<void()> print;
    if (Kind(kind) == Kind::Scrapping) {
        // a scrap document of as many monitors as a page holds, 100.00 each
        lines = TFrmSB_BFDDY(Param_WZ_YYGXH).rowsPerPage();
        for (int i = 0; i < lines; ++i) {
            // One :ID serves as both the card's DAXXID and the scrap row's BFID00. Ids from 91000
            // stay clear of the seed's 1, 2 and 90001 to 90003.
            const QVariantHash row{
                {QStringLiteral("ID"), 91000 + i},
                {QStringLiteral("DAH"), QStringLiteral("BF%1").arg(i, 5, 10, QLatin1Char('0'))}};
            ExecSQLText(
                QStringLiteral("INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, JLDW00, SL0000, "
                               "DJ0000, YZ0000, RKRQ00, CKBH00, SFYX00) VALUES (:ID, :DAH, 1001, "
                               "'心电监护仪', '台', 1, 100, 100, '20260301', 201, 'Y')"),
                row);
            ExecSQLText(
                QStringLiteral("INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, "
                               "SYBMQZ, CWBMQZ, CZY000) VALUES (:ID, 'BF0002', :ID, 301, '1', "
                               "'20261120', '赵领用', '孙审核', 1003)"),
                row);
        }
        ExecSQLText(QStringLiteral("Commit"));
        print = [] { PrintScrapDoc(QStringLiteral("BF0002"), false); };
    } else {
        const bool receipt = Kind(kind) == Kind::Receipt;
        // Receipts and issues take the line count from their own layout under the current variant.
        lines = (receipt ? TFrmSB_RKDDY(Param_WZ_YYGXH) : TFrmSB_CKDDY(Param_WZ_YYGXH)).rowsPerPage();
        QList<Line> content;
        for (int i = 0; i < lines; ++i)
            content << Line{1001, 1, 100, {}};
        const QString id = QString::number(f.document(Kind(kind), content));
        print = [id, receipt] { receipt ? PrintReceiptDoc(id, 0) : PrintIssueDoc(id, 0); };
    }
    QVERIFY(lines >= 4);
    const Printed p = runPrint(print);
    // A page filled exactly with lines pushes the total onto a second page.
    QCOMPARE(p.pdfPages, 2);
    QCOMPARE(squeezed(p.pdfText).count(QStringLiteral("心电监护仪")), lines);
    QVERIFY2(!p.pdfPageTexts.value(0).contains(QStringLiteral("合计：")),
             qPrintable(p.pdfPageTexts.value(0)));
    const QString last = squeezed(p.pdfPageTexts.value(1));
    // The total must follow the label on the last page: indexOf searches for the amount only from
    // the label's position onward.
    const int total = int(last.indexOf(QStringLiteral("合计：")));
    QVERIFY2(total >= 0, qPrintable(last));
    QVERIFY2(last.indexOf(QString::number(lines * 100), total) > total, qPrintable(last));
}

void TestStockDocPrint::otherKindsFixedLayouts()
{
    Fixture f;
    QList<Line> many;
    // One line more than a page holds forces a second page, where the total row lands.
    const int perPage = TFrmSB_TKDDY().rowsPerPage();
    for (int i = 0; i <= perPage; ++i)
        many << Line{1003, -1, 800, {}};
    const QString back = QString::number(f.document(Kind::ReturnToStore, many));
    const Printed store = runPrint([back] { PrintReturnToStockDoc(back); });
    QCOMPARE(store.dialogs, QStringList{QStringLiteral("打印预览 - 退库单打印")});
    QCOMPARE(store.document.pageCount(), 2);
    // The title band with the headings prints on the first page only.
    QVERIFY(store.document.page(0).texts().contains(QStringLiteral("退   库   单")));
    QVERIFY(!store.document.page(1).texts().contains(QStringLiteral("退   库   单")));
    QVERIFY(store.document.page(1).texts().contains(QStringLiteral("申请科室:")));
    // The return total is −800 × (rows + 1); for example, 10 rows a page gives −8800.
    QVERIFY(store.document.page(1).texts().contains(QString::number(-800 * (perPage + 1))));

    const QString out = QString::number(f.document(Kind::ExternalTransfer, {{1001, 1, 9000, {}}}));
    const Printed external = runPrint([out] { PrintExternalTransferDoc(out, 0); });
    QCOMPARE(external.dialogs, QStringList{QStringLiteral("打印预览 - 外调单打印")});
    QVERIFY(external.texts().contains(QStringLiteral("外  调   单")));
    QVERIFY(external.texts().contains(QStringLiteral("9000")));
}

// The total of an external transfer is what leaves the books: the cards' lines, every one of them;
// an accessory is listed under its card with its own amount, which the card's value holds already.
void TestStockDocPrint::externalTransferTotalsTheCards_data()
{
    // Two cards total 12000 + 100 = 12100. In the accessory case, the 100 is listed under its card
    // but the total stays at the card's 12000.
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("total");
    QTest::newRow("two cards") << QList<Line>{{1001, 1, 12000, {}}, {1003, 1, 100, {}}} << "12100";
    QTest::newRow("a card with its accessory") << QList<Line>{{1001, 1, 12000, {{1002, 1, 100}}}} << "12000";
}

void TestStockDocPrint::externalTransferTotalsTheCards()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, total);
    Fixture f;
    const QString out = QString::number(f.document(Kind::ExternalTransfer, lines));
    const Printed p = runPrint([out] { PrintExternalTransferDoc(out, 0); });
    // The label and its amount are read from the last page as neighbouring text items: the amount
    // is the item right after "合计：".
    const QStringList texts = p.document.page(p.document.pageCount() - 1).texts();
    // The 100 is either the second card's amount or the accessory's own amount, depending on the
    // row.
    QVERIFY(texts.contains(QStringLiteral("100")));
    const int totalRow = texts.indexOf(QStringLiteral("合计："));
    QVERIFY(totalRow >= 0);
    QCOMPARE(texts.value(totalRow + 1), total);
}

void TestStockDocPrint::receiptSiteVariants()
{
    Fixture f;
    const qint64 id = f.postedReceipt();
    // Variant "1" prints the department head's signature and leaves out both the approval line and
    // the words.
    Param_WZ_YYGXH = QStringLiteral("1");
    const Printed one = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); });
    QCOMPARE(one.count(QStringLiteral("科室负责人：")), 1);
    QCOMPARE(one.count(QStringLiteral("审批:")), 0);
    QCOMPARE(one.count(QStringLiteral("叁万伍仟元整")), 0); // words under variant "2" only

    Param_WZ_YYGXH = QStringLiteral("0");
    // Variant "0" shows the approval line, and the longer page length gives paper of 2170 × 2970
    // tenths of a millimetre.
    DocPageLength = 297; // the page length from SB_DJGSCS
    const Printed plain = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); });
    QCOMPARE(plain.count(QStringLiteral("审批:")), 1);
    QCOMPARE(plain.document.pageSetup().paperSize().toSize(), QSize(2170, 2970));
}

void TestStockDocPrint::receiptThroughTemplate()
{
    Fixture f;
    const qint64 id = f.postedReceipt();
    receiptTemplate(f.db(), 7);
    // The id is given with surrounding blanks; the plain caption "打印预览" shows that template 7 was
    // still found and used.
    CustomDocTemplateIds[0] = QStringLiteral(" 7 ");
    const Printed p = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览")});
    QVERIFY(p.messages.isEmpty());
    const QStringList texts = p.texts();
    QVERIFY(texts.contains(f.numberOf(id)));
    // The template's category summary has the NameAmount form with the ";" tail, the same text
    // categorySummary builds.
    QVERIFY(
        texts.contains(QStringLiteral("土地、房屋及构筑物2000 专用设备33000 ;总数量：6,总金额：35000.00")));
    QVERIFY(texts.contains(QStringLiteral("叁万伍仟元整")));
    QVERIFY(texts.contains(QStringLiteral("35000.00")));
    // Lines without a card: both monitors, the lead and the land.
    QCOMPARE(p.count(QStringLiteral("心电监护仪")), 2);
    // The land line appears once; the accessory is not counted here.
    QCOMPARE(p.count(QStringLiteral("库房用地")), 1);
    QVERIFY(squeezed(p.pdfText).contains(QStringLiteral("叁万伍仟元整")));
}

void TestStockDocPrint::quoteInCategoryName()
{
    Fixture f;
    // The only line is asset 1005, whose category name contains a quote.
    const qint64 id = f.document(Kind::Receipt, {{1005, 1, 3000, {}}});
    receiptTemplate(f.db(), 7);
    CustomDocTemplateIds[0] = QStringLiteral("7");
    const Printed p = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); });
    QVERIFY(p.messages.isEmpty());
    // The quote survives into the summary text unchanged, with quantity 1 and total 3000.
    QVERIFY(p.texts().contains(QStringLiteral("O'Neil仪器3000 ;总数量：1,总金额：3000.00")));

    // A key with quotes finds no document and changes no statement.
    const Printed odd = runPrint([] { PrintReceiptDoc(QStringLiteral("1' or '1'='1"), 0); });
    QVERIFY(odd.messages.isEmpty());
    // With template 7 still selected, the quoted key prints nothing of asset 1005.
    QCOMPARE(odd.count(QStringLiteral("奥尼尔分析仪")), 0);
}

void TestStockDocPrint::missingTemplateIsAPrintFailure()
{
    Fixture f;
    const qint64 id = f.postedReceipt();
    // No template 99 exists. The run expects one message box and no preview.
    CustomDocTemplateIds[0] = QStringLiteral("99");
    const Printed p = runPrint([id] { PrintReceiptDoc(QString::number(id), 0); }, 1, 0);
    QVERIFY(p.dialogs.isEmpty());
    QCOMPARE(p.messages.size(), 1);
    QCOMPARE(p.messages.first().text, QStringLiteral("打印出现故障!请稍后重试!"));
    QCOMPARE(p.messages.first().caption, QStringLiteral("警告"));
    QCOMPARE(p.messages.first().icon, QMessageBox::Critical);
}

void TestStockDocPrint::issueFixedLayout()
{
    Fixture f;
    const qint64 id = f.document(Kind::Issue, {{1001, 1, 12000, {{1002, 1, 100}}}, {1003, 1, 800, {}}});
    const Printed p = runPrint([id] { PrintIssueDoc(QString::number(id), 0); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览 - 出库单打印")});
    const QStringList texts = p.texts();
    QVERIFY(texts.contains(QStringLiteral("出   库   单")));
    QVERIFY(texts.contains(f.numberOf(id)));
    QVERIFY(texts.contains(QStringLiteral("领用人:")));
    QVERIFY(texts.contains(QStringLiteral("赵领用")));
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    // Worked total: 12000 + 800 = 12800 from the main lines; the lead's 100 is left out.
    QVERIFY(texts.contains(QStringLiteral("12800"))); // main lines only
    QCOMPARE(p.count(QStringLiteral("壹万贰仟捌佰元整")), 0);

    Param_WZ_YYGXH = QStringLiteral("2");
    const Printed words = runPrint([id] { PrintIssueDoc(QString::number(id), 0); });
    QCOMPARE(words.count(QStringLiteral("壹万贰仟捌佰元整")), 1);

    // The issue template from SB_ZDY_CKDDYGSID.
    receiptTemplate(f.db(), 8);
    // The issue's own template id comes from this parameter; the template is the receipt's, stored
    // as id 8.
    Param_SB_ZDY_CKDDYGSID = 8;
    const Printed tpl = runPrint([id] { PrintIssueDoc(QString::number(id), 0); });
    QCOMPARE(tpl.dialogs, QStringList{QStringLiteral("打印预览")});
    QVERIFY(
        tpl.texts().contains(QStringLiteral("土地、房屋及构筑物:800 专用设备:12000"))); // the template trims
    QCOMPARE(tpl.count(QStringLiteral("导联线")), 1); // accessories print in the issue's detail
}

// Every number a fixed layout draws (receipt numbers, card numbers, prices, totals) has the room
// it needs in its column: none is cut.
void TestStockDocPrint::numbersFitTheirColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("issue") << int(Kind::Issue);
    QTest::newRow("receipt") << int(Kind::Receipt);
}

void TestStockDocPrint::numbersFitTheirColumns()
{
    QFETCH(int, kind);
    Fixture f;
    // The price 1234567.89 gives the widest amount each layout must fit.
    const qint64 id = f.document(Kind(kind), {{1001, 1, 1234567.89, {{1002, 1, 100}}}, {1003, 1, 800, {}}});
    const Printed p = runPrint([id, kind] {
        if (Kind(kind) == Kind::Issue)
            PrintIssueDoc(QString::number(id), 0);
        else
            PrintReceiptDoc(QString::number(id), 0);
    });
    QVERIFY(p.document.pageCount() > 0);
    int numbers = 0;
    int documentNumbers = 0;
    for (const PageItem &item : p.document.page(0).items()) {
        // Only text items count. The pattern accepts an optional minus sign, then a digit, then
        // digits and dots; texts like labels or mixed card numbers are skipped.
        const auto *text = std::get_if<TextItem>(&item);
        if (!text || !QRegularExpression(QStringLiteral("^-?[0-9][0-9.]*$")).match(text->text).hasMatch())
            continue;
        ++numbers;
        // The width needed is measured with the item's own style. The 0.01 tolerance absorbs
        // page-width rounding only.
        const qreal needed = ReportText::measure(text->text, text->style).width();
        QVERIFY2(
            text->rect.width() >= needed - 0.01, // a rounding of the page width, no cut
            qPrintable(QStringLiteral("%1: %2 < %3").arg(text->text).arg(text->rect.width()).arg(needed)));
        documentNumbers += text->text == f.numberOf(id) ? 1 : 0;
    }
    // At least five numbers must be checked, so an empty or mis-rendered page cannot pass
    // trivially.
    QVERIFY(numbers >= 5);
    // The issue's lines carry the receipt number in their 入库单号 column, besides the header's.
    QVERIFY(documentNumbers >= (Kind(kind) == Kind::Issue ? 2 : 1));
    QVERIFY(p.pdfText.contains(f.numberOf(id)));
}

void TestStockDocPrint::mergedAndRemittance()
{
    Fixture f;
    const qint64 a = f.postedReceipt();
    // Receipt b adds 1000 to the land, so the merge shows land 2000 + 1000 = 3000 and a total of
    // 35000 + 1000 = 36000.
    const qint64 b = f.document(Kind::Receipt, {{1003, 1, 1000, {}}});
    const QString ids = QStringLiteral("%1,%2").arg(a).arg(b);

    // Without templates only the messages.
    const Printed none = runPrint([ids] { PrintMergedReceiptDoc(ids); }, 1, 0);
    QCOMPARE(none.messages.first().text, QStringLiteral("没有入库单合并自定义打印模板，请联系管理员!"));
    const Printed noNotice = runPrint([ids] { PrintRemittanceDoc(ids, false); }, 1, 0);
    QCOMPARE(noNotice.messages.first().text, QStringLiteral("没有汇款单自定义打印模板，请联系管理员!"));
    // A failed remittance print marks no receipt as notified.
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_RCK000 where DYFKTZ='Y'")).toInt(), 0);

    // Merged: the summary of both receipts and the lines of both.
    using namespace TemplateFixture;
    addTemplate(f.db(), 9, QStringLiteral("合并"), QString(), 210, 148, {{QStringLiteral("F_DataSrc"), 1}});
    addEdit(f.db(), 9, 1, QStringLiteral("SBLBMC"), QRect(100, 100, 1800, 80));
    addEdit(f.db(), 9, 2, QStringLiteral("CJMC00"), QRect(100, 200, 1800, 80));
    addGrid(f.db(), 9, 1, QString(), QRect(100, 400, 1800, 900), 80, 80);
    addColumn(f.db(), 9, 1, 0, QStringLiteral("名称"), QStringLiteral("ZWPM00"), 800);
    // The notice: the purpose, the words, the invoices and the numbers.
    addTemplate(f.db(), 10, QStringLiteral("汇款单"), QString(), 210, 148,
                {{QStringLiteral("F_DataSrc"), 1}});
    addEdit(f.db(), 10, 1, QStringLiteral("HKSY00"), QRect(100, 100, 1800, 80));
    addEdit(f.db(), 10, 2, QStringLiteral("RMBDX0"), QRect(100, 200, 900, 80));
    addEdit(f.db(), 10, 3, QStringLiteral("RMBXX0"), QRect(1000, 200, 500, 80));
    addEdit(f.db(), 10, 4, QStringLiteral("RKDH00X"), QRect(100, 300, 1800, 80));
    addEdit(f.db(), 10, 5, QStringLiteral("DWQC00"), QRect(100, 400, 1800, 80));
    addEdit(f.db(), 10, 6, QStringLiteral("ZWDJRQ"), QRect(100, 500, 900, 80));
    addEdit(f.db(), 10, 7, QStringLiteral("FPZS00"), QRect(1000, 500, 200, 80));
    commit(f.db());
    // Slot 1 names merged template 9 and slot 2 names remittance template 10; every other slot
    // stays "N".
    CustomDocTemplateIds = {QStringLiteral("N"), QStringLiteral("9"), QStringLiteral("10"),
                            QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")};

    const Printed merged = runPrint([ids] { PrintMergedReceiptDoc(ids); });
    QVERIFY(merged.messages.isEmpty());
    QVERIFY(merged.texts().contains(
        QStringLiteral("土地、房屋及构筑物:3000 专用设备:33000   ;总数量：7,总金额：36000.00")));
    // The land appears once from each receipt, twice in all.
    QCOMPARE(merged.count(QStringLiteral("库房用地")), 2);

    // One receipt already notified keeps its mark; the flag set without template [3] uses [2].
    ExecSQLText(QStringLiteral("update SB_RCK000 set DYFKTZ='Y' where RCKID0=:ID"),
                {{QStringLiteral("ID"), b}});
    ExecSQLText(QStringLiteral("Commit"));
    // Closed unprinted, the notice marks nothing.
    runPrint([ids] { PrintRemittanceDoc(ids, true); });
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_RCK000 where DYFKTZ='Y'")).toInt(), 1);
    // With printed set, the template preview prints its pages, and both receipts then carry DYFKTZ
    // = 'Y'.
    const Printed notice = runPrint([ids] { PrintRemittanceDoc(ids, true); }, 0, 1, true);
    QVERIFY(notice.messages.isEmpty());
    const QStringList texts = notice.texts();
    // The asset names may come in either order, so both orders are accepted.
    QVERIFY(texts.contains(QStringLiteral("购入设备：心电监护仪,库房用地")) ||
            texts.contains(QStringLiteral("购入设备：库房用地,心电监护仪")));
    QVERIFY(texts.contains(QStringLiteral("叁万陆仟元整")));
    QVERIFY(texts.contains(QStringLiteral("36000.00")));
    QVERIFY(texts.contains(QStringLiteral("华东医疗器械有限公司")));
    // The date comes from DJRQ00 20261105, written without spaces between the parts.
    QVERIFY(texts.contains(QStringLiteral("2026年11月05日")));
    QVERIFY(texts.contains(QStringLiteral("1"))); // one invoice number on every line
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_RCK000 where DYFKTZ='Y'")).toInt(), 2);
}

void TestStockDocPrint::returnReportFile()
{
    Fixture f;
    // Worked total: −1 × 12000 + (−2) × 800 = −13600, of which the land is −1600.
    const qint64 id = f.document(Kind::ReturnToSupplier, {{1001, -1, 12000, {}}, {1003, -2, 800, {}}});
    const QString key = QString::number(id);

    // Without the file: the fixed layout, with the negative total.
    const Printed fixed = runPrint([key] { PrintReturnDoc(key, 0); });
    QCOMPARE(fixed.dialogs, QStringList{QStringLiteral("打印预览 - 退货单打印")});
    QVERIFY(fixed.texts().contains(QStringLiteral("-13600")));
    QVERIFY(fixed.texts().contains(QStringLiteral("退   货   单")));

    // A good definition: the hospital in MemoYYMC, the master's computed columns, the lines.
    QFile file(ReturnReportFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each band's items are placed in millimetres. MemoYYMC receives the hospital name, and "[["
    // writes a literal bracket. So "合计：[master.ZJEXX0]  [[大写] [master.ZJEDX0]" prints as
    // "合计：-13600.00  [大写] -壹万叁仟陆佰元整".
    file.write(R"(# the return document of this site
report 退货单
page 210 148
margins 10 10 10 10
font 宋体 10

band pageheader 25
memo MemoYYMC 0 0 190 8 size=14 bold align=center
text 0 9 190 8 size=16 bold align=center | 退 货 通 知
text 0 18 95 6 | 单号：[master.RCKDH0]
text 95 18 95 6 align=right | 供应商：[master.CJMC00]
band detail 7
cell 0 0 80 7 | [detail.ZWPM00]
cell 80 0 40 7 align=right | [detail.ZJE000]
band summary 14
text 0 0 190 7 | 合计：[master.ZJEXX0]  [[大写] [master.ZJEDX0]
text 0 7 190 7 | [master.SBLBMC]
band pagefooter 8
text 0 0 190 6 align=right | 第[Page]页 共[Pages]页
)");
    file.close();
    const Printed good = runPrint([key] { PrintReturnDoc(key, 0); });
    // The caption takes the name from the file's report line, instead of the fixed layout's
    // "退货单打印".
    QCOMPARE(good.dialogs, QStringList{QStringLiteral("打印预览 - 退货单")});
    QVERIFY(good.messages.isEmpty());
    const QStringList texts = good.texts();
    QVERIFY(texts.contains(QStringLiteral("滨江市人民医院")));
    QVERIFY(texts.contains(QStringLiteral("单号：") + f.numberOf(id)));
    QVERIFY(texts.contains(QStringLiteral("合计：-13600.00  [大写] -壹万叁仟陆佰元整")));
    QVERIFY(texts.contains(QStringLiteral("土地、房屋及构筑物:-1600 专用设备:-12000 ")));
    QVERIFY(texts.contains(QStringLiteral("第1页 共1页")));
    QCOMPARE(good.count(QStringLiteral("心电监护仪")), 1);
    QVERIFY(squeezed(good.pdfText).contains(QStringLiteral("-壹万叁仟陆佰元整")));

    // Mode 1: no designer here; the message names the file, nothing is shown.
    const Printed design = runPrint([key] { PrintReturnDoc(key, 1); }, 1, 0);
    QVERIFY(design.dialogs.isEmpty());
    QVERIFY(design.messages.first().text.contains(ReturnReportFile));

    // A damaged file: the report-file failure, then the fixed layout.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This file references an unknown detail field. The print reports the report-file failure
    // once, then falls back to the fixed layout.
    file.write("band detail 7\ncell 0 0 80 7 | [detail.NO_SUCH_FIELD]\n");
    file.close();
    const Printed damaged = runPrint([key] { PrintReturnDoc(key, 0); }, 1);
    QCOMPARE(damaged.messages.size(), 1);
    QCOMPARE(damaged.messages.first().text, QStringLiteral("FR3打印出现故障!请稍后重试!"));
    QCOMPARE(damaged.dialogs, QStringList{QStringLiteral("打印预览 - 退货单打印")});
}

// format= writes the numbers among an item's fields in that format; texts and other items stay.
void TestStockDocPrint::anItemsNumberFormat()
{
    // format= applies only to numeric fields of its own item: 8500.5 becomes 8,500.50 and 1234567
    // becomes 1,234,567.00. The card number stays as it is, and the second item, which has no
    // format, prints 8500.5 raw.
    const ReportDefinition definition = ReportDefinition::parse(
        QStringLiteral("band detail 10\n"
                       "text 0 0 90 5 format=,0.00 | 金额: [detail.YZ0000] [detail.DAH000]\n"
                       "text 100 0 60 5 | [detail.YZ0000]\n"));
    Query rows;
    // The two rows are built in memory, so the rendering needs no database.
    rows.OpenRows({QStringLiteral("YZ0000"), QStringLiteral("DAH000")},
                  {{8500.5, QStringLiteral("020100010001")}, {1234567, QStringLiteral("0301")}});
    const ReportDocument document = definition.render(rows);
    const QStringList texts = document.page(0).texts();
    QVERIFY2(texts.contains(QStringLiteral("金额: 8,500.50 020100010001")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(QStringLiteral("金额: 1,234,567.00 0301")));
    QVERIFY(texts.contains(QStringLiteral("8500.5")));
}

void TestStockDocPrint::badReportDefinitions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each case pairs a definition with the exact message it must raise. Line numbers count from
    // 1, and numbers must lie between 0 and 2000.
    QTest::newRow("no bands") << "report 空\n"
                              << "报表定义没有任何band";
    QTest::newRow("unknown keyword") << "band detail 7\nimage 0 0 1 1\n"
                                     << "第2行：不认识“image”";
    QTest::newRow("item before band") << "text 0 0 10 5 | x\n"
                                      << "第1行：项目应写在band之后";
    QTest::newRow("bad number") << "band detail abc\n"
                                << "第1行：“abc”不是0到2000之间的数";
    QTest::newRow("negative size") << "band detail 7\ntext 0 0 -5 5 | x\n"
                                   << "第2行：“-5”不是0到2000之间的数";
    QTest::newRow("unknown reference") << "band detail 7\ntext 0 0 10 5 | [detail.A B]\n"
                                       << "第2行：引用“[detail.A B]”无效";
    QTest::newRow("open bracket") << "band detail 7\ntext 0 0 10 5 | [detail.ZWPM00\n"
                                  << "第2行：“[”没有对应的“]”";
    QTest::newRow("band twice") << "band detail 7\nband detail 8\n"
                                << "第2行：band detail重复";
    QTest::newRow("bad option") << "band detail 7\ntext 0 0 10 5 colour=red | x\n"
                                << "第2行：选项“colour=red”无效";
    QTest::newRow("page after band")
        << "band detail 7\npage 210 297\n"
        << "第2行：page应在第一个band之前，写作：page 宽 长 [portrait|landscape]";
}

void TestStockDocPrint::badReportDefinitions()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Parsing must throw ReportDefinitionError; if parse returns at all, the case fails as
    // "accepted".
    try {
        ReportDefinition::parse(text);
        QFAIL("accepted");
    } catch (const ReportDefinitionError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestStockDocPrint::transferLayout_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("reviewerShown");
    // Each variant chooses one signature caption and whether the reviewer's name appears.
    QTest::newRow("plain") << "0"
                           << "会计人" << true;
    QTest::newRow("keeper") << "1"
                            << "仓管员:" << false;
    QTest::newRow("maker") << "9"
                           << "制单" << true;
}

void TestStockDocPrint::transferLayout()
{
    QFETCH(QString, variant);
    QFETCH(QString, caption);
    QFETCH(bool, reviewerShown);
    Fixture f;
    Param_WZ_YYGXH = variant;
    const Printed p = runPrint([] { PrintTransferDoc(QStringLiteral("DB0001"), 0); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览 - 调拨单打印")});
    QVERIFY(p.messages.isEmpty());
    const QStringList texts = p.texts();
    // The title and number; the source ward 301 and target ward 302; the reason; both cards; both
    // ward heads; the keeper; and the approval date 20261111.
    for (const char *text : {"调 拨 单", "DB0001", "心内科", "外科", "科室调整", "T0201000100001",
                             "T0201000200001", "赵领用", "周主任", "张保管", "20261111"})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QCOMPARE(p.count(caption), 1);
    QCOMPARE(p.count(QStringLiteral("孙审核")), reviewerShown ? 1 : 0);
    QCOMPARE(p.count(QStringLiteral("合计：")), 0); // no filler rows, no total row
    // The print date is the server's current date in yyyy.MM.dd form.
    QVERIFY(texts.contains(QStringLiteral("打印日期:") +
                           OracleFunctions::serverNow().toString(QStringLiteral("yyyy.MM.dd"))));

    // Restricted to the login store, another store's user prints nothing of it.
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    LoginState.CurDeptID = 202;
    const Printed other = runPrint([] { PrintTransferDoc(QStringLiteral("DB0001"), 0); });
    QCOMPARE(other.count(QStringLiteral("T0201000100001")), 0);
}

void TestStockDocPrint::transferReportFile()
{
    Fixture f;
    QFile file(TransferReportFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"(report 调拨单
page 210 148
band pageheader 20
memo MemoYYMC 0 0 190 8 align=center
text 0 10 190 8 | [master.DBDH00] [master.YKSMC0]→[master.XKSMC0]
band detail 7
cell 0 0 60 7 | [detail.DAH000]
cell 60 0 60 7 | [detail.SBMC00]
band summary 8
text 0 0 190 8 | [master.SBLBMC] [master.ZJEDX0]
)");
    file.close();
    const Printed p = runPrint([] { PrintTransferDoc(QStringLiteral("DB0001"), 0); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览 - 调拨单")});
    QVERIFY(p.messages.isEmpty());
    const QStringList texts = p.texts();
    QVERIFY(texts.contains(QStringLiteral("滨江市人民医院")));
    // MemoYYMC receives the hospital name. The header joins the number and both ward names, with
    // an arrow between the wards.
    QVERIFY(texts.contains(QStringLiteral("DB0001 心内科→外科")));
    QVERIFY(texts.contains(QStringLiteral("T0201000200001")));
    // Both cards belong to category 2: 12000 + 350.5 = 12350.5. The words follow the summary,
    // after a blank.
    QVERIFY(texts.contains(
        QStringLiteral("专用设备12350.5 ;总数量：2,总金额：12350.50 壹万贰仟叁佰伍拾元零伍角整")));
    // The file is removed, so later tests print the fixed transfer layout.
    QFile::remove(TransferReportFile);
}

void TestStockDocPrint::scrapLayout_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("maker");
    QTest::addColumn<bool>("words");
    QTest::newRow("plain") << "0" << false << false;
    QTest::newRow("words") << "2" << false << true;
    // Variant "9" prints the maker label with the login user's name; variant "2" prints the total
    // in words.
    QTest::newRow("maker") << "9" << true << false;
}

void TestStockDocPrint::scrapLayout()
{
    QFETCH(QString, variant);
    QFETCH(bool, maker);
    QFETCH(bool, words);
    Fixture f;
    Param_WZ_YYGXH = variant;
    // The maker's name is taken from the login user set here.
    LoginState.CurUserName = QStringLiteral("吴制单");
    const Printed p = runPrint([] { PrintScrapDoc(QStringLiteral("BF0001"), false); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览 - 报废单打印")});
    const QStringList texts = p.texts();
    for (const char *text : {"固 定 资 产 减 少 报 告 单", "资产报废", "心内科", "20261120", "BF0001",
                             "T0201000100001", "T0101000100001", "验 收: 孙审核", "赵领用", "合计："})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    // Worked total from the two cards: 12000 + 800 = 12800.
    QVERIFY(texts.contains(QStringLiteral("12800"))); // every row adds to the total
    QCOMPARE(p.count(QStringLiteral("制单：")), maker ? 1 : 0);
    QCOMPARE(p.count(QStringLiteral("吴制单")), maker ? 1 : 0);
    QCOMPARE(p.count(QStringLiteral("壹万贰仟捌佰元整")), words ? 1 : 0);
}

void TestStockDocPrint::scrapThroughTemplate()
{
    Fixture f;
    using namespace TemplateFixture;
    addTemplate(f.db(), 11, QStringLiteral("报废单"), QString(), 210, 148,
                {{QStringLiteral("F_DataSrc"), 1}});
    // The template binds the category summary and the scrap number to the master, and card numbers
    // to the grid.
    addEdit(f.db(), 11, 1, QStringLiteral("SBLBMC"), QRect(100, 100, 1800, 80));
    addEdit(f.db(), 11, 2, QStringLiteral("BFDH00"), QRect(100, 200, 600, 80));
    addGrid(f.db(), 11, 1, QString(), QRect(100, 400, 1800, 900), 80, 80);
    addColumn(f.db(), 11, 1, 0, QStringLiteral("卡片号"), QStringLiteral("DAH000"), 800);
    commit(f.db());
    // Slot 4 selects the scrap template, so the preview carries the plain caption.
    CustomDocTemplateIds[4] = QStringLiteral("11");
    const Printed p = runPrint([] { PrintScrapDoc(QStringLiteral("BF0001"), false); });
    QCOMPARE(p.dialogs, QStringList{QStringLiteral("打印预览")});
    const QStringList texts = p.texts();
    // The land (800) comes before the equipment (12000), giving quantity 2 and total 12800.00.
    QVERIFY(
        texts.contains(QStringLiteral("土地、房屋及构筑物800 专用设备12000 ;总数量：2,总金额：12800.00")));
    QVERIFY(texts.contains(QStringLiteral("BF0001")));
    QVERIFY(texts.contains(QStringLiteral("T0101000100001")));
}

QTEST_MAIN(TestStockDocPrint)
#include "tst_stockdocprint.moc"
