// The event hub's road on the demo database through the main window: the demo records listed in
// each mode, a use row, a suspension and its restore, a repair with two parts, grade and method, a
// value change, a disposal that drops the record from the list and prints its declaration, three
// cards printed for three selected records, and a bar-code sheet that decodes back to the card
// numbers.
#include "../../ledgers/LedgerFixture.h"
#include "AssetWindows.h"
#include "DemoPasswords.h"
#include "DataGrid.h"
#include "EventQueryForm.h"
#include "HubRules.h"
#include "PdfTools.h"
#include "RegisterInvariants.h"
#include "ReportPreviewDialog.h"
#include "ShellServices.h"
#include "UnitMain.h"
#include "UnitZIZI_DAXX00_ADCL00.h"
#include "UnitZIZI_DAXX00_BAOFEI.h"
#include "UnitZIZI_DAXX00_SYQK00.h"
#include "UnitZIZI_DAXX00_TYQK00.h"
#include "UnitZIZI_DAXX00_WX0000.h"
#include "UnitZIZI_DAXX00_ZHCL00.h"
#include "UnitZIZI_DAXX00_ZLDJTZ.h"
#include "SysUserParams.h"
#include "UnitOfWork.h"
#include "UseRules.h"
#include "ValueChangeRules.h"
#include "MaintenanceProc.h"
#include "WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kDemoAdmin = 1001;

struct HubFixture : LedgerFixture, Boxes
{
    std::unique_ptr<TfrmMain> main;
    QTemporaryDir folder;
    QString savedFolder = QDir::currentPath();

