// System messages: who sees a message and until when (by the server's date), the poll timer's
// settings, reading in the pop-up with its read log, and the viewer.
#include "../LoginSite.h"

#include "HisPublic.h"
#include "OracleFunctions.h"
#include "SystemMessageRules.h"
#include "UnitUserMessage.h"
#include "UnitXT_Message.h"

#include "InHouseEdits.h"

#include "WindowDriver.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QDateEdit>
#include <QLabel>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Gives the local date shifted by the given days, as eight digits in yyyyMMdd form. For example,
// ymd(-1) is yesterday. Message rows store their dates this way, and the popup's sender line is
// checked against ymd(-1).
QString ymd(int daysFromToday)
{
    return QDate::currentDate().addDays(daysFromToday).toString(QStringLiteral("yyyyMMdd"));
}

// A site whose only messages are the test's, with DEMO logged in to a department.
struct MessageSite : LoginSite
{
    // Empties XT_XTXX00 so that the only messages are the ones the test inserts. It then logs DEMO
    // in as user 1001 in the given department (201 unless a data row says otherwise) and rebuilds
    // SysParams for system "G". The statements, popup and viewer read these LoginState fields.
    explicit MessageSite(int dept = 201)
    {
        exec(QStringLiteral("delete from XT_XTXX00"));
        openShared();
        LoginState.CurUserID = 1001;
        LoginState.CurUserName = QStringLiteral("演示管理员");
        LoginState.CurUserCardNo = QStringLiteral("DEMO");
        LoginState.CurDeptID = dept;
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    }
    // Inserts one message row whose number is both its key and its age. CZRQ00 is set that many
    // days before today, so message 1 was published yesterday and message 3 three days ago. YXQ000
    // is validDays from today. Empty receivers or empty formatted bytes are bound as NULL rather
    // than as empty strings. The publisher CZYKS0 is always 101.
    void message(int number, const QString &receivers, int validDays = 30,
                 const QString &system = QStringLiteral("G"), const QString &kind = QStringLiteral("1"),
                 const QByteArray &formatted = QByteArray())
    {
        exec(QStringLiteral(
                 "insert into XT_XTXX00(XH0000,XTDM00,YXQ000,TITLE0,XXNR00,XXNR01,FOOTER,CZYKS0,CZRQ00,"
                 "XXXZ00,JSKSBH) values(:N,:S,:V,:T,:X,:R,'落款',101,:D,:K,:J)"),
             {{"N", number},
              {"S", system},
              {"V", ymd(validDays)},
              {"T", QStringLiteral("标题%1").arg(number)},
              {"X", QStringLiteral("内容%1").arg(number)},
              {"R", formatted.isEmpty() ? QVariant() : QVariant(formatted)},
              {"D", ymd(-number)},
              {"K", kind},
              {"J", receivers.isEmpty() ? QVariant() : QVariant(receivers)}});
    }
    // Opens the statement through MessageRules::Open. For SQL beginning "select count" it returns
    // the first field; otherwise it returns the record count. This lets count and poll statements
    // be compared as plain numbers.
    int rows(const MessageRules::Statement &statement)
    {
        Query query;
        MessageRules::Open(query, statement);
        return statement.sql.startsWith(QLatin1String("select count")) ? int(query.Fields(0).AsInteger())
                                                                       : query.RecordCount();
    }
};

