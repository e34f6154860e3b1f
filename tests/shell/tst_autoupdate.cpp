// The automatic update: the client's decision at start-up (AutoUpdate.ini, the update folder's
// UpdateFileList.ini and stamps), the start of the updater, and the installation itself: staged,
// checked against digests, replaced under a journal, never half; also when the updater is killed.
#include "ApplicationState.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "ProcessLauncher.h"
#include "UnitAutoUpdate.h"
#include "UpdateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The two stamps every fixture file gets: program files are older than the update folder's, so a
// stamp comparison sees each listed file as changed, and later checks compare modification times
// to these exact values.
const QDateTime oldStamp = QDateTime(QDate(2023, 5, 1), QTime(8, 0, 0));
const QDateTime newStamp = QDateTime(QDate(2024, 6, 2), QTime(9, 30, 15));

// Creates missing parent folders, then writes the whole content, truncating any earlier file; a
// failed open or a short write ends the whole test run through qFatal instead of letting a test go
// on with a wrong fixture.
void writeFile(const QString &path, const QByteArray &content, const QDateTime &stamp)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    file.flush(); // before the stamp, which a later write would change
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// An absent or unreadable file reads as the text "<missing>", so content comparisons report a
// missing file as different text rather than as an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lowercase hex SHA-256 of the bytes, in the form written after each name in the list's [SHA256]
// section.
QString digest(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// A program folder with old files and an update folder with new ones, listed for system "G".
struct UpdateSite
{
    // Owns both folders; everything below it is deleted when the site goes out of scope.
    QTemporaryDir root;
    QString program;
    QString share;
    // The order matters: tests pick files with at(0) to at(2), and the interrupted installations
    // expect the first two replaced and the third untouched. The names cover a top-level file, a
    // sub-folder and a non-ASCII name.
    QStringList names{QStringLiteral("ostrel.bin"), QStringLiteral("lib/libone.so"),
                      QStringLiteral("skins/蓝.skn")};

    // Each name gets "old <name>" at oldStamp in the program folder and "new <name>" at newStamp
    // in the update folder. The server entry takes the form folder@user/password that
    // SplitShareText splits, here with the update folder as its folder.
    UpdateSite()
    {
        program = root.filePath(QStringLiteral("program"));
        share = root.filePath(QStringLiteral("share"));
        QDir().mkpath(program);
        QDir().mkpath(share);
        for (const QString &name : names) {
            writeFile(QDir(program).filePath(name), "old " + name.toUtf8(), oldStamp);
            writeFile(QDir(share).filePath(name), "new " + name.toUtf8(), newStamp);
        }
        IniFile settings(QDir(program).filePath(QStringLiteral("AutoUpdate.ini")));
        settings.writeString(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), QStringLiteral("1"));
        settings.writeString(QStringLiteral("Option"), QStringLiteral("DefaultServer"),
                             QStringLiteral("main"));
        settings.writeString(QStringLiteral("ServerList"), QStringLiteral("main"),
                             share + QStringLiteral("@updater/Secr3t"));
        // The list comes last because its digests are read from the update folder's files as they
        // are at this moment.
        writeList(names, names);
    }

    // UpdateFileList.ini of the update folder: the system's files and the digests of `digested`.
    void writeList(const QStringList &listed, const QStringList &digested, const QDateTime &stamp = newStamp)
    {
        // System G points to section OstrelFiles, whose entries are numbered from 1; for the
        // default names that gives 1=ostrel.bin, 2=lib/libone.so and 3=skins/蓝.skn.
        QByteArray text = "[ExeIDList]\nG=OstrelFiles\n[OstrelFiles]\n";
        for (int i = 0; i < listed.size(); ++i)
            text += QByteArray::number(i + 1) + '=' + listed.at(i).toUtf8() + '\n';
        text += "[SHA256]\n";
        // Only names in `digested` get a line, so listing a name without digesting it produces a
        // list with a missing digest. A file rewritten after this call no longer matches its
        // digest.
        for (const QString &name : digested)
            text += name.toUtf8() + '=' + digest(readFile(QDir(share).filePath(name))).toUtf8() + '\n';
        writeFile(QDir(share).filePath(UpdateFiles::ListFileName), text, stamp);
    }

    // Reads the program's copies in the order of `names`, to be compared with oldContent or
    // newContent, which build the expected text the constructor wrote.
    QStringList programContent() const
    {
        QStringList content;
        for (const QString &name : names)
            content << QString::fromUtf8(readFile(QDir(program).filePath(name)));
        return content;
    }
    QStringList oldContent() const
    {
        QStringList content;
        for (const QString &name : names)
            content << QStringLiteral("old ") + name;
        return content;
    }
    QStringList newContent() const
    {
        QStringList content;
        for (const QString &name : names)
            content << QStringLiteral("new ") + name;
        return content;
    }
    // Reads the update folder's list for system G and plans copying from there into the program
    // folder; the needed flag is not looked at.
    UpdateFiles::Plan plan() const
    {
        bool needed = false;
        return UpdateFiles::PlanFor(
            share, program,
            UpdateFiles::ReadFileList(QDir(share).filePath(UpdateFiles::ListFileName), QStringLiteral("G")),
            &needed);
    }
    // The updater is there to be found.
    void placeUpdater(const QString &name = UpdateFiles::UpdaterName)
    {
        // Only the file's presence is needed; its content is never run by these tests.
        writeFile(QDir(program).filePath(name), "#!/bin/sh\n", newStamp);
    }
};

