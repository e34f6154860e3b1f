#pragma once

// The database a benchmark program measures on, made once for the whole program: the demo rows
// with the program's own rows on top, committed, and the store keeper 1002 of store 201 logged in
// with the system parameters read.
#include "DataModuleFixture.h"
#include "HisDb.h"
#include "Session.h"

#include <initializer_list>

struct BenchDatabase
{
    DataModuleFixture data;

    // The scripts run in their order; a hospital's name is set where the program prints it.
    explicit BenchDatabase(std::initializer_list<const char *> scripts,
                           const QString &hospitalName = QString())
    {
        HisDb::insertDemoRows(data.db());
        for (const char *script : scripts)
            data.db().execScript(QString::fromUtf8(script));
        data.commit();
        loginAs(1002, 201, QStringLiteral("库管员"));
        if (!hospitalName.isEmpty())
            LoginState.HospitalName = hospitalName;
        readSystemParams();
    }
};

// A year of 100,000 asset records for the ledger benchmarks: 1,000 receipts of 100 monitors through
// 2024, each receipt issued whole to department 301 or 101 ten days later (300,000 change lines),
// 30,000 records shared 60/40 with department 201 (130,000 department rows); no depreciation yet.
// Written so that both engines run it as it stands.
inline constexpr char kIssuedMonitorYear[] = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, YSR000, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, JDBZ00, CJID00, SHR000)
SELECT i, '2024' || LPAD(CAST(i AS TEXT), 6, '0'), 1, '1', 201, 1011, 1002, 1012, 1002,
       '2024' || LPAD(CAST((i - 1) % 12 + 1 AS TEXT), 2, '0') || '05', '09:00:00', '2',
       '2024' || LPAD(CAST((i - 1) % 12 + 1 AS TEXT), 2, '0') || '05', '09:00:00', '1', 1, 1002 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, GG0000, XH0000, JLDW00, SL0000, DJ0000, ZJE000, CJID00,
                       CXBZ00)
SELECT i, i, 1001, '心电监护仪', 'BSM-2301', 'A型', '台', 100, 1000, 100000, 1, 'Z' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, RCMXID, RCKID0, DAH000, SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000,
                       DJ0000, YZ0000, JCZL00, SHJSZJ, YZJL00, LJZJ00, JZ0000, XBJE00, QTJFJE, ZCJE00, LJCZZJ,
                       LJKJXM, LJQTZJ, CFDD00, SSBM00, KSSYSL, RZRQ00, KCBZ00, XQBZ00, SYZT00, CKBH00, SFYX00)
SELECT i, (i - 1) / 100 + 1, (i - 1) / 100 + 1, '02010001' || LPAD(CAST(i AS TEXT), 7, '0'), 1001, '心电监护仪',
       '台', 'BSM-2301', 'A型', 6, 1, 1000, 1000, 0, '1', 1.39, 27.8, 972.2, 0, 0, 1000, 0, 0, 27.8,
       CASE ((i - 1) / 100) % 2 WHEN 0 THEN 301 ELSE 101 END, CASE ((i - 1) / 100) % 2 WHEN 0 THEN 301 ELSE 101 END,
       1, '2024' || LPAD(CAST(((i - 1) / 100) % 12 + 1 AS TEXT), 2, '0') || '05', '3', '1', '2', 201, 'Y' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, SYBM00, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, SHR000)
SELECT 1000 + i, '2024' || LPAD(CAST(1000 + i AS TEXT), 6, '0'), 3, '3', 201, 2001, 1002,
       CASE (i - 1) % 2 WHEN 0 THEN 301 ELSE 101 END, 1002,
       '2024' || LPAD(CAST((i - 1) % 12 + 1 AS TEXT), 2, '0') || '15', '10:00:00', '2',
       '2024' || LPAD(CAST((i - 1) % 12 + 1 AS TEXT), 2, '0') || '15', '10:00:00', 1002 FROM n;
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, SL0000, DJ0000, ZJE000,
                       CXBZ00)
SELECT 1000 + DAXXID, 1000 + RCKID0, DAXXID, SBID00, SBMC00, GG0000, XH0000, JLDW00, 1, 1000, 1000, 'Z'
  FROM SB_DA0000;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT DAXXID, DAXXID, SSBM00, CASE WHEN DAXXID % 10 < 3 THEN 60 ELSE 100 END, 0, 'Y', RZRQ00 FROM SB_DA0000;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT 200000 + DAXXID, DAXXID, 201, 40, 0, 'Y', RZRQ00 FROM SB_DA0000 WHERE DAXXID % 10 < 3;
)SQL";
