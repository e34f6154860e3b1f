// The lookup edit and its popup on a real employee table: statements, the three match modes over
// code, name and initials, the keyboard rules, exact-code mode, and the popup's placement.

#include "DataGrid.h"
#include "HisConnection.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(TSRMValue)
Q_DECLARE_METATYPE(TPPFXValue)

class TestInputEditBDE : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statement_data();
    void statement();
    void popupPosition_data();
    void popupPosition();

    void lookup_data();
    void lookup();
    void rowLimitAndQuotedText();
    void editKeys();
    void readOnlyLookupKeepsItsValue();
    void exactCode();
    void popupKeys();
    void buttonsCycle();
    void popupShowsItsColumnsAndRows();
    void sideBoxShowsOnlyTheCurrentRow();
    void keysTypedBeforeThePopupOpensAreKept();
    void aKeyReleasedInTheOpenPopupIsKept();
    void keysReachingTheEditAfterThePopupOpenedAreKept();
    void aFilledLookupIsRetyped_data();
    void aFilledLookupIsRetyped();

private:
    void type(const QString &firstChar);
    QStringList listed() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QWidget> m_window;
    TInputEditBDE *m_edit = nullptr;
    QLineEdit *m_next = nullptr;
};

void TestInputEditBDE::init()
{
    m_db = std::make_unique<TestDatabase>();
    const char *rows[][5] = {
        {"1", "1001", "张三", "zs", "xd"},     {"2", "1002", "李四", "ls", "sl"},
        {"3", "2001", "张三丰", "zsf", "xdd"}, {"4", "3010", "王小明", "wxm", "giv"},
        {"5", "0012", "赵大", "zd", "fd"},
    };
    for (const auto &r : rows)
        m_db->db().exec(QStringLiteral("insert into BM_YGBM00(YGBH00,XKH000,ZWXM00,PYSM00,WBSM00) "
                                       "values(:ID,:CODE,:NAME,:PY,:WB)"),
                        {{"ID", QString::fromUtf8(r[0]).toInt()},
                         {"CODE", QString::fromUtf8(r[1])},
                         {"NAME", QString::fromUtf8(r[2])},
                         {"PY", QString::fromUtf8(r[3])},
                         {"WB", QString::fromUtf8(r[4])}});
    m_db->db().exec(QStringLiteral("Commit"));

    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("frmTest"));
    auto *layout = new QVBoxLayout(m_window.get());
    m_edit = new TInputEditBDE(m_window.get());
    m_edit->setObjectName(QStringLiteral("edtYG"));
    m_edit->SetDataBaseName(QStringLiteral("His_DB"));
    m_next = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    layout->addWidget(m_next);
    TQueryOption &option = m_edit->QueryOption;
    option.TableName = QStringLiteral("BM_YGBM00");
    option.FieldList = QStringList{"ZWXM00", "姓名",   "100",    "是",     "XKH000", "工号",   "60",
                                   "是",     "PYSM00", "拼音",   "60",     "是",     "WBSM00", "五笔",
                                   "60",     "是",     "YGBH00", "YGBH00", "0",      "否"};
    option.FieldNumber = 5;
    option.InputFieldBM = QStringLiteral("XKH000");
    option.InputFieldMC = QStringLiteral("ZWXM00");
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    option.RecordNumber = 10;
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_edit->setFocus();
}

void TestInputEditBDE::cleanup()
{
    m_window.reset();
    m_db.reset();
}

void TestInputEditBDE::statement_data()
{
    QTest::addColumn<TSRMValue>("field");
    QTest::addColumn<TPPFXValue>("mode");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("digits also search the code")
        << svPYM << pvXHPP << false << " 123 "
        << "Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where (PYSM00 Like "
           ":BM0000 or BH0000 Like :BM0000) Order By BH0000,PYSM00) where Rownum<=10"
        << "123%";
    QTest::newRow("popup orders by position when matching anywhere")
        << svMC << pvQHPP << true << "KE"
        << "Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where (BMMC00 Like "
           ":BM0000) Order By Instrb(BMMC00,:BM0001),BMMC00) where Rownum<=10"
        << "%ke%";
    QTest::newRow("all three columns, every character in order")
        << svALL << pvWQPP << true << "abc"
        << "Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where (BH0000 like "
           ":BM0000 or PYSM00 like :BM0000 or WBSM00 like :BM0000 ) Order By PYSM00) where Rownum<=10"
        << "%a%b%c%";
    QTest::newRow("code field with digits needs no second code test")
        << svBM << pvQHPP << false << "12"
        << "Select * from (select BMMC00,BH0000,PYSM00,WBSM00,BMBH00 from BM_BMBM00 where (BH0000 Like "
           ":BM0000) Order By BH0000) where Rownum<=10"
        << "%12%";
}

