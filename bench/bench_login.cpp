// The login on the embedded database: from confirming badge number and password to the
// department list (two-stage connection, both connection records, the user check, the clock,
// the version checks, the card reader set-up and the departments), and the whole OK to a
// logged-in user (rights, login record, workstation, system parameters).
#include "BenchDemoSite.h"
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
