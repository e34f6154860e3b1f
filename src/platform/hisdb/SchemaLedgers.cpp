// Schema of the ledgers and the month's depreciation: the depreciation rows of every record and
// month, charged to one department each.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SequenceStore.h"

#include <sqlite3.h>

namespace {

// Run by createLedgerSchema only after addBookingNumbers, since every arm of VW_SB_GDZCMX reads a
// JZXH00. Each statement is IF NOT EXISTS, so a database that already has the view keeps its
// stored definition and edits here reach only a database without it. The seven arms must keep 29
// columns in one order, named by the first arm. A worked receipt line: records 10 and 11 posted at
// 200 in all, then 11 retired by a card change that enters 12 on the line: KEPT 3, RETIRED 1; only
// 10 and 11 have a newer record, so UNITS is 2 and each shows 100.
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

-- Month-end claims: a store's month is closed by exactly one closing; the closing's unit of work
-- claims it here first, so that of two workstations closing at once one closes and the other is
-- refused (and rolls its work back). JZXH00: the closing's booking number, drawn from the
-- register's sequence, so that the bookings after it are told from those before.
CREATE TABLE IF NOT EXISTS SB_YJJZ00 (
    CKBH00 INTEGER NOT NULL,
    TQNF00 INTEGER NOT NULL,
    TQYF00 INTEGER NOT NULL,
    JCKSRQ TEXT,
    JCJSRQ TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT,
    JZXH00 INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_YJJZ00_KEY ON SB_YJJZ00 (CKBH00, TQNF00, TQYF00);

-- Stored monthly change reports: one set of rows per month (CZRQ00 "YYYYMM01") and store (CKBH00,
-- -1 for every store), all rows of a set sharing the id ID0000 (SQ_SB_SBYJTJ_ID0000); the rows are
-- those of the category summary's run, copied unchanged. SB_SBYJTJ_JZ claims the month and store
-- for the one set that is stored.
CREATE TABLE IF NOT EXISTS SB_SBYJTJ (
    ID0000 INTEGER NOT NULL,
    CZRQ00 TEXT NOT NULL,
    CKBH00 INTEGER,
    MC0000 TEXT,
    BMBH00 NUMERIC,
    XMHJ00 NUMERIC,
    BZ0000 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    XM0001 NUMERIC, XM0002 NUMERIC, XM0003 NUMERIC, XM0004 NUMERIC, XM0005 NUMERIC,
    XM0006 NUMERIC, XM0007 NUMERIC, XM0008 NUMERIC, XM0009 NUMERIC, XM0010 NUMERIC,
    XM0011 NUMERIC, XM0012 NUMERIC, XM0013 NUMERIC, XM0014 NUMERIC, XM0015 NUMERIC,
    XM0016 NUMERIC, XM0017 NUMERIC, XM0018 NUMERIC, XM0019 NUMERIC, XM0020 NUMERIC
);
CREATE INDEX IF NOT EXISTS SB_SBYJTJ_CZRQ00 ON SB_SBYJTJ (CZRQ00, CKBH00);
CREATE TABLE IF NOT EXISTS SB_SBYJTJ_JZ (
    ID0000 INTEGER NOT NULL,
    CZRQ00 TEXT NOT NULL,
    CKBH00 INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_SBYJTJ_JZ_KEY ON SB_SBYJTJ_JZ (CZRQ00, CKBH00);

-- The change lines of the fixed assets, one per change of an asset's quantity or value at one place,
-- signed (a reduction is negative) and dated by its posting. DJLX00: 1 receipt into the store,
-- 2 return to the supplier, 3 issue to a department, 4 return to the store, 5 external transfer out
-- of the hospital, 7 transfer between departments, 8 scrapping or disposal (at the department of its
-- row, SYKSBH; a row without one where the record counted: its department, or its store room for a
-- record in store; named by its way, "资产" + BFFS00: 资产出售, 资产报损, ..., 资产报废 without one),
-- 9 direct creation of a record
-- (JDBZ00 '2', dated by its booking date, at the department it was created in, at its value before
-- any value change), 11 value change (quantity 0, the change of the value as the amount, at the department that held
-- the asset then, SYKS00 of the change, the store room for an asset in store; without one, where the
-- asset stands). A move between places
-- (issue, return to the store, transfer) gives a line on each side: negative where the asset leaves,
-- positive where it arrives; BDKS00/BDKSMC is the place of the line, CKBH00 the store of its
-- document (of the record for kinds 7 to 11). A line moves the value the asset had when it was
-- posted: a stock document's amount with the asset's value changes before it (those under the
-- cards a card change replaced included: YDAXID; a document takes the price of its card, so what
-- card changes added to the first card's price comes off, their new value being a change of its
-- own), a transfer's and an
-- external transfer's the value less the changes after it (the value a card change carried over
-- from the record it replaced included), so that a value change goes along with the asset and no
-- later change rewrites an earlier line. Before and after are the order of booking, never the
-- clock alone: JZXH00 is the booking number that a posting, a transfer, a scrap or disposal row, a
-- value change and a direct creation draw from SQ_SB_JZXH00 as they are booked (two changes of one
-- second, of one workstation or of two, come in the order they were booked, whatever their stamps
-- say); a row without one (written straight into the tables) is compared by its stamp. Each line
-- carries the number of its change, by which the ledgers order a day's lines. Lines that come from
-- no stock document (kinds 9 and
-- 11) carry RCKID0 0. A return (to the supplier or to the store) posts its reversal lines (CXBZ00
-- '-', stored negative): their size counts, the sign is the side's. The ledgers, the summaries and
-- the detail windows read this one source, so that a report and its drill-down agree.
-- A receipt line lists the records its posting entered that are still on the books (KCBZ00 not
-- '5'), each counted as the record it is (its quantity, 1: the one record of a line of the area
-- category counts once, whatever the line's area), and divides its amount by their count (each
-- record's price and amount). A card change retires a record of the line ('G') and enters its new
-- record on the same line, with a newer id than every record the
-- posting entered: so the posting's own records are those below the line's newest k, k being the
-- line's records retired by a card change, and a card change rewrites no receipt line (the new card
-- carries the line for its own later lines). These counts are read from this index in one pass
-- over the lines (n): a line without a record retired by a card change (nearly all of them) counts
-- nothing more, only the others count their records one by one.
-- SHJSZJ is whether the asset depreciates, as its card says now: the lines of a card a card change
-- retired take the flag of the asset's newest card (the highest id of the cards of its first record,
-- YDAXID), so that a card change that switches the flag takes the asset's whole history from the
-- summary of the one kind to that of the other, as a change of the flag on the card itself does.
-- SFYX00 is the line's validity, which the statistics leave out when 'G': a record voided with its
-- receipt is off the books, but a card change retires the card, not the asset, so the lines of a
-- record it retired stay valid (the asset's history before the change; its new card carries the
-- later ones). That holds for a directly created record too: its creation line (kind 9) is the
-- asset's first record's only (YDAXID empty), at the department it was created in (the out
-- department of its first transfer, else where it stands), so that neither a card change nor a
-- transfer moves or repeats it.
-- RCKID0 is the line's document (a stock document, a transfer, a disposal, a value change's row),
-- 0 for the creation of a record created directly: the stores' summary counts the lines of
-- documents, the value changes of a record in store among them.
-- Each arm gives every column the type the first arm gives it (the CASTs of literals, NULLs and
-- expressions): so the embedded engine reads a query over the view as the union of its arms, each
-- with the query's conditions, and computes only the columns and joins the query uses (a report of
-- quantities reads no amounts). An arm with a column of another type makes it compute every line
-- in full first.
CREATE INDEX IF NOT EXISTS SB_DA0000_RCMXID_SFYX00 ON SB_DA0000 (RCMXID, SFYX00, KCBZ00);
-- The records of a line newer than one of them, counted from the index alone: a card changed again
-- and again leaves its line thousands of records, each of which counts the newer ones, and counted
-- through the register's key or the index above every count read every record of the line (or of
-- the register above it) from the table.
CREATE INDEX IF NOT EXISTS SB_DA0000_RCMXID_DAXXID ON SB_DA0000 (RCMXID, DAXXID);
-- The directly created records, few among the received ones, for their creation lines.
CREATE INDEX IF NOT EXISTS SB_DA0000_JDBZ00_RZRQ00 ON SB_DA0000 (RZRQ00) WHERE JDBZ00 = '2';
CREATE VIEW IF NOT EXISTS VW_SB_GDZCMX AS
    SELECT h.RCKDH0, CAST(1 AS INTEGER) AS DJLX00, h.RCKID0, h.LXID00, lx.RCLXMC AS LXMC00,
           '入库' AS DJLXMC, h.CKBH00 AS BDKS00, ks.BMMC00 AS BDKSMC, d.DAXXID, d.DAH000, d.SBID00,
           d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(COALESCE(d.SL0000, 1) AS NUMERIC) AS SL0000, CAST(m.ZJE000 * 1.0 / n.UNITS AS NUMERIC) AS DJ0000,
           CAST(m.ZJE000 * 1.0 / n.UNITS AS NUMERIC) AS ZJE000,
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT) AS SHJSZJ, h.RZRQ00, h.RZSJ00,
           h.SHR000 AS RZR000, h.QRR000, h.CKBH00, 
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00, h.BZ0000, sy.BMMC00 AS SYKSMC,
           bg.ZWXM00 AS BGRXM0, h.JZXH00
      FROM SB_RCK000 h
      JOIN SB_RCKMX0 m ON m.RCKID0 = h.RCKID0
      JOIN (SELECT r.RCMXID, r.RETIRED,
                   CASE WHEN r.RETIRED = 0 THEN r.KEPT
                        ELSE (SELECT COUNT(*) FROM SB_DA0000 u
                               WHERE u.RCMXID = r.RCMXID AND COALESCE(u.KCBZ00, ' ') <> '5'
                                 AND (SELECT COUNT(*) FROM SB_DA0000 e
                                       WHERE e.RCMXID = u.RCMXID AND e.DAXXID > u.DAXXID) >= r.RETIRED) END AS UNITS
              FROM (SELECT g.RCMXID, SUM(CASE WHEN COALESCE(g.KCBZ00, ' ') <> '5' THEN 1 ELSE 0 END) AS KEPT,
                           SUM(CASE WHEN g.SFYX00 = 'G' AND COALESCE(g.KCBZ00, ' ') <> '5' THEN 1 ELSE 0 END)
                               AS RETIRED
                      FROM SB_DA0000 g GROUP BY g.RCMXID) r) n ON n.RCMXID = m.RCMXID
      JOIN SB_DA0000 d ON d.RCMXID = m.RCMXID AND COALESCE(d.KCBZ00, ' ') <> '5'
                      AND (n.RETIRED = 0 OR (SELECT COUNT(*) FROM SB_DA0000 e
                                              WHERE e.RCMXID = d.RCMXID AND e.DAXXID > d.DAXXID) >= n.RETIRED)
      LEFT JOIN BM_RCKLX0 lx ON lx.RCLXID = h.LXID00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = h.CKBH00
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE h.DJLX00 = '1' AND h.SHBZ00 = '2' AND m.CXBZ00 = 'Z'
    UNION ALL
    SELECT h.RCKDH0, CAST(h.DJLX00 AS INTEGER), h.RCKID0, h.LXID00, lx.RCLXMC,
           CASE h.DJLX00 WHEN '2' THEN '退货' WHEN '3' THEN '出库' ELSE '退库' END,
           s.BDKS00, ks.BMMC00, d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(s.SIGN * ABS(m.SL0000) AS NUMERIC), m.DJ0000,
           CAST(s.SIGN * (ABS(m.ZJE000) -
                          COALESCE((SELECT d.DJ0000 - r.DJ0000 FROM SB_DA0000 r WHERE r.DAXXID = d.YDAXID), 0) +
                          COALESCE((SELECT SUM(COALESCE(z.XYZ000, 0) - COALESCE(z.YYZ000, 0)) FROM SB_ZCZJTZ z
                                     WHERE (z.DAXXID = d.DAXXID OR z.DAXXID IN (SELECT e.DAXXID FROM SB_DA0000 e
                                              WHERE e.DAXXID = d.YDAXID OR e.YDAXID = d.YDAXID))
                                       AND z.CZRQ00 IS NOT NULL
                                       AND COALESCE(z.JZXH00 < h.JZXH00,
                                                    z.CZRQ00 || COALESCE(z.CZSJ00, '00:00:00') <
                                                    h.RZRQ00 || COALESCE(h.RZSJ00, '00:00:00'))), 0)) AS NUMERIC),
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT),
           h.RZRQ00, h.RZSJ00, h.SHR000, h.QRR000, h.CKBH00,
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00, h.BZ0000, sy.BMMC00, bg.ZWXM00,
           h.JZXH00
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
     WHERE h.DJLX00 IN ('2', '3', '4') AND h.SHBZ00 = '2'
       AND m.CXBZ00 = CASE h.DJLX00 WHEN '3' THEN 'Z' ELSE '-' END
    UNION ALL
    SELECT b.DBDH00, CAST(7 AS INTEGER), b.DBID00, CAST(NULL AS INTEGER), CAST('科室调拨' AS TEXT), '调拨',
           s.BDKS00, ks.BMMC00,
           d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(s.SIGN * COALESCE(d.SL0000, 1) AS NUMERIC), d.DJ0000,
           CAST(s.SIGN * (COALESCE(d.YZ0000, 0) -
                          COALESCE((SELECT SUM(COALESCE(z.XYZ000, 0) - COALESCE(z.YYZ000, 0)) FROM SB_ZCZJTZ z
                                     WHERE z.DAXXID = d.DAXXID AND z.CZRQ00 IS NOT NULL
                                       AND COALESCE(z.JZXH00 > b.JZXH00,
                                                    z.CZRQ00 || COALESCE(z.CZSJ00, '00:00:00') >
                                                    b.DBSPRQ || COALESCE(b.DBSPSJ, '00:00:00'))), 0)) AS NUMERIC),
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT), b.DBSPRQ, b.DBSPSJ, b.DBSPR0,
           b.QRR000, d.CKBH00, 
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00, b.DBYY00, sy.BMMC00, bg.ZWXM00,
           b.JZXH00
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
    SELECT b.BFDH00, CAST(8 AS INTEGER), b.BFID00, CAST(NULL AS INTEGER),
           CAST('资产' || COALESCE(NULLIF(TRIM(b.BFFS00), ''), '报废') AS TEXT), '报废',
           CAST(COALESCE(b.SYKSBH, d.SSBM00, d.CFDD00) AS INTEGER), ks.BMMC00,
           d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(-COALESCE(d.SL0000, 1) AS NUMERIC), d.DJ0000, CAST(-COALESCE(d.YZ0000, 0) AS NUMERIC),
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT),
           CAST(COALESCE(b.SHRQ00, b.BFRQ00) AS TEXT), CAST(COALESCE(b.SHSJ00, '00:00:00') AS TEXT),
           b.SHR000, b.QRR000,
           d.CKBH00, 
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00, b.SYBMYJ, sy.BMMC00, bg.ZWXM00,
           b.JZXH00
      FROM SB_BF0000 b
      JOIN SB_DA0000 d ON d.DAXXID = b.DAXXID
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = COALESCE(b.SYKSBH, d.SSBM00, d.CFDD00)
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE b.BFDBZ0 = '2'
    UNION ALL
    SELECT h.RCKDH0, CAST(5 AS INTEGER), h.RCKID0, h.LXID00, lx.RCLXMC, '外调', h.SYBM00, ks.BMMC00,
           d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000, d.XH0000, d.JLDW00,
           CAST(-m.SL0000 AS NUMERIC), m.DJ0000,
           CAST(-(COALESCE(d.YZ0000, 0) -
                  COALESCE((SELECT SUM(COALESCE(z.XYZ000, 0) - COALESCE(z.YYZ000, 0)) FROM SB_ZCZJTZ z
                             WHERE z.DAXXID = d.DAXXID AND z.CZRQ00 IS NOT NULL
                               AND COALESCE(z.JZXH00 > h.JZXH00,
                                            z.CZRQ00 || COALESCE(z.CZSJ00, '00:00:00') >
                                            h.RZRQ00 || COALESCE(h.RZSJ00, '00:00:00'))), 0)) AS NUMERIC),
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT), h.RZRQ00, h.RZSJ00,
           h.SHR000, h.QRR000, h.CKBH00,
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00, h.BZ0000, sy.BMMC00, bg.ZWXM00,
           h.JZXH00
      FROM SB_RCK000 h
      JOIN SB_RCKMX0 m ON m.RCKID0 = h.RCKID0
      JOIN SB_DA0000 d ON d.DAXXID = m.DAXXID
      LEFT JOIN BM_RCKLX0 lx ON lx.RCLXID = h.LXID00
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = h.SYBM00
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE h.DJLX00 = '5' AND h.SHBZ00 = '2' AND m.CXBZ00 = 'Z'
    UNION ALL
    SELECT CAST(NULL AS TEXT), CAST(9 AS INTEGER), CAST(0 AS INTEGER), CAST(NULL AS INTEGER),
           CAST('直接建档' AS TEXT), '建档', CAST(COALESCE(t.YKSBH0, d.SSBM00, d.CKBH00) AS INTEGER), ks.BMMC00, d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000,
           d.XH0000, d.JLDW00, CAST(COALESCE(d.SL0000, 1) AS NUMERIC), d.DJ0000,
           CAST(COALESCE((SELECT z.YYZ000 FROM SB_ZCZJTZ z
                           WHERE z.DAXXID = d.DAXXID
                             AND z.ZJID00 = (SELECT MIN(z2.ZJID00) FROM SB_ZCZJTZ z2
                                              WHERE z2.DAXXID = d.DAXXID)), d.YZ0000, 0) AS NUMERIC),
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT), d.RZRQ00,
           CAST(COALESCE(d.LRSJ00, '00:00:00') AS TEXT), d.LRR000, CAST(NULL AS INTEGER),
           d.CKBH00,
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00,
           d.BZ0000, sy.BMMC00, bg.ZWXM00, d.JZXH00
      FROM SB_DA0000 d
      LEFT JOIN SB_DB0000 t ON t.DAXXID = d.DAXXID AND t.DBDBZ0 = '2'
                AND NOT EXISTS (SELECT 1 FROM SB_DB0000 t2
                                 WHERE t2.DAXXID = d.DAXXID AND t2.DBDBZ0 = '2' AND t2.DBID00 <> t.DBID00
                                   AND COALESCE(t2.JZXH00 < t.JZXH00,
                                                t2.DBSPRQ || COALESCE(t2.DBSPSJ, '00:00:00') <
                                                t.DBSPRQ || COALESCE(t.DBSPSJ, '00:00:00')
                                                OR t2.DBSPRQ || COALESCE(t2.DBSPSJ, '00:00:00') =
                                                   t.DBSPRQ || COALESCE(t.DBSPSJ, '00:00:00')
                                                   AND t2.DBID00 < t.DBID00))
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = COALESCE(t.YKSBH0, d.SSBM00, d.CKBH00)
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE d.JDBZ00 = '2' AND d.RZRQ00 IS NOT NULL AND d.YDAXID IS NULL
    UNION ALL
    SELECT CAST(NULL AS TEXT), CAST(11 AS INTEGER), CAST(z.ZJID00 AS INTEGER), CAST(NULL AS INTEGER),
           CAST(CASE WHEN z.XYZ000 >= z.YYZ000 THEN '资产增值' ELSE '资产减值' END AS TEXT), '价值变动',
           CAST(COALESCE(z.SYKS00, d.SSBM00, d.CKBH00) AS INTEGER), ks.BMMC00, d.DAXXID, d.DAH000, d.SBID00, d.SBMC00, d.GG0000,
           d.XH0000, d.JLDW00, CAST(0 AS NUMERIC), CAST(NULL AS NUMERIC),
           CAST(COALESCE(z.XYZ000, 0) - COALESCE(z.YYZ000, 0) AS NUMERIC),
           CAST(CASE WHEN d.SFYX00 = 'G' THEN COALESCE((SELECT c.SHJSZJ FROM SB_DA0000 c WHERE c.DAXXID =
                (SELECT MAX(e.DAXXID) FROM SB_DA0000 e WHERE e.YDAXID = COALESCE(d.YDAXID, d.DAXXID))),
                d.SHJSZJ) ELSE d.SHJSZJ END AS TEXT), z.CZRQ00,
           CAST(COALESCE(z.CZSJ00, '00:00:00') AS TEXT), z.CZY000, CAST(NULL AS INTEGER), d.CKBH00,
           CASE WHEN d.SFYX00 = 'G' AND COALESCE(d.KCBZ00, ' ') <> '5' THEN 'Y' ELSE d.SFYX00 END AS SFYX00, z.XGYY00, sy.BMMC00,
           bg.ZWXM00, z.JZXH00
      FROM SB_ZCZJTZ z
      JOIN SB_DA0000 d ON d.DAXXID = z.DAXXID
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = COALESCE(z.SYKS00, d.SSBM00, d.CKBH00)
      LEFT JOIN BM_BMBM00 sy ON sy.BMBH00 = d.SSBM00
      LEFT JOIN BM_YGBM00 bg ON bg.YGBH00 = d.BGR000
     WHERE z.CZRQ00 IS NOT NULL;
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
)SQL";

