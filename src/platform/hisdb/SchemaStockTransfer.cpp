// Schema of the transfers between departments and the scrapping: one row per asset in tables of
// their own, the rows of one document sharing its number, and the views the prints and windows
// read. The store CKBH00 of a document is the store its assets belong to.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

const char *const kTransferScript = R"SQL(
-- Transfer rows. DBDBZ0: 1 entered, 2 posted, 3 voided.
CREATE TABLE IF NOT EXISTS SB_DB0000 (
    DBID00 INTEGER PRIMARY KEY,
    DBDH00 TEXT,
    DAXXID INTEGER,
    YKSBH0 INTEGER,
    XKSBH0 INTEGER,
    YBGR00 INTEGER,
    XBGR00 INTEGER,
    YKSFZR INTEGER,
    XKSFZR INTEGER,
    DBYY00 TEXT,
    DBLRR0 INTEGER,
    DBLRRQ TEXT,
    DBLRSJ TEXT,
    DBSPR0 INTEGER,
    DBSPRQ TEXT,
    DBSPSJ TEXT,
    DBDBZ0 TEXT DEFAULT '1',
    QRRQ00 TEXT,
    QRSJ00 TEXT,
    QRR000 INTEGER
);
CREATE INDEX IF NOT EXISTS SB_DB0000_DBDH00 ON SB_DB0000 (DBDH00);

-- Scrap rows. BFDBZ0: 1 entered, 2 posted; the posting stamps SHR000, SHRQ00 and SHSJ00 (who posted
-- the document, the date and time it was posted).
CREATE TABLE IF NOT EXISTS SB_BF0000 (
    BFID00 INTEGER PRIMARY KEY,
    BFDH00 TEXT,
    DAXXID INTEGER,
    SYKSBH INTEGER,
    BFDBZ0 TEXT DEFAULT '1',
    BFRQ00 TEXT,
    SYBMQZ TEXT,
    CWBMQZ TEXT,
    JBR000 INTEGER,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    SYBMYJ TEXT,
    SYBMRQ TEXT,
    CWBM00 TEXT,
    CWBMRQ TEXT,
    BFHYE0 NUMERIC,
    HSJE00 NUMERIC,
    QRRQ00 TEXT,
    QRSJ00 TEXT,
    QRR000 INTEGER,
    SHR000 INTEGER,
    SHRQ00 TEXT,
    SHSJ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_BF0000_BFDH00 ON SB_BF0000 (BFDH00);

-- The asset of a row as the documents print it.
CREATE VIEW IF NOT EXISTS vw_SB_DOCASSET AS
    SELECT da.DAXXID, da.DAH000, da.SBMC00, da.GG0000 AS SBGG00, da.XH0000 AS SBXH00,
           da.JLDW00 AS SBDW00, da.DJ0000 AS SBDJ00, da.SL0000 AS SBSL00,
           COALESCE(da.YZ0000, da.DJ0000 * da.SL0000) AS SBJE00, da.RKRQ00 AS SBRKRQ,
           bm.SBLBID AS SBLBID, lb.SBLBMC AS SBLBMC, da.CKBH00 AS CKBH00
      FROM SB_DA0000 da
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = da.SBID00
      LEFT JOIN BM_SBLB00 lb ON lb.SBLBID = bm.SBLBID;

-- Transfer documents: the first row of each number with the names behind the ids.
CREATE VIEW IF NOT EXISTS vw_SB_DB0000 AS
    SELECT d.DBDH00, d.YKSBH0, yks.BMMC00 AS YKSMC0, d.YKSFZR, yfz.ZWXM00 AS YFZRXM,
           d.XKSBH0, xks.BMMC00 AS XKSMC0, d.XKSFZR, xfz.ZWXM00 AS XFZRXM,
           d.XBGR00, xbg.ZWXM00 AS XBGRXM, d.DBYY00, d.DBLRR0, lrr.ZWXM00 AS LRRXM0,
           d.DBLRRQ, d.DBLRSJ, spr.ZWXM00 AS SPRXM0, d.DBSPRQ, d.DBSPSJ, d.DBDBZ0, d.QRRQ00,
           a.CKBH00
      FROM SB_DB0000 d
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = d.DAXXID
      LEFT JOIN BM_BMBM00 yks ON yks.BMBH00 = d.YKSBH0
      LEFT JOIN BM_BMBM00 xks ON xks.BMBH00 = d.XKSBH0
      LEFT JOIN BM_YGBM00 yfz ON yfz.YGBH00 = d.YKSFZR
      LEFT JOIN BM_YGBM00 xfz ON xfz.YGBH00 = d.XKSFZR
      LEFT JOIN BM_YGBM00 xbg ON xbg.YGBH00 = d.XBGR00
      LEFT JOIN BM_YGBM00 lrr ON lrr.YGBH00 = d.DBLRR0
      LEFT JOIN BM_YGBM00 spr ON spr.YGBH00 = d.DBSPR0
     WHERE d.DBID00 = (SELECT MIN(f.DBID00) FROM SB_DB0000 f WHERE f.DBDH00 = d.DBDH00);

-- Transfer rows with their assets.
CREATE VIEW IF NOT EXISTS VW_SB_DBMX00 AS
    SELECT d.*, a.DAH000, a.SBMC00, a.SBGG00, a.SBXH00, a.SBSL00, a.SBDW00, a.SBDJ00, a.SBJE00,
           a.SBRKRQ, a.SBLBID, a.SBLBMC, a.CKBH00
      FROM SB_DB0000 d
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = d.DAXXID;

-- Scrap documents: the first row of each number.
CREATE VIEW IF NOT EXISTS vm_SB_BFD000 AS
    SELECT b.BFDH00, b.SYKSBH, ks.BMMC00 AS BFKSMC, b.SYBMQZ, b.CWBMQZ, b.SYBMYJ, b.CWBM00,
           b.CZY000, b.BFRQ00, b.BFDBZ0, b.QRRQ00, a.CKBH00
      FROM SB_BF0000 b
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = b.DAXXID
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = b.SYKSBH
     WHERE b.BFID00 = (SELECT MIN(f.BFID00) FROM SB_BF0000 f WHERE f.BFDH00 = b.BFDH00);

-- Assets that may be scrapped: valid records (not scrapped) that stand on no scrap document yet;
-- the scrap entry limits them to the scrap department (SSBM00) and, where stores are kept apart,
-- to the login store.
CREATE VIEW IF NOT EXISTS vm_SB_BFDA00 AS
    SELECT d.DAXXID, d.DAH000, d.SBMC00, d.GG0000, d.XH0000, d.RZRQ00, d.DJ0000, d.YZ0000, d.SL0000,
           d.JLDW00, bm.SBBH00, bm.PYSM00, bm.WBSM00, d.SSBM00, d.CKBH00
      FROM SB_DA0000 d
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
     WHERE COALESCE(d.SFYX00, 'Y') = 'Y' AND d.BFRQ00 IS NULL
       AND NOT EXISTS (SELECT 1 FROM SB_BF0000 b WHERE b.DAXXID = d.DAXXID);

-- Assets that may be transferred: valid records in use that stand on no open transfer document.
CREATE VIEW IF NOT EXISTS vw_SB_DBDA00 AS
    SELECT d.DAXXID, d.DAH000, d.SBMC00, d.GG0000, d.XH0000, d.SL0000, d.JLDW00, d.DJ0000, d.RZRQ00,
           d.BGR000, d.SSBM00, d.CFDD00, d.CKBH00, bm.PYSM00, bm.WBSM00
      FROM SB_DA0000 d
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
     WHERE COALESCE(d.SFYX00, 'Y') = 'Y' AND d.BFRQ00 IS NULL AND d.SSBM00 IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM SB_DB0000 t WHERE t.DAXXID = d.DAXXID AND t.DBDBZ0 = '1');

