// The quick-input panel over a summary-class field: what a typed key lists, how the panel is left
// (Enter, Escape, Enter passed on), its match fields, its bound search and where it is placed.
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "FineIme.h"
#include "MessageDialogs.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with the class field and a panel on the summary classes, as the catalogue windows have
// them.
struct ImeHost : DataModuleFixture
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    TShortIme *ime = new TShortIme(&window);
    int entersReceived = 0;

    struct EnterCounter : QObject
    {
        int *count;
        explicit EnterCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
                ++*count;
            return false;
        }
    } counter{&entersReceived};

    ImeHost()
    {
        exec(QStringLiteral("insert into BM_FLBM00 (FLSBID,SBBH00,SBMC00,PYSM00,WBSM00) values "
                            "(11,'05','手术器械','SSQX','RSKS')"));
        exec(QStringLiteral("insert into BM_FLBM00 (FLSBID,SBBH00,SBMC00,PYSM00,WBSM00) values "
                            "(12,'S1','甲类','JL','LO')"));
        exec(QStringLiteral("insert into BM_FLBM00 (FLSBID,SBBH00,SBMC00,PYSM00,WBSM00) values "
                            "(13,'06','设备','SB','YT')"));
        exec(QStringLiteral("insert into BM_FLBM00 (FLSBID,SBBH00,SBMC00,PYSM00,WBSM00) values "
                            "(14,'07','其他','QT','AW')"));
        commit();
        window.resize(600, 400);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addStretch(1);
        field->installEventFilter(&counter);
        TImeItem &item = ime->Items.Add();
        item.SetTableName(QStringLiteral("BM_FLBM00"));
        item.SetSQL(QStringLiteral("SELECT FLSBID,SBBH00,SBMC00,PYSM00,WBSM00 \nFROM BM_FLBM00\nWHERE 1=1"));
        item.SetMatchField(QStringLiteral("SBBH00;PYSM00;WBSM00"));
        item.CaptionFirst = QStringLiteral("FLSBID");
        item.CaptionSecond = QStringLiteral("SBMC00");
        item.Columns = {{QStringLiteral("SBBH00"), QStringLiteral("编码"), true},
                        {QStringLiteral("SBMC00"), QStringLiteral("名称"), true},
                        {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), true},
                        {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), true},
                        {QStringLiteral("FLSBID"), QStringLiteral("设备号"), false}};
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        field->setFocus();
    }

    // The key typed into the field opens the panel, as the catalogue windows open it.
    void typeOpening(char key, bool keyPreview = true)
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key(QChar(key).toUpper().unicode()), Qt::NoModifier,
                        QString(QLatin1Char(key)));
        ime->SetKeyPreview(keyPreview);
        ime->SetText(event.text());
        ime->ShowIme(QStringLiteral("FLMC00"), QStringLiteral("BM_FLBM00"), 0, 0, field, &event);
    }
    QStringList listed(const char *column = "SBBH00") const
    {
        QStringList values;
        DataGrid *grid = ime->Grid();
        for (int r = 0; r < grid->rowCount(); ++r)
            values << grid->cellText(r, grid->columnIndexByField(QLatin1String(column)));
        return values;
    }
};

} // namespace

