// The public routines: statements on the shared connection, the server's date routines, the small
// checks, and the message boxes answered through the test script.
#include "FormatSettings.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "DataModuleFixture.h"
#include "UnitDB.h"
#include "UnitMessage.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fresh database with the data module's shared connection open on it.
using DataModule = DataModuleFixture;

} // namespace

// Each slot is run as a separate test; the slots that touch the database each build their own
// DataModule fixture, so the tables one slot creates are not seen by the next.
class TestHisPublic : public QObject
{
    Q_OBJECT

private slots:
    void smallChecks()
    {
        // Empty text is expected to be refused, a leading zero accepted, and the full-width digits
        // in the last row refused, so only the ASCII digits 0-9 count.
        const QList<QPair<QString, bool>> allDigits{
            {"", false}, {"12a", false}, {"0123", true}, {"1.5", false}, {"１２", false}};
        for (const auto &c : allDigits)
            QCOMPARE(IsAllDigits(c.first), c.second);
        // The expected results show a check of which characters are used, not of a well-formed
        // number: empty text and "-1.2.3" pass, while an exponent, a leading space or a plus sign
        // fail.
        const QList<QPair<QString, bool>> numeric{{"", true},     {"-1.2.3", true}, {"12", true},
                                                  {"1e5", false}, {" 1", false},    {"+1", false}};
        for (const auto &c : numeric)
            QCOMPARE(IsNumericStr(c.first), c.second);

        // The four rows cover the leap-year rules: 2000 is divisible by 400 and gets 29 days, 1900
        // is divisible by 100 but not by 400 and gets 28, and there is one 31-day month and one
        // 30-day month.
        QCOMPARE(GetDaysInMonth(2000, 2), 29);
        QCOMPARE(GetDaysInMonth(1900, 2), 28);
        QCOMPARE(GetDaysInMonth(2006, 12), 31);
        QCOMPARE(GetDaysInMonth(2006, 4), 30);

        // FormatTimeText takes its separator from the shared format settings, so the separator is
        // set first; "8:5:9" shows the parts are written without zero padding.
        formatSettings().timeSeparator = QLatin1Char(':');
        QCOMPARE(FormatTimeText(QTime(8, 5, 9)), QStringLiteral("8:5:9"));
        QCOMPARE(FormatTimeText(QTime(23, 59, 0)), QStringLiteral("23:59:0"));
    }