// The assets in store: one row per receipt line and price whose records are still in a store room
// (KCBZ00 '1' or '2'), with their count, the count times the price, the receipt's number, date and
// confirmer, and the records' production date. The price is the card's, as the stock the issue
// takes from counts it: a card changed in store at a new price is worth that price, under its line.
const char *const kStockAssetsView = R"SQL(
CREATE VIEW IF NOT EXISTS VW_KC_ZCKCS00 AS
    SELECT b.SBID00, b.SBBH00, b.SBMC00, b.PYSM00, b.WBSM00, b.GG0000, b.XH0000, b.JLDW00,
           d.DJ0000, COUNT(*) AS KCSL00, m.BZ0000, d.CKBH00, h.RCKDH0, h.DJRQ00,
           qr.ZWXM00 AS SHRXM0, ROUND(SUM(d.YZ0000), 2) AS JE0000, MAX(d.CCRQ00) AS SCRQ00,
           COALESCE(m.ZCZH00, '') AS ZCZH00
      FROM SB_DA0000 d
      JOIN SB_RCKMX0 m ON m.RCMXID = d.RCMXID
      JOIN SB_RCK000 h ON h.RCKID0 = m.RCKID0
      JOIN BM_SBBM00 b ON b.SBID00 = m.SBID00
      LEFT JOIN BM_YGBM00 qr ON qr.YGBH00 = h.SHR000
     WHERE d.KCBZ00 IN ('1', '2') AND d.SFYX00 = 'Y'
     GROUP BY m.RCMXID, d.CKBH00, b.SBID00, b.SBBH00, b.SBMC00, b.PYSM00, b.WBSM00, b.GG0000, b.XH0000,
              b.JLDW00, d.DJ0000, m.BZ0000, h.RCKDH0, h.DJRQ00, qr.ZWXM00, m.ZCZH00;
)SQL";