// Splits the shown text at each newline, so every paragraph becomes one entry. The tests then
// count separator entries to tell how many messages are listed.
QStringList lines(const QTextEdit *edit)
{
    return edit->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// Each test builds its own MessageSite. The popup, the poll timer and the server clock offset
// outlive a single test, so cleanup resets them.
class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    // Deletes the popup that PollUserMessages creates (deleting a null pointer does nothing) and
    // stops the poll timer. It also zeroes the clock offset, so that the day's shift from
    // todayIsTheServersDate does not leak into later tests.
    void cleanup()
    {
        delete UserMessageForm();
        if (QTimer *timer = MessagePollTimer())
            timer->stop();
        OracleFunctions::setServerClockOffsetMs(0);
    }

    // Descriptions are comma-separated parts: family, size ending in "pt", then style words. A
    // blank description gives 宋体 at 11 points. A size that does not parse keeps 11 points while
    // the style words still apply.
    void viewerFonts_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("style"); // b i u s
        QTest::newRow("none") << "  "
                              << "宋体" << 11 << "";
        QTest::newRow("name and size") << "黑体,14pt"
                                       << "黑体" << 14 << "";
        QTest::newRow("bold") << "宋体, 12pt, Bold"
                              << "宋体" << 12 << "b";
        QTest::newRow("bold and italic") << "Arial,10pt,Bold, Italic"
                                         << "Arial" << 10 << "bi";
        QTest::newRow("underline") << "Arial,9pt,Underline"
                                   << "Arial" << 9 << "u";
        QTest::newRow("strike-out") << "Arial,9pt,Strikeout"
                                    << "Arial" << 9 << "s";
        QTest::newRow("size that is no number") << "Arial,bigpt,Bold"
                                                << "Arial" << 11 << "b";
        QTest::newRow("name alone") << "Courier"
                                    << "Courier" << 11 << "";
    }
    // Each style flag is expected exactly when its letter is in the style column. For example,
    // "bi" expects bold and italic but neither underline nor strike-out.
    void viewerFonts()
    {
        QFETCH(QString, description);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(QString, style);
        const QFont font = MessageRules::ViewerFont(description);
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSize(), size);
        QCOMPARE(font.bold(), style.contains(QLatin1Char('b')));
        QCOMPARE(font.italic(), style.contains(QLatin1Char('i')));
        QCOMPARE(font.underline(), style.contains(QLatin1Char('u')));
        QCOMPARE(font.strikeOut(), style.contains(QLatin1Char('s')));
    }

    // Colour names match without regard to case, as "clred" shows. A "$" hex value is read with
    // red in the low byte: in 000080FF, FF is red, 80 is green and 00 is blue, giving (255,128,0).
    // A decimal 255 likewise gives red. An unknown name falls back to black.
    void delphiColours()
    {
        QCOMPARE(MessageRules::DelphiColour(QStringLiteral("clBlack")), QColor(Qt::black));
        QCOMPARE(MessageRules::DelphiColour(QStringLiteral("clred")), QColor(255, 0, 0));
        QCOMPARE(MessageRules::DelphiColour(QStringLiteral("clNavy")), QColor(0, 0, 128));
        QCOMPARE(MessageRules::DelphiColour(QStringLiteral("$000080FF")), QColor(255, 128, 0)); // BGR
        QCOMPARE(MessageRules::DelphiColour(QStringLiteral("255")), QColor(255, 0, 0));
        QCOMPARE(MessageRules::DelphiColour(QStringLiteral("purpleish")), QColor(Qt::black));
    }

    // Receivers match whole entries only, so department 125 is not reached by "12,15". An empty
    // list reaches every department. A message valid until today (0 days) is still seen, while one
    // that ended yesterday is not. System "-1" is seen under G. A message of system X is never
    // counted, but with kind "0" it is still polled.
    void whoSeesAMessage_data()
    {
        QTest::addColumn<QString>("receivers");
        QTest::addColumn<int>("dept");
        QTest::addColumn<int>("validDays");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("polled");
        QTest::newRow("one of the receivers") << "12,15" << 15 << 1 << "G"
                                              << "1" << 1 << 1;
        QTest::newRow("not a receiver") << "12,15" << 1 << 1 << "G"
                                        << "1" << 0 << 0;
        QTest::newRow("a number that only contains a receiver") << "12,15" << 125 << 1 << "G"
                                                                << "1" << 0 << 0;
        QTest::newRow("every department") << "" << 201 << 0 << "-1"
                                          << "1" << 1 << 1;
        QTest::newRow("expired yesterday") << "" << 201 << -1 << "G"
                                           << "1" << 0 << 0;
        QTest::newRow("another system's") << "" << 201 << 1 << "X"
                                          << "1" << 0 << 0;
        QTest::newRow("another system's, for everybody") << "" << 201 << 1 << "X"
                                                         << "0" << 0 << 1;
    }
    // Inserts a single message per row, then checks both the count and the poll statements for
    // system G, user 1001 and the row's department.
    void whoSeesAMessage()
    {
        QFETCH(QString, receivers);
        QFETCH(int, dept);
        QFETCH(int, validDays);
        QFETCH(QString, system);
        QFETCH(QString, kind);
        QFETCH(int, counted);
        QFETCH(int, polled);
        MessageSite site(dept);
        site.message(1, receivers, validDays, system, kind);
        QCOMPARE(site.rows(MessageRules::CountStatement(QStringLiteral("G"), dept)), counted);
        QCOMPARE(site.rows(MessageRules::PollStatement(QStringLiteral("G"), 1001, dept)), polled);
    }

    // The message's last valid day is today by the local clock. An offset of 24 × 3600 × 1000 =
    // 86,400,000 ms makes the server's today tomorrow, so both statements drop to 0.
    void todayIsTheServersDate()
    {
        MessageSite site;
        site.message(1, QString(), 0); // valid until today on this computer
        QCOMPARE(site.rows(MessageRules::CountStatement(QStringLiteral("G"), 201)), 1);
        OracleFunctions::setServerClockOffsetMs(qint64(24) * 3600 * 1000); // the server is a day ahead
        QCOMPARE(site.rows(MessageRules::CountStatement(QStringLiteral("G"), 201)), 0);
        QCOMPARE(site.rows(MessageRules::PollStatement(QStringLiteral("G"), 1001, 201)), 0);
    }

    // "-" means no parameter row is inserted, and running 0 means no active timer is expected. " Y
    // " with spaces still switches polling on, and a missing interval then gives 10000 ms. An
    // interval that is not a number, or is zero, leaves no running timer.
    void pollTimerSettings_data()
    {
        QTest::addColumn<QString>("enabled"); // "-": no row
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("running"); // 0: no poll
        QTest::newRow("no switch") << "-"
                                   << "-" << 0;
        QTest::newRow("switched off") << "N"
                                      << "5000" << 0;
        QTest::newRow("on without interval") << " Y "
                                             << "-" << 10000;
        QTest::newRow("on with interval") << "Y"
                                          << "5000" << 5000;
        QTest::newRow("interval that is no number") << "Y"
                                                    << "5s" << 0;
        QTest::newRow("interval zero") << "Y"
                                       << "0" << 0;
    }
    void pollTimerSettings()
    {
        QFETCH(QString, enabled);
        QFETCH(QString, interval);
        QFETCH(int, running);
        // Deletes both parameters first, so that rows already in the database cannot mix with the
        // row's values. Then it inserts only those not marked "-".
        MessageSite site;
        site.exec(
            QStringLiteral("delete from XT_XTCS00 where NAME00 in ('HT_SFQYXTXXTSGN','HT_XTXXTSSJJG')"));
        for (const auto &[name, value] : {std::pair{QStringLiteral("HT_SFQYXTXXTSGN"), enabled},
                                          std::pair{QStringLiteral("HT_XTXXTSSJJG"), interval}})
            if (value != QLatin1String("-"))
                site.exec(QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values(:N,:V,'999')"),
                          {{"N", name}, {"V", value}});
        // The timer may be null when polling is off, so the check accepts either a null timer or
        // an inactive one.
        InitMessageTimer();
        QTimer *timer = MessagePollTimer();
        QCOMPARE(timer && timer->isActive(), running > 0);
        if (running > 0) {
            QCOMPARE(timer->interval(), running);
            // A later login reuses the one timer.
            InitMessageTimer();
            QCOMPARE(MessagePollTimer(), timer);
            QVERIFY(timer->isActive());
        }
    }

    // All three messages reach department 201: one for everybody, one for 201, and one for 101 and
    // 201. Polling builds the popup hidden, with only the tray icon active.
    void threeMessagesReadInThePopup()
    {
        MessageSite site;
        site.message(1, QString());
        site.message(2, QStringLiteral("201"));
        site.message(3, QStringLiteral("101,201"));
        PollUserMessages();
        TFrmUserMessage *popup = UserMessageForm();
        QVERIFY(popup);
        QVERIFY(!popup->isVisible());
        QVERIFY(popup->TrayActive());
        QCOMPARE(popup->TrayIcon->toolTip(), QStringLiteral("系统消息"));

        popup->ShowMessages(); // the double-click on the tray icon
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->lblTitle->text(), QStringLiteral("演示管理员（DEMO），您好"));
        // The popup's frame sits in the bottom-right corner of the screen's available area.
        const QRect free = popup->screen()->availableGeometry();
        QCOMPARE(popup->frameGeometry().right(), free.right());
        QCOMPARE(popup->frameGeometry().bottom(), free.bottom());
        // 设备科 is followed by four spaces and then the publishing date. Message 1 was published one
        // day ago, hence ymd(-1).
        QCOMPARE(popup->lblSender->text(), QStringLiteral("设备科    ") + ymd(-1));
        QCOMPARE(popup->memMessage->toPlainText(), QStringLiteral("内容1"));
        QVERIFY(popup->imgNext->isEnabled());
        QVERIFY(popup->TrayActive());
        // Showing a message records it at once, so the first message already has its row in
        // XT_YHXXRZ.
        QCOMPARE(site.count(QStringLiteral("XT_YHXXRZ")), 1);

        // Each Next click shows the following message and logs it. After the third, Next is
        // disabled and the tray icon goes inactive. All three log rows carry user 1001, department
        // 201, system G and a date and time.
        QTest::mouseClick(popup->imgNext, Qt::LeftButton);
        QCOMPARE(popup->memMessage->toPlainText(), QStringLiteral("内容2"));
        QTest::mouseClick(popup->imgNext, Qt::LeftButton);
        QCOMPARE(popup->memMessage->toPlainText(), QStringLiteral("内容3"));
        QVERIFY(!popup->imgNext->isEnabled());
        QVERIFY(!popup->TrayActive());
        QCOMPARE(site.count(QStringLiteral("XT_YHXXRZ"),
                            QStringLiteral("JSYGBH=1001 and JSKSBH=201 and XTDM00='G' and JSRQ00 is not null "
                                           "and JSSJ00 is not null")),
                 3);
        // The read log has been committed, so no transaction is left open on the connection.
        QVERIFY(!frmDB->DBHis->inTransaction());

        // Closing the popup closes qryMsg. Polling again finds nothing, because user 1001 has read
        // everything in department 201.
        QTest::mouseClick(popup->imgClose, Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        QVERIFY(!popup->qryMsg->Active());
        PollUserMessages();
        QVERIFY(popup->qryMsg->IsEmpty());
        QVERIFY(!popup->TrayActive());
        // Read in another department, the messages are new there.
        LoginState.CurDeptID = 101;
        PollUserMessages();
        QCOMPARE(popup->qryMsg->RecordCount(), 2);
    }

    // The trigger makes every insert into the read log abort. The pending update leaves a
    // transaction open on the shared connection, which the check after showing the popup relies
    // on.
    void aFailedReadLogLeavesTheMessageUnreadAndOtherWorkPending()
    {
        MessageSite site;
        site.message(1, QString());
        site.message(2, QString());
        site.script(QStringLiteral("CREATE TRIGGER no_log BEFORE INSERT ON XT_YHXXRZ "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // Work another window has not ended yet.
        frmDB->DBHis->exec(QStringLiteral("update BM_BMBM00 set BMMC00='pending' where BMBH00=301"));
        PollUserMessages();
        TFrmUserMessage *popup = UserMessageForm();
        popup->ShowMessages();
        // The failed log leaves the first message counted as unread: two remain, the cursor stays
        // on record 0, and the other window's update is neither committed nor rolled back.
        QCOMPARE(popup->memMessage->toPlainText(), QStringLiteral("内容1"));
        QCOMPARE(popup->Remaining(), 2);
        QCOMPARE(popup->qryMsg->RecNo(), 0);
        QVERIFY(frmDB->DBHis->inTransaction()); // nothing was rolled back
        {
            Query query(frmDB->DBHis.get());
            query.SetSQL(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00=301"));
            query.Open();
            QCOMPARE(query.Fields(0).AsString(), QStringLiteral("pending"));
        }
        frmDB->DBHis->execScript(
            QStringLiteral("DROP TRIGGER no_log")); // the shared connection holds the lock
        popup->ReadMsgWriteLog();                   // the same message again, recorded this time
        // Logging the same message again succeeds once the trigger is gone, so only one message
        // remains.
        QCOMPARE(popup->Remaining(), 1);
        // After the commit there is exactly one log row for message 1, since the failed attempt
        // left none, and the pending update is kept.
        ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(site.count(QStringLiteral("XT_YHXXRZ"), QStringLiteral("XH0000=1")), 1);
        QCOMPARE(site.value(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00=301")).toString(),
                 QStringLiteral("pending"));
    }

    // Message 1 is for every system and has formatted text. Message 2 is for 201 and is later
    // marked as published by 201. Message 3 expired two days ago, and message 4 is for another
    // department. The BM_TYZD00 entry sets the viewer's text colour and font description.
    void theViewer()
    {
        MessageSite site;
        // "第一段", then "粗体" in bold red and "行" (GBK byte escapes).
        const QByteArray formatted(
            "{\\rtf1\\ansicpg936{\\colortbl;\\red255\\green0\\blue0;}\\u31532?\\u19968?\\u27573?"
            "\\par \\b\\cf1 \\'b4\\'d6\\'cc\\'e5\\b0 \\'d0\\'d0}");
        site.message(1, QString(), 30, QStringLiteral("-1"), QStringLiteral("1"), formatted);
        site.message(2, QStringLiteral("201"));
        site.message(3, QString(), -2);
        site.message(4, QStringLiteral("101")); // not for this department
        site.exec(QStringLiteral("update XT_XTXX00 set CZYKS0=201 where XH0000=2"));
        site.exec(QStringLiteral("update BM_TYZD00 set MC0000='clRed', BZ0000='宋体,12pt,Bold' "
                                 "where ZDMC00='消息系统字体颜色配置'"));

        // By default both boxes are unchecked and the date range is disabled, spanning the last 7
        // days. The publisher list starts with 0 for all, then 101 and 201. The font follows the
        // description: 12 points, bold.
        TFrmXT_Message viewer;
        viewer.show();
        QCOMPARE(viewer.windowTitle(), QStringLiteral("系统消息提示"));
        QVERIFY(!viewer.CheckBox1->isChecked());
        QVERIFY(!viewer.CheckBox2->isChecked());
        QVERIFY(!viewer.DateTimePicker1->isEnabled());
        QCOMPARE(viewer.DateTimePicker1->date(), QDate::currentDate().addDays(-7));
        QCOMPARE(viewer.DateTimePicker2->date(), QDate::currentDate());
        QCOMPARE(viewer.ComKS->Values, QStringList({"0", "101", "201"}));
        QCOMPARE(viewer.ComKS->itemText(0), QStringLiteral("--全部--"));
        QVERIFY(viewer.RichEdit1->isReadOnly());
        QCOMPARE(viewer.RichEdit1->font().pointSize(), 12);
        QVERIFY(viewer.RichEdit1->font().bold());

        // A line of 73 dashes ends each message. Only messages 1 and 2 are listed, since 3 has
        // expired and 4 is for another department. Each message shows its title, the 发布科室 line,
        // the plain content, the formatted paragraphs, the footer and the separator.
        const QString separator(73, QLatin1Char('-'));
        QCOMPARE(lines(viewer.RichEdit1).mid(0, 8),
                 QStringList(
                     {"标题1", "发布科室:设备科", "内容1", "第一段", "粗体行", "落款", separator, "标题2"}));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 2);
        // The title is blue at 13 points. The next block, the publisher line, takes the configured
        // red.
        const QTextBlock title = viewer.RichEdit1->document()->firstBlock();
        QCOMPARE(QTextCursor(title).charFormat().foreground().color(), QColor(Qt::blue));
        QTextCursor inTitle(title);
        inTitle.setPosition(title.position() + 1);
        QCOMPARE(inTitle.charFormat().fontPointSize(), 13.0);
        QTextCursor inText(title.next());
        inText.setPosition(title.next().position() + 1);
        QCOMPARE(inText.charFormat().foreground().color(), QColor(255, 0, 0));

        // Newest first where the system says so; the expired ones on their own.
        site.exec(
            QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('XTXXSFJXPX','Y','999')"));
        // With XTXXSFJXPX set to Y, a fresh FormShow reverses the order, so 标题2 now comes before
        // 标题1.
        viewer.FormShow();
        QCOMPARE(lines(viewer.RichEdit1).first(), QStringLiteral("标题2"));
        // The expired box shows only expired messages, so message 3 is listed alone.
        viewer.CheckBox1->setChecked(true);
        QCOMPARE(lines(viewer.RichEdit1).first(), QStringLiteral("标题3"));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 1);
        viewer.CheckBox1->setChecked(false);

        // One publisher; a range of publishing dates.
        viewer.ComKS->setCurrentIndex(2);
        QCOMPARE(lines(viewer.RichEdit1).first(), QStringLiteral("标题2"));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 1);
        viewer.ComKS->setCurrentIndex(0);
        // Ticking the range enables the start date. A range from yesterday to today keeps message
        // 1 (published yesterday) and drops message 2 (published two days ago).
        viewer.CheckBox2->setChecked(true);
        QVERIFY(viewer.DateTimePicker1->isEnabled());
        viewer.DateTimePicker1->setDate(QDate::currentDate().addDays(-1));
        QCOMPARE(lines(viewer.RichEdit1).first(), QStringLiteral("标题1"));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 1);
        // An end date 30 days back lies before the start, so nothing is listed.
        viewer.DateTimePicker2->setDate(QDate::currentDate().addDays(-30));
        QVERIFY(viewer.RichEdit1->toPlainText().trimmed().isEmpty());
    }

    // The viewer's filters from the keyboard: the publisher chosen with the arrow keys, the date
    // range ticked with Space, its dates typed as written; each change shows the messages anew.
    void theViewerFilteredFromTheKeyboard()
    {
        // Messages 1 and 2 both reach department 201, and message 2 is marked as published by 201.
        // With no filter, two separators are shown.
        MessageSite site;
        site.message(1, QString());
        site.message(2, QStringLiteral("201"));
        site.exec(QStringLiteral("update XT_XTXX00 set CZYKS0=201 where XH0000=2"));
        TFrmXT_Message viewer;
        viewer.show();
        WindowDriver d(&viewer);
        const QString separator(73, QLatin1Char('-'));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 2);

        // Two Down presses move from --全部-- to index 2 (department 201), which lists message 2
        // alone. Home returns to all.
        d.focus("ComKS");
        WindowDriver::key(Qt::Key_Down);
        WindowDriver::key(Qt::Key_Down);
        QCOMPARE(d.textOf("ComKS"), viewer.ComKS->itemText(2));
        QCOMPARE(lines(viewer.RichEdit1).first(), QStringLiteral("标题2"));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 1);
        WindowDriver::key(Qt::Key_Home);
        QCOMPARE(d.textOf("ComKS"), QStringLiteral("--全部--"));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 2);

        // Space ticks the range. A date typed as yyyyMMdd, or with an unpadded month and day, is
        // shown as yyyy.MM.dd and filters at once.
        d.focus("CheckBox2");
        WindowDriver::key(Qt::Key_Space);
        QVERIFY(viewer.CheckBox2->isChecked());
        const QDate today = QDate::currentDate();
        d.typeInto("DateTimePicker1", today.addDays(-1).toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(d.textOf("DateTimePicker1"), today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd")));
        QCOMPARE(lines(viewer.RichEdit1).first(), QStringLiteral("标题1"));
        QCOMPARE(lines(viewer.RichEdit1).count(separator), 1);
        d.typeDate("DateTimePicker2", today.addDays(-30).toString(QStringLiteral("yyyy.M.d")));
        QCOMPARE(d.textOf("DateTimePicker2"), today.addDays(-30).toString(QStringLiteral("yyyy.MM.dd")));
        QVERIFY(viewer.RichEdit1->toPlainText().trimmed().isEmpty());
    }

    // SysParams is rebuilt after XT_XXNRXSFS is inserted, because the site's constructor read the
    // parameters before that row existed.
    void theFormattedTextWithItsFormats()
    {
        MessageSite site;
        site.message(1, QString(), 30, QStringLiteral("G"), QStringLiteral("1"),
                     QByteArray("{\\rtf1 plain \\b bold\\b0}"));
        site.exec(
            QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('XT_XXNRXSFS','1','999')"));
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
        TFrmXT_Message viewer;
        viewer.show();
        // Blocks 0 to 2 hold the title, the publisher and the plain content, so block 3 is the
        // formatted text. Position 9 falls after "l" in "bold", and position 2 falls after "l" in
        // "plain".
        const QTextBlock block = viewer.RichEdit1->document()->findBlockByNumber(3);
        QCOMPARE(block.text(), QStringLiteral("plain bold"));
        QTextCursor atBold(block);
        atBold.setPosition(block.position() + 9);
        QCOMPARE(atBold.charFormat().fontWeight(), int(QFont::Bold));
        QTextCursor atPlain(block);
        atPlain.setPosition(block.position() + 2);
        QVERIFY(atPlain.charFormat().fontWeight() != int(QFont::Bold));
    }

    // With no messages, no dialog opens. With one message for 201, the viewer opens and is closed
    // through BitBtn1. Once the view vw_ht_xttsxx is dropped the count fails, and neither a dialog
    // nor a message box is shown.
    void theViewerOpensAtLoginOnlyWhenThereAreMessages()
    {
        MessageSite site;
        MessageDialogs::Script script;
        CheckSystemMessages(QStringLiteral("G"));
        QVERIFY(script.dialogs().isEmpty());

        site.message(1, QStringLiteral("201"));
        script.handleDialog([](QDialog &dialog) {
            auto &viewer = static_cast<TFrmXT_Message &>(dialog);
            QVERIFY(viewer.RichEdit1->toPlainText().contains(QStringLiteral("内容1")));
            QTest::mouseClick(viewer.BitBtn1, Qt::LeftButton);
        });
        CheckSystemMessages(QStringLiteral("G"));
        QCOMPARE(script.dialogs(), QStringList({"系统消息提示"}));

        // A database error of the count shows nothing.
        site.script(QStringLiteral("DROP VIEW vw_ht_xttsxx"));
        CheckSystemMessages(QStringLiteral("G"));
        QCOMPARE(script.dialogs().size(), 1);
        QVERIFY(script.messages().isEmpty());
    }
};

// Builds the test runner's main. The moc include is needed because this file declares Q_OBJECT
// classes itself.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
