// Schema of the ledgers and the month's depreciation: the depreciation rows of every record and
// month, charged to one department each.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "SequenceStore.h"

#include <sqlite3.h>

namespace {

const char *const kLedgerScript = R"SQL(
-- Monthly depreciation rows, written only by the depreciation procedures: one per record, month
-- (TQNF00 year, TQYF00 month 1-12) and department charged (TQKS00), for that department's share.
-- TQBZ00: '1' the month's run, '3' a second depreciation. TQR000, TQRQ00 and TQSJ00: who ran it and
-- when. A record is depreciated at most once a month for a department and kind of row.
CREATE TABLE IF NOT EXISTS SB_GDZCZJ (
    DAXXID INTEGER NOT NULL,
    TQNF00 INTEGER NOT NULL,
    TQYF00 INTEGER NOT NULL,
    TQKS00 INTEGER,
    TQYZ00 NUMERIC,
    BYZJE0 NUMERIC,
    BYBTJE NUMERIC,
    LJZJJE NUMERIC,
    ZJHJZ0 NUMERIC,
    TQBZ00 TEXT,
    TQR000 INTEGER,
    TQRQ00 TEXT,
    TQSJ00 TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_GDZCZJ_DAXXID ON SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQBZ00);
CREATE INDEX IF NOT EXISTS SB_GDZCZJ_TQNF00 ON SB_GDZCZJ (TQNF00, TQYF00);

-- The change lines of the fixed assets, one per change of an asset's quantity or value at one place,
-- signed (a reduction is negative) and dated by its posting. DJLX00: 1 receipt into the store,
-- 2 return to the supplier, 3 issue to a department, 4 return to the store, 5 transfer between
-- departments, 8 scrapping. A move between places (issue, return to the store, transfer) gives a
-- line on each side: negative where the asset leaves, positive where it arrives; BDKS00/BDKSMC is
-- the place of the line, CKBH00 the store of its document. The ledgers and the detail windows read
-- this one source, so that a ledger and its drill-down agree.
CREATE VIEW IF NOT EXISTS VW_SB_GDZCMX AS
    SELECT h.RCKDH0, CAST(1 AS INTEGER) AS DJLX00, h.RCKID0, h.LXID00, lx.RCLXMC AS LXMC00,
           '入库' AS DJLXMC, h.CKBH00 AS BDKS00, ks.BMMC00 AS BDKSMC, d.DAXXID, d.DAH000, d.SBID00,
           d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(m.SL0000 * 1.0 / n.UNITS AS NUMERIC) AS SL0000, m.DJ0000,
           CAST(m.ZJE000 * 1.0 / n.UNITS AS NUMERIC) AS ZJE000, d.SHJSZJ, h.RZRQ00, h.RZSJ00,
           h.SHR000 AS RZR000, h.QRR000, h.CKBH00, d.SFYX00, h.BZ0000, sy.BMMC00 AS SYKSMC,
           bg.ZWXM00 AS BGRXM0
      FROM SB_RCK000 h
      JOIN SB_RCKMX0 m ON m.RCKID0 = h.RCKID0
      JOIN SB_DA0000 d ON d.RCMXID = m.RCMXID AND COALESCE(d.KCBZ00, ' ') <> '5'
      JOIN (SELECT RCMXID, COUNT(*) AS UNITS FROM SB_DA0000 WHERE COALESCE(KCBZ00, ' ') <> '5'
             GROUP BY RCMXID) n ON n.RCMXID = m.RCMXID
      LEFT JOIN BM_RCKLX0 lx ON lx.RCLXID = h.LXID00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = h.CKBH00
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE h.DJLX00 = '1' AND h.SHBZ00 = '2' AND m.CXBZ00 = 'Z'
    UNION ALL
    SELECT h.RCKDH0, CAST(h.DJLX00 AS INTEGER), h.RCKID0, h.LXID00, lx.RCLXMC,
           CASE h.DJLX00 WHEN '2' THEN '退货' WHEN '3' THEN '出库' ELSE '退库' END,
           s.BDKS00, ks.BMMC00, d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(s.SIGN * m.SL0000 AS NUMERIC), m.DJ0000, CAST(s.SIGN * m.ZJE000 AS NUMERIC), d.SHJSZJ,
           h.RZRQ00, h.RZSJ00, h.SHR000, h.QRR000, h.CKBH00, d.SFYX00, h.BZ0000, sy.BMMC00, bg.ZWXM00
      FROM SB_RCK000 h
      JOIN SB_RCKMX0 m ON m.RCKID0 = h.RCKID0
      JOIN SB_DA0000 d ON d.DAXXID = m.DAXXID
      JOIN (SELECT h2.RCKID0, h2.CKBH00 AS BDKS00,
                   CASE h2.DJLX00 WHEN '4' THEN 1 ELSE -1 END AS SIGN
              FROM SB_RCK000 h2 WHERE h2.DJLX00 IN ('2', '3', '4')
            UNION ALL
            SELECT h3.RCKID0, h3.SYBM00, CASE h3.DJLX00 WHEN '3' THEN 1 ELSE -1 END
              FROM SB_RCK000 h3 WHERE h3.DJLX00 IN ('3', '4')) s ON s.RCKID0 = h.RCKID0
      LEFT JOIN BM_RCKLX0 lx ON lx.RCLXID = h.LXID00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = s.BDKS00
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE h.DJLX00 IN ('2', '3', '4') AND h.SHBZ00 = '2' AND m.CXBZ00 = 'Z'
    UNION ALL
    SELECT b.DBDH00, CAST(5 AS INTEGER), b.DBID00, NULL, '科室调拨', '调拨', s.BDKS00, ks.BMMC00,
           d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(s.SIGN * COALESCE(d.SL0000, 1) AS NUMERIC), d.DJ0000,
           CAST(s.SIGN * COALESCE(d.YZ0000, 0) AS NUMERIC), d.SHJSZJ, b.DBSPRQ, b.DBSPSJ, b.DBSPR0,
           b.QRR000, d.CKBH00, d.SFYX00, b.DBYY00, sy.BMMC00, bg.ZWXM00
      FROM SB_DB0000 b
      JOIN SB_DA0000 d ON d.DAXXID = b.DAXXID
      JOIN (SELECT DBID00, YKSBH0 AS BDKS00, -1 AS SIGN FROM SB_DB0000
            UNION ALL
            SELECT DBID00, XKSBH0, 1 FROM SB_DB0000) s ON s.DBID00 = b.DBID00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = s.BDKS00
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE b.DBDBZ0 = '2'
    UNION ALL
    SELECT b.BFDH00, CAST(8 AS INTEGER), b.BFID00, NULL, '资产报废', '报废', b.SYKSBH, ks.BMMC00,
           d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(-COALESCE(d.SL0000, 1) AS NUMERIC), d.DJ0000, CAST(-COALESCE(d.YZ0000, 0) AS NUMERIC),
           d.SHJSZJ, COALESCE(b.SHRQ00, b.BFRQ00), COALESCE(b.SHSJ00, '00:00:00'), b.SHR000, b.QRR000,
           d.CKBH00, d.SFYX00, b.SYBMYJ, sy.BMMC00, bg.ZWXM00
      FROM SB_BF0000 b
      JOIN SB_DA0000 d ON d.DAXXID = b.DAXXID
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = b.SYKSBH
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE b.BFDBZ0 = '2';
)SQL";

