#pragma once

// The year of 100,000 asset records of the ledger benchmarks (kIssuedMonitorYear) with January
// and February 2025 depreciated already, on either engine, for the depreciation benchmarks. Keys 1
// to 100,000 (records) and 1 to 2,000 (documents): a database of its own. After a run of March,
// resetMarch puts it back.

#include "BenchDatabase.h"
#include "HisConnection.h"
#include "StoredProc.h"

#include <benchmark/benchmark.h>

namespace DepreciationYear {

// January and February 2025 depreciated already.
inline const char *const kTwoMonths = R"SQL(
INSERT INTO SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, LJZJJE, ZJHJZ0, TQBZ00)
SELECT s.DAXXID, 2025, m.M, s.BMBH00, 0, 0, 0, 0, 0, '1' FROM SB_SYKS00 s, (SELECT 1 M UNION ALL SELECT 2) m;
)SQL";

// Inserts the year and commits.
inline void insert(HisConnection &db)
{
    db.execScript(QString::fromUtf8(kIssuedMonitorYear));
    db.execScript(QString::fromUtf8(kTwoMonths));
    db.commit();
}

// The parameters of the run of March 2025 (SP_SB_DAXX00_KSSBTQ).
inline QVariantHash marchRun()
{
    return {{QStringLiteral("AD_TQNF00"), 2025},
            {QStringLiteral("AD_TQYF00"), 4},
            {QStringLiteral("AD_TQR000"), 1002}};
}

// Removes what the run of March wrote and commits.
inline void resetMarch(HisConnection &db)
{
    db.exec(QStringLiteral("delete from SB_GDZCZJ where TQNF00 = 2025 and TQYF00 = 3"));
    db.exec(QStringLiteral("update SB_DA0000 set LJZJ00 = 27.8, JZ0000 = 972.2, LJCZZJ = 0, LJKJXM = 0, "
                           "LJQTZJ = 27.8"));
    db.commit();
}

// The measured loop: the run of March, committed, put back between iterations untimed.
inline void measureMarch(benchmark::State &state, HisConnection &db)
{
    for (auto _ : state) {
        QVariantHash params = marchRun();
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), db, params);
        db.commit();
        state.PauseTiming();
        resetMarch(db);
        state.ResumeTiming();
    }
}

} // namespace DepreciationYear