void TestInputEditBDE::statement()
{
    QFETCH(TSRMValue, field);
    QFETCH(TPPFXValue, mode);
    QFETCH(bool, popup);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    QFETCH(QString, pattern);
    TQueryOption option;
    option.TableName = QStringLiteral("BM_BMBM00");
    for (const char *column : {"BMMC00", "BH0000", "PYSM00", "WBSM00", "BMBH00"})
        option.FieldList << QString::fromLatin1(column) << QStringLiteral("c") << QStringLiteral("60")
                         << QStringLiteral("是");
    option.InputFieldBM = QStringLiteral("BH0000");
    option.InputFieldMC = QStringLiteral("BMMC00");
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    option.RecordNumber = 10;
    const LookupStatement statement = BuildLookupSQL(option, dvOracle, mode, field, typed, popup);
    QCOMPARE(statement.sql, sql);
    QCOMPARE(statement.pattern, pattern);

    option.FilterStr = QStringLiteral("SYZT00='1'");
    QVERIFY(BuildLookupSQL(option, dvOther, mode, field, typed, popup)
                .sql.contains(QStringLiteral(") and( SYZT00='1' )  Order By ")));
}

void TestInputEditBDE::popupPosition_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("editBottomLeft");
    QTest::addColumn<QPoint>("expected");
    // Popup 400 x 289, edit 20 high.
    const QRect first(0, 0, 1024, 768);
    QTest::newRow("under the edit") << first << QPoint(100, 200) << QPoint(99, 198);
    QTest::newRow("right edge") << first << QPoint(700, 200) << QPoint(624, 198);
    QTest::newRow("bottom: above the edit") << first << QPoint(100, 600) << QPoint(99, 600 - 20 - 289 - 2);
    QTest::newRow("low screen: at its top") << QRect(0, 0, 1024, 300) << QPoint(100, 150) << QPoint(99, 0);
    // a second screen to the right of the first, a panel over its top
    const QRect second(1024, 30, 1280, 994);
    QTest::newRow("second screen, right edge") << second << QPoint(2100, 200) << QPoint(1904, 198);
    QTest::newRow("second screen, edit off its left") << second << QPoint(1000, 200) << QPoint(1024, 198);
}

void TestInputEditBDE::popupPosition()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, editBottomLeft);
    QFETCH(QPoint, expected);
    QCOMPARE(LookupPopupPosition(editBottomLeft, 20, QSize(400, 289), screen), expected);
    // A popup wider than the screen starts at its left edge and one.
    QCOMPARE(LookupPopupPosition(screen.topLeft() + QPoint(10, 10), 20, QSize(1400, 289), screen).x(),
             screen.left() + 1);
}

// Types the first character into the edit (which hands it to the popup) and waits for the popup.
void TestInputEditBDE::type(const QString &firstChar)
{
    QTest::keyClick(m_edit, firstChar.at(0).toLatin1());
    QTRY_VERIFY(m_edit->popup()->isVisible());
}

QStringList TestInputEditBDE::listed() const
{
    DataGrid *grid = m_edit->popup()->grid();
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->cellText(row, 0);
    return names;
}

void TestInputEditBDE::lookup_data()
{
    QTest::addColumn<TSRMValue>("field");
    QTest::addColumn<TPPFXValue>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("code, prefix") << svBM << pvXHPP << "100" << QStringList{"张三", "李四"};
    QTest::newRow("code, anywhere, nearer the start first")
        << svBM << pvQHPP << "01" << QStringList{"赵大", "王小明", "张三", "张三丰"};
    QTest::newRow("code, in order") << svBM << pvWQPP << "11" << QStringList{"张三"};
    QTest::newRow("name, prefix") << svMC << pvXHPP << "张三" << QStringList{"张三", "张三丰"};
    QTest::newRow("name, anywhere") << svMC << pvQHPP << "三" << QStringList{"张三", "张三丰"};
    QTest::newRow("name, in order") << svMC << pvWQPP << "张丰" << QStringList{"张三丰"};
    QTest::newRow("pinyin, prefix") << svPYM << pvXHPP << "ZS" << QStringList{"张三", "张三丰"};
    QTest::newRow("pinyin, anywhere") << svPYM << pvQHPP << "s" << QStringList{"李四", "张三", "张三丰"};
    QTest::newRow("pinyin, in order") << svPYM << pvWQPP << "wm" << QStringList{"王小明"};
    QTest::newRow("pinyin, digits search the code") << svPYM << pvXHPP << "10" << QStringList{"张三", "李四"};
    QTest::newRow("wubi, prefix") << svWBM << pvXHPP << "xd" << QStringList{"张三", "张三丰"};
    QTest::newRow("all, prefix") << svALL << pvXHPP << "z" << QStringList{"赵大", "张三", "张三丰"};
    QTest::newRow("no match") << svBM << pvXHPP << "9" << QStringList{};
}