    // A valid 15-digit number gains "19" after its first six digits and then a check character at
    // the end. For example, "130503670401001" becomes "13050319670401001" plus "6". The first row
    // expects that character as a lower-case x. Any input that is not exactly 15 digits gives
    // empty text.
    void identityNumbers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("check x in lower case") << "110105491231002"
                                               << "11010519491231002x";
        QTest::newRow("check digit") << "130503670401001"
                                     << "130503196704010016";
        QTest::newRow("14 characters") << "11010549123100"
                                       << "";
        QTest::newRow("16 characters") << "1101054912310021"
                                       << "";
        QTest::newRow("letter inside") << "11010549123100X"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void identityNumbers()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(IdNo15To18(input), expected);
    }

    // Answers are used in the order the boxes appear. Six boxes are shown, so six answers are
    // queued: Ok for each of the four plain boxes, Yes so that AskQuestion returns true, and No so
    // that AskYesNo returns false.
    void messageBoxes()
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        script.answer(QMessageBox::Ok);
        script.answer(QMessageBox::Ok);
        script.answer(QMessageBox::Ok);
        script.answer(QMessageBox::Yes);
        script.answer(QMessageBox::No);
        ShowWarning(QStringLiteral("警告文本"));
        ShowError(QStringLiteral("错误"));
        ShowInfo(QStringLiteral("提示"));
        ShowMsgBox(QStringLiteral("无图标"), 7);
        QVERIFY(AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")));
        QVERIFY(!AskYesNo(QStringLiteral("删除当前入库单所有数据，真的吗?"), QStringLiteral("询问")));

        // The script records each box shown, in order, with its caption, icon, buttons, default
        // button and text.
        const QList<MessageDialogs::Message> shown = script.messages();
        QCOMPARE(shown.size(), 6);
        const QList<QMessageBox::Icon> icons{QMessageBox::Warning,     QMessageBox::Critical,
                                             QMessageBox::Information, QMessageBox::NoIcon,
                                             QMessageBox::Question,    QMessageBox::Question};
        // The four helpers take no caption argument; the test expects them all to share one fixed
        // caption and to offer a single Ok button.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(shown[i].caption, QStringLiteral("Ostrel"));
            QCOMPARE(shown[i].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        for (int i = 0; i < 6; ++i)
            QCOMPARE(shown[i].icon, icons[i]);
        QCOMPARE(shown[0].text, QStringLiteral("警告文本"));
        // The two questions use the caption they are given. They differ in the default button: Yes
        // for AskQuestion, No for AskYesNo, which offers Yes and No.
        QCOMPARE(shown[4].caption, QStringLiteral("询问"));
        QCOMPARE(shown[4].defaultButton, QMessageBox::Yes);
        QCOMPARE(shown[5].defaultButton, QMessageBox::No);
        QCOMPARE(shown[5].buttons, QMessageBox::Yes | QMessageBox::No);
    }

    // The second argument of ShowOrLogMsg chooses the handling: "0" shows a warning box, "1"
    // writes the text to an error_<14 digits>.txt file in the current directory, and "2" drops it.
    // The working directory is moved into a temporary directory so that the files land there.
    void cardErrorsShownWrittenOrDropped()
    {
        QTemporaryDir work;
        const QString startDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        ShowOrLogMsg(QStringLiteral("读卡号失败"), QStringLiteral("0"));
        ShowOrLogMsg(QStringLiteral("卡错误一"), QStringLiteral("1"));
        ShowOrLogMsg(QStringLiteral("卡错误二"), QStringLiteral("1"));
        ShowOrLogMsg(QStringLiteral("不显示"), QStringLiteral("2"));
        // The start directory is restored before any check can fail and return, so later slots do
        // not run inside the temporary directory, which is deleted when this slot ends.
        QDir::setCurrent(startDir);

        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().icon, QMessageBox::Warning);
        QCOMPARE(script.messages().first().text, QStringLiteral("读卡号失败"));
        // Each error in a file of its own, even within one second.
        const QStringList files =
            QDir(work.path()).entryList({QStringLiteral("error_*.txt")}, QDir::Files, QDir::Name);
        // The two "1" calls come in quick succession but must still give two files. The pattern is
        // checked on the first name only, sorted by name: error_ followed by 14 digits.
        QCOMPARE(files.size(), 2);
        QVERIFY(QRegularExpression(QStringLiteral("^error_\\d{14}\\.txt$")).match(files.first()).hasMatch());
        QStringList texts;
        for (const QString &name : files) {
            QFile f(QDir(work.path()).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            texts << QString::fromUtf8(f.readAll());
        }
        // The name order need not follow the call order, so the texts are sorted before they are
        // compared; each file holds its message followed by a newline.
        texts.sort();
        QCOMPARE(texts, QStringList({QStringLiteral("卡错误一\n"), QStringLiteral("卡错误二\n")}));
    }

    // The display name is set so that a dialog given an empty caption uses it. One handler serves
    // all three dialogs: it reads the memo text and the detail text, then accepts.
    void errorMessageCutAndCaption()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Ostrel"));
        MessageDialogs::Script script;
        QString shown, detail;
        const auto read = [&](QDialog &dialog) {
            shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            detail = static_cast<TfrmMessage &>(dialog).detailText();
            dialog.accept();
        };
        script.handleDialog(read);
        script.handleDialog(read);
        script.handleDialog(read);
        // The shown text is the part after the first colon up to the asterisk, " 单据已审核", with its
        // leading space kept. The detail is the full message joined to the extra text by CRLF.
        ShowErrorMessage(QString(), QStringLiteral("ORA-20001: 单据已审核*ORA-06512"),
                         QStringLiteral("额外"));
        QCOMPARE(shown, QStringLiteral(" 单据已审核"));
        QCOMPARE(detail, QStringLiteral("ORA-20001: 单据已审核*ORA-06512\r\n额外"));
        // This text has no ASCII colon (its "！" is full-width) and no asterisk, so it is shown
        // whole. In "a*b:c" the colon comes after the asterisk and the shown text is empty. With
        // no colon at all, as in the last check, the part before the asterisk is shown.
        ShowErrorMessage(QStringLiteral("错误"), QStringLiteral("初始化失败！disk full"), QString());
        QCOMPARE(shown, QStringLiteral("初始化失败！disk full"));
        ShowErrorMessage(QStringLiteral("错误"), QStringLiteral("a*b:c"), QString());
        QCOMPARE(shown, QString());
        // The script records the captions in order: the first falls back to the display name
        // because the caption passed was empty.
        QCOMPARE(script.dialogs(),
                 QStringList({QStringLiteral("Ostrel"), QStringLiteral("错误"), QStringLiteral("错误")}));
        QCOMPARE(TfrmMessage::shownMessage(QStringLiteral("no colon*rest")), QStringLiteral("no colon"));
    }

    // The slot runs only without a default printer. PDF output with no file name gives the printer
    // nowhere to print, so the call fails, shows one dialog and leaves the page size unchanged.
    // Once a file name is set, 2100×1480 becomes 210×148 mm, so the arguments are in tenths of a
    // millimetre.
    void paperSizeWithoutAPrinter()
    {
        if (!QPrinterInfo::defaultPrinterName().isEmpty())
            QSKIP("this machine has a printer");
        QPrinter &printer = CurrentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString()); // nowhere to print to
        const QPageSize before = printer.pageLayout().pageSize();
        MessageDialogs::Script script;
        QString shown;
        script.handleDialog([&](QDialog &dialog) {
            shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            dialog.accept();
        });
        QVERIFY(!SetPrinterPaperSize(1500, 1500));
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("打印设置")});
        QCOMPARE(shown, QStringLiteral("获取打印设备时出错!"));
        QVERIFY(printer.pageLayout().pageSize().isEquivalentTo(before));

        QTemporaryDir dir;
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(SetPrinterPaperSize(2100, 1480));
        QCOMPARE(printer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(210, 148));
    }

    // Only a real calendar date passes, so 30 February fails; text carrying a quote and a comment
    // marker after the date fails as well.
    void serverDates()
    {
        DataModule dm;
        QVERIFY(IsValidOraDate(QStringLiteral("2006.02.28")));
        QVERIFY(!IsValidOraDate(QStringLiteral("2006.02.30")));
        QVERIFY(!IsValidOraDate(QStringLiteral("2006.02.28') from dual --")));

        // An empty text sends nothing.
        frmDB->qryGeneral->SetSQL(QStringLiteral("select 1 from dual"));
        QVERIFY(!IsValidOraDate(QString()));
        QCOMPARE(FormatOraDate(QString(), QString()), QString());
        // The shared query still holds the statement set above, so the two empty-text calls never
        // put their own SQL on it.
        QCOMPARE(frmDB->qryGeneral->SQL(), QStringLiteral("select 1 from dual"));

        // A blank format falls back to the dotted four-digit-year form with padding: "2006.3.7"
        // becomes "2006.03.07". A YYYYMMDD format keeps "20060307". Month 13 gives empty text.
        QCOMPARE(FormatOraDate(QStringLiteral(" "), QStringLiteral("2006.3.7")),
                 QStringLiteral("2006.03.07"));
        QCOMPARE(FormatOraDate(QStringLiteral("YYYYMMDD"), QStringLiteral("20060307")),
                 QStringLiteral("20060307"));
        QCOMPARE(FormatOraDate(QString(), QStringLiteral("2006.13.01")), QString());

        // Today is read from the server clock before the texts are fetched; if midnight passes
        // between the reads, the dotted text is a day later, so either day is accepted.
        const QDate today = OracleFunctions::serverNow().date();
        const QString dotted = GetOraDateText();
        const QString digits = GetOraDateText(QStringLiteral("YYYYMMDD"));
        QVERIFY(dotted == today.toString(QStringLiteral("yyyy.MM.dd")) ||
                dotted == today.addDays(1).toString(QStringLiteral("yyyy.MM.dd")));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}$")).match(digits).hasMatch());
    }

    // With a one-hour offset in place, SyncLocalTime is expected to keep it while it matches the
    // server to the second. It must not drift over five more calls, and the local clock must not
    // move; less than a minute must pass between the two readings. The offset is reset to 0 at the
    // end so that later slots start without one.
    void serverClockIsAnOffset()
    {
        DataModule dm;
        const QDateTime localBefore = QDateTime::currentDateTime();
        OracleFunctions::setServerClockOffsetMs(3600 * 1000); // the server is an hour ahead
        SyncLocalTime();
        QCOMPARE(OracleFunctions::serverClockOffsetMs(), qint64(3600 * 1000)); // agrees to the second: kept
        for (int i = 0; i < 5; ++i)
            SyncLocalTime();
        QCOMPARE(OracleFunctions::serverClockOffsetMs(), qint64(3600 * 1000)); // does not wander
        QVERIFY(qAbs(localBefore.secsTo(QDateTime::currentDateTime())) < 60);  // the clock is untouched
        OracleFunctions::setServerClockOffsetMs(0);
    }

    // Both out-parameters start as "old", so the checks show that each one is overwritten. The
    // input contains an apostrophe, so the call has to cope with a quote in the text.
    void pinyinAndWubiCodes()
    {
        DataModule dm;
        QString py = QStringLiteral("old"), wb = QStringLiteral("old");
        GetPyWbCode(QStringLiteral("设备'科"), py, wb);
        QVERIFY(py != QLatin1String("old"));
        QVERIFY(wb != QLatin1String("old"));
    }

    // The table is created and committed first so the rollback cannot take it away. The third
    // insert repeats key 1 and throws DbError before Commit is reached. The RollBack in the
    // handler must undo both earlier inserts: the count is 0 on the shared connection and also on
    // a second connection, which shows nothing was committed.
    void failedUnitOfWorkIsRolledBack()
    {
        DataModule dm;
        dm.db().execScript(QStringLiteral("CREATE TABLE T_UOW(ID INTEGER PRIMARY KEY, NAME TEXT)"));
        dm.db().commit();

        bool failed = false;
        try {
            ExecSQLText(QStringLiteral("insert into T_UOW values(1, 'first')"));
            ExecSQLText(QStringLiteral("insert into T_UOW values(2, 'second')"));
            ExecSQLText(QStringLiteral("insert into T_UOW values(1, 'again')")); // the key is taken
            ExecSQLText(QStringLiteral("Commit"));
        } catch (const DbError &) {
            failed = true;
            ExecSQLText(QStringLiteral("RollBack"));
        }
        QVERIFY(failed);
        QCOMPARE(dm.count(QStringLiteral("select count(*) from T_UOW")), 0);
        auto other = dm.openSecond();
        Query q(other.get());
        q.SetSQL(QStringLiteral("select count(*) N from T_UOW"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 0);
    }

    // The text holds quotes, a comment marker and semicolons. It is bound through :ID and :NAME,
    // so it must be stored exactly as typed, and the single row found afterwards shows the delete
    // inside it never ran.
    void boundValuesAreStoredAsTyped()
    {
        DataModule dm;
        dm.db().execScript(QStringLiteral("CREATE TABLE T_TEXT(ID INTEGER, NAME TEXT)"));
        dm.db().commit();
        const QString typed = QStringLiteral("O'Brien -- ; delete from T_TEXT; '');--");
        ExecSQLText(QStringLiteral("insert into T_TEXT(ID, NAME) values(:ID, :NAME)"),
                    {{QStringLiteral("ID"), 1}, {QStringLiteral("NAME"), typed}});
        ExecSQLText(QStringLiteral("commit"));
        Query q(dm.module.DBHis.get());
        q.SetSQL(QStringLiteral("select NAME from T_TEXT where ID = 1"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName(QStringLiteral("NAME")).AsString(), typed);
    }
};

// QTEST_MAIN creates the application object that the dialogs and the printer need, then runs the
// private slots in the order they are declared; the moc include is needed because this .cpp file
// declares a Q_OBJECT class.
QTEST_MAIN(TestHisPublic)
#include "tst_hispublic.moc"
