// Schema of the transfers between departments, the scrapping and the stocktakes: one row per asset in tables
// of their own, the rows of one document sharing its number, and the views the prints and windows read. The
// store CKBH00 of a document is the store room that drew its number, where it was entered (SB_DJHCK0);
// a document whose number no store room drew (entered before the numbers were kept, a disposal's number
// typed by hand, the transfers a record's change books) belongs to the store of its assets.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

// Every statement uses IF NOT EXISTS, so running the script again on a database that already has
// these objects leaves them as they are, tables included. A column added to a CREATE TABLE here
// therefore reaches only new databases, and older ones get it through kAddedColumns. Each document
// view takes its store as COALESCE(n.CKBH00, a.CKBH00): a transfer whose number store 3 drew,
// moving an asset of store 5, shows store 3, while a hand-typed number with no SB_DJHCK0 row shows
// 5. The unique index on (DJBM00, DJH000) lets that join match at most one row, so it never
// doubles a document row.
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

-- The store room that drew each number of the scrap (DJBM00 'SB_BF0000') and transfer ('SB_DB0000')
-- documents through SP_SB_GETLSH: the store the document belongs to, whatever store its assets came
-- from. A number is drawn once for every store room, so it names one store.
CREATE TABLE IF NOT EXISTS SB_DJHCK0 (
    DJBM00 TEXT,
    DJH000 TEXT,
    CKBH00 INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_DJHCK0_DJH000 ON SB_DJHCK0 (DJBM00, DJH000);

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
           COALESCE(n.CKBH00, a.CKBH00) AS CKBH00
      FROM SB_DB0000 d
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = d.DAXXID
      LEFT JOIN SB_DJHCK0 n ON n.DJBM00 = 'SB_DB0000' AND n.DJH000 = d.DBDH00
      LEFT JOIN BM_BMBM00 yks ON yks.BMBH00 = d.YKSBH0
      LEFT JOIN BM_BMBM00 xks ON xks.BMBH00 = d.XKSBH0
      LEFT JOIN BM_YGBM00 yfz ON yfz.YGBH00 = d.YKSFZR
      LEFT JOIN BM_YGBM00 xfz ON xfz.YGBH00 = d.XKSFZR
      LEFT JOIN BM_YGBM00 xbg ON xbg.YGBH00 = d.XBGR00
      LEFT JOIN BM_YGBM00 lrr ON lrr.YGBH00 = d.DBLRR0
      LEFT JOIN BM_YGBM00 spr ON spr.YGBH00 = d.DBSPR0
     WHERE d.DBID00 = (SELECT MIN(f.DBID00) FROM SB_DB0000 f WHERE f.DBDH00 = d.DBDH00);

-- Transfer rows with their assets, each in the store of its document.
CREATE VIEW IF NOT EXISTS VW_SB_DBMX00 AS
    SELECT d.*, a.DAH000, a.SBMC00, a.SBGG00, a.SBXH00, a.SBSL00, a.SBDW00, a.SBDJ00, a.SBJE00,
           a.SBRKRQ, a.SBLBID, a.SBLBMC, COALESCE(n.CKBH00, a.CKBH00) AS CKBH00
      FROM SB_DB0000 d
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = d.DAXXID
      LEFT JOIN SB_DJHCK0 n ON n.DJBM00 = 'SB_DB0000' AND n.DJH000 = d.DBDH00;

-- Scrap documents: the first row of each number.
CREATE VIEW IF NOT EXISTS vm_SB_BFD000 AS
    SELECT b.BFDH00, b.SYKSBH, ks.BMMC00 AS BFKSMC, b.SYBMQZ, b.CWBMQZ, b.SYBMYJ, b.CWBM00,
           b.CZY000, b.BFRQ00, b.BFDBZ0, b.QRRQ00, COALESCE(n.CKBH00, a.CKBH00) AS CKBH00
      FROM SB_BF0000 b
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = b.DAXXID
      LEFT JOIN SB_DJHCK0 n ON n.DJBM00 = 'SB_BF0000' AND n.DJH000 = b.BFDH00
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
           d.BGR000, d.SSBM00, d.CFDD00, d.CKBH00, bm.PYSM00, bm.WBSM00, d.SBID00, d.HTH000, d.FPH000,
           d.FPRQ00, d.GHDWID, d.FJBZ00, d.RCMXID, ks.BMMC00
      FROM SB_DA0000 d
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = d.SSBM00
     WHERE COALESCE(d.SFYX00, 'Y') = 'Y' AND d.BFRQ00 IS NULL AND d.SSBM00 IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM SB_DB0000 t WHERE t.DAXXID = d.DAXXID AND t.DBDBZ0 = '1');