void TestInputEditBDE::lookup()
{
    QFETCH(TSRMValue, field);
    QFETCH(TPPFXValue, mode);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    m_edit->InputFieldIndex = field;
    m_edit->PPFX = mode;
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    QVERIFY(input);

    if (typed.at(0).unicode() < 128) {
        type(typed.left(1));
        QCOMPARE(m_edit->text(), QString()); // the typed character went to the popup
        QCOMPARE(input->text(), typed.left(1));
        QTest::keyClicks(input, typed.mid(1));
    } else {
        // Names are typed in the popup's own input line.
        type(QStringLiteral(" "));
        input->setText(typed);
    }
    QCOMPARE(listed(), expected);

    QSignalSpy enter(m_edit, &QLineEdit::returnPressed);
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(!m_edit->popup()->isVisible());
    QCOMPARE(m_edit->text(), expected.value(0));
    if (!expected.isEmpty()) {
        QCOMPARE(m_edit->ResultList.size(), 5);
        QCOMPARE(m_edit->ResultList.first(), expected.first());
        QTRY_COMPARE(enter.count(), 1); // the window's Enter handling runs next
    } else {
        // Nothing listed, nothing chosen: the focus stays in the edit and the window does not move on.
        QCoreApplication::processEvents();
        QCOMPARE(enter.count(), 0);
        QVERIFY(m_edit->hasFocus());
    }
}

void TestInputEditBDE::rowLimitAndQuotedText()
{
    m_edit->QueryOption.RecordNumber = 2;
    m_edit->PPFX = pvQHPP;
    type(QStringLiteral(" "));
    QCOMPARE(listed().size(), 2);

    // Text with a quote is only a value: no error, no rows, and not part of the statement.
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    input->setText(QStringLiteral("z'or'1'='1"));
    QCOMPARE(listed(), QStringList{});
    QVERIFY(m_edit->popup()->query()->Active());
    QVERIFY(!LookupSQLText.contains(QLatin1Char('\'')));
}

void TestInputEditBDE::editKeys()
{
    m_edit->setText(QStringLiteral("张三"));
    m_edit->ResultList = QStringList{"张三", "1001"};
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QCOMPARE(m_edit->text(), QString());
    QVERIFY(m_edit->ResultList.isEmpty());

    m_edit->EnterBh = true; // characters stay in the edit
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("张"));
    QCoreApplication::sendEvent(m_edit, &chinese);
    for (const char *key : {"%", ".", "'", "-", "a", "7"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(m_edit, &press);
    }
    QCOMPARE(m_edit->text(), QStringLiteral("%.a7"));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier); // swallowed
    QCoreApplication::sendEvent(m_edit, &home);
    QCOMPARE(m_edit->cursorPosition(), 4);
}

// A read-only lookup (a row shown for deleting) is tabbed through and typed at: it keeps the
// value it shows and its row, and no popup opens.
void TestInputEditBDE::readOnlyLookupKeepsItsValue()
{
    for (const bool enterBh : {false, true}) {
        m_edit->EnterBh = enterBh;
        m_edit->setText(QStringLiteral("张三"));
        m_edit->ResultList = QStringList{"张三", "1001"};
        m_edit->setReadOnly(true);
        m_edit->setFocus();
        for (const Qt::Key key :
             {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_A, Qt::Key_7, Qt::Key_Space, Qt::Key_Return})
            QTest::keyClick(m_edit, key);
        m_next->setFocus(); // leaving it
        QTest::qWait(50);   // (a popup would have been asked for by a posted event)
        QCOMPARE(m_edit->text(), QStringLiteral("张三"));
        QCOMPARE(m_edit->ResultList, (QStringList{"张三", "1001"}));
        QVERIFY(!m_edit->popup()->Pending());
    }
}

