// Where a lookup's popup shows: beside its edit and whole on the screen, also at the screen's right
// edge and bottom and when it is shown a second time, under a window manager too.
#include "HisConnection.h"
#include "InputEditBDE.h"
#include "TestDatabase.h"
#include "WindowWait.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

class TestLookupPlacement : public QObject
{
    Q_OBJECT

private slots:
    void popupStaysOnTheScreen();
};

// Opened at an edit near the screen's right edge, then near its bottom right corner, the popup is
// shown whole on the screen, below or above the edit.
void TestLookupPlacement::popupStaysOnTheScreen()
{
    TestDatabase database;
    database.db().exec(QStringLiteral("insert into BM_YGBM00(YGBH00,XKH000,ZWXM00,PYSM00,WBSM00) "
                                      "values(1,'1001','张三','zs','xd')"));
    database.db().exec(QStringLiteral("Commit"));
    QWidget window;
    auto *edit = new TInputEditBDE(&window);
    edit->SetDataBaseName(QStringLiteral("His_DB"));
    (new QVBoxLayout(&window))->addWidget(edit);
    TQueryOption &option = edit->QueryOption;
    option.TableName = QStringLiteral("BM_YGBM00");
    option.FieldList = QStringList{"ZWXM00", "姓名", "100",    "是",     "XKH000", "工号",
                                   "60",     "是",   "YGBH00", "YGBH00", "0",      "否"};
    option.FieldNumber = 3;
    option.InputFieldBM = QStringLiteral("XKH000");
    option.InputFieldMC = QStringLiteral("ZWXM00");
    option.InputFieldPYM = QStringLiteral("XKH000");
    option.InputFieldWBM = QStringLiteral("XKH000");

    const QRect screen = window.screen()->availableGeometry();
    window.resize(140, 60);
    for (const QPoint corner : {QPoint(screen.right() - 150, screen.top() + 100),
                                QPoint(screen.right() - 150, screen.bottom() - 60)}) {
        window.move(corner);
        window.show();
        QVERIFY(WindowWait::activate(&window));
        WAIT_VERIFY(window.frameGeometry().contains(corner + QPoint(5, 5)));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Z);
        TfrmdisplayinputBDE *popup = edit->popup();
        // Placed as it is shown (no window manager moves a popup): where it is once it is on the
        // screen is where it stays.
        WAIT_VERIFY(popup->isVisible());
        QVERIFY(WindowWait::exposed(popup));
        const QRect at(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        const auto placed = [&] {
            const QRect shown = popup->frameGeometry();
            return screen.contains(shown) &&
                   (shown.top() > at.center().y() || shown.bottom() < at.center().y());
        };
        QVERIFY2(placed(), qPrintable(QStringLiteral("edit at %1,%2; popup at %3,%4, %5 x %6")
                                          .arg(at.x())
                                          .arg(at.y())
                                          .arg(popup->frameGeometry().x())
                                          .arg(popup->frameGeometry().y())
                                          .arg(popup->frameGeometry().width())
                                          .arg(popup->frameGeometry().height())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
    }
}

QTEST_MAIN(TestLookupPlacement)
#include "tst_lookupplacement.moc"