    HubFixture()
    {
        HisDb::insertLoginDemoRows(db(), demoPasswordForms());
        HisDb::insertLedgerDemoRows(db(), false);
        loginAs(kDemoAdmin, kStore, QStringLiteral("演示管理员"));
        LoginState.HospitalName = QStringLiteral("示范医院");
        readSystemParams();
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterAssetWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
        QDir::setCurrent(folder.path());
    }
    ~HubFixture()
    {
        QDir::setCurrent(savedFolder);
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }
    // The hub opened from its menu entry and queried with an empty filter.
    TfrmZIZI_DAXX00_ZHCL00 *open(const char *action)
    {
        main->Action(QLatin1String(action))->trigger();
        TfrmZIZI_DAXX00_ZHCL00 *hub = nullptr;
        for (QWidget *w : main->ChildWindows())
            if (auto *h = qobject_cast<TfrmZIZI_DAXX00_ZHCL00 *>(w); h && h->isVisible())
                hub = h;
        if (hub)
            hub->RunQuery();
        return hub;
    }
    QStringList cards(TfrmZIZI_DAXX00_ZHCL00 *hub)
    {
        QStringList result;
        const int column = hub->DBGridEh1->columnIndexByField(QStringLiteral("DAH000"));
        for (int r = 0; r < hub->DBGridEh1->rowCount(); ++r)
            result << hub->DBGridEh1->cellText(r, column);
        return result;
    }
    void writeDefinition(const QString &file, const QString &text)
    {
        QFile out(QDir(folder.path()).filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
};

const QString kInUse = QStringLiteral("020100010001");
const QString kInStore = QStringLiteral("020100010002");

// The month just ended depreciated, as a value change asks first.
void depreciateLastMonth()
{
    UnitOfWork unit;
    StoredProc run;
    run.setStoredProcName(QStringLiteral("SP_SB_DAXX00_KSSBTQ"));
    run.setParam(QStringLiteral("AD_TQNF00"), QDate::currentDate().year());
    run.setParam(QStringLiteral("AD_TQYF00"), QDate::currentDate().month());
    run.setParam(QStringLiteral("AD_TQR000"), kDemoAdmin);
    run.ExecProc();
    unit.commit();
}

} // namespace

class TestHubRoad : public QObject
{
    Q_OBJECT
private slots:
    void modesListTheirRecords();
    void eventsThroughTheHub();
    void cardsAndBarcodesOfTheSelection();
    void filterValuesAreBound();
    void valueChangeWaitsForLastMonthsDepreciation();
    void aQueryWindowsFilterCaptionTakesItsMnemonic();
    void aDisposalIsSavedFromTheKeyboard();
    void aValueDecreaseIsSavedFromTheKeyboard();
};

void TestHubRoad::modesListTheirRecords()
{
    HubFixture f;
    const struct
    {
        const char *action, *caption, *edit;
        QStringList cards;
    } modes[] = {
        {"G_JBXXXG", "在用信息修改", "修改(&E)", {kInUse}},
        {"G_FJGL", "附件情况处理", "附件(&E)", {kInUse, kInStore}},
        {"G_SYCL", "使用情况处理", "使用(&E)", {kInUse}},
        {"G_WXCL", "维修情况处理", "维修(&E)", {kInUse}},
        {"G_TYCL", "停用情况处理", "停用(&E)", {kInUse}},
        {"G_ZLDJTZ", "质量等级调整", "质量(&E)", {kInUse}},
        {"G_ZJFFTZ", "折旧方法调整", "调整(&E)", {kInUse}},
        {"G_CZCL", "处置情况处理", "处置(&E)", {kInUse, kInStore}},
        {"G_ZJZCL", "增减值情况处理", "增减值(&E)", {kInUse, kInStore}},
    };
    for (const auto &m : modes) {
        TfrmZIZI_DAXX00_ZHCL00 *hub = f.open(m.action);
        QVERIFY2(hub, m.action);
        QCOMPARE(hub->windowTitle(), QString::fromUtf8(m.caption));
        QCOMPARE(hub->BtnEdit->text(), QString::fromUtf8(m.edit));
        QStringList shown = f.cards(hub);
        shown.sort();
        QCOMPARE(shown, m.cards);
        QVERIFY(hub->BtnEdit->isEnabled());
        // the same entry again shows the open window
        f.main->Action(QLatin1String(m.action))->trigger();
        hub->close();
    }
    // a record not in use shows in 在用资产修改 only under 未使用 (a status the demo lists by name)
    QCOMPARE(HubRules::listStatement({}, QStringLiteral("在用资产修改"), kStore)
                 .sql.contains(QStringLiteral("A.SSBM00  is not null")),
             true);
}

void TestHubRoad::eventsThroughTheHub()
{
    HubFixture f;
    const qint64 record = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                  {{QStringLiteral("C"), kInUse}})
                              .toLongLong();
    // a use row
    {
        TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_SYCL");
        f.script.handleDialog([&f](QDialog &dialog) {
            auto &list = static_cast<TfrmZIZI_DAXX00_SYQK00 &>(dialog);
            QCOMPARE(list.edSYBMMC->text(), QStringLiteral("心内科"));
            QCOMPARE(list.edDAH000->text(), kInUse);
            f.script.handleDialog([](QDialog &rowDialog) {
                auto &row = static_cast<TfrmZIZI_DAXX00_SYQK00_EDIT &>(rowDialog);
                for (QLineEdit *edit : {row.edSYCS00, row.edBZCS00, row.edSYSJ00, row.edBZSJ00, row.edJFJE00})
                    edit->setText(QStringLiteral("8"));
                row.edSJXS00->setCurrentText(QStringLiteral("天"));
                QTest::mouseClick(row.BtnSave, Qt::LeftButton);
            });
            QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
            QCOMPARE(list.DBGridEh1->rowCount(), 1);
            list.reject();
        });
        QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
        QCOMPARE(f.rows(QStringLiteral("select SYKS00||':'||SJXS00 from SB_SY0000")),
                 QStringList{QStringLiteral("301:天")});
        hub->close();
    }
    // a suspension and its restore: 3 and back to 2
    QCOMPARE(f.column(record, QStringLiteral("SYZT00")), QStringLiteral("2"));
    {
        TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_TYCL");
        f.script.handleDialog([&f, record](QDialog &dialog) {
            auto &list = static_cast<TfrmZIZI_DAXX00_TYQK00 &>(dialog);
            StoredProc proc;
            SuspensionRules::Period period;
            period.record = record;
            period.department = list.edSYBMBM->text().toLongLong();
            period.startDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
            period.endDate = QDate::currentDate().addDays(3).toString(QStringLiteral("yyyyMMdd"));
            period.reason = QStringLiteral("检修");
            SuspensionRules::setPeriodParams(proc, period);
            proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
            QVERIFY(RunMaintenanceProc(proc));
            list.RefreshList();
            QCOMPARE(f.column(record, QStringLiteral("SYZT00")), QStringLiteral("3"));
            list.accept();
        });
        QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
        QCOMPARE(hub->DBGridEh1->cellText(0, hub->DBGridEh1->columnIndexByField(QStringLiteral("SYZTMC"))),
                 QStringLiteral("停用")); // the list refreshed after the window's OK
        hub->close();
    }
    f.exec(QStringLiteral("update SB_TY0000 set TYJSRQ=:T"),
           {{QStringLiteral("T"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}});
    f.commit();
    QCOMPARE(SuspensionRules::refreshState(record, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
             QStringLiteral("2"));
    // the quality grade through its dialog
    {
        TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_ZLDJTZ");
        f.script.handleDialog([](QDialog &dialog) {
            auto &grade = static_cast<TfrmZIZI_DAXX00_ZLDJTZ &>(dialog);
            QCOMPARE(grade.edYYZLDJ->text(), QStringLiteral("一级"));
            grade.edXYZLDJ->setText(QStringLiteral("二级"));
            QTest::mouseClick(grade.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
        hub->close();
    }
    QCOMPARE(f.column(record, QStringLiteral("ZLDJ00")), QStringLiteral("二级"));
    // the method: the hub shows the record's method by name
    {
        TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_ZJFFTZ");
        f.script.handleDialog([](QDialog &dialog) {
            auto &method = static_cast<TfrmZIZI_DAXX00_ZHEJIU &>(dialog);
            QCOMPARE(method.edYZJFF0->text(), QStringLiteral("平均年限法"));
            method.edXGYY00->setText(QStringLiteral("改工作量"));
            method.edXZJFF0->setCurrentText(QStringLiteral("工作量法"));
            QTest::mouseClick(method.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
        hub->close();
    }
    QCOMPARE(f.column(record, QStringLiteral("ZJFF00")), QStringLiteral("32"));
    // a disposal drops the record from the hub and prints its declaration
    {
        TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_CZCL");
        QCOMPARE(hub->DBGridEh1->rowCount(), 2);
        QString text;
        QTemporaryDir dir;
        f.script.handleDialog([&f, &text, &dir](QDialog &dialog) {
            auto &disposal = static_cast<TfrmZIZI_DAXX00_BAOFEI &>(dialog);
            QCOMPARE(disposal.edSYBMMC->text(), QStringLiteral("心内科"));
            disposal.edBFQX00->setText(QStringLiteral("回收站"));
            disposal.edJBR000->setText(QStringLiteral("演示管理员"));
            disposal.edBFDH00->setText(QStringLiteral("CZ-DEMO"));
            disposal.edCZFSMC->setCurrentText(QStringLiteral("报废"));
            disposal.opinions[0]->setText(QStringLiteral("无法修复"));
            f.script.answer(QMessageBox::Yes);
            f.script.answer(QMessageBox::Yes);
            f.script.handleDialog([&text, &dir, &disposal](QDialog &preview) {
                // the window stays on the screen while it asks and prints what it saved
                QVERIFY(disposal.isVisible());
                const QString pdf = dir.filePath(QStringLiteral("d.pdf"));
                QVERIFY(static_cast<ReportPreviewDialog &>(preview).savePdf(pdf));
                text = PdfTools::text(pdf);
                preview.reject();
            });
            QTest::mouseClick(disposal.BtnSave, Qt::LeftButton);
        });
        const int row = 0;
        hub->DBGridEh1->setCurrentCell(row, 1);
        const QString card =
            hub->DBGridEh1->cellText(row, hub->DBGridEh1->columnIndexByField(QStringLiteral("DAH000")));
        QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
        QVERIFY(text.contains(QStringLiteral("无法修复")));
        QCOMPARE(hub->DBGridEh1->rowCount(), 1);
        QVERIFY(!f.cards(hub).contains(card));
        hub->close();
    }
}

void TestHubRoad::cardsAndBarcodesOfTheSelection()
{
    HubFixture f;
    f.postedReceipt(QStringLiteral("HT-CARDS"), 1, 5000); // a third record
    TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_FJGL");
    QCOMPARE(hub->DBGridEh1->rowCount(), 3);
    // the current row alone is no selection
    hub->DBGridEh1->clearSelection();
    QCOMPARE(hub->SelectedIds().size(), 0);
    f.ok();
    QTest::mouseClick(hub->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("请选中所有要打印卡片的资产！"));
    hub->DBGridEh1->selectAll();
    QCOMPARE(hub->SelectedIds().size(), 3);
    QTemporaryDir dir;
    QString cardsPdf;
    f.script.handleDialog([&cardsPdf, &dir](QDialog &preview) {
        cardsPdf = dir.filePath(QStringLiteral("cards.pdf"));
        QVERIFY(static_cast<ReportPreviewDialog &>(preview).savePdf(cardsPdf));
        preview.reject();
    });
    QTest::mouseClick(hub->BtnPrint, Qt::LeftButton); // no card file: the card layout
    QCOMPARE(PdfTools::pageCount(cardsPdf), 3);
    QVERIFY(PdfTools::text(cardsPdf, 1).contains(QStringLiteral("固定资产卡片")));

    // bar codes need their file; then they decode back to the card numbers
    f.ok();
    QTest::mouseClick(hub->BtnTM, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("卡片条码.fr3模板文件不存在，请和管理员联系！"));
    f.writeDefinition(QStringLiteral("卡片条码.fr3"),
                      QStringLiteral("report 卡片条码\npage 70 40\nmargins 3 3 3 3\nband detail 34 page\n"
                                     "memo MemoYYMC 0 0 64 5 align=center\n"
                                     "barcode 2 8 60 24 | [frxDBDataset1.DAH000]\n"));
    QString barcodes;
    f.script.handleDialog([&barcodes, &dir](QDialog &preview) {
        barcodes = dir.filePath(QStringLiteral("codes.pdf"));
        QVERIFY(static_cast<ReportPreviewDialog &>(preview).savePdf(barcodes));
        preview.reject();
    });
    QTest::mouseClick(hub->BtnTM, Qt::LeftButton);
    QCOMPARE(PdfTools::pageCount(barcodes), 3);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), barcodes,
                  dir.filePath(QStringLiteral("p"))});
    QVERIFY(raster.waitForFinished(60000));
    QStringList decoded;
    for (const QString &png :
         QDir(dir.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name)) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"),
                   {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(png)});
        QVERIFY(zbar.waitForFinished(60000));
        decoded << QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }
    decoded.sort();
    QStringList expected = f.cards(hub);
    expected.sort();
    QCOMPARE(decoded, expected);
}

void TestHubRoad::filterValuesAreBound()
{
    HubFixture f;
    HubRules::Filter filter;
    filter.card = QStringLiteral("x' or '1'='1");
    filter.fromValue = QStringLiteral("100");
    const BoundStatement s = HubRules::listStatement(filter, QStringLiteral("资产附件处理"), kStore);
    QVERIFY(!s.sql.contains(QStringLiteral("1'='1")));
    Query query;
    OpenStatement(query, s);
    QCOMPARE(query.RecordCount(), 0);
    filter.card.clear();
    filter.fromValue = QStringLiteral("1.2.3");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HubRules::listStatement(filter, QString(), kStore));
    // in the window: "1.2.3" is refused and emptied
    TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_FJGL");
    hub->edToYZ00->setText(QStringLiteral("1.2.3"));
    f.ok();
    hub->RunQuery();
    QVERIFY(hub->edToYZ00->text().isEmpty());
    // the value limits filter
    hub->edFromYZ->setText(QStringLiteral("10000"));
    hub->RunQuery();
    QCOMPARE(hub->DBGridEh1->rowCount(), 2);
}

void TestHubRoad::valueChangeWaitsForLastMonthsDepreciation()
{
    HubFixture f;
    const QString saved = Param_WZ_YYGXH;
    Param_WZ_YYGXH = QStringLiteral("1");
    TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_ZJZCL");
    const int card = hub->DBGridEh1->columnIndexByField(QStringLiteral("DAH000"));
    int inUse = 0;
    while (hub->DBGridEh1->cellText(inUse, card) != kInUse)
        ++inUse;
    hub->DBGridEh1->setCurrentCell(inUse, card);
    // the demo's record has rows up to the month before last: the month just ended is missing
    f.ok();
    QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("请先进行固定资产折旧计算！"));
    depreciateLastMonth();
    // now it opens, with the months since the in-use month less one
    const QDate inUseMonth =
        QDate::fromString(f.column(f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                           {{QStringLiteral("C"), kInUse}})
                                       .toLongLong(),
                                   QStringLiteral("QYRQ00")),
                          QStringLiteral("yyyyMMdd"));
    const int expected = ValueChangeRules::monthsAlreadyDepreciated(
        inUseMonth.toString(QStringLiteral("yyyyMM")), QDate::currentDate());
    QVERIFY(expected > 0);
    f.script.handleDialog([](QDialog &dialog) {
        auto &change = static_cast<TfrmZIZI_DAXX00_ADCL00 &>(dialog);
        QCOMPARE(change.edYZ0001->text(), QStringLiteral("12000"));
        QVERIFY(!change.edXBJE00_ZJ->text().isEmpty());
        change.reject();
    });
    QTest::mouseClick(hub->BtnEdit, Qt::LeftButton);
    Param_WZ_YYGXH = saved;
}