void TestInputEditBDE::exactCode()
{
    m_edit->EnterBh = true;
    QSignalSpy enter(m_edit, &QLineEdit::returnPressed);
    QTest::keyClicks(m_edit, QStringLiteral("0012"));
    QVERIFY(!m_edit->popup()->isVisible());
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QStringLiteral("赵大"));
    QCOMPARE(m_edit->ResultList, (QStringList{"赵大", "0012", "zd", "fd", "5"}));
    QCOMPARE(enter.count(), 1);

    // Two codes begin with 100: Enter is held back and the popup opens with the code.
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClicks(m_edit, QStringLiteral("100"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
    QTRY_VERIFY(m_edit->popup()->isVisible());
    QCOMPARE(m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"))->text(),
             QStringLiteral("100"));
    QCOMPARE(listed(), (QStringList{"张三", "李四"}));

    // Without exact-code mode nothing is resolved.
    m_edit->EnterBh = false;
    QVERIFY(!m_edit->ResolveTypedCode(QStringLiteral("0012")));
}

void TestInputEditBDE::popupKeys()
{
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    type(QStringLiteral(" ")); // all five rows, by code
    QCOMPARE(listed().size(), 5);

    // Ctrl+7 with five rows does nothing; Ctrl+3 chooses the row numbered 3.
    QTest::keyClick(input, Qt::Key_7, Qt::ControlModifier);
    QVERIFY(m_edit->popup()->isVisible());
    QTest::keyClick(input, Qt::Key_3, Qt::ControlModifier);
    QVERIFY(!m_edit->popup()->isVisible());
    QCOMPARE(m_edit->text(), QStringLiteral("张三丰")); // rows by code: 0012, 1001, 1002, 2001, 3010

    // A blank does not search; Down moves the row while typing stays in the line; Space chooses.
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Backspace); // typing on would search "张三丰1"
    type(QStringLiteral("1"));
    const QString searched = LookupSQLText;
    QTest::keyClick(input, Qt::Key_Down);
    QVERIFY(input->hasFocus());
    QTest::keyClick(input, Qt::Key_Space);
    QCOMPARE(LookupSQLText, searched);
    QCOMPARE(m_edit->text(), QStringLiteral("李四"));

    // Escape after an earlier choice restores it; without one the edit stays empty.
    m_edit->setFocus();
    type(QStringLiteral("3"));
    QTest::keyClick(input, Qt::Key_Escape);
    QVERIFY(!m_edit->popup()->isVisible());
    QCOMPARE(m_edit->text(), QStringLiteral("李四"));
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    type(QStringLiteral("3"));
    QTest::keyClick(input, Qt::Key_Escape);
    QCOMPARE(m_edit->text(), QString());
}

void TestInputEditBDE::buttonsCycle()
{
    type(QStringLiteral("z"));
    auto *fieldButton = m_edit->popup()->findChild<QToolButton *>(QStringLiteral("TlBtnInputField"));
    auto *modeButton = m_edit->popup()->findChild<QToolButton *>(QStringLiteral("TlBtnPPFX"));
    QCOMPARE(fieldButton->text(), QStringLiteral("编码"));
    QCOMPARE(listed(), QStringList{});
    const QStringList fields = {"名称", "拼音", "五笔", "所有", "编码"};
    for (const QString &caption : fields) {
        QTest::keyClick(m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput")), Qt::Key_M,
                        Qt::ControlModifier);
        QCOMPARE(fieldButton->text(), caption);
    }
    m_edit->popup()->SetInputField(svPYM); // the menu item "拼音码"
    QCOMPARE(m_edit->InputFieldIndex, svPYM);
    QCOMPARE(listed(), (QStringList{"赵大", "张三", "张三丰"}));
    for (const QString &caption : {QStringLiteral("前后"), QStringLiteral("完全"), QStringLiteral("向后")}) {
        modeButton->click();
        QCOMPARE(modeButton->text(), caption);
    }
    QCOMPARE(m_edit->PPFX, pvXHPP);
}

