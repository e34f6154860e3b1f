// Schema of the code lists that the stock documents name: store rooms, document types, suppliers,
// manufacturers, purchase methods, asset categories and the asset-name catalogue. Only the columns
// that the stock documents and their views read are here; the dictionary windows add theirs.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

const char *const kMasterDataScript = R"SQL(
-- Equipment store rooms: the departments that may enter stock documents.
CREATE TABLE IF NOT EXISTS bm_sbkfb0 (
    SXH000 TEXT PRIMARY KEY,
    KFBMBH INTEGER,
    KFBMMC TEXT,
    TSQLSH TEXT
);

-- Document types; RCKBZ0 is the category (1 receipt, 2 issue, 3 return to supplier,
-- 4 return to store, 5 purchase, 6 external transfer).
CREATE TABLE IF NOT EXISTS BM_RCKLX0 (
    RCLXID INTEGER PRIMARY KEY,
    RCLXBH TEXT,
    RCLXMC TEXT,
    RCKBZ0 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE VIEW IF NOT EXISTS vw_SB_RCKLX0 AS
    SELECT RCLXID, RCLXMC, RCKBZ0 FROM BM_RCKLX0 WHERE SFYX00 = 'Y';

-- Suppliers.
CREATE TABLE IF NOT EXISTS BM_CJ0000 (
    CJID00 INTEGER PRIMARY KEY,
    CJBH00 TEXT,
    CJMC00 TEXT,
    GJBH00 TEXT,
    GJMC00 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);

-- Manufacturers.
CREATE TABLE IF NOT EXISTS BM_SBSCCJ (
    CJID00 INTEGER PRIMARY KEY,
    SCCJBH TEXT,
    SCCJZW TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT,
    ZDTJBZ TEXT
);

-- Purchase methods.
CREATE TABLE IF NOT EXISTS BM_CGFS00 (
    CGFS00 TEXT PRIMARY KEY,
    CGFSMC TEXT,
    CGFSBH TEXT,
    SFYX00 TEXT
);

-- Asset categories and the asset-name catalogue (SBBH00 is the code card numbers start with).
CREATE TABLE IF NOT EXISTS BM_SBLB00 (
    SBLBID INTEGER PRIMARY KEY,
    SBLBBH TEXT,
    SBLBMC TEXT,
    SFYX00 TEXT
);
CREATE TABLE IF NOT EXISTS BM_SBBM00 (
    SBID00 INTEGER PRIMARY KEY,
    SBBH00 TEXT,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    SYLX00 NUMERIC,
    CKDJ00 NUMERIC,
    SBLBID INTEGER,
    TJLBID INTEGER,
    WXZCBZ TEXT,
    SFYX00 TEXT,
    FLAG00 TEXT,
    ZJBZ00 TEXT,
    CKBH00 INTEGER,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IF NOT EXISTS BM_SBBM00_PYSM00 ON BM_SBBM00 (PYSM00);

-- Purchase plans and their lines; CGJHBZ '0' open, '1' called up into a receipt. CGLXID is the
-- plan's purchase kind, which a receipt maps onto its own type of the same id.
CREATE TABLE IF NOT EXISTS SB_CGJH00 (
    CGJHID INTEGER PRIMARY KEY,
    CGLXID INTEGER,
    CGJHDH TEXT,
    CGKSBH INTEGER,
    CGJHR0 INTEGER,
    CGJHRQ TEXT,
    CGJHSJ TEXT,
    CGQRR0 INTEGER,
    CGQRRQ TEXT,
    CGQRSJ TEXT,
    CGJHBZ TEXT DEFAULT '0',
    CKBH00 INTEGER,
    BZ0000 TEXT
);
CREATE TABLE IF NOT EXISTS SB_CGJHMX (
    CGMXID INTEGER PRIMARY KEY,
    CGJHID INTEGER,
    SBID00 INTEGER,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    SL0000 NUMERIC,
    DJ0000 NUMERIC,
    CJID00 INTEGER,
    YTID00 TEXT,
    XXYT00 TEXT,
    DHBM00 INTEGER,
    LXR000 TEXT,
    LXDH00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_CGJHMX_CGJHID ON SB_CGJHMX (CGJHID);
-- The open plans: the plan window and the receipt's plan picker list CGJHBZ '0'.
CREATE INDEX IF NOT EXISTS SB_CGJH00_CGJHBZ ON SB_CGJH00 (CGJHBZ, CGJHRQ);

-- The lookup views of the entry windows: employees, departments, suppliers, manufacturers and
-- asset names, each with the input codes the lookups match on.
CREATE VIEW IF NOT EXISTS vw_SB_YGBM00 AS
    SELECT YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00, WBSM00 FROM BM_YGBM00;
CREATE VIEW IF NOT EXISTS vw_SB_BMBM00 AS
    SELECT BMBH00, BH0000, BMMC00, BMXZ00, FLAG00, PYSM00, WBSM00 FROM BM_BMBM00;
CREATE VIEW IF NOT EXISTS VW_SB_CJ0000 AS
    SELECT CJID00, CJBH00, CJMC00, GJBH00, GJMC00, PYSM00, WBSM00 FROM BM_CJ0000 WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_BM_SBSCCJ AS
    SELECT CJID00, SCCJBH, SCCJZW, PYSM00, WBSM00, ZDTJBZ FROM BM_SBSCCJ WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS vw_SB_SBBM00 AS
    SELECT b.SBID00, b.SBBH00, b.SBMC00, b.GG0000, b.XH0000, b.JLDW00, b.SYLX00, b.CKDJ00,
           b.SBLBID, l.SBLBMC AS SBLBMC, b.TJLBID, b.WXZCBZ, b.SFYX00, b.FLAG00, b.ZJBZ00,
           b.CKBH00, b.PYSM00, b.WBSM00
      FROM BM_SBBM00 b
      LEFT JOIN BM_SBLB00 l ON l.SBLBID = b.SBLBID;

CREATE VIEW IF NOT EXISTS vw_SB_CGJH00 AS
    SELECT p.*, fs.CGFSMC AS CGLXMC, ks.BMMC00 AS CGKSMC, jhr.ZWXM00 AS JHRXM0, qrr.ZWXM00 AS QRRXM0
      FROM SB_CGJH00 p
      LEFT JOIN BM_CGFS00 fs ON fs.CGFS00 = CAST(p.CGLXID AS TEXT)
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = p.CGKSBH
      LEFT JOIN BM_YGBM00 jhr ON jhr.YGBH00 = p.CGJHR0
      LEFT JOIN BM_YGBM00 qrr ON qrr.YGBH00 = p.CGQRR0;
CREATE VIEW IF NOT EXISTS vw_SB_CGJHMX AS
    SELECT m.*, cj.CJMC00 AS CJMC00, dh.BMMC00 AS DHBMMC,
           CASE m.YTID00 WHEN '1' THEN '科研' WHEN '2' THEN '医疗' WHEN '3' THEN '教学' END AS YTMC00
      FROM SB_CGJHMX m
      LEFT JOIN BM_CJ0000 cj ON cj.CJID00 = m.CJID00
      LEFT JOIN BM_BMBM00 dh ON dh.BMBH00 = m.DHBM00;
)SQL";

// Sequences of the dictionaries, above the ids of the demo rows.
const struct
{
    const char *name;
    qint64 start;
} kMasterDataSequences[] = {
    {"SQ_BM_CJ0000_CJID00", 100}, {"SQ_BM_WZSCCJ_CJID00", 100}, {"SQ_BM_SBBM00_SBID00", 10000},
    {"SQ_SB_CGJH00_CGJHID", 100}, {"SQ_SB_CGJHMX_CGMXID", 100},
};

} // namespace

void HisDbInternal::createMasterDataSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kMasterDataScript));
    for (const auto &sequence : kMasterDataSequences)
        if (!connection.sequences().exists(QString::fromLatin1(sequence.name)))
            connection.sequences().create(QString::fromLatin1(sequence.name), sequence.start);
}
