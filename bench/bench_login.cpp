// The login on the embedded database: from confirming badge number and password to the
// department list (two-stage connection, both connection records, the user check, the clock,
// the version checks, the card reader set-up and the departments), and the whole OK to a
// logged-in user (rights, login record, workstation, system parameters).
#include "BenchMain.h"
#include "ApplicationState.h"
#include "Ciphers.h"
#include "HisDb.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "UnitDB.h"
#include "UnitLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A workstation folder with the demo database, read as at start-up.
struct DemoSite
{
    QTemporaryDir dir;

    DemoSite()
    {
        HisDb::install();
        HisDb::DemoPasswordForms forms;
        forms.hashUserPassword = [](qint64 employee, const QString &password) {
            return HashUserPassword(employee, password);
        };
        forms.encryptSalted = [](const QString &salt, const QString &text) {
            return EncryptSalted(salt, text);
        };
        HisDb::createDemoDatabase(dir.path(), forms);
        LoginState = LoginRecord();
        ReadLoginIni(dir.path());
        LoginState.SystemCode = QStringLiteral("G");
        frmDB = new TfrmDB;
    }
    ~DemoSite()
    {
        delete frmDB;
        frmDB = nullptr;
    }
};

void enterCredentials(TfrmLogin &form)
{
    form.edtUser->setText(QStringLiteral("DEMO"));
    form.edtPasswd->setText(QStringLiteral("demo"));
}

} // namespace

static void BM_PasswordToDepartmentList(benchmark::State &state)
{
    DemoSite site;
    for (auto _ : state) {
        state.PauseTiming();
        TfrmLogin form;
        enterCredentials(form);
        state.ResumeTiming();
        form.edtPasswdExit();
        state.PauseTiming();
        if (form.cmbDept->count() != 2 || ApplicationTerminated())
            state.SkipWithError("the department list was not loaded");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasswordToDepartmentList)->Unit(benchmark::kMillisecond);

static void BM_OkToLoggedIn(benchmark::State &state)
{
    DemoSite site;
    for (auto _ : state) {
        state.PauseTiming();
        SysParams.reset();
        TfrmLogin form;
        enterCredentials(form);
        state.ResumeTiming();
        form.BtnOKClick();
        state.PauseTiming();
        if (!LoginState.LoginOK)
            state.SkipWithError("the login did not succeed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OkToLoggedIn)->Unit(benchmark::kMillisecond);

OSTREL_BENCHMARK_MAIN()