// What the user sees in the popup: the column titles, the shown columns with room to draw, the
// hidden id column not at all, and the rows' cells with the listed values, numbered from 0.
void TestInputEditBDE::popupShowsItsColumnsAndRows()
{
    type(QStringLiteral("1"));
    TfrmdisplayinputBDE *popup = m_edit->popup();
    DataGrid *grid = popup->grid();
    QTRY_VERIFY(grid->isVisible());
    QVERIFY(grid->horizontalHeader()->isVisible());
    QVERIFY(grid->horizontalHeader()->height() > 0);
    const QStringList captions = {"姓名", "工号", "拼音", "五笔"};
    for (int c = 0; c < captions.size(); ++c) {
        QVERIFY(!grid->isColumnHidden(c));
        QVERIFY2(grid->columnWidth(c) > 20, qPrintable(QString::number(grid->columnWidth(c))));
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), captions.at(c));
    }
    QVERIFY(grid->isColumnHidden(4)); // YGBH00, "否"
    // The shown columns fit the popup's width (auto-fit), side by side.
    int shownWidth = 0;
    for (int c = 0; c < 4; ++c)
        shownWidth += grid->columnWidth(c);
    QVERIFY2(shownWidth <= grid->viewport()->width() + 4, qPrintable(QString::number(shownWidth)));
    QVERIFY(shownWidth >= grid->viewport()->width() - 12);

    // Codes beginning with 1: 1001 张三 and 1002 李四; the first is current.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->currentRow(), 0);
    const QStringList first = {"张三", "1001", "zs", "xd"};
    for (int c = 0; c < first.size(); ++c) {
        const QModelIndex cell = grid->model()->index(0, c);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), first.at(c));
        const QRect shown = grid->visualRect(cell);
        QVERIFY(shown.width() > 0 && grid->viewport()->rect().contains(shown.center()));
    }
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("李四"));
    QVERIFY(grid->verticalHeader()->isVisible()); // the row numbers of Ctrl+digit

    // The input-field button says what the typed text is matched against.
    QCOMPARE(popup->findChild<QToolButton *>(QStringLiteral("TlBtnInputField"))->text(),
             QStringLiteral("编码"));
}

// The box beside the input line shows the current row's first column, and nothing when nothing is
// listed, whatever an earlier lookup showed there.
void TestInputEditBDE::sideBoxShowsOnlyTheCurrentRow()
{
    auto *side = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("StTxtResult"));
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    type(QStringLiteral("1"));
    QCOMPARE(side->text(), QStringLiteral("张三"));
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(side->text(), QStringLiteral("李四"));
    QTest::keyClicks(input, QStringLiteral("9"));
    QCOMPARE(m_edit->popup()->grid()->rowCount(), 0);
    QCOMPARE(side->text(), QString());
    QTest::keyClick(input, Qt::Key_Escape);

    // Another lookup of the window opens with its own listing only.
    auto *other = new TInputEditBDE(m_window.get());
    other->QueryOption = m_edit->QueryOption;
    m_window->layout()->addWidget(other);
    other->setFocus();
    QTest::keyClick(other, 'z');
    QTRY_VERIFY(other->popup()->isVisible());
    QCOMPARE(other->popup()->findChild<QLineEdit *>(QStringLiteral("StTxtResult"))->text(), QString());
}

// A capital typed first, and keys typed before the popup has taken the focus, all reach the
// popup's input line: "KG01" is searched as kg01, not as g01.
void TestInputEditBDE::keysTypedBeforeThePopupOpensAreKept()
{
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    // Shift held: the capital stays in the edit until a key is released without it.
    QTest::keyPress(m_edit, Qt::Key_Shift);
    QTest::keyClick(m_edit, 'K', Qt::ShiftModifier);
    QTest::keyClick(m_edit, 'G', Qt::ShiftModifier);
    QTest::keyRelease(m_edit, Qt::Key_Shift);
    // The popup is asked to show, but the next keys still reach the edit first.
    QTest::keyClick(m_edit, '0');
    QTest::keyClick(m_edit, '1');
    QTRY_VERIFY(m_edit->popup()->isVisible());
    QCOMPARE(input->text(), QStringLiteral("KG01"));
    QCOMPARE(m_edit->text(), QString());
}

// A key pressed while the popup is on its way, and released once it has opened (typing at a
// scanner's speed), is kept after the keys before it.
void TestInputEditBDE::aKeyReleasedInTheOpenPopupIsKept()
{
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    QTest::keyClick(m_edit, 'x');
    QTest::keyPress(m_edit, 'd');
    QTRY_VERIFY(m_edit->popup()->isVisible());
    QTest::keyRelease(input, 'd');
    QCOMPARE(input->text(), QStringLiteral("xd"));
    QCOMPARE(m_edit->text(), QString());
}

