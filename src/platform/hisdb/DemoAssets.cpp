// The demo's rows for the asset register: statistics categories whose names give the asset kinds
// besides equipment (房屋, 图书, 土地, 车辆), so that the record windows show each kind's extra fields.
// Every insert is skipped when its row exists.

#include "HisDbInternal.h"

#include "HisConnection.h"

namespace {

const char *const kAssetDemoRows = R"SQL(
INSERT INTO BM_SBTJLB (TJLBID, TJLBBH, TJLBMC, SFYX00, SYNX00, CKBMBH)
    SELECT 3, '03', '房屋及建筑物', 'Y', 30, 0 WHERE NOT EXISTS (SELECT 1 FROM BM_SBTJLB WHERE TJLBID = 3);
INSERT INTO BM_SBTJLB (TJLBID, TJLBBH, TJLBMC, SFYX00, SYNX00, CKBMBH)
    SELECT 4, '04', '图书资料', 'Y', 10, 0 WHERE NOT EXISTS (SELECT 1 FROM BM_SBTJLB WHERE TJLBID = 4);
INSERT INTO BM_SBTJLB (TJLBID, TJLBBH, TJLBMC, SFYX00, SYNX00, CKBMBH)
    SELECT 5, '05', '土地', 'Y', 50, 0 WHERE NOT EXISTS (SELECT 1 FROM BM_SBTJLB WHERE TJLBID = 5);
INSERT INTO BM_SBTJLB (TJLBID, TJLBBH, TJLBMC, SFYX00, SYNX00, CKBMBH)
    SELECT 6, '06', '交通运输工具', 'Y', 8, 0 WHERE NOT EXISTS (SELECT 1 FROM BM_SBTJLB WHERE TJLBID = 6);
UPDATE BM_SBTJLB SET PYSM00 = SF_YJ_GETPYSM(TJLBMC), WBSM00 = SF_YJ_GETWBSM(TJLBMC) WHERE PYSM00 IS NULL;
)SQL";

} // namespace

void HisDbInternal::insertAssetDemoRows(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kAssetDemoRows));
}