// Records the programs started instead of starting them.
struct Launches
{
    // Each start attempt in order, as program path and arguments; the third argument of the
    // starter is ignored.
    QList<QPair<QString, QStringList>> started;
    // What the replaced starter reports to its caller as the result of the start.
    bool succeed = true;
    Launches()
    {
        // The lambda captures this, so the object must outlive every start made while it is
        // installed; the destructor puts an empty starter back.
        ProcessLauncher::setStarter(
            [this](const QString &program, const QStringList &arguments, const QString &) {
                started.append({program, arguments});
                return succeed;
            });
    }
    ~Launches() { ProcessLauncher::setStarter({}); }
};

} // namespace

class TestAutoUpdate : public QObject
{
    Q_OBJECT

private slots:
    // The termination flag is global, so it is cleared before and after each test; otherwise one
    // test's termination request would satisfy or break another's ApplicationTerminated check.
    void init() { ClearApplicationTerminated(); }
    void cleanup() { ClearApplicationTerminated(); }

    // Traced rows: in " /mnt/update@bob/s3/cret" the leading space is dropped, '@' ends the
    // folder, and the first '/' after the user ends the user, so the password keeps its inner
    // slash as "s3/cret". The shown text is folder@user and never includes the password.
    void shareTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("folder alone") << "/mnt/update"
                                      << "/mnt/update"
                                      << ""
                                      << ""
                                      << "/mnt/update";
        QTest::newRow("user without password") << "/mnt/update@bob"
                                               << "/mnt/update"
                                               << "bob"
                                               << ""
                                               << "/mnt/update@bob";
        QTest::newRow("user and password") << " /mnt/update@bob/s3/cret"
                                           << "/mnt/update"
                                           << "bob"
                                           << "s3/cret"
                                           << "/mnt/update@bob";
        QTest::newRow("windows separators") << "\\\\srv\\upd@u/p"
                                            << "//srv/upd"
                                            << "u"
                                            << "p"
                                            << "//srv/upd@u";
    }
    void shareTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        const UpdateFiles::ShareText share = UpdateFiles::SplitShareText(text);
        QCOMPARE(share.folder, folder);
        QCOMPARE(share.user, user);
        QCOMPARE(share.password, password);
        QCOMPARE(UpdateFiles::ShownShareText(share), shown);
    }

    // Names are relative to the program folder: backslashes count as separators, and any name that
    // climbs out through "..", is absolute, starts with a drive, points into the work folder or
    // passes through a link leading outside is refused.
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("file") << "a.txt" << true;
        QTest::newRow("sub-folder") << "sub/b.so" << true;
        QTest::newRow("windows separator") << "sub\\b.dll" << true;
        QTest::newRow("link inside") << "inner/c.txt" << true;
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("parent in the middle") << "sub/../../x" << false;
        QTest::newRow("windows parent") << "..\\x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:\\x.dll" << false;
        QTest::newRow("the work folder") << ".ostrel-update/journal" << false;
        QTest::newRow("link outside") << "outer/c.txt" << false;
        QTest::newRow("link file outside") << "escape.txt" << false;
    }
    // Builds a program folder with a sub-folder, a link to it (inner), a link to a folder outside
    // (outer) and a link to a file outside (escape.txt), whose target never exists. A reason must
    // be given exactly when a name is refused.
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("program"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        QDir().mkpath(root.filePath(QStringLiteral("elsewhere")));
        QFile::link(folder + QStringLiteral("/sub"), folder + QStringLiteral("/inner"));
        QFile::link(root.filePath(QStringLiteral("elsewhere")), folder + QStringLiteral("/outer"));
        QFile::link(root.filePath(QStringLiteral("elsewhere/target.txt")),
                    folder + QStringLiteral("/escape.txt"));
        QString why;
        QCOMPARE(UpdateFiles::IsSafeName(name, folder, &why), safe);
        QCOMPARE(why.isEmpty(), safe);
    }

    // --- the client's decision ---

    void switchedOffTheShareIsNeverTouched()
    {
        UpdateSite site;
        IniFile(QDir(site.program).filePath(QStringLiteral("AutoUpdate.ini")))
            .writeString(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), QStringLiteral("0"));
        QDir(site.share).removeRecursively(); // a box would say it is missing
        // Records the message boxes instead of showing them.
        MessageDialogs::Script script;
        Launches launches;
        QVERIFY(!CheckAutoUpdate(QStringLiteral("G"), 1, site.program));
        QVERIFY(launches.started.isEmpty());
        // No local copy of the list shows the client never read the update folder.
        QVERIFY(!QFile::exists(QDir(site.program).filePath(UpdateFiles::ListFileName)));
    }

    void aChangedFileStartsTheUpdater()
    {
        UpdateSite site;
        // The updater is placed under this spelling, and the started path must be exactly this
        // file.
        site.placeUpdater(QStringLiteral("rozadavirade.EXE"));
        MessageDialogs::Script script;
        Launches launches;
        QVERIFY(CheckAutoUpdate(QStringLiteral("G"), 1, site.program));
        QCOMPARE(launches.started.size(), 1);
        QCOMPARE(launches.started.first().first,
                 QDir(site.program).filePath(QStringLiteral("rozadavirade.EXE")));
        // The updater gets the system id and "a" as arguments.
        QCOMPARE(launches.started.first().second, QStringList({"G", "a"}));
        // After starting the updater the client asks the application to end.
        QVERIFY(ApplicationTerminated());
        const IniFile settings(QDir(site.program).filePath(QStringLiteral("AutoUpdate.ini")));
        // ExeName receives the running executable's base name, the entry the updater later uses to
        // start the client again.
        QCOMPARE(settings.readString(QStringLiteral("Option"), QStringLiteral("ExeName")),
                 QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        // The local copy of the list is the update folder's, with its stamp.
        const QString local = QDir(site.program).filePath(UpdateFiles::ListFileName);
        QCOMPARE(readFile(local), readFile(QDir(site.share).filePath(UpdateFiles::ListFileName)));
        QCOMPARE(QFileInfo(local).lastModified(), newStamp);
        // The client itself replaces nothing.
        QCOMPARE(site.programContent(), site.oldContent());
    }

    // Rows traced: same.txt has equal content and stamp in both folders, so nothing changes;
    // nowhere.txt exists in neither folder and is ignored; fresh.txt exists only in the update
    // folder and triggers an update. Public files count only when the list has an entry for system
    // G: under X nothing happens, under G fresh.txt triggers the update even though the system's
    // own file is unchanged.
    void whatTheListDecides_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("updates");
        QTest::newRow("the same stamps") << "[ExeIDList]\nG=F\n[F]\n1=same.txt\n[SHA256]\nsame.txt=x\n"
                                         << false;
        QTest::newRow("missing on the update folder is ignored")
            << "[ExeIDList]\nG=F\n[F]\n1=nowhere.txt\n[SHA256]\nnowhere.txt=x\n"
            << false;
        QTest::newRow("missing in the program folder")
            << QStringLiteral("[ExeIDList]\nG=F\n[F]\n1=fresh.txt\n[SHA256]\nfresh.txt=") + digest("fresh")
            << true;
        QTest::newRow("no entry for the system, changed public files")
            << QStringLiteral(
                   "[ExeIDList]\nX=F\n[F]\n1=same.txt\n[PublicFile]\n1=fresh.txt\n[SHA256]\nfresh.txt=") +
                   digest("fresh")
            << false;
        QTest::newRow("public files when the system's are the same")
            << QStringLiteral(
                   "[ExeIDList]\nG=F\n[F]\n1=same.txt\n[PublicFile]\n1=fresh.txt\n[SHA256]\nfresh.txt=") +
                   digest("fresh")
            << true;
    }
    void whatTheListDecides()
    {
        QFETCH(QString, list);
        QFETCH(bool, updates);
        UpdateSite site;
        // same.txt is identical on both sides; fresh.txt exists only in the update folder. The
        // list written here replaces the one the constructor wrote.
        writeFile(QDir(site.share).filePath(QStringLiteral("same.txt")), "same", oldStamp);
        writeFile(QDir(site.program).filePath(QStringLiteral("same.txt")), "same", oldStamp);
        writeFile(QDir(site.share).filePath(QStringLiteral("fresh.txt")), "fresh", newStamp);
        writeFile(QDir(site.share).filePath(UpdateFiles::ListFileName), list.toUtf8(), newStamp);
        site.placeUpdater();
        MessageDialogs::Script script;
        Launches launches;
        QCOMPARE(CheckAutoUpdate(QStringLiteral("G"), 1, site.program), updates);
        QCOMPARE(launches.started.size(), updates ? 1 : 0);
    }

    // Each row breaks one condition and gives the expected caption and a fragment the message text
    // must contain.
    void refusals_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("no update folder")
            << "share"
            << "错误提示"
            << "@updater无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!";
        QTest::newRow("no list on the update folder") << "list"
                                                      << "错误提示"
                                                      << "UpdateFileList.ini的更新！！\r无法从服务器:";
        QTest::newRow("a name outside the folder") << "name"
                                                   << "错误更新"
                                                   << "更新文件列表有误，本次不更新：../x含有“..”";
        QTest::newRow("a wrong digest") << "digest"
                                        << "错误更新"
                                        << "更新文件校验失败，本次不更新：文件ostrel.bin的校验码不符";
        QTest::newRow("no digest") << "no digest"
                                   << "错误更新"
                                   << "更新文件校验失败，本次不更新：文件lib/libone.so没有校验码";
        QTest::newRow("no updater") << "updater"
                                    << "错误更新"
                                    << "ROZadaVirade.exe不存在！！！";
    }
    void refusals()
    {
        QFETCH(QString, problem);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        UpdateSite site;
        // Every row except "updater" needs the updater present, so the refusal comes from the
        // broken condition alone.
        if (problem != QLatin1String("updater"))
            site.placeUpdater();
        if (problem == QLatin1String("share"))
            QDir(site.share).removeRecursively();
        else if (problem == QLatin1String("list"))
            QFile::remove(QDir(site.share).filePath(UpdateFiles::ListFileName));
        else if (problem == QLatin1String("name"))
            site.writeList(site.names + QStringList{QStringLiteral("../x")}, site.names);
        else if (problem == QLatin1String("digest"))
            writeFile(QDir(site.share).filePath(QStringLiteral("ostrel.bin")), "tampered", newStamp);
        else if (problem == QLatin1String("no digest"))
            site.writeList(site.names, {site.names.at(0), site.names.at(2)});
        MessageDialogs::Script script;
        // The one expected message box is answered with Ok.
        script.answer(QMessageBox::Ok);
        Launches launches;
        QVERIFY(!CheckAutoUpdate(QStringLiteral("G"), 1, site.program));
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().caption, caption);
        QVERIFY2(script.messages().first().text.contains(text), qPrintable(script.messages().first().text));
        // The password from the server entry must never reach the message.
        QVERIFY(!script.messages().first().text.contains(QStringLiteral("Secr3t")));
        QVERIFY(launches.started.isEmpty());
        // A refused update neither starts the updater nor ends the client, and leaves every
        // program file old.
        QVERIFY(!ApplicationTerminated());
        QCOMPARE(site.programContent(), site.oldContent());
    }

    // --- the installation ---

    void anInstallationReplacesTheChangedFilesWithTheirStamps()
    {
        // The second file already has the update folder's content and stamp, so the plan leaves it
        // out.
        UpdateSite site;
        // One file is already the update folder's.
        writeFile(QDir(site.program).filePath(site.names.at(1)), "new " + site.names.at(1).toUtf8(),
                  newStamp);
        const UpdateFiles::Plan plan = site.plan();
        QCOMPARE(plan.names, QStringList({site.names.at(0), site.names.at(2)}));
        QString error;
        // The error text is shown if the installation fails.
        QVERIFY2(UpdateFiles::Install(plan, &error), qPrintable(error));
        QCOMPARE(site.programContent(), site.newContent());
        // Stamps are carried over, so the stamp comparison finds nothing changed afterwards.
        for (const QString &name : site.names)
            QCOMPARE(QFileInfo(QDir(site.program).filePath(name)).lastModified(), newStamp);
        // The work folder is removed once the installation succeeds.
        QVERIFY(!QFileInfo::exists(QDir(site.program).filePath(UpdateFiles::WorkFolderName)));
        // Starting from true, the check below shows that PlanFor itself cleared the flag.
        bool needed = true;
        UpdateFiles::PlanFor(site.share, site.program,
                             UpdateFiles::ReadFileList(QDir(site.share).filePath(UpdateFiles::ListFileName),
                                                       QStringLiteral("G")),
                             &needed);
        QVERIFY(!needed); // the next start finds nothing to do
    }

    void aRefusedInstallationReplacesNothing_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("wrong digest") << "digest";
        QTest::newRow("name outside the folder") << "name";
        QTest::newRow("file gone from the update folder") << "gone";
    }
    // The plan is made first and broken afterwards, so each row shows that Install checks digests,
    // names and the files' presence again instead of trusting the plan.
    void aRefusedInstallationReplacesNothing()
    {
        QFETCH(QString, problem);
        UpdateSite site;
        UpdateFiles::Plan plan = site.plan();
        if (problem == QLatin1String("digest"))
            writeFile(QDir(site.share).filePath(site.names.last()), "changed after the check", newStamp);
        else if (problem == QLatin1String("name"))
            plan.names.append(QStringLiteral("../x"));
        else
            QFile::remove(QDir(site.share).filePath(site.names.last()));
        QString error;
        QVERIFY(!UpdateFiles::Install(plan, &error));
        QVERIFY(!error.isEmpty());
        // On refusal neither contents nor stamps change, and no work folder is left behind.
        QCOMPARE(site.programContent(), site.oldContent());
        for (const QString &name : site.names)
            QCOMPARE(QFileInfo(QDir(site.program).filePath(name)).lastModified(), oldStamp);
        QVERIFY(!QFileInfo::exists(QDir(site.program).filePath(UpdateFiles::WorkFolderName)));
    }

    void anInterruptedInstallationIsRolledBackAtTheNextStart()
    {
        UpdateSite site;
        // A fourth file that the program folder does not have yet, listed and digested.
        writeFile(QDir(site.share).filePath(QStringLiteral("added.txt")), "added", newStamp);
        site.writeList(site.names + QStringList{QStringLiteral("added.txt")},
                       site.names + QStringList{QStringLiteral("added.txt")});
        struct Stop
        {
        };
        try {
            // The callback gets the number of files replaced so far; throwing at 2 leaves Install
            // after the second replacement, with no error pointer.
            UpdateFiles::Install(site.plan(), nullptr, [](int replaced) {
                if (replaced == 2)
                    throw Stop(); // as if the process died here
            });
            QFAIL("the installation went on");
        } catch (const Stop &) {
        }
        // The first two files in list order are new, the third is still old.
        QCOMPARE(site.programContent(),
                 QStringList({site.newContent().at(0), site.newContent().at(1), site.oldContent().at(2)}));
        // Returns true when it finds an interrupted installation and undoes it: every file is old
        // again and added.txt is absent.
        QVERIFY(UpdateFiles::RecoverInterruptedUpdate(site.program));
        QCOMPARE(site.programContent(), site.oldContent());
        QVERIFY(!QFile::exists(QDir(site.program).filePath(QStringLiteral("added.txt"))));
        // A second call finds nothing left to undo and returns false.
        QVERIFY(!UpdateFiles::RecoverInterruptedUpdate(site.program));
    }

    // The updater program itself, killed after the second of three replacements and run again.
    void theUpdaterKilledLeavesOldFilesAndTheNextRunUpdates()
    {
        UpdateSite site;
        // The real updater binary, at a path fixed when the test is built.
        QVERIFY(QFile::copy(QStringLiteral(OSTREL_UPDATER_PATH),
                            QDir(site.program).filePath(UpdateFiles::UpdaterName)));
        // The local copy of the list, as the client leaves it before starting the updater.
        QFile::copy(QDir(site.share).filePath(UpdateFiles::ListFileName),
                    QDir(site.program).filePath(UpdateFiles::ListFileName));
        const QString marker = QDir(site.program).filePath(QStringLiteral("client-started"));
        writeFile(QDir(site.program).filePath(QStringLiteral("client")),
                  "#!/bin/sh\necho started > \"" + marker.toUtf8() + "\"\n", newStamp);
        // Made executable so the updater can start it.
        QFile::setPermissions(QDir(site.program).filePath(QStringLiteral("client")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Tells the updater which program to start when it has finished.
        IniFile(QDir(site.program).filePath(QStringLiteral("AutoUpdate.ini")))
            .writeString(QStringLiteral("Option"), QStringLiteral("ExeName"), QStringLiteral("client"));
        QTemporaryDir runtime; // the updater waits for the client's claim in this user's runtime folder
        // Starts the updater in the program folder without a display. A non-empty killAfter asks
        // it to die after that many replacements; the result is the exit status after at most 30
        // seconds.
        auto run = [&](const QString &killAfter) {
            QProcess updater;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            if (!killAfter.isEmpty())
                env.insert(QStringLiteral("OSTREL_UPDATER_KILL_AFTER"), killAfter);
            updater.setProcessEnvironment(env);
            updater.setWorkingDirectory(site.program);
            updater.start(QDir(site.program).filePath(UpdateFiles::UpdaterName), {"G", "a"});
            updater.waitForFinished(30000);
            return updater.exitStatus();
        };

        // Killed after two of three replacements, the updater ends in a crash, with the first two
        // files new and the third old.
        QCOMPARE(run(QStringLiteral("2")), QProcess::CrashExit);
        QCOMPARE(site.programContent(),
                 QStringList({site.newContent().at(0), site.newContent().at(1), site.oldContent().at(2)}));
        // A killed updater does not start the client.
        QVERIFY(!QFile::exists(marker));

        // The next start of the client finds the interruption first and undoes it.
        MessageDialogs::Script script;
        Launches launches;
        // The client first undoes the interruption, then finds the files old again and starts the
        // updater; Launches only records that start.
        QVERIFY(CheckAutoUpdate(QStringLiteral("G"), 1, site.program)); // and wants the update again
        QCOMPARE(site.programContent(), site.oldContent());
        // Clears the termination request of that decision so it does not remain set.
        ClearApplicationTerminated();
        IniFile(QDir(site.program).filePath(QStringLiteral("AutoUpdate.ini")))
            .writeString(QStringLiteral("Option"), QStringLiteral("ExeName"), QStringLiteral("client"));

        // Run again without a kill, the updater replaces every file and exits normally.
        QCOMPARE(run(QString()), QProcess::NormalExit);
        QCOMPARE(site.programContent(), site.newContent());
        for (const QString &name : site.names)
            QCOMPARE(QFileInfo(QDir(site.program).filePath(name)).lastModified(), newStamp);
        // The client is started while the updater exits, so the marker is polled for rather than
        // checked once.
        QTRY_VERIFY(QFile::exists(marker)); // the client was started again
    }
};

// Runs each private slot as a test, with init and cleanup around each one.
QTEST_MAIN(TestAutoUpdate)
#include "tst_autoupdate.moc"