// The rows that book a change of the register, each with its booking number JZXH00
// (HisDbInternal::kBookingSequence): a directly created record, a posted stock document, a posted
// transfer row, a value change, a posted scrap or disposal row. `booked` selects the booked rows,
// `moment` is the stamp the change lines date them by.
struct BookedTable
{
    // The table's name, put unquoted into the generated select and update statements.
    const char *table;
    // The table's key column: the numbering query reads it as K, and each update sets the number
    // on the row whose key equals the bound :K.
    const char *key;
    // An SQL condition appended after "JZXH00 is null and"; only rows it accepts get a number. It
    // must hold no top-level OR, which would bind looser than that AND and let unbooked or already
    // numbered rows in.
    const char *booked;
    // An SQL text expression of the stamp: the date text followed by the time text, '00:00:00'
    // standing in for a missing time. Rows are numbered in the text order of this value, the same
    // concatenation the view's arms compare for that table.
    const char *moment;
};
// An entry's position is its T in the numbering query, the tie-break after the stamp: moving an
// entry changes which of two rows stamped in the same second draws the smaller number. All five
// tables must exist when the numbering runs.
const BookedTable kBookedTables[] = {
    {"SB_DA0000", "DAXXID", "JDBZ00 = '2' AND RZRQ00 IS NOT NULL AND YDAXID IS NULL",
     "RZRQ00 || COALESCE(LRSJ00, '00:00:00')"},
    {"SB_RCK000", "RCKID0", "SHBZ00 = '2' AND RZRQ00 IS NOT NULL", "RZRQ00 || COALESCE(RZSJ00, '00:00:00')"},
    {"SB_DB0000", "DBID00", "DBDBZ0 = '2' AND DBSPRQ IS NOT NULL", "DBSPRQ || COALESCE(DBSPSJ, '00:00:00')"},
    {"SB_ZCZJTZ", "ZJID00", "CZRQ00 IS NOT NULL", "CZRQ00 || COALESCE(CZSJ00, '00:00:00')"},
    {"SB_BF0000", "BFID00", "BFDBZ0 = '2' AND COALESCE(SHRQ00, BFRQ00) IS NOT NULL",
     "COALESCE(SHRQ00, BFRQ00) || COALESCE(SHSJ00, '00:00:00')"},
};

