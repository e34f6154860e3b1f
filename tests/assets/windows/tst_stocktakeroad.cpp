// The stocktake's road through the main window on the demo database, as the demo's administrator
// walks it from the menus: 心内科 counted with its card at 0 and a surplus line, saved, its date
// changed in edit mode, the finance file written and read back, the stocktake reviewed and its sheet
// printed; the counting sheets printed standard, blank and as the summary; and a card changed, the
// old record leaving the lists and the new one carrying its values.
#include "../AssetFixture.h"
#include "WindowDriver.h"

#include "AssetWindows.h"
#include "DemoPasswords.h"
#include "DataGrid.h"
#include "Gbk.h"
#include "HisDb.h"
#include "InputEditBDE.h"
#include "ReportPreviewDialog.h"
#include "ShellServices.h"
#include "StockWindows.h"
#include "UnitMain.h"
#include "UnitSB_KCPD.h"
#include "UnitSB_PDDY.h"
#include "UnitSB_PDSH.h"
#include "Unit_SBGL_ghkp.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPointer>
#include <QtTest>

namespace {

constexpr int kDemoAdmin = 1001;

const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};

struct RoadFixture : AssetFixture, WindowDriver, Boxes
{
    std::unique_ptr<TfrmMain> main;
    QTemporaryDir config;