-- Cards that may be handed to an external unit: valid records (not scrapped) on no external transfer
-- that is open or posted; the request limits them by department (SSBM00), store (CKBH00) and place
-- (CFDD00).
CREATE VIEW IF NOT EXISTS vw_sb_WDDA00 AS
    SELECT d.DAXXID, d.DAH000, d.SBMC00, d.GG0000, d.XH0000, d.SL0000, d.JLDW00, d.DJ0000, d.SBID00,
           d.HTH000, d.FPH000, d.FPRQ00, d.GHDWID, d.FJBZ00, d.RCMXID, d.SSBM00, d.CKBH00, d.CFDD00,
           bm.PYSM00, bm.WBSM00
      FROM SB_DA0000 d
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
     WHERE COALESCE(d.SFYX00, 'Y') = 'Y' AND d.BFRQ00 IS NULL
       AND NOT EXISTS (SELECT 1 FROM SB_RCKMX0 m, SB_RCK000 r
                        WHERE m.DAXXID = d.DAXXID AND r.RCKID0 = m.RCKID0 AND r.DJLX00 = '5'
                          AND m.CXBZ00 = 'Z' AND r.SHBZ00 IN ('1', '2'));

-- Scrap rows with their assets, each in the store of its document.
CREATE VIEW IF NOT EXISTS vm_SB_BFMX00 AS
    SELECT b.*, ks.BMMC00 AS SYKSMC, a.DAH000, a.SBMC00, a.SBGG00, a.SBXH00, a.SBDW00, a.SBDJ00,
           a.SBSL00, a.SBJE00, a.SBRKRQ, a.SBLBID, a.SBLBMC, ks.BMMC00 AS BFKSMC,
           COALESCE(n.CKBH00, a.CKBH00) AS CKBH00
      FROM SB_BF0000 b
      LEFT JOIN vw_SB_DOCASSET a ON a.DAXXID = b.DAXXID
      LEFT JOIN SB_DJHCK0 n ON n.DJBM00 = 'SB_BF0000' AND n.DJH000 = b.BFDH00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = b.SYKSBH;

-- Stocktakes. CKBH00: the department counted (BMBH00), 0 for the whole hospital. PDBZ00: 1 entered,
-- 2 reviewed (SHR000, SHRQ00, SHSJ00 stamp the review).
CREATE TABLE IF NOT EXISTS SB_KCPD00 (
    KCPDID INTEGER PRIMARY KEY,
    PDDH00 TEXT,
    CKBH00 INTEGER,
    PDRQ00 TEXT,
    PDSJ00 TEXT,
    PDR000 INTEGER,
    PDLX00 TEXT,
    PDBZ00 TEXT DEFAULT '1',
    SHR000 INTEGER,
    SHRQ00 TEXT,
    SHSJ00 TEXT
);

-- Stocktake lines. LXBZ00: 1 a card (or a surplus line, DAH000 "盘盈资产"), 2 an accessory of the
-- card above it. Book, counted and difference amounts in the currency's two decimals.
CREATE TABLE IF NOT EXISTS SB_KCPDMX (
    PDMXID INTEGER PRIMARY KEY,
    KCPDID INTEGER,
    PDXH00 TEXT,
    DAH000 TEXT,
    SBID00 INTEGER,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    LXBZ00 TEXT,
    DJ0000 NUMERIC,
    ZMSL00 NUMERIC,
    ZMJE00 NUMERIC,
    SJSL00 NUMERIC,
    SJJE00 NUMERIC,
    YKSL00 NUMERIC,
    YKJE00 NUMERIC
);
CREATE INDEX IF NOT EXISTS SB_KCPDMX_KCPDID ON SB_KCPDMX (KCPDID);
CREATE INDEX IF NOT EXISTS SB_DA0000_CFDD00 ON SB_DA0000 (CFDD00);