class TestFineIme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { HisDb::install(); }

    // S lists the rows whose code, pinyin or wubi begins with S, ordered by code; Enter takes the
    // current row and, with Enter passed on, the field receives an Enter.
    void typedKeyListsAndEnterTakesTheRow()
    {
        ImeHost h;
        int exits = 0;
        QObject::connect(h.ime, &TShortIme::Exit, h.ime, [&exits] { ++exits; });
        h.typeOpening('S');
        QVERIFY(h.ime->isVisible());
        QCOMPARE(h.ime->InputLine()->text(), QStringLiteral("S"));
        QCOMPARE(h.listed(), QStringList({"05", "06", "S1"}));
        QCOMPARE(h.ime->DisplayText(), QStringLiteral("【11】手术器械"));
        QVERIFY(h.ime->InputLine()->hasFocus());
        QCOMPARE(h.ime->Grid()->column(h.ime->Grid()->columnIndexByField(QStringLiteral("FLSBID"))).visible,
                 false);

        QTest::keyClicks(h.ime->InputLine(), QStringLiteral("B"));
        QCOMPARE(h.listed(), QStringList({"06"}));
        QTest::keyClick(h.ime->InputLine(), Qt::Key_Return);
        QTRY_COMPARE(exits, 1);
        QVERIFY(!h.ime->isVisible());
        QVERIFY(h.field->hasFocus());
        QVERIFY(h.ime->Accepted());
        QCOMPARE(h.ime->GetFieldValue(QStringLiteral("sbmc00")), QStringLiteral("设备"));
        QCOMPARE(h.ime->GetFieldValue(QStringLiteral("FLSBID")), QStringLiteral("13"));
        QCOMPARE(h.ime->CurrentIme(), QStringLiteral("FLMC00"));
        QTRY_COMPARE(h.entersReceived, 1);
    }

    // Escape: the row is stored, but the panel was not accepted; without Enter passed on the field
    // receives none.
    void escapeIsNotAccepted()
    {
        ImeHost h;
        h.typeOpening('0', false);
        QCOMPARE(h.listed(), QStringList({"05", "06", "07"}));
        QTest::keyClick(h.ime->InputLine(), Qt::Key_Down);
        QTest::keyClick(h.ime->Grid(), Qt::Key_Escape); // goes on to the input line
        QTRY_VERIFY(!h.ime->isVisible());
        QVERIFY(!h.ime->Accepted());
        QCOMPARE(h.ime->GetFieldValue(QStringLiteral("SBBH00")), QStringLiteral("06"));
        QCoreApplication::processEvents();
        QCOMPARE(h.entersReceived, 0);
    }

    // Only Space, digits and letters open the panel; a quote never reaches the statement, and a
    // typed one is only a value.
    void keysAndQuotes()
    {
        ImeHost h;
        h.typeOpening('.');
        QVERIFY(!h.ime->isVisible());
        h.typeOpening('J');
        QCOMPARE(h.listed(), QStringList({"S1"}));
        QTest::keyClick(h.ime->InputLine(), Qt::Key_Apostrophe);
        QCOMPARE(h.ime->InputLine()->text(), QStringLiteral("J"));
        const ImeSearch search = BuildImeSearch(h.ime->Items[0], {QStringLiteral("SBBH00")},
                                                QStringLiteral("' or 1=1 --"), QString(), 20);
        QVERIFY(!search.sql.contains(QLatin1String("or 1=1")));
        QCOMPARE(search.params.value(QStringLiteral("IME_S")).toString(), QStringLiteral("' or 1=1 --%"));
        Query run(&h.db());
        run.SetSQL(search.sql);
        for (auto it = search.params.cbegin(); it != search.params.cend(); ++it)
            run.setParam(it.key(), it.value());
        run.Open();
        QCOMPARE(run.RecordCount(), 0);
    }

    // A search fetches only the rows the panel shows.
    void onlyTheShownRowsAreFetched()
    {
        ImeHost h;
        for (int n = 0; n < 30; ++n)
            h.exec(QStringLiteral("insert into BM_FLBM00 (FLSBID,SBBH00,SBMC00,PYSM00,WBSM00) values "
                                  "(:ID,:BH,'批量','PL','PL')"),
                   {{QStringLiteral("ID"), 100 + n},
                    {QStringLiteral("BH"), QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'))}});
        h.typeOpening('P');
        QCOMPARE(h.ime->ResultQuery()->RecordCount(), 20);
        QCOMPARE(h.listed().first(), QStringLiteral("P00"));
    }

    void matchFields()
    {
        TImeItem a;
        a.SetMatchField(QStringLiteral("sbbh00;pysm00"));
        TImeItem b;
        b.SetMatchField(QStringLiteral("SBBH00;;PYSM00;"));
        QCOMPARE(a.MatchField(), QStringList({"SBBH00", "PYSM00"}));
        QCOMPARE(b.MatchField(), a.MatchField());

        // A field that is no column of the item falls back to the first column, and the user is told.
        ImeHost h;
        h.ime->Items[0].SetMatchField(QStringLiteral("NOSUCH"));
        Boxes boxes;
        boxes.ok(2);
        h.typeOpening('0');
        QCOMPARE(boxes.lastText(), QStringLiteral("由于匹配的字段无效，因此系统自动取得字典表的第一字段。"));
        QCOMPARE(h.ime->MatchFieldLabel(), QStringLiteral("【编码】"));
        QCOMPARE(h.listed(), QStringList({"05", "06", "07"}));

        QCOMPARE(h.ime->Items.IndexOfTable(QStringLiteral("BM_NONE")), 0);
        QCOMPARE(boxes.lastText(), QStringLiteral("没有找到字典表(BM_NONE)！"));
    }

    // Matching by several fields, the panel is wide enough to show its captions whole.
    void theCaptionsOfTheMatchFieldsAreShownWhole()
    {
        ImeHost h;
        h.ime->Items[0].SetMatchField(QStringLiteral("SBBH00;SBMC00;PYSM00;WBSM00"));
        h.typeOpening('0');
        QCOMPARE(h.ime->MatchFieldLabel(), QStringLiteral("【编码|名称|拼音首码|五笔首码】"));
        for (const char *name : {"LabelMatch", "LabelFocus"}) {
            auto *label = h.ime->findChild<QLabel *>(QLatin1String(name));
            QVERIFY(label->isVisible());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->text()));
        }
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("control"); // x, y of the control; 100 x 20 in a 600 x 400 parent
        QTest::addColumn<QPoint>("panel");   // where the 265 x 175 panel goes
        QTest::addColumn<bool>("above");
        QTest::newRow("room below and right") << QPoint(10, 10) << QPoint(10, 30) << false;
        QTest::newRow("near the bottom: above") << QPoint(10, 300) << QPoint(10, 125) << true;
        QTest::newRow("near the right edge") << QPoint(450, 10) << QPoint(289, 30) << false;
    }
    void placement()
    {
        QFETCH(QPoint, control);
        QFETCH(QPoint, panel);
        QFETCH(bool, above);
        bool isAbove = !above;
        QCOMPARE(ShortImePosition(control.x(), control.y(), QSize(100, 20), QSize(265, 175), QSize(600, 400),
                                  100, &isAbove),
                 panel);
        QCOMPARE(isAbove, above);
    }
};

QTEST_MAIN(TestFineIme)
#include "tst_fineime.moc"