-- Scrap rows with their assets.
CREATE VIEW IF NOT EXISTS vm_SB_BFMX00 AS
    SELECT b.*, ks.BMMC00 AS SYKSMC, a.DAH000, a.SBMC00, a.SBGG00, a.SBXH00, a.SBDW00, a.SBDJ00,
           a.SBSL00, a.SBJE00, a.SBRKRQ, a.SBLBID, a.SBLBMC, ks.BMMC00 AS BFKSMC, a.CKBH00
      FROM SB_BF0000 b
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = b.DAXXID
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = b.SYKSBH;
)SQL";

// Columns that a database made before the posting stamps lacks. TYDJID and TYDH00 of a
// using-department row: the return to store (RCKID0) or the scrap document ("BF:" number) whose
// posting ended it, so that cancelling that posting puts back exactly those rows.
const HisDbInternal::AddedColumn kAddedColumns[] = {
    {"SB_BF0000", "SHR000", "INTEGER"}, {"SB_BF0000", "SHRQ00", "TEXT"}, {"SB_BF0000", "SHSJ00", "TEXT"},
    {"SB_SYKS00", "TYDJID", "INTEGER"}, {"SB_SYKS00", "TYDH00", "TEXT"},
};

const char *const kTransferSequences[] = {
    "SQ_SB_DB0000_DBID00",
    "SQ_SB_BF0000_BFID00",
};

} // namespace

void HisDbInternal::createStockTransferSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kTransferScript));
    addColumnsIfMissing(connection, kAddedColumns);
    for (const char *name : kTransferSequences) {
        if (!connection.sequences().exists(QString::fromLatin1(name)))
            connection.sequences().create(QString::fromLatin1(name), 1);
    }
}
