// The shell's timed paths: the message poll on a large read log (it runs on the interface thread
// every ten seconds), a change of user as the main window does it, the update check over a long
// file list, and the installation of 100 MB of staged files with their digests.
#include "BenchDemoSite.h"
#include "BenchMain.h"

#include "ApplicationState.h"
#include "Ciphers.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ShellServices.h"
#include "ShellWindows.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "UnitAutoUpdate.h"
#include "UnitDB.h"
#include "UnitLogin.h"
#include "UnitLogout.h"
#include "UnitMain.h"
#include "UnitOperateModel.h"
#include "UnitUserMessage.h"
#include "UpdateFiles.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

// The login window as the user completes it.
bool logIn(const QString &badge, TfrmLogin &form, int department)
{
    form.edtUser->setText(badge);
    form.edtPasswd->setText(QStringLiteral("demo"));
    form.edtPasswdExit();
    if (!form.DeptsLoaded)
        return false;
    form.cmbDept->setCurrentIndex(qMin(department, form.cmbDept->count() - 1));
    form.BtnOKClick();
    return LoginState.LoginOK;
}

void writeFile(const QString &path, const QByteArray &content, const QDateTime &stamp)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    file.flush();
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// A program folder and an update folder with `count` listed files of `size` bytes each; the
// update folder's files are newer unless `same`.
struct UpdateFolders
{
    QTemporaryDir root;
    QString program;
    QString share;
    UpdateFiles::Plan plan;

    UpdateFolders(int count, int size, bool same)
    {
        program = root.filePath(QStringLiteral("program"));
        share = root.filePath(QStringLiteral("share"));
        const QDateTime oldStamp(QDate(2023, 1, 1), QTime(8, 0));
        const QDateTime newStamp = same ? oldStamp : QDateTime(QDate(2024, 1, 1), QTime(8, 0));
        QByteArray list = "[ExeIDList]\nG=GFiles\n[GFiles]\n";
        QByteArray digests = "[SHA256]\n";
        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("lib/file%1.bin").arg(i, 4, 10, QLatin1Char('0'));
            for (char &c : content)
                c = char(QRandomGenerator::global()->generate());
            writeFile(QDir(program).filePath(name), content, oldStamp);
            writeFile(QDir(share).filePath(name), content, newStamp);
            list += QByteArray::number(i + 1) + '=' + name.toUtf8() + '\n';
            digests += name.toUtf8() + '=' +
                       QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + '\n';
        }
        writeFile(QDir(share).filePath(UpdateFiles::ListFileName), list + digests, newStamp);
        IniFile settings(QDir(program).filePath(UpdateFiles::SettingsFileName));
        settings.writeString(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), QStringLiteral("1"));
        settings.writeString(QStringLiteral("ServerList"), QStringLiteral("server"), share);
        bool needed = false;
        plan = UpdateFiles::PlanFor(
            share, program,
            UpdateFiles::ReadFileList(QDir(share).filePath(UpdateFiles::ListFileName), QStringLiteral("G")),
            &needed);
    }
};

} // namespace

// 5,000 valid messages, 1,000,000 read-log rows; DEMO has read all but ten of the messages.
static void BM_PollUserMessages(benchmark::State &state)
{
    DemoSite site;
    site.script(QStringLiteral(
        "DELETE FROM XT_XTXX00;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO XT_XTXX00 (XH0000, XTDM00, YXQ000, TITLE0, XXNR00, CZYKS0, CZRQ00, XXXZ00, JSKSBH) "
        "SELECT 100 + i, 'G', '20991231', 'title', 'text', 101, '20240101', '1', "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE '101,201,301' END FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
        "INSERT INTO XT_YHXXRZ (ID0000, XH0000, XTDM00, JSKSBH, JSYGBH, JSRQ00, JSSJ00) "
        "SELECT i + 1, CASE WHEN i < 4990 THEN 101 + i ELSE 101 + i % 5000 END, 'G', 201, "
        "CASE WHEN i < 4990 THEN 1001 ELSE 3000 + i / 5000 END, '20240102', '08:00:00' FROM n;"));
    frmDB->DBHis->open(QDir(site.dir.path()).filePath(HisDb::defaultDatabaseFileName()));
    LoginState.CurUserID = 1001;
    LoginState.CurDeptID = 201;
    PollUserMessages(); // it runs every ten seconds: the read log's pages are in memory
    for (auto _ : state) {
        PollUserMessages();
        state.PauseTiming();
        if (UserMessageForm()->qryMsg->RecordCount() != 10)
            state.SkipWithError("the poll did not find the ten unread messages");
        state.ResumeTiming();
    }
    delete UserMessageForm();
}
BENCHMARK(BM_PollUserMessages)->Unit(benchmark::kMillisecond);

// "系统注销": three windows closed, the switch-user window's check (a new two-stage connection),
// the login record, the parameters reloaded and the menus rebuilt; DEMO and KG01 in turn.
static void BM_ChangeOfUser(benchmark::State &state)
{
    DemoSite site;
    site.script(QStringLiteral("DELETE FROM XT_XTXX00; UPDATE XT_XTCS00 SET VALUE0 = 'N' "
                               "WHERE NAME00 = 'HT_SFQYXTXXTSGN';"));
    {
        TfrmLogin form;
        if (!logIn(QStringLiteral("DEMO"), form, 1)) {
            state.SkipWithError("DEMO could not log in");
            return;
        }
    }
    ShellServices = ShellServiceHooks();
    InstallShellServices(ShellServices);
    ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
        RegisterShellWindows(registry);
        registry.registerClass<TfrmOperateModel>(QStringLiteral("TfrmSB_RKDSR"));
    };
    TfrmMain main;
    main.FormShow();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 3; ++i)
            main.OpenChild(QStringLiteral("TfrmSB_RKDSR"));
        const QString next = LoginState.CurUserID == 1001 ? QStringLiteral("KG01") : QStringLiteral("DEMO");
        std::optional<MessageDialogs::Script> script;
        script.emplace();
        script->handleDialog([next](QDialog &dialog) {
            auto &form = static_cast<TfrmLogout &>(dialog);
            form.edtUser->setText(next);
            form.edtPasswd->setText(QStringLiteral("demo"));
            form.edtPasswdExit();
            form.BtnOKClick();
        });
        state.ResumeTiming();
        main.S_ZXExecute();
        state.PauseTiming();
        if (!LoginState.LoginOK || LoginState.CurUserCardNo != next || !main.ChildWindows().isEmpty())
            state.SkipWithError("the change of user did not complete");
        script.reset();
        state.ResumeTiming();
    }
    ShellServices = ShellServiceHooks();
}
BENCHMARK(BM_ChangeOfUser)->Unit(benchmark::kMillisecond);

// The check at start-up over a list of 500 files, none of them changed.
static void BM_UpdateCheck500Files(benchmark::State &state)
{
    UpdateFolders folders(500, 64, true);
    for (auto _ : state) {
        if (CheckAutoUpdate(QStringLiteral("G"), 1, folders.program))
            state.SkipWithError("an update was started");
    }
}
BENCHMARK(BM_UpdateCheck500Files)->Unit(benchmark::kMillisecond);

// 100 files of 1 MB staged, checked against their digests and put in place.
static void BM_Install100MB(benchmark::State &state)
{
    UpdateFolders folders(100, 1024 * 1024, false);
    for (auto _ : state) {
        QString error;
        if (!UpdateFiles::Install(folders.plan, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(state.iterations() * 100 * 1024 * 1024);
}
BENCHMARK(BM_Install100MB)->Unit(benchmark::kMillisecond);

OSTREL_BENCHMARK_MAIN()