// Whether the table has the column: a statement of one column whatever the table holds, for the
// server keeps a statement prepared with the columns "*" gave it, which a column added later
// breaks. A table without the column refuses it (on the server behind the statement's own
// savepoint, which leaves the transaction going).
bool hasColumn(HisConnection &connection, const QString &table, const QString &column)
{
    // The statement names only the column, so its columns never change when the table gains
    // others; where 1=0 matches no row, so the table's size does not matter.
    Query query(&connection);
    // Column and table go into the text as given, unquoted, so both must be plain identifiers.
    query.SetSQL(QStringLiteral("select count(%1) from %2 where 1=0").arg(column, table));
    // Opening the statement is the test: a column the table lacks makes it fail.
    try {
        query.Open();
    } catch (const DbError &) {
        // Any DbError from Open reads as a missing column, whatever its cause; a table that does
        // not exist answers false too.
        return false;
    }
    // The statement opened, so the table has the column.
    return true;
}

// Gives the tables their booking numbers. Where a table had none yet (a database of an earlier
// version, whose changes have only their stamps to tell their order), its booked rows take numbers
// in the order of their stamps, one second's rows in the order of the tables above (a record is
// created before it moves, moves before a value change stamped in the same second, and is
// scrapped last) and then of their ids. Rows booked since carry the number their booking drew.
void addBookingNumbers(HisConnection &connection)
{
    // The booking-number column that the view's arms compare and that each of the five booked
    // tables gets.
    const QString column = QStringLiteral("JZXH00");
    // Set when at least one table gained the column in this call; only then are existing rows
    // numbered below.
    bool added = false;
    // SB_ZCZJTZ is one of the five, which createEventSchema creates; for a missing table hasColumn
    // answers false and the ALTER TABLE that follows has no table to alter.
    for (const BookedTable &t : kBookedTables) {
        const QString table = QString::fromLatin1(t.table);
        // Asking first makes a second run on a database that has every column change nothing here.
        if (hasColumn(connection, table, column))
            continue;
        // An added column without a default is NULL in every existing row, which is what the
        // numbering query picks out with JZXH00 is null.
        connection.execScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(table, column));
        added = true;
    }
    // The sequence is made even when no column was added, so a database that has the columns but
    // lacks the sequence still gets it, starting at 1; an existing one keeps its position.
    const QString sequence = QString::fromLatin1(HisDbInternal::kBookingSequence);
    if (!connection.sequences().exists(sequence))
        connection.sequences().create(sequence, 1);
    // Without a newly added column nothing is numbered, and rows whose JZXH00 is NULL keep it.
    if (!added)
        return;

    // One select per table, joined by union all, after which every row carries T (its table's
    // index in kBookedTables), K (its key) and M (its stamp text).
    QStringList parts;
    for (size_t i = 0; i < std::size(kBookedTables); ++i) {
        const BookedTable &t = kBookedTables[i];
        // The first arg fills %1 with the index; the four-argument arg then fills %2 to %5 in
        // order as the lowest remaining markers. For SB_RCK000 the arm reads: select 1 as T,
        // RCKID0 as K, RZRQ00 || COALESCE(RZSJ00, '00:00:00') as M from SB_RCK000 where JZXH00 is
        // null and SHBZ00 = '2' AND RZRQ00 IS NOT NULL.
        parts << QStringLiteral("select %1 as T, %2 as K, %3 as M from %4 where JZXH00 is null and %5")
                     .arg(i)
                     .arg(QLatin1String(t.key), QLatin1String(t.moment), QLatin1String(t.table),
                          QLatin1String(t.booked));
    }
    Query rows(&connection);
    // Sorting by M, then T, then K gives the numbering order. A directly created record (T 0) and
    // its transfer (T 2) stamped in one second take the record first; two rows of one table and
    // one second follow their ids.
    rows.SetSQL(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by M, T, K"));
    rows.Open();
    // The row count sizes the draw of numbers below; with no row to number the sequence is left
    // untouched.
    const int count = rows.RecordCount();
    if (count == 0)
        return;
    // All numbers are drawn in one call, count of them, and the r-th number goes to the r-th row
    // of the sorted result, so the sort order above is the order of assignment.
    const std::vector<qint64> numbers = connection.sequences().nextValues(sequence, count);
    // The assignments are grouped by table, one list per entry of kBookedTables, so each table is
    // written by one batched update.
    std::vector<std::vector<QVariantHash>> updates(std::size(kBookedTables));
    // Column 0 is T, choosing the table's list; column 1 is the row's key, bound as :K beside its
    // number :N.
    for (int r = 0; r < count; ++r)
        updates[size_t(rows.value(r, 0).toInt())].push_back(
            {{QStringLiteral("K"), rows.value(r, 1)}, {QStringLiteral("N"), numbers[size_t(r)]}});
    // A table with no row to number gets no update statement.
    for (size_t i = 0; i < std::size(kBookedTables); ++i)
        if (!updates[i].empty())
            connection.execBatch(
                QStringLiteral("update %1 set JZXH00 = :N where %2 = :K")
                    .arg(QLatin1String(kBookedTables[i].table), QLatin1String(kBookedTables[i].key)),
                updates[i]);
}

} // namespace

