// Staff IC cards with a scripted reader: the reader set-up, the checks of the numbers read, the
// card table, the reader version, the insurance interface's files and the display program's files.
#include "Gbk.h"
#include "LoginSite.h"

#include <QFile>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// A hospital card of the demo hospital: characters 2-7 are its code 990001.
const QString kCardNo = QStringLiteral("1990001000000123");

// The site opens the shared connection and adds one staff card: kCardNo in both number columns,
// employee 1001 and status '1'. Changes made with setIni take effect only when prepare runs
// PrepareCardReaders again, so the tests call it after each change.
struct CardSite : LoginSite
{
    CardSite()
    {
        openShared();
        exec(QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,BRID00,KMH000,ZT0000) "
                            "values(:C,:C,1001,77,'ACC1','1')"),
             {{"C", kCardNo}});
    }
    void prepare() { PrepareCardReaders(); }
};

// Runs ReadStaffCard in mode "0" and discards the account and the patient id. It returns the card
// number only when the read succeeds and empty text otherwise, so each test compares a single
// string; the employee number comes back through the reference.
QString readStaffCard(int &employee)
{
    QString cardNo;
    QString account;
    QString patientId;
    return ReadStaffCard(QStringLiteral("0"), cardNo, employee, account, patientId) ? cardNo : QString();
}

