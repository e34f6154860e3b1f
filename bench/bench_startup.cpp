// Start-up speed on the demo database.
//  - BM_ProcessStartToLoginWindow: the program started as a process (in a data folder with an
//    automatic login) until its login window shows; counters give the time from the login
//    window's acceptance to the main window shown with its menus, and from the login window
//    shown to the main window shown (the automatic login's checks included).
//  - BM_LoginToMainWindow: in this process, from a good login to the main window shown with the
//    user's menus (main window, parameters, menus from the rights).
#include "BenchDemoSite.h"
#include "BenchMain.h"
#include "Ciphers.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "IniFile.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitDB.h"
#include "UnitMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_ProcessStartToLoginWindow(benchmark::State &state)
{
    DemoFolder demo;
    IniFile ini(demo.path(QStringLiteral("Login.INI")));
    ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("AUTOLOGIN"), QStringLiteral("Y"));
    ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("AUTOUSER"), QStringLiteral("DEMO"));
    ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("AUTOPASS"), QStringLiteral("demo"));
    // The program runs from the data folder, where it finds its workstation files.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/ostrel");
    const QString program = demo.path(QStringLiteral("ostrel"));
    if (!QFile::copy(built, program)) {
        state.SkipWithError("the program is not built");
        return;
    }
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's display without a screen that still runs modal windows: the login window is shown
    // through the dialog routine, which on "offscreen" (the tests' display) wants a test's answer.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ostrel.startup.info=true"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    double acceptedToMain = 0;
    double loginToMain = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(demo.dir.path());
        process.setReadChannel(QProcess::StandardError);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        qint64 loginShown = -1, accepted = -1, mainShown = -1;
        QByteArray output;
        while (mainShown < 0 && process.waitForReadyRead(10000)) {
            output += process.readAllStandardError();
            const qint64 now = clock.nsecsElapsed();
            if (loginShown < 0 && output.contains("login window shown"))
                loginShown = now;
            if (accepted < 0 && output.contains("login accepted"))
                accepted = now;
            if (output.contains("main window shown"))
                mainShown = now;
        }
        process.kill();
        process.waitForFinished();
        if (loginShown < 0 || accepted < 0 || mainShown < 0) {
            state.SkipWithError(
                ("the program did not come up: " + process.errorString().toUtf8() + "\n" + output)
                    .constData());
            return;
        }
        state.SetIterationTime(double(loginShown) / 1e9);
        acceptedToMain += double(mainShown - accepted) / 1e6;
        loginToMain += double(mainShown - loginShown) / 1e6;
    }
    state.counters["accepted_to_main_ms"] = acceptedToMain / double(state.iterations());
    state.counters["login_to_main_ms"] = loginToMain / double(state.iterations());
}
BENCHMARK(BM_ProcessStartToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoginToMainWindow(benchmark::State &state)
{
    DemoFolder demo;
    TfrmDB module;
    module.DBHis->open(demo.path(HisDb::defaultDatabaseFileName()));
    frmDB = &module;
    LoginState.SystemCode = QStringLiteral("G");
    LoginState.CurUserID = 1001;
    LoginState.CurUserName = QStringLiteral("演示管理员");
    LoginState.CurDeptID = 101;
    LoginState.CurDeptName = QStringLiteral("设备科");
    for (auto _ : state) {
        SetDllSessionParams();
        TfrmMain main;
        main.FormShow();
        main.showMaximized();
        QCoreApplication::processEvents();
    }
    frmDB = nullptr;
}
BENCHMARK(BM_LoginToMainWindow)->Unit(benchmark::kMillisecond);

} // namespace

OSTREL_BENCHMARK_MAIN()