-- A stocktake with the names of the department (empty for the whole hospital), the counter and
-- the reviewer.
CREATE VIEW IF NOT EXISTS VW_SB_KCPD00 AS
    SELECT h.*, COALESCE(bm.BMMC00, '') AS CKMC00, pd.ZWXM00 AS PDRXM0, sh.ZWXM00 AS SHRXM0
      FROM SB_KCPD00 h
      LEFT JOIN BM_BMBM00 bm ON bm.BMBH00 = h.CKBH00 AND h.CKBH00 <> 0
      LEFT JOIN BM_YGBM00 pd ON pd.YGBH00 = h.PDR000
      LEFT JOIN BM_YGBM00 sh ON sh.YGBH00 = h.SHR000;

-- The register as counted: every valid record (ZFBZ00 1) and its accessory lines (ZFBZ00 2) under
-- the card's id, number, location, category, dates and store. YZ0000 is the unit value (the card's
-- cost; an accessory's price), SL0000 the quantity.
CREATE VIEW IF NOT EXISTS vw_SB_DAPD00 AS
    SELECT 1 AS ZFBZ00, d.DAXXID, d.DAH000, d.SBID00, bm.SBBH00, d.SBMC00, d.JLDW00, d.GG0000,
           d.XH0000, d.YZ0000, d.SL0000, d.CFDD00, cf.BMMC00, d.RZRQ00, d.BZ0000,
           qr.ZWXM00 AS SHRXM0, lb.SBLBMC, d.CKBH00
      FROM SB_DA0000 d
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
      LEFT JOIN BM_SBLB00 lb ON lb.SBLBID = bm.SBLBID
      LEFT JOIN BM_BMBM00 cf ON cf.BMBH00 = d.CFDD00
      LEFT JOIN SB_RCK000 rk ON rk.RCKID0 = d.RCKID0
      LEFT JOIN BM_YGBM00 qr ON qr.YGBH00 = rk.SHR000
     WHERE COALESCE(d.SFYX00, 'Y') = 'Y' AND d.BFRQ00 IS NULL
    UNION ALL
    SELECT 2 AS ZFBZ00, d.DAXXID, d.DAH000, f.SBID00, fb.SBBH00, f.SBMC00, f.JLDW00, f.GG0000,
           f.XH0000, f.DJ0000 AS YZ0000, f.SL0000, d.CFDD00, cf.BMMC00, d.RZRQ00, f.BZ0000,
           qr.ZWXM00 AS SHRXM0, lb.SBLBMC, d.CKBH00
      FROM SB_DAFJ00 f
      JOIN SB_DA0000 d ON d.DAXXID = f.DAXXID
      LEFT JOIN BM_SBBM00 fb ON fb.SBID00 = f.SBID00
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
      LEFT JOIN BM_SBLB00 lb ON lb.SBLBID = bm.SBLBID
      LEFT JOIN BM_BMBM00 cf ON cf.BMBH00 = d.CFDD00
      LEFT JOIN SB_RCK000 rk ON rk.RCKID0 = d.RCKID0
      LEFT JOIN BM_YGBM00 qr ON qr.YGBH00 = rk.SHR000
     WHERE COALESCE(d.SFYX00, 'Y') = 'Y' AND d.BFRQ00 IS NULL;

