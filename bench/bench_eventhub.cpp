// The event hub's timed paths on 100,000 records in use: the list with a name filter, the cards of
// 500 selected records and the bar codes of 1,000, each to PDF.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "AssetCardRules.h"
#include "DataModuleFixture.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "ReportDefinition.h"
#include "ReportRenderer.h"
#include "Session.h"
#include "SysLogin.h"
#include "UnitZIZI_DAKP00_PRINT0.h"
#include "UnitZIZI_DAXX00_ZHCL00.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 100,000 records in use in 心内科 of store 201; every hundredth is a 输液泵.
const char *const kRecords = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000, DJ0000, YZ0000,
                       JCZL00, SHJSZJ, YZJL00, LJZJ00, JZ0000, SSBM00, XBJE00, ZCJE00, QTJFJE, RZRQ00, QYRQ00,
                       SYZT00, CKBH00, SFYX00, FPH000)
SELECT i, printf('02010001%07d', i), 1001, CASE WHEN i % 100 = 0 THEN '输液泵' ELSE '心电监护仪' END, '台',
       'BSM-2301', 'A型', 6, 1, 1000, 1000, 5, '1', 1.32, 0, 1000, 301, 1000, 0, 0, '20240105', '20240110', '2',
       201, 'Y', printf('FP%05d', i % 1000) FROM n;
)SQL";

// The register, with the name 示范医院 passed to BenchDatabase, plus a temporary folder for the PDFs.
// As a function static it lives until the program ends, and the folder with it.
struct Register : BenchDatabase
{
    QTemporaryDir folder;
    Register() : BenchDatabase({kRecords}, QStringLiteral("示范医院")) {}
    // Record numbers 37, 74, … up to count × 37: 500 ids reach 18,500 and 1,000 ids reach 37,000,
    // all within the 100,000 records. Since 37 and 100 share no factor, the multiples of 3,700
    // among them are the 输液泵 records.
    QList<qint64> ids(int count) const
    {
        QList<qint64> result;
        for (int i = 1; i <= count; ++i)
            result << i * 37;
        return result;
    }
};

Register &reg()
{
    static Register r;
    return r;
}

void BM_HubListByName(benchmark::State &state)
{
    reg();
    // The mode and the name filter are set once; each iteration reruns only the query.
    TfrmZIZI_DAXX00_ZHCL00 hub;
    hub.SetMode(QStringLiteral("资产使用处理"));
    hub.edZCMC00->setText(QStringLiteral("输液泵"));
    for (auto _ : state) {
        hub.RunQuery();
        benchmark::DoNotOptimize(hub.qryGetDAXX00->RecordCount());
    }
    // Every hundredth of the 100,000 records is a 输液泵, so the filter must select exactly 1,000.
    if (hub.qryGetDAXX00->RecordCount() != 1000)
        state.SkipWithError("the name should select 1,000 records");
}
BENCHMARK(BM_HubListByName)->Unit(benchmark::kMillisecond);

void BM_500CardsToPdf(benchmark::State &state)
{
    Register &r = reg();
    const QString file = r.folder.filePath(QStringLiteral("cards.pdf"));
    for (auto _ : state) {
        // The query is declared before the layout so that it outlives the layout, which holds only
        // a pointer to it.
        Query cards;
        OpenStatement(cards, AssetCardRules::cardStatement(201, r.ids(500)));
        TfrmZIZI_DAKP00_PRINT0 layout;
        layout.qryGetDAXX00 = &cards;
        const ReportDocument document = layout.Document();
        QString error;
        // One page per card is required; each iteration writes over the same file.
        if (document.pageCount() != 500 || !ReportRenderer::writePdf(document, file, &error))
            state.SkipWithError("500 cards should print");
    }
}
BENCHMARK(BM_500CardsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_1000BarcodesToPdf(benchmark::State &state)
{
    Register &r = reg();
    // Parsed once, outside the loop, so only the query, the rendering and the PDF write are timed.
    // The page-count check below expects the detail band to make one page per row.
    const ReportDefinition definition = ReportDefinition::parse(
        QStringLiteral("report 卡片条码\npage 70 40\nmargins 3 3 3 3\nband detail 34 page\n"
                       "memo MemoYYMC 0 0 64 5 align=center\nbarcode 2 8 60 24 | [frxDBDataset1.DAH000]\n"));
    const QString file = r.folder.filePath(QStringLiteral("codes.pdf"));
    for (auto _ : state) {
        Query rows;
        OpenStatement(rows, AssetCardRules::barcodeStatement(201, r.ids(1000)));
        const ReportDocument document = definition.render(rows);
        QString error;
        if (document.pageCount() != 1000 || !ReportRenderer::writePdf(document, file, &error))
            state.SkipWithError("1,000 bar codes should print");
    }
}
BENCHMARK(BM_1000BarcodesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

OSTREL_BENCHMARK_MAIN();