// Builds the ledger side of the schema in a fixed order, each step repeatable on a database that
// already has it.
void HisDbInternal::createLedgerSchema(HisConnection &connection)
{
    // First, so the five booked tables carry JZXH00 before the ledger script's view, whose arms
    // read it, is created.
    addBookingNumbers(connection);
    connection.execScript(QString::fromUtf8(kLedgerScript));
    // The script has just created SB_YJJZ00 if it was absent, and a new one has JZXH00 from its
    // CREATE; a claims table already present without it gets the column here. Its rows are not in
    // kBookedTables, so nothing numbers them.
    const HisDbInternal::AddedColumn closingNumber[] = {{"SB_YJJZ00", "JZXH00", "INTEGER"}};
    HisDbInternal::addColumnsIfMissing(connection, closingNumber);
    // The stock view reads SB_DA0000, SB_RCKMX0, SB_RCK000 and the catalogue and staff tables; as
    // IF NOT EXISTS, an existing view keeps its stored definition.
    connection.execScript(QString::fromUtf8(kStockAssetsView));
    // Each sequence is created only when absent, starting at 1, so running this again never resets
    // one that is in use.
    if (!connection.sequences().exists(QStringLiteral("SQ_BM_SBTJ00_ID0000")))
        connection.sequences().create(QStringLiteral("SQ_BM_SBTJ00_ID0000"), 1);
    // The id that all rows of one stored monthly report set share, as the ledger script's comment
    // on SB_SBYJTJ gives it.
    if (!connection.sequences().exists(QStringLiteral("SQ_SB_SBYJTJ_ID0000")))
        connection.sequences().create(QStringLiteral("SQ_SB_SBYJTJ_ID0000"), 1);
}