-- A record as the card change reads it: one row with the names behind its codes; JCZL00 is the
-- residual value as an amount (the record keeps it as a percentage of the asset value).
CREATE VIEW IF NOT EXISTS vw_SB_DAJBXX AS
    SELECT d.DAXXID, d.DAH000, d.DABH00, d.SBID00, bm.SBBH00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           d.SYNX00, d.SL0000, d.DJ0000, d.AZFY00, d.FJFY00, d.YZ0000,
           ROUND(COALESCE(d.YZ0000, 0) * COALESCE(d.JCZL00, 0) / 100, 2) AS JCZL00, d.QCZJ00, d.LJZJ00,
           d.JZ0000, d.YZJL00, d.SHJSZJ, d.XBJE00, d.ZCJE00, d.QTJFJE, d.ZJFF00, zj.MC0000 AS ZJFFMC,
           d.WHQK00, wh.MC0000 AS WHQKMC, d.JDLB00, jd.MC0000 AS JDLBMC, d.JJYT00, d.CGFS00,
           cg.MC0000 AS CGFSMC, d.BGR000, bg.ZWXM00 AS BGRXM0, d.RZRQ00, d.QYRQ00, d.CFDD00,
           cf.BMMC00 AS CFDDMC, d.SSBM00, ss.BMMC00 AS SSBMMC, d.FPH000, d.FPRQ00, d.CCBH00, d.CCRQ00,
           d.CJID00, d.ZLDJ00, d.GHDWID, gh.CJMC00 AS GHDWMC, d.HTH000, rk.RCKDH0 AS RKDH00, d.SFYX00,
           d.CKBH00, d.KCBZ00
      FROM SB_DA0000 d
      LEFT JOIN BM_SBBM00 bm ON bm.SBID00 = d.SBID00
      LEFT JOIN VW_SB_ZJFFZD zj ON zj.ID0000 = d.ZJFF00
      LEFT JOIN VW_SB_WHQKZD wh ON wh.ID0000 = d.WHQK00
      LEFT JOIN VW_SB_ZDLBZD jd ON jd.ID0000 = d.JDLB00
      LEFT JOIN VW_SB_CGLBZD cg ON cg.ID0000 = d.CGFS00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
      LEFT JOIN BM_BMBM00 cf ON cf.BMBH00 = d.CFDD00
      LEFT JOIN BM_BMBM00 ss ON ss.BMBH00 = d.SSBM00
      LEFT JOIN BM_CJ0000 gh ON gh.CJID00 = d.GHDWID
      LEFT JOIN SB_RCK000 rk ON rk.RCKID0 = d.RCKID0;

-- The cards the card change offers: searched by card number, name, invoice number and date.
CREATE VIEW IF NOT EXISTS vw_SB_DAGHKP AS
    SELECT DAH000, SBMC00, GG0000, XH0000, YZ0000, DAXXID, FPH000 AS PYSM00, FPRQ00 AS WBSM00, SFYX00,
           CKBH00
      FROM SB_DA0000;

-- Stocktake lines as printed and written to the finance file, read by position: quantities and
-- amounts as text, the gain as a number, the loss as a positive amount in text.
CREATE VIEW IF NOT EXISTS VW_SB_KCPDMX AS
    SELECT m.PDMXID, m.KCPDID, m.PDXH00, m.DAH000, m.SBID00, m.SBMC00, m.GG0000, m.XH0000, m.JLDW00,
           m.DJ0000, m.LXBZ00,
           CAST(m.ZMSL00 AS TEXT) AS ZMSL00,
           CASE WHEN m.ZMJE00 IS NULL THEN NULL ELSE printf('%.2f', m.ZMJE00) END AS ZMJE00,
           CAST(m.SJSL00 AS TEXT) AS SJSL00,
           CASE WHEN m.SJJE00 IS NULL THEN NULL ELSE printf('%.2f', m.SJJE00) END AS SJJE00,
           CAST(m.YKSL00 AS TEXT) AS YKSL00,
           CASE WHEN m.YKJE00 > 0 THEN ROUND(m.YKJE00, 2) END AS PYJE00,
           CASE WHEN m.YKJE00 < 0 THEN printf('%.2f', -m.YKJE00) END AS PKJE00
      FROM SB_KCPDMX m;
)SQL";

