// INI files read and written as the Windows profile functions do, and files found without regard
// to the case of their names.
#include "FileLookup.h"
#include "Gbk.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// m_dir is one temporary folder shared by all test functions of this object, so each test writes
// under its own file name; files written under the same name are overwritten.
class TestIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes exactly as given, truncating any earlier file of that name. A short or
    // failed write stops the whole run with qFatal, since every later comparison would be against
    // a fixture that is not there.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Gives an empty array for a file that cannot be opened; the tests use it to compare the raw
    // bytes on disk after writes.
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

private slots:
    // Each row looks up one key in the fixture written by readsLikeWindows. The default "d" (or
    // "def") shows up in expected exactly where the lookup must find nothing.
    void readsLikeWindows_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("expected");
        // The fixture writes "  ServerName =  HIS01 \t": the key and section match in any case,
        // and blanks and the tab around key and value are trimmed.
        QTest::newRow("trimmed, any case") << "MAIN"
                                           << "servername"
                                           << "d"
                                           << "HIS01";
        QTest::newRow("section case") << "main"
                                      << "USERNAME"
                                      << "d"
                                      << "qv_Hospital";
        // Quotes are stripped only as a matching pair around the whole value; spaces inside the
        // pair survive. A lone quote or a pair of different quotes is kept as it stands.
        QTest::newRow("double quotes stripped") << "Main"
                                                << "Quoted"
                                                << "d"
                                                << " padded ";
        QTest::newRow("single quotes stripped") << "Main"
                                                << "Single"
                                                << "d"
                                                << "x";
        QTest::newRow("lone quote kept") << "Main"
                                         << "Lone"
                                         << "d"
                                         << "\"";
        QTest::newRow("unmatched quotes kept") << "Main"
                                               << "Mixed"
                                               << "d"
                                               << "'a\"";
        // "Empty=" is a key with an empty value, so the empty string comes back, not the default.
        QTest::newRow("empty value is not the default") << "Main"
                                                        << "Empty"
                                                        << "d"
                                                        << "";
        QTest::newRow("commas kept whole") << "ICK"
                                           << "BRKL"
                                           << "d"
                                           << "SLE4442,YB-ALL;";
        QTest::newRow("equals in value") << "Main"
                                         << "Eq"
                                         << "d"
                                         << "a=b;c";
        // "dup" and "DUP" are one key and the first line gives the value. The later "[MAIN]"
        // repeats "[Main]", so its "Late" key is never seen and the default comes back.
        QTest::newRow("first key wins") << "Main"
                                        << "DUP"
                                        << "d"
                                        << "first";
        QTest::newRow("first section wins") << "MAIN"
                                            << "Late"
                                            << "d"
                                            << "d";
        // A line starting with ';' is a comment, and a line with no '=' defines no key, so both
        // give the default.
        QTest::newRow("comment is no key") << "Main"
                                           << ";hidden"
                                           << "d"
                                           << "d";
        QTest::newRow("line without = is no key") << "Main"
                                                  << "novalue"
                                                  << "d"
                                                  << "d";
        QTest::newRow("missing key") << "Main"
                                     << "Nothing"
                                     << "d"
                                     << "d";
        QTest::newRow("missing section") << "None"
                                         << "COM"
                                         << "def"
                                         << "def";
        // The fixture's "[ Spaced ]" header is trimmed, so the bare name finds it.
        QTest::newRow("blank section name") << "Spaced"
                                            << "k"
                                            << "d"
                                            << "v";
    }
    void readsLikeWindows()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, defaultValue);
        QFETCH(QString, expected);
        // The fixture uses CR LF endings, a leading comment, a duplicated section and every case
        // the rows above look up.
        const QString path = writeFile(QStringLiteral("table.ini"), "; settings of the workstation\r\n"
                                                                    "[Main]\r\n"
                                                                    "  ServerName =  HIS01 \t\r\n"
                                                                    "USERNAME=\"qv_Hospital\"\r\n"
                                                                    "Quoted=\" padded \"\r\n"
                                                                    "Single='x'\r\n"
                                                                    "Lone=\"\r\n"
                                                                    "Mixed='a\"\r\n"
                                                                    "Empty=\r\n"
                                                                    "Eq=a=b;c\r\n"
                                                                    "dup=first\r\n"
                                                                    "DUP=second\r\n"
                                                                    ";hidden=1\r\n"
                                                                    "novalue\r\n"
                                                                    "[ICK]\r\n"
                                                                    "BRKL=SLE4442,YB-ALL;\r\n"
                                                                    "[ Spaced ]\r\n"
                                                                    "k=v\r\n"
                                                                    "[MAIN]\r\n"
                                                                    "Late=ignored\r\n");
        QCOMPARE(IniFile(path).readString(section, key, defaultValue), expected);
    }

    void readsGbkAndUtf8Files()
    {
        // The same text is written GBK-encoded. The next check makes sure those bytes really
        // differ from UTF-8, so a reader that only knew UTF-8 could not pass.
        const QString gbk =
            writeFile(QStringLiteral("gbk.ini"), Gbk::encode(QStringLiteral("[医保]\r\n名称=设备科\r\n")));
        QVERIFY(readBytes(gbk) != QStringLiteral("[医保]\r\n名称=设备科\r\n").toUtf8());
        QCOMPARE(IniFile(gbk).readString(QStringLiteral("医保"), QStringLiteral("名称")),
                 QStringLiteral("设备科"));

        // A UTF-8 file with a byte-order mark and LF endings. The mark must not become part of the
        // first section name, or "main" would not match "[MAIN]".
        const QString bom = writeFile(QStringLiteral("bom.ini"),
                                      QByteArray("\xEF\xBB\xBF[MAIN]\nA=") + QStringLiteral("值").toUtf8());
        QCOMPARE(IniFile(bom).readString(QStringLiteral("main"), QStringLiteral("a")), QStringLiteral("值"));
    }

    // A section's keys and values read at once, as readString would give each.
    void entriesOfASection()
    {
        // The comment line is skipped and "b c.exe" loses its quotes. The repeated key "1" is
        // listed again but with the first value, a.dll, as readString would give it. "3" keeps its
        // empty value. The later "[files]" section is ignored, so 4=x never appears.
        const QString path =
            writeFile(QStringLiteral("entries.ini"),
                      "[Files]\n1=a.dll\n; note\n2 = \"b c.exe\"\n1=again\n3=\n[files]\n4=x\n");
        const IniFile ini(path);
        const QList<QPair<QString, QString>> expected{
            {"1", "a.dll"}, {"2", "b c.exe"}, {"1", "a.dll"}, {"3", ""}};
        QCOMPARE(ini.entries(QStringLiteral("FILES")), expected);
        for (const auto &[key, value] : expected)
            QCOMPARE(ini.readString(QStringLiteral("Files"), key), value);
        // An absent section lists nothing rather than failing.
        QVERIFY(ini.entries(QStringLiteral("Missing")).isEmpty());
    }

    void malformedFilesGiveDefaults()
    {
        // Because 37 is odd, i * 37 mod 256 runs through all 256 byte values, so the 512 bytes
        // hold every value twice, including ones that are invalid text.
        QByteArray garbage;
        for (int i = 0; i < 512; ++i)
            garbage.append(char((i * 37) % 256));
        // One file each: random bytes; an unclosed header, a nameless key, a stray ']' and a bare
        // '['; an empty file; and a path that does not exist. In every one, LoginType and YB96
        // must fall back to their defaults.
        const QStringList paths{
            writeFile(QStringLiteral("garbage.ini"), garbage),
            writeFile(QStringLiteral("unclosed.ini"), "[MAIN\nLoginType=1\n=nokey\n]\n[\n"),
            writeFile(QStringLiteral("empty.ini"), QByteArray()),
            m_dir.filePath(QStringLiteral("missing.ini")),
        };
        for (const QString &path : paths) {
            const IniFile ini(path);
            QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("LoginType"), QStringLiteral("0")),
                     QStringLiteral("0"));
            QCOMPARE(ini.readInteger(QStringLiteral("ICK"), QStringLiteral("YB96"), 7), 7);
        }
        // Reading the missing file must not create it.
        QVERIFY(!IniFile(paths.last()).exists());
    }

    // A line that is neither UTF-8 nor GBK is refused where it is used, and the file is never
    // rewritten (the rewrite would store it altered); the sound lines read as usual.
    void damagedLinesAreRefusedAndNeverRewritten()
    {
        const QByteArray bytes("[MAIN]\r\nSERVERNAME=his\xFF.db\r\nUSERNAME=qv\r\n");
        const QString path = writeFile(QStringLiteral("damaged.ini"), bytes);
        const IniFile ini(path);
        // The damage is confined to its line: other keys, a missing key's default and the section
        // list all read as usual.
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("USERNAME")), QStringLiteral("qv"));
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("LoginType"), QStringLiteral("0")),
                 QStringLiteral("0"));
        QCOMPARE(ini.sections(), QStringList{QStringLiteral("MAIN")});
        // Each of these touches the damaged line: reading its value, listing MAIN's keys (which
        // includes SERVERNAME), and writing any key to the file, which would mean re-encoding
        // every line.
        const QList<std::function<void()>> refused{
            [&] { ini.readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME")); },
            [&] { ini.keys(QStringLiteral("MAIN")); },
            [&] {
                IniFile(path).writeString(QStringLiteral("MAIN"), QStringLiteral("LoginType"),
                                          QStringLiteral("1"));
            },
        };
        for (const auto &use : refused) {
            try {
                use();
                QFAIL("the damaged line must be refused");
            } catch (const Gbk::InvalidText &e) {
                QVERIFY2(e.message().contains(path), qPrintable(e.message()));
                QVERIFY2(e.message().contains(QLatin1String("at byte 22 (line 2)")), qPrintable(e.message()));
                QCOMPARE(e.offset(), qsizetype(22));
            }
        }
        // The file's bytes are unchanged, so the refused write never got as far as touching the
        // disk.
        QCOMPARE(readBytes(path), bytes);
    }

    void readsIntegers()
    {
        // A is trimmed to 12; "$1F" reads as hex 31 and "0x10" as 16; -3 is kept. B and F are not
        // whole numbers, G is empty and H is missing, so all four give the default 99.
        const QString path =
            writeFile(QStringLiteral("int.ini"), "[N]\nA= 12 \nB=abc\nC=$1F\nD=0x10\nE=-3\nF=1.5\nG=\n");
        const IniFile ini(path);
        const QList<QPair<const char *, int>> cases{{"A", 12}, {"B", 99}, {"C", 31}, {"D", 16},
                                                    {"E", -3}, {"F", 99}, {"G", 99}, {"H", 99}};
        for (const auto &c : cases)
            QCOMPARE(ini.readInteger(QStringLiteral("n"), QLatin1String(c.first), 99), c.second);
    }

    void writingKeepsTheOtherLines()
    {
        // A GBK file with CR LF endings, comments and a blank line, all of which must survive
        // untouched.
        const QByteArray original = Gbk::encode(QStringLiteral("; 工作站\r\n"
                                                               "[MAIN]\r\n"
                                                               "SERVERNAME = OLD\r\n"
                                                               "USERNAME=qv_Hospital\r\n"
                                                               "\r\n"
                                                               "; 其他\r\n"
                                                               "[OTHER]\r\n"
                                                               "CSBB=N\r\n"));
        const QString path = writeFile(QStringLiteral("write.ini"), original);
        IniFile ini(path);
        // The key is matched in any case and keeps its existing spelling, SERVERNAME; its line is
        // rewritten without the spaces around '='. LoginType is new, so it lands after USERNAME,
        // before the blank line. The new section "医保" is added at the end after a blank line.
        ini.writeString(QStringLiteral("main"), QStringLiteral("servername"), QStringLiteral("NEW"));
        ini.writeString(QStringLiteral("MAIN"), QStringLiteral("LoginType"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("医保"), QStringLiteral("DIR"), QStringLiteral("目录"));

        // Still GBK with CR LF; the replaced key keeps its spelling, a new key follows the
        // section's last key, a new section goes to the end.
        const QByteArray expected = Gbk::encode(QStringLiteral("; 工作站\r\n"
                                                               "[MAIN]\r\n"
                                                               "SERVERNAME=NEW\r\n"
                                                               "USERNAME=qv_Hospital\r\n"
                                                               "LoginType=1\r\n"
                                                               "\r\n"
                                                               "; 其他\r\n"
                                                               "[OTHER]\r\n"
                                                               "CSBB=N\r\n"
                                                               "\r\n"
                                                               "[医保]\r\n"
                                                               "DIR=目录\r\n"));
        QCOMPARE(readBytes(path), expected);
        // The same object then reads the newly written key, looked up in a different case.
        QCOMPARE(ini.readString(QStringLiteral("医保"), QStringLiteral("dir")), QStringLiteral("目录"));
    }

    void writingCreatesAFileAndReportsFailure()
    {
        // With no existing file to copy from, a new file is written in UTF-8 with LF endings.
        IniFile created(m_dir.filePath(QStringLiteral("new.ini")));
        created.writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), QStringLiteral("值"));
        QCOMPARE(readBytes(created.filePath()), QStringLiteral("[MAIN]\nSERVERNAME=值\n").toUtf8());

        // The folder does not exist, so the write reports failure with std::runtime_error rather
        // than returning quietly.
        IniFile impossible(m_dir.filePath(QStringLiteral("no-such-folder/x.ini")));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            impossible.writeString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
    }

    void findsFilesWithoutRegardToCase()
    {
        QTemporaryDir dir;
        const auto touch = [&](const QString &name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(QStringLiteral("LOGIN.ini"));
        // Only LOGIN.ini exists, so a name in a different case finds it.
        QCOMPARE(FileLookup::findInFolder(dir.path(), QStringLiteral("Login.INI")),
                 dir.filePath(QStringLiteral("LOGIN.ini")));
        // Once a file with the exact name also exists, that one is returned.
        touch(QStringLiteral("Login.INI"));
        QCOMPARE(FileLookup::findInFolder(dir.path(), QStringLiteral("Login.INI")),
                 dir.filePath(QStringLiteral("Login.INI")));
        // No csbb.ini exists: the result is still the name joined to the folder, and the trailing
        // slash does not double.
        QCOMPARE(FileLookup::findInFolder(dir.path() + QLatin1Char('/'), QStringLiteral("csbb.ini")),
                 dir.filePath(QStringLiteral("csbb.ini")));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