// Creates the connection's own statistics work table and its index by ID0000, by one of two paths:
// a server connection through a session write that it commits, a local one straight through
// sqlite3_exec on its handle.
void HisDbInternal::createSessionWorkTables(HisConnection &connection)
{
    if (connection.isServer()) {
        // A temporary table of the server session (its rows kept across commits), made when the
        // session opens and committed at once: it locks nothing that other sessions use.
        HisConnection::SessionWrites writes(connection);
        // The script goes as written here; only the local path below rewrites its text columns for
        // GBK ordering.
        connection.execScript(QString::fromUtf8(kWorkTable));
        // The index on ID0000 serves reading a run's rows back by its run id.
        connection.execScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS BM_SBTJ00_TEMP_ID0000 ON BM_SBTJ00_TEMP (ID0000)"));
        // Reached only when both statements ran; if either throws, the session write is left
        // uncommitted.
        writes.commit();
        // Keeps a server connection off the local path below, which works on the connection's
        // SQLite handle.
        return;
    }
    // Written outside any transaction when the connection opens: the temporary schema only. Its
    // texts order as every table's (the collation GBK), so the lists read from it order their names
    // as the hospital's database does.
    const QByteArray script =
        OracleFunctions::textColumnsInGbkOrder(QString::fromUtf8(kWorkTable)).toUtf8() +
        "CREATE INDEX IF NOT EXISTS temp.BM_SBTJ00_TEMP_ID0000 ON BM_SBTJ00_TEMP (ID0000);";
    // sqlite3_exec points this at a message it allocated when a statement fails; it stays null on
    // success.
    char *error = nullptr;
    // Both statements go in one call, which stops at the first that fails; no callback is given,
    // as nothing is read back. The index is named into the temp schema, where the temporary table
    // is.
    if (sqlite3_exec(connection.handle(), script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it; a failure that gave no message
        // reads as "unknown error".
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        // sqlite3_free on a null pointer does nothing, so this is also right when no message was
        // given.
        sqlite3_free(error);
        // The failure leaves as a DbError, the same type hasColumn treats as a database error,
        // naming the work table and the engine's message.
        throw DbError(QStringLiteral("cannot create the statistics work table: %1").arg(message));
    }
}