// Columns that a database made before the posting stamps lacks. TYDJID and TYDH00 of a
// using-department row: the return to store (RCKID0), the scrap document ("BF:" number) or the
// transfer ("DB:" number) whose posting ended it, so that cancelling that posting puts back exactly
// those rows; a card change ends the old record's rows with "GH:" and the new card. YCFDD0 of a
// return-to-store line: where the card was kept before the return took it into the store, which
// cancelling the return gives back; YCFDD0 of a transfer row: where the asset stood before the
// posting moved it, for the cancel. YQYRQ0 of an issue line: the in-use date the card had before
// the issue ('0' when it had none), which cancelling the issue gives back, with its issue stamps
// YCKRQ0, YCKSJ0 and YXQBZ0 (CKRQ00, CKSJ00 and XQBZ00 before the issue, YXQBZ0 '0' when it had none).
const HisDbInternal::AddedColumn kAddedColumns[] = {
    {"SB_BF0000", "SHR000", "INTEGER"}, {"SB_BF0000", "SHRQ00", "TEXT"}, {"SB_BF0000", "SHSJ00", "TEXT"},
    {"SB_SYKS00", "TYDJID", "INTEGER"}, {"SB_SYKS00", "TYDH00", "TEXT"}, {"SB_RCKMX0", "YCFDD0", "INTEGER"},
    {"SB_DB0000", "YCFDD0", "INTEGER"}, {"SB_RCKMX0", "YQYRQ0", "TEXT"}, {"SB_RCKMX0", "YCKRQ0", "TEXT"},
    {"SB_RCKMX0", "YCKSJ0", "TEXT"},    {"SB_RCKMX0", "YXQBZ0", "TEXT"},
};

// Sequences named after the id columns of the transfer rows, the scrap rows, the stocktakes and
// the stocktake lines, one name per table. The loop in createStockTransferSchema creates each name
// the connection's sequence store does not yet have. A new id column needs its name added here as
// well as its table in the script.
const char *const kTransferSequences[] = {
    "SQ_SB_DB0000_DBID00",
    "SQ_SB_BF0000_BFID00",
    "SQ_SB_KCPD00_KCPDID",
    "SQ_SB_KCPDMX_PDMXID",
};

} // namespace

// Builds the transfer, scrap and stocktake schema on an open connection, or brings an older one up
// to date, in three steps whose order matters. The script creates the tables, the added columns
// then go onto them, and the sequences come last. Because of that order, SB_DB0000 and SB_BF0000
// already exist when their columns are added. SB_DA0000, SB_SYKS00 and SB_RCKMX0 are not created
// here, so the script's index on SB_DA0000 and the columns for the other two need those tables to
// exist before this runs. Running it twice repeats no creation that the script or the sequence
// check guards.
void HisDbInternal::createStockTransferSchema(HisConnection &connection)
{
    // The script holds non-ASCII text in its SQL comments, so it is decoded as UTF-8. Latin-1
    // decoding would turn each such character into several wrong ones.
    connection.execScript(QString::fromUtf8(kTransferScript));
    // A database made before these columns lacks them, and the script's CREATE TABLE IF NOT EXISTS
    // leaves its old tables untouched, so they are added after the script. On a new database,
    // SB_BF0000 already has SHR000, SHRQ00 and SHSJ00 from the script. YCFDD0 of SB_DB0000 and the
    // columns of SB_SYKS00 and SB_RCKMX0 come only from this list, whatever the database's age.
    addColumnsIfMissing(connection, kAddedColumns);
    // Each of the four names is checked on its own, so a database that already has some of them
    // gets only the ones it lacks.
    for (const char *name : kTransferSequences) {
        // Create is called only where exists reports the name absent, so rerunning this on a
        // database whose sequences have already been drawn from never passes them to create again.
        // The names are plain ASCII, so Latin-1 decoding keeps them exactly as written.
        if (!connection.sequences().exists(QString::fromLatin1(name)))
            connection.sequences().create(QString::fromLatin1(name), 1);
    }
}
