// Schema of the code lists that the stock documents name: store rooms, document types, suppliers,
// manufacturers, purchase methods, asset categories and the asset-name catalogue. Only the columns
// that the stock documents and their views read are here; the dictionary windows add theirs.

#include "HisDbInternal.h"

#include "HisConnection.h"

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
)SQL";

} // namespace

void HisDbInternal::createMasterDataSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kMasterDataScript));
}
