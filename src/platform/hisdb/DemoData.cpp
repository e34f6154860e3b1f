// The rows a fresh demo database starts with: the hospital, this system (code "G") and the
// database version the login accepts, two departments and the staff card kind. Users, rights
// and passwords are added with the login. Every insert is skipped when its row exists, so the
// demo can be created over an existing database.

#include "HisDbInternal.h"

#include "HisConnection.h"

namespace {

const char *const kDemoRows = R"SQL(
INSERT INTO XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00)
    SELECT '990001', 'Pendrake医院', 'Pendrake', '1'
     WHERE NOT EXISTS (SELECT 1 FROM XT_YYXX00);

-- Login by badge number and password; passwords in the current form; program version
-- 05.00.120716; departments of kinds 1 and 2 may be chosen.
INSERT INTO XT_YYXT00 (XTDM00, XTMC00, DLFS00, MMXSF0, XTBB00, BMXZ00)
    SELECT 'G', 'Ostrel', '0', '1', '05.00.120716.000', '12'
     WHERE NOT EXISTS (SELECT 1 FROM XT_YYXT00 WHERE XTDM00 = 'G');

-- The schema account of the login; its password is set with the login's accounts.
INSERT INTO XT_DBMS00 (SJKYH0, SYZT00, SJKKL0, SJKMM0, DBBB00)
    SELECT 'qv_Hospital', '1', NULL, NULL, '05.00.120716'
     WHERE NOT EXISTS (SELECT 1 FROM XT_DBMS00);

INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
    SELECT 101, '设备科', '0101', '1', '1', '990001'
     WHERE NOT EXISTS (SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = 101);
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
    SELECT 201, '设备库房', '0201', '2', '1', '990001'
     WHERE NOT EXISTS (SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = 201);
UPDATE BM_BMBM00 SET PYSM00 = SF_YJ_GETPYSM(BMMC00), WBSM00 = SF_YJ_GETWBSM(BMMC00)
 WHERE PYSM00 IS NULL;

-- The staff card kind the card readers are set up with by default.
INSERT INTO IC_KLDM00 (KLDH00, KLLB00, KHQZBH, SYBZ00)
    SELECT 'SLE4442', '0', NULL, '1'
     WHERE NOT EXISTS (SELECT 1 FROM IC_KLDM00 WHERE KLDH00 = 'SLE4442');
)SQL";

} // namespace

void HisDbInternal::insertDemoRows(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kDemoRows));
}