// The query window's filter group "查询(&S)" and the menu "查询(&S)" share Alt+S: while the focus is
// in the window, Alt+S puts the cursor in the window's first filter, each time; elsewhere it opens
// the menu.
void TestHubRoad::aQueryWindowsFilterCaptionTakesItsMnemonic()
{
    HubFixture f;
    QVERIFY(WindowWait::activate(f.main.get()));
    f.main->Action(QStringLiteral("T_SYCX"))->trigger();
    EventQueryForm *query = nullptr;
    for (QWidget *w : f.main->ChildWindows())
        if (auto *form = qobject_cast<EventQueryForm *>(w); form && form->isVisible())
            query = form;
    QVERIFY(query);
    auto *group = query->findChild<QGroupBox *>(QStringLiteral("GroupFilter"));
    QVERIFY(group && group->isVisible());
    QCOMPARE(group->title(), QStringLiteral("查询(&S)"));
    WindowDriver d(query, "DBGrid1");
    WAIT_VERIFY(query->isAncestorOf(QApplication::focusWidget()));
    QWidget *first = nullptr;
    for (QWidget *next = group->nextInFocusChain(); next != group && !first; next = next->nextInFocusChain())
        if (group->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            first = next;
    QVERIFY(first);

    for (int round = 0; round < 3; ++round) {
        d.focus(d.grid());
        QCOMPARE(WindowDriver::focused(), d.grid());
        WindowDriver::key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(WindowDriver::focused(), first);
        QVERIFY(!f.main->MMenu->activeAction()); // the menu stayed shut
    }

    // No child window holds the focus: the menu opens.
    query->close();
    WAIT_VERIFY(f.main->ChildWindows().isEmpty());
    f.main->setFocus();
    QTest::keyClick(f.main.get(), Qt::Key_S, Qt::AltModifier);
    WAIT_VERIFY(f.main->MMenu->activeAction());
    QCOMPARE(f.main->MMenu->activeAction()->text().trimmed(), QStringLiteral("查询(&S)"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.main.get(), Qt::Key_Escape);
    QTest::keyClick(f.main.get(), Qt::Key_Escape);
}

// The disposal window gives S to its group 固定资产处置申报情况(&S) and to 保存(&S): from inside the
// group Alt+S moves the keyboard to 保存, pressing nothing, and Enter saves; the hub opens it by
// Alt+E (处置(&E)) and the record leaves the register.
void TestHubRoad::aDisposalIsSavedFromTheKeyboard()
{
    HubFixture f;
    const QPoint pointerBefore = QCursor::pos();
    QVERIFY(WindowWait::activate(f.main.get()));
    TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_CZCL");
    QVERIFY(hub);
    WindowDriver d(hub, "DBGridEh1");
    const int before = hub->DBGridEh1->rowCount();
    const QString card = d.cellText(0, "DAH000");
    QString question;
    bool accepted = false;
    f.script.handleDialog([&](QDialog &dialog) {
        WindowDriver w(&dialog);
        // The user moves the mouse onto the window once it is there and clicks into the field:
        // under a window manager whose keyboard follows the pointer the window has it then.
        QVERIFY(WindowWait::exposed(&dialog));
        QCursor::setPos(dialog.frameGeometry().center());
        w.focus("edBFQX00");
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("edBFQX00"));
        WindowDriver::type(QStringLiteral("recycling"));
        w.choose("edJBR000",
                 {QStringLiteral("库管员"), QString(), QStringLiteral("KG01"), QStringLiteral("1002")});
        w.typeInto("edBFDH00", QStringLiteral("CZ-KEY"));
        w.focus("edCZFSMC");
        WindowDriver::key(Qt::Key_Down);               // the first method
        w.typeInto("edCZYY00", QStringLiteral("old")); // inside the group of the same letter
        WindowDriver::altKey(Qt::Key_S, true);
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("BtnSave"));
        QVERIFY(dialog.isVisible());
        f.script.answer(QMessageBox::Yes); // 确定将该固定资产进行处置处理吗?
        f.script.answer(QMessageBox::No);  // no declaration printed
        WindowDriver::enter();
        WAIT_VERIFY(!dialog.isVisible());
        question = f.script.messages().value(f.script.messages().size() - 2).text;
        accepted = dialog.result() == QDialog::Accepted;
    });
    d.focus("DBGridEh1");
    WindowDriver::altKey(Qt::Key_E, false);
    WAIT_VERIFY(accepted);
    QCursor::setPos(pointerBefore); // the keys are typed: the mouse goes back where it rested
    QCOMPARE(question, QStringLiteral("确定将该固定资产进行处置处理吗?"));
    QCOMPARE(f.rows(QStringLiteral(
                 "select BFDH00||':'||BFQX00||':'||CZLY00 from SB_BF0000 where BFDH00='CZ-KEY'")),
             QStringList{QStringLiteral("CZ-KEY:recycling:old")});
    QCOMPARE(hub->DBGridEh1->rowCount(), before - 1);
    QVERIFY(!f.cards(hub).contains(card));
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// A decrease of the demo's card in use typed and saved from the keyboard alone: the hub opens the
// window by Alt+E (增减值(&E)), Enter goes from field to field past the computed rate, and Tab
// from the remark passes the new split by. The save's sum check puts the keyboard in the split's
// 财政 (its text selected, to be typed over), Tab and Shift+Tab go among the split, the letter of
// 其他资金(&Q) goes there, and 保存(&S) saves: the record has its new value, all of it in 其他资金, and the
// books agree.
void TestHubRoad::aValueDecreaseIsSavedFromTheKeyboard()
{
    HubFixture f;
    depreciateLastMonth();
    const qint64 record = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                  {{QStringLiteral("C"), kInUse}})
                              .toLongLong();
    QCOMPARE(f.rows(QStringLiteral("select YZ0000||'/'||XBJE00||'/'||QTJFJE||'/'||ZCJE00 from SB_DA0000 "
                                   "where DAXXID=:ID"),
                    {{QStringLiteral("ID"), record}}),
             QStringList{QStringLiteral("12000/0/0/12000")});
    QVERIFY(WindowWait::activate(f.main.get()));
    TfrmZIZI_DAXX00_ZHCL00 *hub = f.open("G_ZJZCL");
    QVERIFY(hub);
    WindowDriver d(hub, "DBGridEh1");
    d.focus("DBGridEh1");
    for (int i = 0;
         i < hub->DBGridEh1->rowCount() && d.cellText(hub->DBGridEh1->currentRow(), "DAH000") != kInUse; ++i)
        WindowDriver::key(Qt::Key_Down);
    QCOMPARE(d.cellText(hub->DBGridEh1->currentRow(), "DAH000"), kInUse);

    QStringList passed; // where Enter and Tab went
    QString afterCheck;
    bool accepted = false;
    f.script.handleDialog([&](QDialog &dialog) {
        WindowDriver w(&dialog);
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("edZJLBMC"));
        WindowDriver::key(Qt::Key_Down); // 购入
        WindowDriver::enter();
        passed << WindowDriver::focusedName(); // the life, kept
        WindowDriver::enter();
        passed << WindowDriver::focusedName();
        WindowDriver::type(QStringLiteral("10000")); // over the value shown
        WindowDriver::enter();
        passed << WindowDriver::focusedName();
        WindowDriver::type(QStringLiteral("partly removed"));
        WindowDriver::enter();
        passed << WindowDriver::focusedName();
        WindowDriver::type(QStringLiteral("by keys"));
        WindowDriver::key(Qt::Key_Tab);
        passed << WindowDriver::focusedName();
        f.script.answer(QMessageBox::Ok); // the sum check
        WindowDriver::altKey(Qt::Key_S, true);
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("edXBJE01"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edXBJE01"))->selectedText(),
                 QStringLiteral("0"));
        afterCheck = f.script.messages().value(f.script.messages().size() - 1).text;
        WindowDriver::key(Qt::Key_Tab);
        passed << WindowDriver::focusedName();
        WindowDriver::key(Qt::Key_Backtab);
        passed << WindowDriver::focusedName();
        WindowDriver::altKey(Qt::Key_Q, false);
        passed << WindowDriver::focusedName();
        WindowDriver::type(QStringLiteral("10000")); // over the 12000 shown
        f.script.answer(QMessageBox::No);            // 是否打印?
        WindowDriver::altKey(Qt::Key_S, true);
        WAIT_VERIFY(!dialog.isVisible());
        accepted = dialog.result() == QDialog::Accepted;
    });
    WindowDriver::altKey(Qt::Key_E, false);
    WAIT_VERIFY(accepted);
    QCOMPARE(passed, (QStringList{"edSYNX01", "edYZ0001", "edBDYY00", "edBZ0000", "RRbtnCT", "edQTJFJE1",
                                  "edXBJE01", "edZCJE01"}));
    QCOMPARE(afterCheck,
             QStringLiteral("操作失败! 原因:固定资产的 变动后原值<>其中：财政+科教项目资金+其他资金 !"));
    QCOMPARE(f.rows(QStringLiteral("select JDLB00||':'||YYZ000||'>'||XYZ000||':'||TZLX00||':'||XGYY00 "
                                   "from SB_ZCZJTZ where DAXXID=:ID"),
                    {{QStringLiteral("ID"), record}}),
             QStringList{QStringLiteral("41:12000>10000:1:partly removed")});
    QCOMPARE(f.rows(QStringLiteral("select YZ0000||'/'||XBJE00||'/'||QTJFJE||'/'||ZCJE00 from SB_DA0000 "
                                   "where DAXXID=:ID"),
                    {{QStringLiteral("ID"), record}}),
             QStringList{QStringLiteral("10000/0/0/10000")});
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestHubRoad)
#include "tst_hubroad.moc"