// Decodes the file as GBK and splits it on CRLF, dropping empty lines; a file that cannot be
// opened gives an empty list, so a missing file compares as having no lines.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Gbk::decodeFileText(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The insurance interface program: answers each request file with the reply given.
class InterfaceProgram
{
public:
    // A background thread checks m_dir for Request.txt every 5 ms. For each request it records the
    // lines joined by '|', writes reply.txt with each reply line ending in CRLF, and only then
    // removes the request, so the reply is complete and closed before Request.txt disappears.
    InterfaceProgram(const QString &dir, const QStringList &reply) : m_dir(dir), m_reply(reply)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const QString request = QDir(m_dir).filePath(QStringLiteral("Request.txt"));
                if (QFile::exists(request)) {
                    {
                        // The lock is needed because requests() reads the list from the test's own
                        // thread while this thread appends to it.
                        const std::lock_guard<std::mutex> lock(m_mutex);
                        m_requests << linesOf(request).join(QLatin1Char('|'));
                    }
                    QFile reply(QDir(m_dir).filePath(QStringLiteral("reply.txt")));
                    if (reply.open(QIODevice::WriteOnly))
                        reply.write(m_reply.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
                    reply.close();
                    QFile::remove(request);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    // Setting the flag and joining ends the thread before m_dir and the site's directory go away;
    // the loop sees the flag within one 5 ms sleep.
    ~InterfaceProgram()
    {
        m_stop = true;
        m_thread.join();
    }
    QStringList requests() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    QString m_dir;
    QStringList m_reply;
    QStringList m_requests;
    mutable std::mutex m_mutex;
    // The flag is atomic so the polling thread sees the value set by the destructor without taking
    // the mutex.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class TestICCard : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every slot and sets the insurance wait settings to the same values each
    // time, so a change made in one slot does not carry into the next.
    void init() { insuranceWaits() = InsuranceWaits{20, 10, 200}; }

    // COM "1;x;3" gives three readers, and the entry "x" comes out as port 1. BRKL holds one
    // ';'-separated group per reader, with names separated by ','. The expected lists show that
    // each list ends in "END", that unknown names and the row with SYBZ00 '0' are left out, and
    // that YB-ALL, YY-ALL and ALL expand to rows of IC_KLDM00. ReaderFirstKinds keeps the raw
    // group text.
    void readerSetUp()
    {
        CardSite site;
        site.exec(QStringLiteral(
            "insert into IC_KLDM00(KLDH00,KLLB00,KHQZBH,SYBZ00) values('YB-ZVYB','1','ZV','3')"));
        site.exec(QStringLiteral(
            "insert into IC_KLDM00(KLDH00,KLLB00,KHQZBH,SYBZ00) values('YY-CARD','0',null,'2')"));
        site.exec(
            QStringLiteral("insert into IC_KLDM00(KLDH00,KLLB00,KHQZBH,SYBZ00) values('OFF','0',null,'0')"));
        site.setIni(QStringLiteral("ICK"), QStringLiteral("COM"), QStringLiteral("1;x;3"));
        site.setIni(QStringLiteral("ICK"), QStringLiteral("BRKL"),
                    QStringLiteral("SLE4442,NOSUCH,OFF;YB-ALL,YY-ALL;ALL"));
        site.prepare();
        const CardReaderRecord &r = CardReaderState;
        QCOMPARE(r.ReaderCount, 3);
        QCOMPARE(r.ReaderPorts, QList<int>({1, 1, 3}));
        QCOMPARE(r.ReaderCardKinds.at(0), QStringList({"SLE4442", "END"}));
        QCOMPARE(r.ReaderCardKinds.at(1), QStringList({"YB-ZVYB", "SLE4442", "YY-CARD", "END"}));
        QCOMPARE(r.ReaderCardKinds.at(2), QStringList({"SLE4442", "YY-CARD", "YB-ZVYB", "END"}));
        QCOMPARE(r.ReaderFirstKinds.at(0), QStringLiteral("SLE4442,NOSUCH,OFF"));
        QCOMPARE(r.CurCardKinds, r.ReaderCardKinds.at(0));
        QCOMPARE(r.CurComPort, 1);

        // Two readers, the first a KOVA-750: it reads as MW-CPU and takes the insurance CPU card.
        site.setIni(QStringLiteral("ICK"), QStringLiteral("COM"), QStringLiteral("1;2"));
        site.setIni(QStringLiteral("ICK"), QStringLiteral("ICKJ"), QStringLiteral("KOVA-750;MW-RD-QV"));
        site.prepare();
        QCOMPARE(r.ReaderTypeList, QStringList({"MW-CPU", "MW-RD-QV"}));
        QCOMPARE(r.CurReaderType, QStringLiteral("MW-CPU"));
        QCOMPARE(LoginState.ICReaderTypes, QStringLiteral("MW-CPU;MW-RD-QV;"));
        site.setIni(QStringLiteral("ICK"), QStringLiteral("ICKJ"), QStringLiteral("MW-RD-QV;KOVA-750"));
        site.prepare();
        QCOMPARE(r.ReaderCardKinds.at(1), QStringList({"YB-CPUK", "END"}));

        // No kind of the first two readers is known.
        site.setIni(QStringLiteral("ICK"), QStringLiteral("BRKL"), QStringLiteral("NOSUCH"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        site.prepare();
        QCOMPARE(script.messages().at(0).text, QStringLiteral("该ICKL卡类型在数据库中不存在"));
    }

    // Setting YYID00 to 990001 matches characters 2-7 of kCardNo. Each scripted read is a result
    // code followed by the two numbers, and code 0 succeeds on the first kind. The number read is
    // written to dk.txt in the card folder.
    void staffCardRead()
    {
        CardSite site;
        site.exec(QStringLiteral("update XT_YYXX00 set YYID00='990001'"));
        const QString cardFolder = QDir(site.dir()).filePath(QStringLiteral("cards"));
        QDir().mkpath(cardFolder);
        LoginState.CardFileDir = cardFolder;
        LoginState.HospitalID = CardFileHospitalID;
        site.prepare();
        ScriptedCardReader &reader = site.installReader();
        reader.reads = {{0, kCardNo, kCardNo}};
        int employee = 0;
        QCOMPARE(readStaffCard(employee), kCardNo);
        QCOMPARE(employee, 1001);
        QCOMPARE(CardReaderState.CardSource, QStringLiteral("ICK"));
        QCOMPARE(reader.kindsTried, QStringList({"SLE4442"}));
        QCOMPARE(linesOf(QDir(cardFolder).filePath(QStringLiteral("dk.txt"))), QStringList({kCardNo}));
        // The reader's version is recorded for the site.
        QCOMPARE(site.value(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00='IC_BBH'")).toString(),
                 QStringLiteral("1"));
    }

    // The first three rows use the registered card with status 2, 0 and 9; the fourth uses a
    // number that is not in IC_YHXX00. The lower-case letter row expects ":7" after its text. When
    // the two numbers differ, both are appended to the message. The last row's characters 2-7 are
    // 123456, not 990001.
    void refusedReads_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("innerNo");
        QTest::addColumn<QString>("cardStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("suspended card") << kCardNo << kCardNo << "2"
                                        << "此卡为暂停使用卡";
        QTest::newRow("blank card") << kCardNo << kCardNo << "0"
                                    << "此卡为空白卡";
        QTest::newRow("unknown status") << kCardNo << kCardNo << "9"
                                        << "请找管理员求助";
        QTest::newRow("not registered") << "1990001000000999"
                                        << "1990001000000999"
                                        << "1"
                                        << "在数据库中不存在此IC卡,请入库登记！";
        QTest::newRow("lower-case letter") << "1990001a00"
                                           << "1990001a00"
                                           << "1"
                                           << "读卡号失败，该卡不是合法卡片！:7";
        QTest::newRow("numbers disagree") << "1990001000000123"
                                          << "1880001000000123"
                                          << "1"
                                          << "该卡不是合法卡片！:1990001000000123:1880001000000123";
        QTest::newRow("other hospital") << "1123456000000123"
                                        << "1123456000000123"
                                        << "1"
                                        << "该卡不是本院合法使用卡片！";
    }
    // Every refused read must return empty text and leave exactly one warning box, so a single Ok
    // is queued for it.
    void refusedReads()
    {
        QFETCH(QString, cardNo);
        QFETCH(QString, innerNo);
        QFETCH(QString, cardStatus);
        QFETCH(QString, message);
        CardSite site;
        site.exec(QStringLiteral("update IC_YHXX00 set ZT0000=:S"), {{"S", cardStatus}});
        site.prepare();
        site.installReader().reads = {{0, cardNo, innerNo}};
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        int employee = 0;
        QVERIFY(readStaffCard(employee).isEmpty());
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().at(0).text, message);
        QCOMPARE(script.messages().at(0).icon, QMessageBox::Warning);
    }

    // Fifteen F characters and fifteen zeros both count as no card, and the read moves on to the
    // next port; ports 1, 2 and 3 are tried in that order.
    void emptyReadsTryTheNextReader()
    {
        CardSite site;
        site.setIni(QStringLiteral("ICK"), QStringLiteral("COM"), QStringLiteral("1;2;3"));
        site.prepare();
        ScriptedCardReader &reader = site.installReader();
        reader.reads = {{0, QString(15, QLatin1Char('F')), QString()},
                        {0, QString(15, QLatin1Char('0')), QString()},
                        {0, kCardNo, kCardNo}};
        int employee = 0;
        QCOMPARE(readStaffCard(employee), kCardNo);
        QCOMPARE(reader.portsTried, QList<int>({1, 2, 3}));
    }

    // Until a scripted reader is installed, the read fails and shows the platform error text
    // followed by the reader details.
    void readerErrorsAreReported()
    {
        CardSite site;
        site.prepare();
        MessageDialogs::Script script;
        int employee = 0;

        // The platform has no reader library: the read fails with its text.
        script.answer(QMessageBox::Ok);
        QVERIFY(readStaffCard(employee).isEmpty());
        QCOMPARE(script.messages().last().text, QStringLiteral("本机没有安装读卡器:MW-RD-QV:SLE4442:1"));

        // A second staff card kind is tried after "not this kind".
        site.setIni(QStringLiteral("ICK"), QStringLiteral("YGKL2"), QStringLiteral("YY-CARD"));
        site.exec(QStringLiteral(
            "insert into IC_KLDM00(KLDH00,KLLB00,KHQZBH,SYBZ00) values('YY-CARD','0',null,'2')"));
        ScriptedCardReader &reader = site.installReader();
        // Code 23 on SLE4442 makes the read try the YGKL2 kind next, and it succeeds there; the
        // YY-CARD row is inserted first so that the name is known.
        reader.reads = {{23, {}, {}}, {0, kCardNo, kCardNo}};
        QCOMPARE(readStaffCard(employee), kCardNo);
        QCOMPARE(reader.kindsTried, QStringList({"SLE4442", "YY-CARD"}));

        // With CWXSFS=1 the card errors go to a file instead of a box.
        site.setIni(QStringLiteral("ICK"), QStringLiteral("CWXSFS"), QStringLiteral("1"));
        site.setIni(QStringLiteral("ICK"), QStringLiteral("COM"), QString());
        site.prepare();
        QCOMPARE(CardReaderState.ReaderCount, 0);
        const int boxes = script.messages().size();
        QVERIFY(readStaffCard(employee).isEmpty());
        QCOMPARE(script.messages().size(), boxes);
        const QStringList files = QDir(site.dir()).entryList({QStringLiteral("error_*.txt")});
        QCOMPARE(files.size(), 1);
        QCOMPARE(linesOf(QDir(site.dir()).filePath(files.first())).value(0).trimmed(),
                 QStringLiteral("login.ini中卡参数设置错误！"));
    }

    // The reader reports version 3. A site value of '5' is higher, so the check fails with one
    // warning. A value of '2' is lower, so the check passes and raises the stored value to '3'. No
    // transaction is left open on the shared connection afterwards.
    void readerVersionOfTheSite()
    {
        CardSite site;
        site.prepare();
        ScriptedCardReader &reader = site.installReader();
        reader.version = 3;
        site.exec(QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0) values('IC_BBH','5')"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!CheckICKDllVersion());
        QCOMPARE(script.messages().at(0).text,
                 QStringLiteral("ICK_DLL.dll动态连接库版本太低，请更新动态连接库ICK_DLL.dll"));
        site.exec(QStringLiteral("update XT_XTCS00 set VALUE0='2' where NAME00='IC_BBH'"));
        QVERIFY(CheckICKDllVersion());
        QCOMPARE(site.value(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00='IC_BBH'")).toString(),
                 QStringLiteral("3"));
        QVERIFY(!frmDB->DBHis->inTransaction());
    }

    // After "cardno=" the third character picks the offset the row names give ('1' 6, '0' 4, '7'
    // 10), and '8' is refused. The fourth character, read as a hex digit and doubled, gives the
    // length: A 20, 7 14, F 30; G and 6 are refused. Results shorter than 24 are padded with '0'
    // to 24, so 20 characters gain "0000".
    void insuranceResetReply_data()
    {
        QTest::addColumn<QString>("line4");
        QTest::addColumn<QString>("expected"); // the card number, or the warning
        QTest::newRow("offset 6, 20 characters") << "cardno=XX1A123456789012345678901234"
                                                 << "345678901234567890120000";
        QTest::newRow("offset 4, 14 characters") << "cardno=AB07ABCDEFGHIJKLMNOP"
                                                 << "ABCDEFGHIJKLMN0000000000";
        QTest::newRow("offset 10, 30 characters") << "cardno=XX7FXXXXXX123456789012345678901234567890"
                                                  << "123456789012345678901234567890";
        QTest::newRow("unknown kind") << "cardno=XX8A1234"
                                      << "医保读卡失败,非法卡类型！cardno=XX8A1234";
        QTest::newRow("length beyond F") << "cardno=XX1G1234"
                                         << "医保读卡失败,非法卡类型！cardno=XX1G1234";
        QTest::newRow("length below 7") << "cardno=XX161234"
                                        << "医保读卡失败,非法卡类型！cardno=XX161234";
    }
    // InsuranceRunning is "Y" so the request goes out. The fake program must see exactly one
    // "[reset]" request carrying request=true. A refused card gives one warning ending in the
    // whole line; a good one also sets ICComIn to "1".
    void insuranceResetReply()
    {
        QFETCH(QString, line4);
        QFETCH(QString, expected);
        LoginSite site;
        LoginState.InsuranceReplyDir = site.dir();
        CardReaderState.InsuranceRunning = QStringLiteral("Y");
        InterfaceProgram program(site.dir(), {QStringLiteral("[reset]"), QStringLiteral("reply=TRUE"),
                                              QStringLiteral("success=TRUE"), line4});
        MessageDialogs::Script script;
        const bool refused = expected.startsWith(QStringLiteral("医保"));
        if (refused)
            script.answer(QMessageBox::Ok);
        QString cardNo;
        QString innerNo;
        QCOMPARE(InsuranceCardRequest(QStringLiteral("1"), cardNo, innerNo), !refused);
        QCOMPARE(program.requests(), QStringList({QStringLiteral("[reset]|request=true")}));
        if (refused) {
            QCOMPARE(script.messages().at(0).text, expected);
        } else {
            QCOMPARE(cardNo, expected);
            QCOMPARE(LoginState.ICComIn, QStringLiteral("1"));
        }
    }

    void insuranceCardThroughTheInterface()
    {
        // A YB-HGYB card is read by the running interface program (mode "2") and found by number.
        CardSite site;
        site.exec(QStringLiteral(
            "insert into IC_KLDM00(KLDH00,KLLB00,KHQZBH,SYBZ00) values('YB-HGYB','1','HG','4')"));
        site.exec(QStringLiteral(
            "insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000) values('HG778899','HG778899',1002,'1')"));
        // YGKL makes YB-HGYB the staff card kind. The reply carries only "778899", and the
        // expected "HG778899" shows that the 'HG' from KHQZBH is put in front before the lookup,
        // which finds employee 1002.
        site.setIni(QStringLiteral("ICK"), QStringLiteral("YGKL"), QStringLiteral("YB-HGYB"));
        site.prepare();
        LoginState.InsuranceReplyDir = site.dir();
        CardReaderState.InsuranceRunning = QStringLiteral("Y");
        InterfaceProgram program(site.dir(),
                                 {QStringLiteral("[mzghsk]"), QStringLiteral("reply=TRUE"),
                                  QStringLiteral("success=TRUE"), QStringLiteral("cardno=778899")});
        int employee = 0;
        QCOMPARE(readStaffCard(employee), QStringLiteral("HG778899"));
        QCOMPARE(employee, 1002);
        QCOMPARE(program.requests(), QStringList({QStringLiteral("[mzghsk]|request=true")}));
    }

    void processes()
    {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(IsProcessRunning(self));
        QVERIFY(IsProcessRunning(self.toUpper()));
        QVERIFY(!IsProcessRunning(QStringLiteral("NO-SUCH-PROGRAM.EXE")));
        LoginState.InsuranceExe = QStringLiteral("C:\\HIS\\") + self;
        LoginState.RailwayInsuranceExe = QStringLiteral("ZVYYJK.EXE");
        QVERIFY(CheckInsuranceInterface(QString()));
        QCOMPARE(CardReaderState.InsuranceRunning, QStringLiteral("Y"));
        QCOMPARE(CardReaderState.RailwayInsuranceRunning, QStringLiteral("N"));
    }

    // VoiceShow.ini keeps its existing lines and gains HOSPITAL and UserNo. The request file holds
    // Act and the trimmed text.
    void displayProgramFiles()
    {
        LoginSite site;
        const QDir dir(site.dir());
        QVERIFY(!VoiceShowSend(QStringLiteral("0"), QString())); // mode "N"
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("VoiceShowRequest.ini"))));

        LoginState.VoiceShowMode = QStringLiteral("Y");
        LoginState.HospitalShortName = QStringLiteral("Pendrake");
        LoginState.LoginNameUpper = QStringLiteral("DEMO");
        QFile settings(dir.filePath(QStringLiteral("VoiceShow.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[MAIN]\r\ncomport=4\r\n");
        settings.close();
        QVERIFY(VoiceShowSend(QStringLiteral("0"), QStringLiteral(" 请到3号窗口 ")));
        QCOMPARE(linesOf(dir.filePath(QStringLiteral("VoiceShow.ini"))),
                 QStringList({"[MAIN]", "comport=4", "HOSPITAL=Pendrake", "UserNo=DEMO"}));
        QCOMPARE(linesOf(dir.filePath(QStringLiteral("VoiceShowRequest.ini"))),
                 QStringList({"[Request]", "Act=0", "OutString=请到3号窗口"}));

        // The display program has not answered yet: nothing is sent.
        QVERIFY(!VoiceShowSend(QStringLiteral("1"), QStringLiteral("next")));
        // An empty reply file is enough for the next send to succeed. The send deletes the reply
        // and overwrites the request with the new Act and text.
        QFile reply(dir.filePath(QStringLiteral("VoiceShowReply.ini")));
        QVERIFY(reply.open(QIODevice::WriteOnly));
        reply.close();
        QVERIFY(VoiceShowSend(QStringLiteral("1"), QStringLiteral("next")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("VoiceShowReply.ini"))));
        QCOMPARE(linesOf(dir.filePath(QStringLiteral("VoiceShowRequest.ini"))),
                 QStringList({"[Request]", "Act=1", "OutString=next"}));
    }
};

// Runs the private slots in the order they are declared, with init called before each one; the moc
// include is needed for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestICCard)
#include "tst_iccard.moc"