// The statistics work table, private to each connection as the hospital database keeps it per
// session: a statistics run writes its lines there under its run id, its window reads them back
// over the same connection, and nothing is left behind when the connection closes.
const char *const kWorkTable = R"SQL(
CREATE TEMP TABLE IF NOT EXISTS BM_SBTJ00_TEMP (
    ID0000 NUMERIC,
    MC0000 TEXT,
    XMHJ00 NUMERIC,
    XM0001 NUMERIC, XM0002 NUMERIC, XM0003 NUMERIC, XM0004 NUMERIC, XM0005 NUMERIC,
    XM0006 NUMERIC, XM0007 NUMERIC, XM0008 NUMERIC, XM0009 NUMERIC, XM0010 NUMERIC,
    XM0011 NUMERIC, XM0012 NUMERIC, XM0013 NUMERIC, XM0014 NUMERIC, XM0015 NUMERIC,
    XM0016 NUMERIC, XM0017 NUMERIC, XM0018 NUMERIC, XM0019 NUMERIC, XM0020 NUMERIC,
    CZRQ00 TEXT,
    BZ0000 TEXT,
    BMBH00 NUMERIC,
    GG0000 TEXT,
    XH0000 TEXT
);
CREATE INDEX IF NOT EXISTS temp.BM_SBTJ00_TEMP_ID0000 ON BM_SBTJ00_TEMP (ID0000);
)SQL";

} // namespace

void HisDbInternal::createLedgerSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kLedgerScript));
    if (!connection.sequences().exists(QStringLiteral("SQ_BM_SBTJ00_ID0000")))
        connection.sequences().create(QStringLiteral("SQ_BM_SBTJ00_ID0000"), 1);
}

void HisDbInternal::createSessionWorkTables(HisConnection &connection)
{
    // Written outside any transaction when the connection opens: the temporary schema only.
    char *error = nullptr;
    if (sqlite3_exec(connection.handle(), kWorkTable, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw DbError(QStringLiteral("cannot create the statistics work table: %1").arg(message));
    }
}