// Keys the window system still sends to the edit after the popup has opened (its window not yet
// active) follow the popup's input line: "3010" is searched whole, nothing stays in the edit.
void TestInputEditBDE::keysReachingTheEditAfterThePopupOpenedAreKept()
{
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    type(QStringLiteral("3"));
    for (const char c : {'0', '1', '0'})
        QTest::keyClick(m_edit, c);
    QCOMPARE(input->text(), QStringLiteral("3010"));
    QCOMPARE(m_edit->text(), QString());
    QTRY_COMPARE(listed(), QStringList{QStringLiteral("王小明")});
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QStringLiteral("王小明"));
}

void TestInputEditBDE::aFilledLookupIsRetyped_data()
{
    QTest::addColumn<bool>("ctrlUpFirst");  // Ctrl let go before the letter, as a window system may
    QTest::addColumn<bool>("chosenBefore"); // the value was chosen in the popup, or written by the window
    QTest::newRow("letter let go first, written") << false << false;
    QTest::newRow("Ctrl let go first, written") << true << false;
    QTest::newRow("Ctrl let go first, chosen") << true << true;
}

// A filled lookup: Ctrl+A selects its text and Ctrl+C copies it without opening the popup, letters
// typed over the selection search for themselves alone, and a search that chooses nothing (Enter
// with nothing listed, Escape) leaves the value it showed.
void TestInputEditBDE::aFilledLookupIsRetyped()
{
    QFETCH(bool, ctrlUpFirst);
    QFETCH(bool, chosenBefore);
    auto *input = m_edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    m_edit->InputFieldIndex = svPYM;
    const auto command = [this, ctrlUpFirst](Qt::Key letter) {
        QTest::keyPress(m_edit, Qt::Key_Control);
        QTest::keyPress(m_edit, letter, Qt::ControlModifier);
        if (ctrlUpFirst)
            QTest::keyRelease(m_edit, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyRelease(m_edit, letter, ctrlUpFirst ? Qt::NoModifier : Qt::ControlModifier);
        if (!ctrlUpFirst)
            QTest::keyRelease(m_edit, Qt::Key_Control, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    const auto fill = [this] {
        m_edit->setFocus();
        m_edit->setText(QStringLiteral("张三"));
        m_edit->ResultList.clear();
    };
    const auto selectAll = [&] {
        command(Qt::Key_A);
        QCOMPARE(m_edit->selectedText(), QStringLiteral("张三"));
        QVERIFY(!m_edit->popup()->Pending());
    };
    fill();
    if (chosenBefore) {
        type(QStringLiteral("z"));
        input->setText(QStringLiteral("zs"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(m_edit->text(), QStringLiteral("张三"));
        QCOMPARE(m_edit->ResultList.value(1), QStringLiteral("1001"));
    }
    selectAll();
    command(Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("张三"));
    QVERIFY(!m_edit->popup()->Pending());
    QCOMPARE(m_edit->text(), QStringLiteral("张三"));

    // typed over the selection: the search is the letters alone
    QTest::keyClicks(m_edit, QStringLiteral("l"));
    QTRY_VERIFY(m_edit->popup()->isVisible());
    QTest::keyClicks(input, QStringLiteral("s"));
    QCOMPARE(input->text(), QStringLiteral("ls"));
    QCOMPARE(listed(), QStringList{QStringLiteral("李四")});
    QTest::keyClick(input, Qt::Key_Escape);
    QCOMPARE(m_edit->text(), QStringLiteral("张三"));

    // nothing listed: Enter leaves the value shown, and the row chosen with it
    const QStringList row = m_edit->ResultList;
    selectAll();
    QTest::keyClicks(m_edit, QStringLiteral("q"));
    QTRY_VERIFY(m_edit->popup()->isVisible());
    QCOMPARE(listed(), QStringList());
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(!m_edit->popup()->isVisible());
    QCOMPARE(m_edit->text(), QStringLiteral("张三"));
    QCOMPARE(m_edit->ResultList, row);
    QTRY_VERIFY(m_edit->hasFocus());

    // the user empties it
    QTest::keyClick(m_edit, Qt::Key_Delete);
    QCOMPARE(m_edit->text(), QString());
    QVERIFY(m_edit->ResultList.isEmpty());
}

QTEST_MAIN(TestInputEditBDE)
#include "tst_inputeditbde.moc"
