// Saving a receipt of 200 lines through the receipt entry window's save path: header insert,
// supplier look-ups of every line, the cached lines applied, the accessory sweep and the commit.
#include "HisConnection.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SequenceStore.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "UnitSB_RKDSR.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

namespace {

const char *const kSeed = R"SQL(
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00) VALUES (201, '设备库房', '0201', '1');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('1', 201, '设备库房', '0');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) VALUES (1001, 'KG01', '张保管', 201, '1');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (1, '01', '采购入库', '1', 'Y');
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00) VALUES (1, '1', '华东医疗器械有限公司', 'Y');
INSERT INTO BM_CGFS00 (CGFS00, CGFSMC, CGFSBH, SFYX00) VALUES ('1', '公开招标', '01', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SFYX00) VALUES (1001, '02010001', '心电监护仪', '台', 'Y');
)SQL";

constexpr int kLines = 200;

void BM_SaveReceipt200Lines(benchmark::State &state)
{
    TestDatabase database;
    TfrmDB module;
    module.DBHis->open(database.path());
    frmDB = &module;
    HisConnection &db = *module.DBHis;
    db.execScript(QString::fromUtf8(kSeed));
    db.sequences().create(QStringLiteral("SQ_BM_CJ0000_CJID00"), 100);
    db.sequences().create(QStringLiteral("SQ_BM_WZSCCJ_CJID00"), 100);
    db.commit();
    LoginState = TLoginState();
    LoginState.SystemCode = QStringLiteral("G");
    LoginState.CurUserID = 1001;
    LoginState.CurDeptID = 201;
    RestoreParamDefaults();
    Param_SB_RKDQR_List.fill(QStringLiteral("N"));
    Param_SB_RYGSCS_List.fill(QStringLiteral("N"));
    SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    {
        TfrmSB_RKDSR window;
        window.show();
        auto *keeper = window.findChild<TInputEditBDE *>(QStringLiteral("EditBGR"));
        auto *type = window.findChild<QComboBox *>(QStringLiteral("CmbRKLX"));
        for (auto _ : state) {
            state.PauseTiming();
            window.BtnAddClick();
            type->setCurrentIndex(0);
            keeper->setText(QStringLiteral("张保管"));
            keeper->ResultList =
                QStringList{QStringLiteral("张保管"), {}, {}, QStringLiteral("1001"), {}, {}};
            Query &lines = *window.LineQuery();
            lines.Cancel();
            for (int i = 0; i < kLines; ++i) {
                lines.Append();
                lines.FieldByName(QStringLiteral("ZWPM00")).SetValue(QStringLiteral("心电监护仪"));
                lines.FieldByName(QStringLiteral("SBID00")).SetValue(1001);
                lines.FieldByName(QStringLiteral("JLDW00")).SetValue(QStringLiteral("台"));
                lines.FieldByName(QStringLiteral("SL0000")).SetValue(1 + i % 3);
                lines.FieldByName(QStringLiteral("DJ0000")).SetValue(100.5 + i);
                lines.FieldByName(QStringLiteral("CJMC00")).SetValue(QStringLiteral("华东医疗器械有限公司"));
                lines.FieldByName(QStringLiteral("FJBZ00")).SetValue(QStringLiteral("2"));
                lines.FieldByName(QStringLiteral("SHJSZJ")).SetValue(QStringLiteral("1"));
                lines.FieldByName(QStringLiteral("SYNX00")).SetValue(5);
                lines.FieldByName(QStringLiteral("FPH000")).SetValue(QStringLiteral("FP-%1").arg(i));
                lines.Post();
            }
            state.ResumeTiming();
            window.BtnSaveClick();
            if (window.Mode() != 0 || window.LineQuery()->RecordCount() != kLines)
                state.SkipWithError("the receipt was not saved");
        }
    }
    SysParams.reset();
    frmDB = nullptr;
}
BENCHMARK(BM_SaveReceipt200Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
