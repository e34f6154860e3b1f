// Login.INI read into the login state, with its defaults and fall-backs, and the test-version marker.
#include "Gbk.h"
#include "SysLogin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot gets a fresh global LoginState from init(), and cleanup() puts the process back in its
// starting directory, because tests move into temporary folders and the test-version marker is
// written to the current directory.
class TestSysLogin : public QObject
{
    Q_OBJECT

    QString m_startDir;

    // Aborts the whole program with qFatal when the file cannot be opened or fewer bytes than
    // given are written, so no test goes on to read a half-written INI.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        // Nothing has logged in yet.
        QCOMPARE(LoginState.CurUserID, 0);
        QVERIFY(!LoginState.LoginOK);
        // Saved before any test changes directory, for cleanup() to restore.
        m_startDir = QDir::currentPath();
    }
    // LoginState is shared by every test; without this reset, one test's values could pass for
    // another's defaults.
    void init() { LoginState = LoginRecord(); }
    void cleanup() { QDir::setCurrent(m_startDir); }

    void withoutLoginIniEveryValueHasItsDefault()
    {
        QTemporaryDir program;
        QDir::setCurrent(program.path());
        // The folder holds no Login.INI, so each field below must come from its default.
        ReadLoginIni(program.path());
        const LoginRecord &s = LoginState;
        QCOMPARE(s.LoginType, QStringLiteral("0"));
        QCOMPARE(s.AutoLogin, QStringLiteral("N"));
        QCOMPARE(s.ICReaderPorts, QStringLiteral("1;"));
        QCOMPARE(s.ICReaderTypes, QStringLiteral("MW-RD-QV;"));
        QCOMPARE(s.PatientCardTypes, QStringLiteral("SLE4442;"));
        QCOMPARE(s.StaffCardType, QStringLiteral("SLE4442"));
        QCOMPARE(s.AllowMultiInstance, QStringLiteral("N"));
        QCOMPARE(s.FormalServerName, QStringLiteral("N"));
        QCOMPARE(s.ServerName, DefaultServerName);
        QCOMPARE(s.SchemaUser, QStringLiteral("qv_Hospital"));
        QCOMPARE(s.InsuranceExe, QStringLiteral("YYSFJK.EXE"));
        QCOMPARE(s.RailwayInsuranceExe, QStringLiteral("ZVYYJK.EXE"));
        QCOMPARE(s.InsuranceComIn, QStringLiteral("0"));
        QCOMPARE(s.ICErrorDisplay, QStringLiteral("0"));
        QCOMPARE(s.DefaultWindowNo, QStringLiteral("0"));
        QCOMPARE(s.VersionMark, QStringLiteral("N"));
        QCOMPARE(s.ICYB96, 0);
        QVERIFY(s.AutoUser.isEmpty() && s.InsuranceDir.isEmpty() && s.ConfiguredHospitalID.isEmpty());
        // With no file there is no CSBB key either, so no test-version marker is created in the
        // current directory.
        QVERIFY(!QFile::exists(program.filePath(QStringLiteral("csbb.ini"))));
    }

    void readsTheFileWhateverTheCaseOfItsName()
    {
        QTemporaryDir program;
        QDir::setCurrent(program.path());
        // Lower-case file, section and key names, GBK bytes and CRLF line ends all still have to
        // be read.
        writeFile(
            program.filePath(QStringLiteral("login.ini")),
            Gbk::encode(QStringLiteral("[main]\r\nservername=ORA9\r\nLOGINTYPE=1\r\n"
                                       "[ICK]\r\nCOM=1;2\r\nBRKL=SLE4442,YB-ALL\r\nCOMIN=1\r\nYB96=96\r\n"
                                       "[LOGIN]\r\nAUTOLOGIN= Y \r\n"
                                       "[YBJK]\r\nDIR=D:\\医保\r\n"
                                       "[OTHER]\r\nSFDXTYX=y\r\nYYID00=990042\r\n")));
        ReadLoginIni(program.path());
        const LoginRecord &s = LoginState;
        QCOMPARE(s.ServerName, QStringLiteral("ORA9"));
        QCOMPARE(s.LoginType, QStringLiteral("1"));
        // "1;2" comes back as "1;2;": the list gets a closing semicolon, like the default "1;".
        QCOMPARE(s.ICReaderPorts, QStringLiteral("1;2;"));
        QCOMPARE(s.PatientCardTypes, QStringLiteral("SLE4442,YB-ALL;"));
        QCOMPARE(s.ICYB96, 96);
        QCOMPARE(s.AutoLogin, QStringLiteral("Y"));          // trimmed
        QCOMPARE(s.AllowMultiInstance, QStringLiteral("y")); // compared exactly by start-up: not "Y"
        QCOMPARE(s.InsuranceDir, QStringLiteral("D:\\医保"));
        // No reply folder is written, so it takes the value of DIR.
        QCOMPARE(s.InsuranceReplyDir, s.InsuranceDir);
        QCOMPARE(s.ConfiguredHospitalID, QStringLiteral("990042"));
        // Without YBJK COMIN and a TLJK section, both take the value of ICK COMIN.
        QCOMPARE(s.InsuranceComIn, QStringLiteral("1"));
        QCOMPARE(s.RailwayInsuranceComIn, QStringLiteral("1"));
    }

    void malformedFileGivesDefaults()
    {
        QTemporaryDir program;
        QDir::setCurrent(program.path());
        // An unclosed section header, a non-numeric YB96, raw bytes and a key without "=" all have
        // to be survived; the later YB96=12x is not a whole number either, so ICYB96 stays 0.
        QByteArray garbage("[ICK\nYB96=ninety\n\x01\x02\xff\xfe==\n[LOGIN]\nAUTOLOGIN\n[ICK]\nYB96=12x\n");
        writeFile(program.filePath(QStringLiteral("Login.INI")), garbage);
        ReadLoginIni(program.path());
        QCOMPARE(LoginState.ICYB96, 0);
        QCOMPARE(LoginState.AutoLogin, QStringLiteral("N"));
        QCOMPARE(LoginState.LoginType, QStringLiteral("0"));
        QCOMPARE(LoginState.ICReaderPorts, QStringLiteral("1;"));
    }

    void testVersionMarkerCountsOnlyTheFirstStart()
    {
        QTemporaryDir program;
        QTemporaryDir work;
        // Working in a folder other than the program's shows that csbb.ini goes to the current
        // directory, not beside Login.INI.
        QDir::setCurrent(work.path());
        writeFile(program.filePath(QStringLiteral("Login.INI")), "[OTHER]\nCSBB=Y\n");

        ReadLoginIni(program.path());
        QCOMPARE(LoginState.VersionMark, QStringLiteral("Y"));
        QVERIFY(QFile::exists(work.filePath(QStringLiteral("csbb.ini"))));

        // Login.INI still says CSBB=Y, but csbb.ini now exists, so this second start is no longer
        // marked as the test version.
        ReadLoginIni(program.path());
        QCOMPARE(LoginState.VersionMark, QStringLiteral("N"));
    }
};

QTEST_GUILESS_MAIN(TestSysLogin)
#include "tst_syslogin.moc"