    RoadFixture()
    {
        HisDb::insertLoginDemoRows(db(), demoPasswordForms());
        HisDb::insertLedgerDemoRows(db(), false);
        loginAs(kDemoAdmin, kStore, QStringLiteral("演示管理员"));
        LoginState.HospitalName = QStringLiteral("Pendrake医院");
        readSystemParams();
        // the finance file's folder, named in the workstation's Login.INI
        QDir(config.path()).mkdir(QStringLiteral("out"));
        QFile ini(QDir(config.path()).filePath(QStringLiteral("Login.INI")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[other]\r\nPDJKWJML=%1\r\n").arg(outFolder()).toUtf8());
        ini.close();
        LoginState.ConfigFolder = config.path();
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterStockWindows(registry);
            RegisterAssetWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
    }
    ~RoadFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
        LoginState.ConfigFolder.clear();
    }
    QString outFolder() const { return QDir(config.path()).filePath(QStringLiteral("out")); }
    // The window a menu entry opened.
    template <typename Window> Window *fromMenu(const char *action)
    {
        QAction *entry = main->Action(QLatin1String(action));
        if (!entry || !entry->isVisible() || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        for (QWidget *w : main->ChildWindows())
            if (auto *window = qobject_cast<Window *>(w))
                return window;
        return nullptr;
    }
    // The pages of the preview the click opens, as texts.
    QStringList printed(QAbstractButton *button, int *pages = nullptr)
    {
        QStringList texts;
        script.handleDialog([&texts, pages](QDialog &dialog) {
            if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog)) {
                if (pages)
                    *pages = preview->document().pageCount();
                for (int page = 0; page < preview->document().pageCount(); ++page)
                    texts << preview->document().page(page).texts();
            }
            dialog.reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return texts;
    }
    // The valid cards of the demo's records in a department.
    QStringList cardsIn(int department)
    {
        return rows(
            QStringLiteral("select DAH000 from SB_DA0000 where CFDD00=:D and SFYX00='Y' order by DAH000"),
            {{QStringLiteral("D"), department}});
    }
};

} // namespace

class TestStocktakeRoad : public QObject
{
    Q_OBJECT
private slots:
    void countReviewPrintAndChangeACard();
};

void TestStocktakeRoad::countReviewPrintAndChangeACard()
{
    RoadFixture f;
    const QStringList wardCards = f.cardsIn(kWard);
    QCOMPARE(wardCards.size(), 1);

    // --- 盘点 → 盘点登记: 心内科 counted, the card at 0 and a surplus lead of 2 for 800 ---
    auto *entry = f.fromMenu<TfrmSB_KCPD>("K_PDDJ");
    QVERIFY(entry);
    f.setWindow(entry);
    f.click("TBtnAdd");
    f.choose("EditLYKS", kWardRow);
    entry->EditLYKSChange();
    entry->EditLYKSExit();
    QCOMPARE(f.rowCount(), 2); // the monitor and its lead
    QCOMPARE(f.cellText(0, "DAH000"), wardCards.first());
    f.grid()->setCurrentCell(0, f.WindowDriver::column("SJSL00"));
    QVERIFY(f.setCell(0, "SJSL00", 0));
    QVERIFY(f.nextLine());
    QCOMPARE(f.chooseInCell(f.rowCount() - 1, "SBMC00", "EditZCMC", QStringLiteral("02010002")), QString());
    const int surplus = f.rowCount() - 1;
    f.grid()->setCurrentCell(surplus, f.WindowDriver::column("SJSL00"));
    QVERIFY(f.setCell(surplus, "SJSL00", 2));
    f.grid()->setCurrentCell(surplus, f.WindowDriver::column("SJJE00"));
    QVERIFY(f.setCell(surplus, "SJJE00", 800));
    f.click("TBtnSave");
    QCOMPARE(entry->Mode(), int(StockEntryForm::ModeBrowse));
    const qint64 id = entry->CurrentId();
    QVERIFY(id > 0);
    QCOMPARE(f.rowCount(), 3);
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("YKJE00")), QStringLiteral("-11200.00"));

    // the date changed in edit mode is kept
    f.click("TBtnEdit");
    const QDate counted = QDate::currentDate().addDays(-1);
    f.find<QDateTimeEdit>("DtpDJRQ")->setDateTime(QDateTime(counted, QTime(16, 30, 0)));
    f.click("TBtnSave");
    QCOMPARE(
        f.value(QStringLiteral("select PDRQ00||' '||PDSJ00||' '||PDR000 from SB_KCPD00 where KCPDID=:ID"),
                {{QStringLiteral("ID"), id}})
            .toString(),
        counted.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 16:30:00 1001"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_KCPDMX where KCPDID=:ID"),
                     {{QStringLiteral("ID"), id}}),
             3);

    // --- 盘点 → 盘点审核: the finance file, then the review and the sheet ---
    auto *review = f.fromMenu<TfrmSB_PDSH>("K_PDSH");
    QVERIFY(review);
    review->DtpQSRQ->setDate(counted.addMonths(-1));
    review->RefreshList();
    QCOMPARE(review->DBGridDJ->rowCount(), 1);
    QCOMPARE(review->DBGridMX->rowCount(), 3);
    const QString path = QDir(f.outFolder()).filePath(QStringLiteral("盘点盈亏汇总接口.txt"));
    f.yes();
    f.ok();
    QTest::mouseClick(review->TBtnJKWJ, Qt::LeftButton);
    QVERIFY(f.lastText().contains(QDir::toNativeSeparators(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"));
    const QStringList lines = Gbk::decode(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4); // the header and one line per stocktake line
    QCOMPARE(lines.first(), QStringLiteral("摘  要 科目 借方 贷方         科室码 基金码 往来码"));
    QCOMPARE(lines.at(1), QStringLiteral("心电监护仪 106  12000.00 xxx xxx xxx 301 xxx"));
    QCOMPARE(lines.at(3), QStringLiteral("导联线 106 800  xxx xxx xxx 301 xxx"));

    f.yes(); // review
    f.yes(); // print
    const QStringList sheet = f.printed(review->TBtnAdd);
    QCOMPARE(f.pending(), 0);
    QCOMPARE(f.value(QStringLiteral("select PDBZ00||'|'||SHR000 from SB_KCPD00 where KCPDID=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             QStringLiteral("2|1001"));
    QVERIFY(sheet.contains(QStringLiteral("心内科")));
    const int total = int(sheet.lastIndexOf(QStringLiteral("合计：")));
    QVERIFY(total >= 0);
    QCOMPARE(sheet.mid(total + 1, 4), (QStringList{QStringLiteral("12000"), QStringLiteral("800"),
                                                   QStringLiteral("800"), QStringLiteral("12000")}));
    QCOMPARE(review->DBGridDJ->rowCount(), 0);

    // --- 盘点 → 盘点打印: standard, blank and summary ---
    auto *sheets = f.fromMenu<TfrmSB_PDDY>("K_PDDY");
    QVERIFY(sheets);
    f.setWindow(sheets);
    f.choose("EditLYKS", kWardRow);
    QTest::mouseClick(sheets->RdBtnPDD, Qt::LeftButton);
    QCOMPARE(f.rowCount(), 2);
    int pages = 0;
    f.yes();
    QStringList texts = f.printed(sheets->TBtnSave, &pages);
    QCOMPARE(pages, 1);
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    QVERIFY(texts.contains(wardCards.first()));
    QVERIFY(texts.contains(QStringLiteral("★导联线")));
    QTest::mouseClick(sheets->RdBtnKBD, Qt::LeftButton);
    f.yes();
    texts = f.printed(sheets->TBtnSave, &pages);
    QCOMPARE(pages, 1);
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    QVERIFY(!texts.contains(wardCards.first()));
    QTest::mouseClick(sheets->RdBtnHZD, Qt::LeftButton);
    f.yes();
    texts = f.printed(sheets->TBtnSave, &pages);
    QVERIFY(pages >= 1);
    QVERIFY(texts.contains(QStringLiteral("心电监护仪")));
    QVERIFY(texts.contains(QStringLiteral("合计账面金额:12100")));

    // --- 综合 → 档案更换卡片: the ward's monitor under a new card, in a window of its own beside
    // the main window, shown without waiting ---
    const QList<QWidget *> children = f.main->ChildWindows();
    f.main->Action(QStringLiteral("S_DAGH"))->trigger();
    QPointer<Tfrm_SBGL_ghkp> change = WindowDriver::shownWindow<Tfrm_SBGL_ghkp>();
    QVERIFY(change);
    QVERIFY(change->isWindow());
    QCOMPARE(change->windowTitle(), QStringLiteral("档案更换卡片"));
    QCOMPARE(f.main->ChildWindows(), children);
    QVERIFY(!QApplication::activeModalWidget());
    f.setWindow(change);
    const QString oldCard = wardCards.first();
    const qint64 old = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                               {{QStringLiteral("C"), oldCard}})
                           .toLongLong();
    f.choose("edGHZCDM", {oldCard, QStringLiteral("心电监护仪"), QStringLiteral("BSM-2301"),
                          QStringLiteral("A型"), QStringLiteral("12000"), QString::number(old)});
    change->PickOldCard();
    QCOMPARE(change->OldRecordId(), old);
    QCOMPARE(change->edBMMC00->text(), QStringLiteral("心内科"));
    QTest::mouseClick(change->SpeedButton1, Qt::LeftButton);
    const QString newCard = change->edDAH000->text();
    QVERIFY(!newCard.isEmpty() && newCard != oldCard);
    change->edFPH000->setText(QStringLiteral("FP-DEMO"));
    change->edCCRQ00->setDate(QDate(2000, 1, 1));
    change->edJGR000->setText(QStringLiteral("王验收"));
    for (QLineEdit *edit : {change->edAZFY00, change->edFJFY00, change->edQCZJ00, change->edJCZ000})
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("0"));
    change->RecalcValues();
    change->UpdateConfirmButton();
    QVERIFY(change->BtnConfirm->isEnabled());
    f.no(); // no next card: the window closes
    QTest::mouseClick(change->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?"));
    QCOMPARE(f.pending(), 0);
    QTRY_VERIFY(!change); // closed and freed
    // the old record leaves the lists; the new one is counted in its place with its values
    QCOMPARE(f.cardsIn(kWard), QStringList{newCard});
    QCOMPARE(f.count(QStringLiteral("select count(*) from vw_SB_DAGHKP where DAH000=:C and SFYX00='Y'"),
                     {{QStringLiteral("C"), oldCard}}),
             0);
    QCOMPARE(
        f.value(QStringLiteral("select SBMC00||'|'||YZ0000||'|'||SSBM00||'|'||FPH000 from SB_DA0000 where "
                               "DAH000=:C"),
                {{QStringLiteral("C"), newCard}})
            .toString(),
        QStringLiteral("心电监护仪|12000|301|FP-DEMO"));
    f.setWindow(sheets);
    QTest::mouseClick(sheets->RdBtnPDD, Qt::LeftButton);
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cellText(0, "DAH000"), newCard);
}

QTEST_MAIN(TestStocktakeRoad)
#include "tst_stocktakeroad.moc"
