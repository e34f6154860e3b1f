// Schema of the stock documents: one header table, one line table and one accessory table for
// receipts, issues, returns and external transfers, the views the windows read, and the
// month-end closing rows that close a period of a store.
//
// SHBZ00 defaults to '1' and CXBZ00 to 'Z' because only some entry windows write them, while
// every list asks for them.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

// Every statement is CREATE … IF NOT EXISTS, so the script can run again, but a table or view that
// already exists stays as it was. The order matters: each view comes after the tables and views it
// reads, with vw_SB_RCKJFJ after vw_SB_RCKMX0 and vw_SB_RCK000, and VW_SB_SYDA00 after
// vw_SB_DA0000. vw_SB_DA0000_HZ counts the records with KCBZ00 '1' or '2' per name, spec, model,
// unit, price, input codes and room. For example, three records at price 100 and one at 120 in
// room 12 give two rows, with KCSL00 3 and 1.
const char *const kStockScript = R"SQL(
-- Document header. DJLX00: 1 receipt, 2 return to supplier, 3 issue, 4 return to store,
-- 5 external transfer. SHBZ00: 1 open, 2 posted, 3 void (0 open, for receipts).
CREATE TABLE IF NOT EXISTS SB_RCK000 (
    RCKID0 INTEGER PRIMARY KEY,
    RCKDH0 TEXT,
    LXID00 INTEGER,
    DJLX00 TEXT,
    CKBH00 INTEGER,
    BGY000 INTEGER,
    CBR000 INTEGER,
    YSR000 INTEGER,
    SYBM00 INTEGER,
    LRR000 INTEGER,
    DJRQ00 TEXT,
    DJSJ00 TEXT,
    CJID00 INTEGER,
    SFZFCG TEXT,
    CGFS00 TEXT,
    BZ0000 TEXT,
    JDBZ00 TEXT,
    SHBZ00 TEXT DEFAULT '1',
    DYFKTZ TEXT DEFAULT 'N',
    QRRQ00 TEXT,
    QRSJ00 TEXT,
    QRR000 INTEGER,
    SHR000 INTEGER,
    SHRQ00 TEXT,
    SHSJ00 TEXT,
    SHKS00 INTEGER,
    RZRQ00 TEXT,
    RZSJ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_RCK000_RCKDH0 ON SB_RCK000 (RCKDH0);
CREATE INDEX IF NOT EXISTS SB_RCK000_CKBH00 ON SB_RCK000 (CKBH00, DJLX00, SHBZ00);
-- The queries select by kind, store and date: the posting date RZRQ00 (grouped details, payment
-- notices, cancelling) and the registration date DJRQ00 (document queries), with or without the
-- store.
CREATE INDEX IF NOT EXISTS SB_RCK000_RZRQ00 ON SB_RCK000 (DJLX00, CKBH00, RZRQ00);
CREATE INDEX IF NOT EXISTS SB_RCK000_DJLX00_RZRQ00 ON SB_RCK000 (DJLX00, RZRQ00);
CREATE INDEX IF NOT EXISTS SB_RCK000_DJLX00_DJRQ00 ON SB_RCK000 (DJLX00, DJRQ00);

-- Document lines: an asset name with quantity and price (receipts) or one card (the others).
-- CXBZ00: 'Z' normal, '-' reversal of the line CXMXID.
CREATE TABLE IF NOT EXISTS SB_RCKMX0 (
    RCMXID INTEGER PRIMARY KEY,
    RCKID0 INTEGER,
    HTH000 TEXT,
    FPH000 TEXT,
    FPRQ00 TEXT,
    JLBZ00 TEXT,
    SYBZ00 TEXT,
    FJBZ00 TEXT,
    SBID00 INTEGER,
    ZWPM00 TEXT,
    YWPM00 TEXT,
    CJID00 INTEGER,
    GG0000 TEXT,
    XH0000 TEXT,
    SL0000 NUMERIC,
    JLDW00 TEXT,
    DJ0000 NUMERIC,
    ZJE000 NUMERIC,
    DJCZZJ NUMERIC,
    DJKJXM NUMERIC,
    DJQTZJ NUMERIC,
    CXBZ00 TEXT DEFAULT 'Z',
    CXMXID INTEGER,
    BZ0000 TEXT,
    SCCJID INTEGER,
    QGKS00 INTEGER,
    RKDH00 TEXT,
    CKDH00 TEXT,
    DAXXID INTEGER,
    CCBH00 TEXT,
    SCRQ00 TEXT,
    ZCZH00 TEXT,
    SYNX00 NUMERIC,
    SHJSZJ TEXT,
    WXZCBZ TEXT
);
CREATE INDEX IF NOT EXISTS SB_RCKMX0_RCKID0 ON SB_RCKMX0 (RCKID0);
CREATE INDEX IF NOT EXISTS SB_RCKMX0_DAXXID ON SB_RCKMX0 (DAXXID);
CREATE INDEX IF NOT EXISTS SB_RCKMX0_HTH000 ON SB_RCKMX0 (HTH000);

-- Accessories of a line; SL0000 is DJSL00 (per main item) times the line's quantity.
CREATE TABLE IF NOT EXISTS SB_RCKFJ0 (
    FJMXID INTEGER PRIMARY KEY,
    RCMXID INTEGER,
    RCKID0 INTEGER,
    SBID00 INTEGER,
    FJSBMC TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    DJSL00 NUMERIC,
    SL0000 NUMERIC,
    DJ0000 NUMERIC,
    ZJE000 NUMERIC,
    CXBZ00 TEXT DEFAULT 'Z',
    CXFJID INTEGER
);
CREATE INDEX IF NOT EXISTS SB_RCKFJ0_RCMXID ON SB_RCKFJ0 (RCMXID);

-- Month-end closing rows of a store. LX0000 '0': the month's fund rows (TQNF00, TQYF00, the
-- department or asset name XMMC00 with its value YZ0000, accrual BYZJE0, catch-up BYBTJE,
-- accumulated LJZJ00 and net value JZ0000); '1': the stock summary of the closed period
-- JCKSRQ..JCJSRQ (day 31 for every month) by category, opening SQJC00, increase BQZJ00, decrease
-- BQJS00 (scrapping BFJS00, returns THJS00, other QTJS00) and closing BQJC00. The '1' rows close
-- the period of the store for every later write dated in it.
CREATE TABLE IF NOT EXISTS SB_YJHZB0 (
    CKBH00 INTEGER,
    TQNF00 NUMERIC,
    TQYF00 NUMERIC,
    JCKSRQ TEXT,
    JCJSRQ TEXT,
    LX0000 TEXT,
    XMMC00 TEXT,
    SQJC00 NUMERIC,
    BQZJ00 NUMERIC,
    BQJS00 NUMERIC,
    BFJS00 NUMERIC,
    THJS00 NUMERIC,
    QTJS00 NUMERIC,
    BQJC00 NUMERIC,
    YZ0000 NUMERIC,
    BYZJE0 NUMERIC,
    BYBTJE NUMERIC,
    LJZJ00 NUMERIC,
    JZ0000 NUMERIC,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_YJHZB0_CKBH00 ON SB_YJHZB0 (CKBH00, LX0000, JCKSRQ);
CREATE VIEW IF NOT EXISTS VW_SB_YJHZB0 AS
    SELECT CKBH00, TQNF00, TQYF00, JCKSRQ, JCJSRQ, LX0000 FROM SB_YJHZB0;

-- Headers with the names behind the ids and the document total.
CREATE VIEW IF NOT EXISTS vw_SB_RCK000 AS
    SELECT a.*,
           lx.RCLXMC AS RCLXMC, lx.RCKBZ0 AS RCKBZ0,
           bgy.ZWXM00 AS BGYXM0, cbr.ZWXM00 AS CBRXM0, ysr.ZWXM00 AS YSRXM0,
           lrr.ZWXM00 AS LRRXM0, shr.ZWXM00 AS SHRXM0,
           sybm.BMMC00 AS SYBMMC, ck.BMMC00 AS CKMC00, shks.BMMC00 AS SHKSMC,
           CASE WHEN a.DJLX00 = '5' THEN wd.WDDWMC ELSE cj.CJMC00 END AS CJMC00,
           (SELECT SUM(m.ZJE000) FROM SB_RCKMX0 m WHERE m.RCKID0 = a.RCKID0) AS HJJE00
      FROM SB_RCK000 a
      LEFT JOIN BM_RCKLX0 lx ON lx.RCLXID = a.LXID00
      LEFT JOIN BM_YGBM00 bgy ON bgy.YGBH00 = a.BGY000
      LEFT JOIN BM_YGBM00 cbr ON cbr.YGBH00 = a.CBR000
      LEFT JOIN BM_YGBM00 ysr ON ysr.YGBH00 = a.YSR000
      LEFT JOIN BM_YGBM00 lrr ON lrr.YGBH00 = a.LRR000
      LEFT JOIN BM_YGBM00 shr ON shr.YGBH00 = a.SHR000
      LEFT JOIN BM_BMBM00 sybm ON sybm.BMBH00 = a.SYBM00
      LEFT JOIN BM_BMBM00 ck ON ck.BMBH00 = a.CKBH00
      LEFT JOIN BM_BMBM00 shks ON shks.BMBH00 = a.SHKS00
      LEFT JOIN BM_CJ0000 cj ON cj.CJID00 = a.CJID00
      LEFT JOIN SB_WDDW00 wd ON wd.WDDWID = a.CJID00;

-- Lines with the names behind the ids.
CREATE VIEW IF NOT EXISTS vw_SB_RCKMX0 AS
    SELECT m.*,
           cj.CJMC00 AS CJMC00, bm.SBBH00 AS SBBH00, sc.SCCJZW AS SCCJMC,
           qg.BMMC00 AS QGKSMC, da.DAH000 AS DAH000
      FROM SB_RCKMX0 m
      LEFT JOIN BM_CJ0000 cj ON cj.CJID00 = m.CJID00
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = m.SBID00
      LEFT JOIN BM_SBSCCJ sc ON sc.CJID00 = m.SCCJID
      LEFT JOIN BM_BMBM00 qg ON qg.BMBH00 = m.QGKS00
      LEFT JOIN SB_DA0000 da ON da.DAXXID = m.DAXXID;

-- Lines ('1', main item) and their accessories ('2') in one row set; read it
-- "order by RCMXID,ZFBZ00" so that each main item is followed by its accessories.
CREATE VIEW IF NOT EXISTS vw_SB_RCKJFJ AS
    SELECT '1' AS ZFBZ00, m.RCMXID, NULL AS FJMXID, m.RCKID0, m.HTH000, m.FPH000, m.FPRQ00,
           m.JLBZ00, m.FJBZ00, m.SYBZ00, m.SBID00, m.ZWPM00, m.YWPM00, m.CJID00, m.CJMC00,
           m.GG0000, m.XH0000, m.SL0000, m.JLDW00, m.DJ0000, m.ZJE000, m.CXBZ00, m.CXMXID,
           m.BZ0000, m.SCCJMC, m.QGKSMC, m.RKDH00, m.CKDH00, m.DAXXID, m.DAH000, m.SCCJID,
           m.QGKS00, h.RZRQ00, h.RCLXMC, m.SBBH00, m.CCBH00, m.SCRQ00, m.ZCZH00, m.DJCZZJ,
           m.DJKJXM, m.DJQTZJ, m.WXZCBZ, m.SYNX00, m.SHJSZJ, fs.CGFSMC AS CGFSMC,
           h.SYBMMC AS SYKSMC
      FROM vw_SB_RCKMX0 m
      JOIN vw_SB_RCK000 h ON h.RCKID0 = m.RCKID0
      LEFT JOIN BM_CGFS00 fs ON fs.CGFS00 = h.CGFS00
    UNION ALL
    SELECT '2', m.RCMXID, f.FJMXID, m.RCKID0, m.HTH000, m.FPH000, m.FPRQ00,
           m.JLBZ00, m.FJBZ00, m.SYBZ00, f.SBID00, f.FJSBMC, NULL, m.CJID00, m.CJMC00,
           f.GG0000, f.XH0000, f.SL0000, f.JLDW00, f.DJ0000, f.ZJE000, f.CXBZ00, f.CXFJID,
           NULL, m.SCCJMC, m.QGKSMC, m.RKDH00, m.CKDH00, m.DAXXID, m.DAH000, m.SCCJID,
           m.QGKS00, h.RZRQ00, h.RCLXMC, NULL, NULL, NULL, NULL, NULL,
           NULL, NULL, NULL, NULL, NULL, fs.CGFSMC,
           h.SYBMMC
      FROM SB_RCKFJ0 f
      JOIN vw_SB_RCKMX0 m ON m.RCMXID = f.RCMXID
      JOIN vw_SB_RCK000 h ON h.RCKID0 = m.RCKID0
      LEFT JOIN BM_CGFS00 fs ON fs.CGFS00 = h.CGFS00;

-- Asset records with the names the issue windows show: the receipt number, the supplier, the input
-- codes of the asset name, the manufacturer, production date and registration number of the
-- receipt line, and MAXMXH, the latest document line that moved the record.
CREATE VIEW IF NOT EXISTS vw_SB_DA0000 AS
    SELECT a.*,
           h.RCKDH0 AS RKDH00, cj.CJMC00 AS CJMC00, bm.PYSM00 AS PYSM00, bm.WBSM00 AS WBSM00,
           bm.SBBH00 AS SBBH00, m.SCCJID AS SCCJID, m.SCRQ00 AS SCRQ00, m.ZCZH00 AS ZCZH00,
           cf.BMMC00 AS CFDDMC, ss.BMMC00 AS SSBMMC,
           (SELECT MAX(x.RCMXID) FROM SB_RCKMX0 x WHERE x.DAXXID = a.DAXXID) AS MAXMXH
      FROM SB_DA0000 a
      LEFT JOIN SB_RCK000 h ON h.RCKID0 = a.RCKID0
      LEFT JOIN SB_RCKMX0 m ON m.RCMXID = a.RCMXID
      LEFT JOIN BM_CJ0000 cj ON cj.CJID00 = a.GHDWID
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = a.SBID00
      LEFT JOIN BM_BMBM00 cf ON cf.BMBH00 = a.CFDD00
      LEFT JOIN BM_BMBM00 ss ON ss.BMBH00 = a.SSBM00;

-- Records in use in a department (issued and not returned), with the issue line that put each
-- there (SJMXID, the latest line of a posted issue) and that issue's number CKDH00: the cards a
-- return to store takes. The issue line is the asset's: a card change leaves it on the card it
-- retired (YDAXID names the asset's first record on every later card), and the new card goes back
-- to the store by reversing it.
CREATE VIEW IF NOT EXISTS VW_SB_SYDA00 AS
    SELECT a.*, m.RCMXID AS SJMXID, m.CKDH00 AS CKDH00
      FROM vw_SB_DA0000 a
      LEFT JOIN SB_RCKMX0 m ON m.RCMXID = (SELECT MAX(x.RCMXID) FROM SB_RCKMX0 x, SB_RCK000 h
                                             WHERE (x.DAXXID = a.DAXXID
                                                    OR x.DAXXID IN (SELECT e.DAXXID FROM SB_DA0000 e
                                                                     WHERE e.DAXXID = a.YDAXID
                                                                        OR e.YDAXID = a.YDAXID))
                                               AND x.CXBZ00 = 'Z'
                                               AND h.RCKID0 = x.RCKID0 AND h.DJLX00 = '3'
                                               AND h.SHBZ00 = '2')
     WHERE a.KCBZ00 = '3' AND COALESCE(a.SFYX00, 'Y') = 'Y';

-- Records in a store room grouped by asset name, spec, model and price: the stock the issue
-- window's batch input chooses from (KCSL00 the number of records in store).
CREATE VIEW IF NOT EXISTS vw_SB_DA0000_HZ AS
    SELECT a.SBMC00, a.SBID00, a.GG0000, a.XH0000, a.JLDW00, COUNT(*) AS KCSL00, a.DJ0000,
           bm.PYSM00 AS PYSM00, bm.WBSM00 AS WBSM00, a.CFDD00
      FROM SB_DA0000 a
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = a.SBID00
     WHERE a.KCBZ00 IN ('1', '2') AND COALESCE(a.SFYX00, 'Y') = 'Y'
     GROUP BY a.SBMC00, a.SBID00, a.GG0000, a.XH0000, a.JLDW00, a.DJ0000, bm.PYSM00, bm.WBSM00,
              a.CFDD00;
)SQL";

// The sequences are made beside the three document tables, one per table named in the list. They
// come from the connection's sequence store rather than from the script, so the loop below makes
// them after the tables. A new document table that takes its numbers the same way needs its own
// entry here.
const char *const kStockSequences[] = {
    "SQ_SB_RCK000_RCKID0",
    "SQ_SB_RCKMX0_MXID00",
    "SQ_SB_RCKFJ0_FJMXID",
};

} // namespace

void HisDbInternal::createStockSchema(HisConnection &connection)
{
    // VW_SB_SYDA00 looks for the latest 'Z' line of a posted issue. It searches the record's own
    // lines, the lines of the record that YDAXID names, and the lines of every record with the
    // same YDAXID. For example, if card 9 replaced card 5 (YDAXID 5), records 5 and 9 both match,
    // so the issue line on card 5 is found. A record whose YDAXID is NULL matches only its own
    // lines. With no such line, SJMXID and CKDH00 are NULL but the record is still listed.
    connection.execScript(QString::fromUtf8(kStockScript));
    // MAXMXH in vw_SB_DA0000 is different: it takes the largest line that names the record,
    // whatever its document's kind, state or CXBZ00. The sequences are made one per name, each
    // with the same second argument, 1.
    for (const char *name : kStockSequences)
        connection.sequences().create(QString::fromLatin1(name), 1);
}
