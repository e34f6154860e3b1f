// The rows a fresh demo database starts with: the hospital, this system (code "G") and the
// database version the login accepts, two departments and the staff card kind; and, given the
// client's password forms, the users, their rights and the schema password. Every insert is
// skipped when its row exists, so the demo can be created over an existing database.

#include "HisDbInternal.h"

#include "HisConnection.h"

#include <QDate>
#include <iterator>
#include <stdexcept>

namespace {

// Runs as one script through execScript. Each insert has its own NOT EXISTS guard, mostly on the
// row's key, so a second run adds only what is missing. The label, edit and grid-column inserts of
// the print templates are guarded per template set instead: one existing row for 101/102 stops the
// whole set. Each UPDATE fills PYSM00 and WBSM00 only where PYSM00 is NULL, so it touches new
// rows. textFunction turns an empty code into NULL, so a name without any code stays NULL and is
// tried again on every run.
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

-- The equipment store room and a using department, the staff of the store's documents.
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
    SELECT 301, '心内科', '0301', '1', '1', '990001'
     WHERE NOT EXISTS (SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = 301);
-- A second using department with its head and keeper, where assets are transferred to.
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
    SELECT 302, '骨科', '0302', '1', '1', '990001'
     WHERE NOT EXISTS (SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = 302);
UPDATE BM_BMBM00 SET PYSM00 = SF_YJ_GETPYSM(BMMC00), WBSM00 = SF_YJ_GETWBSM(BMMC00)
 WHERE PYSM00 IS NULL;
-- The operating theatre, the third department a directly created asset is shared with.
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
    SELECT 321, '手术室', '0321', '1', '1', '990001'
     WHERE NOT EXISTS (SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = 321);
-- A fourth using department, with 手术室 the two over which the demo's assets may be split.
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
    SELECT 303, '眼科', '0303', '1', '1', '990001'
     WHERE NOT EXISTS (SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = 303);
UPDATE BM_BMBM00 SET PYSM00 = SF_YJ_GETPYSM(BMMC00), WBSM00 = SF_YJ_GETWBSM(BMMC00)
 WHERE PYSM00 IS NULL;
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00)
    SELECT 1011, 'CG01', '李采购', '男', 201, '1' WHERE NOT EXISTS (SELECT 1 FROM BM_YGBM00 WHERE YGBH00 = 1011);
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00)
    SELECT 1012, 'YS01', '王验收', '女', 201, '1' WHERE NOT EXISTS (SELECT 1 FROM BM_YGBM00 WHERE YGBH00 = 1012);
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00)
    SELECT 2001, 'LY01', '赵领用', '男', 301, '1' WHERE NOT EXISTS (SELECT 1 FROM BM_YGBM00 WHERE YGBH00 = 2001);
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00)
    SELECT 2101, 'GK01', '孙主任', '男', 302, '1' WHERE NOT EXISTS (SELECT 1 FROM BM_YGBM00 WHERE YGBH00 = 2101);
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00)
    SELECT 2102, 'GK02', '周保管', '女', 302, '1' WHERE NOT EXISTS (SELECT 1 FROM BM_YGBM00 WHERE YGBH00 = 2102);
UPDATE BM_YGBM00 SET PYSM00 = SF_YJ_GETPYSM(ZWXM00), WBSM00 = SF_YJ_GETWBSM(ZWXM00)
 WHERE PYSM00 IS NULL;

-- Document types (RCKBZ0: 1 receipt, 2 issue, 3 return to supplier, 4 return to store).
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00)
    SELECT 1, '01', '采购入库', '1', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_RCKLX0 WHERE RCLXID = 1);
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00)
    SELECT 2, '02', '捐赠入库', '1', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_RCKLX0 WHERE RCLXID = 2);
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00)
    SELECT 3, '03', '领用出库', '2', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_RCKLX0 WHERE RCLXID = 3);
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00)
    SELECT 4, '04', '退货', '3', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_RCKLX0 WHERE RCLXID = 4);
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00)
    SELECT 5, '05', '科室退库', '4', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_RCKLX0 WHERE RCLXID = 5);
UPDATE BM_RCKLX0 SET PYSM00 = SF_YJ_GETPYSM(RCLXMC), WBSM00 = SF_YJ_GETWBSM(RCLXMC)
 WHERE PYSM00 IS NULL;

-- Purchase methods ('1' is also the value of the receipt's empty entry).
INSERT INTO BM_CGFS00 (CGFS00, CGFSMC, CGFSBH, SFYX00)
    SELECT '1', '公开招标', '01', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_CGFS00 WHERE CGFS00 = '1');
INSERT INTO BM_CGFS00 (CGFS00, CGFSMC, CGFSBH, SFYX00)
    SELECT '2', '询价采购', '02', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_CGFS00 WHERE CGFS00 = '2');

-- Asset categories and names.
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00)
    SELECT 1, '01', '土地、房屋及构筑物', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_SBLB00 WHERE SBLBID = 1);
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00)
    SELECT 2, '02', '专用设备', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_SBLB00 WHERE SBLBID = 2);
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00)
    SELECT 3, '03', '通用设备', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_SBLB00 WHERE SBLBID = 3);
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SYLX00, CKDJ00, SBLBID, TJLBID,
                       WXZCBZ, SFYX00, FLAG00, ZJBZ00, CKBH00)
    SELECT 1001, '02010001', '心电监护仪', 'BSM-2301', 'A型', '台', 6, 12000, 2, 1, '0', 'Y', '0', '1', 0
     WHERE NOT EXISTS (SELECT 1 FROM BM_SBBM00 WHERE SBID00 = 1001);
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SYLX00, CKDJ00, SBLBID, TJLBID,
                       WXZCBZ, SFYX00, FLAG00, ZJBZ00, CKBH00)
    SELECT 1002, '02010002', '导联线', '5导', '', '根', 5, 100, 2, 1, '0', 'Y', '0', '1', 0
     WHERE NOT EXISTS (SELECT 1 FROM BM_SBBM00 WHERE SBID00 = 1002);
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SYLX00, CKDJ00, SBLBID, TJLBID,
                       WXZCBZ, SFYX00, FLAG00, ZJBZ00, CKBH00)
    SELECT 1003, '02020001', '输液泵', 'ZNB-XD', 'B型', '台', 6, 8500, 2, 1, '0', 'Y', '0', '1', 0
     WHERE NOT EXISTS (SELECT 1 FROM BM_SBBM00 WHERE SBID00 = 1003);
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SYLX00, CKDJ00, SBLBID, TJLBID,
                       WXZCBZ, SFYX00, FLAG00, ZJBZ00, CKBH00)
    SELECT 1004, '03010001', '台式计算机', 'i5/16G', 'D1', '台', 5, 5200, 3, 1, '0', 'Y', '0', '1', 0
     WHERE NOT EXISTS (SELECT 1 FROM BM_SBBM00 WHERE SBID00 = 1004);
UPDATE BM_SBBM00 SET PYSM00 = SF_YJ_GETPYSM(SBMC00), WBSM00 = SF_YJ_GETWBSM(SBMC00)
 WHERE PYSM00 IS NULL;

-- Suppliers and manufacturers.
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, GJBH00, GJMC00, SFYX00)
    SELECT 1, '1', '华东医疗器械有限公司', '0', '中国', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_CJ0000 WHERE CJID00 = 1);
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, GJBH00, GJMC00, SFYX00)
    SELECT 2, '2', '北方办公设备公司', '0', '中国', 'Y' WHERE NOT EXISTS (SELECT 1 FROM BM_CJ0000 WHERE CJID00 = 2);
UPDATE BM_CJ0000 SET PYSM00 = SF_YJ_GETPYSM(CJMC00), WBSM00 = SF_YJ_GETWBSM(CJMC00)
 WHERE PYSM00 IS NULL;
INSERT INTO BM_SBSCCJ (CJID00, SCCJBH, SCCJZW, SFYX00, ZDTJBZ)
    SELECT 1, '1', '示范医疗电子', 'Y', '0' WHERE NOT EXISTS (SELECT 1 FROM BM_SBSCCJ WHERE CJID00 = 1);
UPDATE BM_SBSCCJ SET PYSM00 = SF_YJ_GETPYSM(SCCJZW), WBSM00 = SF_YJ_GETWBSM(SCCJZW)
 WHERE PYSM00 IS NULL;

-- The two lines of the demo's open purchase plan (its header is dated the day the demo is made).
INSERT INTO SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, DJ0000, CJID00,
                       YTID00, XXYT00, DHBM00, LXR000, LXDH00)
    SELECT 1, 1, 1001, '心电监护仪', 'BSM-2301', 'A型', '台', 2, 12000, 1, '2', '心内科监护', 301,
           '赵领用', '0101-8800'
     WHERE NOT EXISTS (SELECT 1 FROM SB_CGJHMX WHERE CGMXID = 1);
INSERT INTO SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, DJ0000, CJID00,
                       YTID00, XXYT00, DHBM00, LXR000, LXDH00)
    SELECT 2, 1, 1003, '输液泵', 'ZNB-XD', 'B型', '台', 1, 8500, 1, '2', '病房输液', 301,
           '赵领用', '0101-8800'
     WHERE NOT EXISTS (SELECT 1 FROM SB_CGJHMX WHERE CGMXID = 2);

-- The print templates of merged receipts (101) and payment notices (102), named by the system
-- parameter SB_ZDY_RKDDYGSID: the payment-notice window prints through them.
INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_NameCn, F_Sql, F_Width, F_Height, F_Orientation, F_DataSrc,
                       F_Model, F_ModelColCount, F_ModelRowCount, F_MENUSHOW)
    SELECT 'G', 101, '入库单合并打印', '', 210, 148, 0, 1, 0, 0, 0, 0
     WHERE NOT EXISTS (SELECT 1 FROM T_CTLTEMP WHERE F_SYSID = 'G' AND F_TEMPID = 101);
INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_NameCn, F_Sql, F_Width, F_Height, F_Orientation, F_DataSrc,
                       F_Model, F_ModelColCount, F_ModelRowCount, F_MENUSHOW)
    SELECT 'G', 102, '付款通知单', '', 210, 148, 0, 1, 0, 0, 0, 0
     WHERE NOT EXISTS (SELECT 1 FROM T_CTLTEMP WHERE F_SYSID = 'G' AND F_TEMPID = 102);
INSERT INTO T_CTLLABEL (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Caption, F_Field, F_Print, F_Visual,
                        F_FontName, F_FontSize, F_FontStyle, F_FontColor, F_HAlign, F_VAlign,
                        F_Left, F_Top, F_Width, F_Height)
    SELECT 'G', t.TEMPID, t.SEQ, 'Label' || t.SEQ, t.CAPTION, '', '1', '1', '宋体', t.FONTSIZE, t.STYLE, 0,
           t.HALIGN, '2', t.X, t.Y, t.W, 80
      FROM (SELECT 101 TEMPID, 1 SEQ, '入 库 单 合 并 打 印' CAPTION, 16 FONTSIZE, '10' STYLE, '1' HALIGN,
                   100 X, 80 Y, 1900 W FROM DUAL
            UNION ALL SELECT 101, 2, '供货单位:', 10, '00', '0', 100, 220, 250 FROM DUAL
            UNION ALL SELECT 101, 3, '分类汇总:', 10, '00', '0', 100, 320, 250 FROM DUAL
            UNION ALL SELECT 102, 1, '付 款 通 知 单', 16, '10', '1', 100, 80, 1900 FROM DUAL
            UNION ALL SELECT 102, 2, '收款单位:', 10, '00', '0', 100, 220, 250 FROM DUAL
            UNION ALL SELECT 102, 3, '汇款事由:', 10, '00', '0', 100, 320, 250 FROM DUAL
            UNION ALL SELECT 102, 4, '金额(大写):', 10, '00', '0', 100, 420, 250 FROM DUAL
            UNION ALL SELECT 102, 5, '金额(小写):', 10, '00', '0', 1100, 420, 250 FROM DUAL
            UNION ALL SELECT 102, 6, '入库单号:', 10, '00', '0', 100, 520, 250 FROM DUAL
            UNION ALL SELECT 102, 7, '发票张数:', 10, '00', '0', 1100, 620, 250 FROM DUAL
            UNION ALL SELECT 102, 8, '入库日期:', 10, '00', '0', 100, 620, 250 FROM DUAL) t
     WHERE NOT EXISTS (SELECT 1 FROM T_CTLLABEL WHERE F_SYSID = 'G' AND F_TEMPID IN (101, 102));
INSERT INTO T_CTLEDIT (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Field, F_Print, F_Visual, F_FontName,
                       F_FontSize, F_FontStyle, F_FontColor, F_HAlign, F_VAlign, F_Left, F_Top, F_Width,
                       F_Height)
    SELECT 'G', t.TEMPID, t.SEQ, 'Edit' || t.SEQ, t.FIELD, '1', '1', '宋体', 10, '00', 0, '0', '2',
           t.X, t.Y, t.W, 80
      FROM (SELECT 101 TEMPID, 1 SEQ, 'CJMC00' FIELD, 350 X, 220 Y, 1650 W FROM DUAL
            UNION ALL SELECT 101, 2, 'SBLBMC', 350, 320, 1650 FROM DUAL
            UNION ALL SELECT 102, 1, 'DWQC00', 350, 220, 1650 FROM DUAL
            UNION ALL SELECT 102, 2, 'HKSY00', 350, 320, 1650 FROM DUAL
            UNION ALL SELECT 102, 3, 'RMBDX0', 350, 420, 700 FROM DUAL
            UNION ALL SELECT 102, 4, 'RMBXX0', 1350, 420, 650 FROM DUAL
            UNION ALL SELECT 102, 5, 'RKDH00X', 350, 520, 1650 FROM DUAL
            UNION ALL SELECT 102, 6, 'FPZS00', 1350, 620, 300 FROM DUAL
            UNION ALL SELECT 102, 7, 'ZWDJRQ', 350, 620, 700 FROM DUAL
            UNION ALL SELECT 102, 8, 'ZFCGMC', 100, 720, 900 FROM DUAL) t
     WHERE NOT EXISTS (SELECT 1 FROM T_CTLEDIT WHERE F_SYSID = 'G' AND F_TEMPID IN (101, 102));
INSERT INTO T_CTLGRID (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Sql, F_Visual, F_Left, F_Top, F_Width,
                       F_Height, F_FixHeight, F_DetailHeight, F_FixRows, F_FontName1, F_FontSize1,
                       F_FontStyle1, F_FontName2, F_FontSize2, F_FontStyle2, F_FixColor, F_LineColor,
                       F_BorderStyle, F_BorderColor, F_PrintHeader, F_PrintDetail, F_PrintVLine,
                       F_PrintHLine, F_Interval, F_FillAll)
    SELECT 'G', 101, 1, 'Grid1', '', '1', 100, 450, 1900, 900, 80, 70, 1, '宋体', 10, '10', '宋体', 9,
           '00', 14737632, 0, 1, 0, '1', '1', '1', '1', 0, '0'
     WHERE NOT EXISTS (SELECT 1 FROM T_CTLGRID WHERE F_SYSID = 'G' AND F_TEMPID = 101);
INSERT INTO T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_Sequence, F_ColID, F_ColCaption, F_ColField, F_ColAlign,
                          F_ColWidth, F_ColPageType, F_ColDataType, F_ColDataName, F_ColVisual,
                          F_ColPrint, F_ColFixed)
    SELECT 'G', 101, 1, t.COLID, t.CAPTION, t.FIELD, t.ALIGN, t.W, '0', '0', '', '1', '1', '0'
      FROM (SELECT 0 COLID, '入库单号' CAPTION, 'RKDH00' FIELD, '0' ALIGN, 300 W FROM DUAL
            UNION ALL SELECT 1, '资产名称', 'ZWPM00', '0', 450 FROM DUAL
            UNION ALL SELECT 2, '规格', 'GG0000', '0', 250 FROM DUAL
            UNION ALL SELECT 3, '数量', 'SL0000', '2', 200 FROM DUAL
            UNION ALL SELECT 4, '单价', 'DJ0000', '2', 300 FROM DUAL
            UNION ALL SELECT 5, '金额', 'ZJE000', '2', 300 FROM DUAL) t
     WHERE NOT EXISTS (SELECT 1 FROM T_CTLGRIDCOL WHERE F_SYSID = 'G' AND F_TEMPID = 101);

-- The staff card kind the card readers are set up with by default.
INSERT INTO IC_KLDM00 (KLDH00, KLLB00, KHQZBH, SYBZ00)
    SELECT 'SLE4442', '0', NULL, '1'
     WHERE NOT EXISTS (SELECT 1 FROM IC_KLDM00 WHERE KLDH00 = 'SLE4442');
)SQL";

// An open purchase plan registered today, so that the receipt's plan picker lists it at once.
void insertDemoPlan(HisConnection &connection)
{
    // The date is eight digits, year then month then day, the form CGJHRQ and CGQRRQ get here.
    // Both placeholders named :D take this one value, so the plan is registered and confirmed on
    // the same day.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Plan 1 names employees 1011 and 1012, department 301 and store 201, all inserted by
    // kDemoRows, so it runs after that script. Its detail lines, CGJHID 1, are already in the
    // script. The guard on CGJHID keeps the first run's row, so a later run leaves an older plan
    // with its old date.
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGKSBH, CGJHR0, CGJHRQ, CGJHSJ, CGQRR0, "
            "CGQRRQ, CGQRSJ, CGJHBZ, CKBH00) SELECT 1, 1, '2000000001', 301, 1011, :D, '09:00:00', "
            "1012, :D, '09:00:00', '0', 201 FROM DUAL "
            "WHERE NOT EXISTS (SELECT 1 FROM SB_CGJH00 WHERE CGJHID = 1)"),
        {{QStringLiteral("D"), today}});
}

} // namespace

// The order matters. The script comes first because it inserts department 201, the staff and the
// using departments that listStoreRoom and the plan refer to. The script and the asset rows call
// SF_YJ_GETPYSM and SF_YJ_GETWBSM, so the connection must already offer those functions, as
// registerFunctions provides for an SQLite handle. The users, rights and schema password are not
// written here; insertLoginDemoRows does that.
void HisDbInternal::insertDemoRows(HisConnection &connection)
{
    // The text is decoded from UTF-8 because the literal holds the Chinese names as UTF-8 bytes.
    connection.execScript(QString::fromUtf8(kDemoRows));
    // the equipment store room, under a number no store room of the site holds yet
    listStoreRoom(connection, 201, QStringLiteral("设备库房"));
    // Needs employees 1011 and 1012 and departments 301 and 201 from the script above.
    insertDemoPlan(connection);
    insertMasterDataDemoRows(connection);
    // The asset categories get their input codes from the same NULL-only UPDATE pattern, so it
    // must also run on a connection with the two functions.
    insertAssetDemoRows(connection);
}

namespace {

// One demo login account, written to BM_YGBM00 by insertLoginDemoRows and reused to give each
// account its lookup defaults and its right to the switching module.
struct DemoUser
{
    // Stored as YGBH00. It is also handed to hashUserPassword together with the shared password,
    // so the stored value is produced from both.
    qint64 employee;
    // Stored as XKH000; the system row sets login by badge number, so this is what the user types.
    const char *badge;
    const char *name;
    // Stored as BMBH00. Departments 101 and 201 come from kDemoRows, which insertLoginDemoRows
    // does not run itself.
    qint64 department;
};

// Employee 1001 receives every module, both departments and the report group. 1002 receives only
// store room 201 and the modules named in kStoreKeeperModules.
const DemoUser kDemoUsers[] = {
    {1001, "DEMO", "演示管理员", 101},
    {1002, "KG01", "库管员", 201},
};

// The password both demo users log in with.
const char kDemoUserPassword[] = "demo";

// The departments each user may log in to, in the order offered.
const struct
{
    // Must be one of the employees of kDemoUsers for the right to belong to a demo login.
    qint64 employee;
    qint64 department;
    // Stored as PLXH00; 1 is offered first, so 1001 sees department 101 before 201.
    int order;
} kDemoDepartmentRights[] = {{1001, 101, 1}, {1001, 201, 2}, {1002, 201, 1}};

// The modules of this system: the main window's actions they govern and their captions.
const struct
{
    // Stored as MKNBMC and compared character for character with kStoreKeeperModules when the
    // store keeper's grants are chosen.
    const char *action;
    // Stored as MKWBMC, the caption shown for the module.
    const char *caption;
} kModules[] = {
    {"B_JTXGJJ", "计提修购基金汇总表"},
    {"B_KCZCBDB", "库存固定资产变动表"},
    {"B_ZCBFHZ", "固定资产报废汇总表"},
    {"B_ZCHZMX", "固定资产汇总明细表"},
    {"B_ZCJSHZ", "固定资产减少汇总表"},
    {"B_ZCLYHZ", "固定资产领用汇总表"},
    {"B_ZCYZJ", "固定资产增减汇总月报表"},
    {"B_ZCZJ", "固定资产增减汇总表"},
    {"B_ZCZJFK", "固定资产分科增减汇总表"},
    {"B_ZCZJMX", "固定资产增减明细表"},
    {"C_BFDQR", "报废单确认"},
    {"C_BFDSH", "报废单审核"},
    {"C_BFDSR", "报废单输入"},
    {"C_CKDQR", "出库单确认"},
    {"C_CKDSH", "出库单审核"},
    {"C_CKDSR", "出库单输入"},
    {"C_DBDQR", "调拨单确认"},
    {"C_DBDSH", "调拨单审核"},
    {"C_DBDSR", "调拨单输入"},
    {"C_QXBFDSH", "取消报废单审核"},
    {"C_QXCKDSH", "取消出库单审核"},
    {"C_QXDBDSH", "取消调拨单审核"},
    {"C_TKDQR", "退库单确认"},
    {"C_TKDSH", "退库单审核"},
    {"C_TKDSQ", "退库单输入"},
    {"C_WDDSH", "外调单审核"},
    {"C_WDDSQ", "外调单申请"},
    {"G_CZCL", "处置情况处理"},
    {"G_FJGL", "附件信息处理"},
    {"G_FQFKCL", "付款情况处理"},
    {"G_JBXXXG", "在用信息修改"},
    {"G_KUZCJD", "库存信息修改"},
    {"G_SCCJWH", "生产厂家字典表"},
    {"G_SYCL", "使用情况处理"},
    {"G_TYCL", "停用情况处理"},
    {"G_WXCL", "维修情况处理"},
    {"G_XGKSBGR", "修改科室保管人"},
    {"G_ZJFFTZ", "折旧方法调整"},
    {"G_ZJJD", "直接建档处理"},
    {"G_ZJZCL", "增减值情况处理"},
    {"G_ZLDJTZ", "质量等级调整"},
    {"K_PDDJ", "盘点登记"},
    {"K_PDDY", "盘点打印"},
    {"K_PDSH", "盘点审核"},
    {"R_CGDSQ", "采购单输入"},
    {"R_QXRKDSH", "取消入库单审核"},
    {"R_RKDQR", "入库单确认"},
    {"R_RKDSH", "入库单审核"},
    {"R_RKDSR", "入库单输入"},
    {"R_THDQR", "退货单确认"},
    {"R_THDSH", "退货单审核"},
    {"R_THDSQ", "退货单输入"},
    {"S_DAGH", "档案更换卡片"},
    {"S_DATA", "系统数据管理"},
    {"S_Exit", "退出"},
    {"S_Options", "系统参数设置"},
    {"S_SDXT", "暂时锁定系统"},
    {"S_WDDWZD", "外调单位字典"},
    {"S_WDLXZD", "外调类型字典"},
    {"S_XSKJFS", "显示快捷方式"},
    {"S_XTBF", "系统数据备份"},
    {"S_XTCSH", "系统初始化"},
    {"S_ZCKCCX", "资产库存查询"},
    {"T_BFDCX", "报废单查询"},
    {"T_CKDCX", "出库单查询"},
    {"T_CKHZMXCX", "出库汇总明细查询"},
    {"T_CZCX", "处置情况查询"},
    {"T_DBDCX", "调拨单查询"},
    {"T_FJCX", "附件情况查询"},
    {"T_FQCX", "付款情况查询"},
    {"T_HZCX_KS", "资产信息汇总查询(科室)"},
    {"T_MXCX", "资产信息查询"},
    {"T_MXCX_KS", "资产信息查询(科室)"},
    {"T_RKDCX", "入库单查询"},
    {"T_RKHZMXCX", "入库汇总明细查询"},
    {"T_SYCX", "使用情况查询"},
    {"T_THDCX", "退货单查询"},
    {"T_TKDCX", "退库单查询"},
    {"T_TYCX", "停用情况查询"},
    {"T_WDDCX", "外调单查询"},
    {"T_WXCX", "维修情况查询"},
    {"T_ZCMXTJ", "在用资产明细统计"},
    {"T_ZCTJ", "在用资产信息统计"},
    {"T_ZJCX", "折旧情况查询"},
    {"T_ZJFFCX", "折旧调整查询"},
    {"T_ZJZCX", "增减值情况查询"},
    {"T_ZKCX", "转科情况查询"},
    {"Z_FKTZDY", "付款通知打印"},
    {"Z_KSFBZ", "固定资产分布账（按科室）"},
    {"Z_KSMXZ", "固定资产明细账（分科）"},
    {"Z_MXFLZ", "固定资产明细分类账"},
    {"Z_MXZ", "固定资产分类帐"},
    {"Z_PMFBZ", "固定资产分布账（按品名）"},
    {"Z_TZ", "固定资产台账"},
    {"Z_ZJJS", "固定资产折旧计算"},
    {"B_ZDYBB", "自定义报表"}, // after the others, so that their codes stay as they were
};

// The store keeper holds a few modules only, so that the rights show in the menus.
const char *const kStoreKeeperModules[] = {
    "R_RKDSR", "R_RKDSH", "R_QXRKDSH", "C_CKDSR", "C_CKDSH", "C_QXCKDSH", "T_RKDCX", "T_CKDCX", "R_CGDSQ",
    "T_RKHZMXCX", "T_CKHZMXCX", "Z_FKTZDY", "S_SDXT", "S_Exit", "G_KUZCJD", "G_FQFKCL",
    // the returns, transfers, scrapping and external transfers
    "R_THDSQ", "R_THDSH", "T_THDCX", "C_TKDSQ", "C_TKDSH", "T_TKDCX", "C_DBDSR", "C_DBDSH", "C_QXDBDSH",
    "T_DBDCX", "C_BFDSR", "C_BFDSH", "C_QXBFDSH", "T_BFDCX", "C_WDDSQ", "C_WDDSH", "T_WDDCX"};

// Switches the login and the main window read.
const struct
{
    // Stored as NAME00. The insert checks the name only, so an existing parameter keeps its value
    // and its systems.
    const char *name;
    // Written as the text shown. For example, SB_ZDY_RKDDYGSID carries 101 and 102, the template
    // numbers inserted by kDemoRows.
    const char *value;
    // Stored in SYXT00 unchanged; "G" is this system's code.
    const char *systems;
} kParameters[] = {
    {"SB_RKDQR", "N,N,N,N,N,N", "G"},
    {"HT_SFQYXTXXTSGN", "Y", "999"},
    {"XT_SQIPDZ", "N", "999"},
    {"YF_CKJRZTXG", "N", "999"},
    {"WZ_YYGXH", "0", "G"},
    // The return, return-to-store and transfer entries print.
    {"SB_THDSQ_SFDY", "Y", "G"},
    {"SB_TKDSQ_SFDY", "Y", "G"},
    {"SB_DBDSR_SFDY", "Y", "G"},
    // Merged receipts and payment notices print through the demo's templates 101 and 102.
    {"SB_ZDY_RKDDYGSID", "N;101;102;N", "G"},
};

// The users' lookup defaults: a new user finds persons and names by the pinyin initials of the
// name, typed from its beginning.
const struct
{
    // Stored as NAME00 per user; an existing name for that user is left alone.
    const char *name;
    const char *value;
    // Stored as BZ0000 beside the value.
    const char *note;
} kUserParameters[] = {
    {"SB_FZSRM_CXFS", "拼音首码", "辅助输入法--查询方式"},
    {"IPTDRT", "Y", "辅助输入法--匹配方向"},
};

// A module's code is "G" plus its position in kModules plus one, padded with zeros to three
// digits: index 0 gives G001, index 9 gives G010. Because the code comes only from the position,
// inserting an entry in the middle shifts the codes of all later entries. Existing codes are
// skipped on insert, so an old database would keep the old action and caption under each shifted
// code. The width does not truncate: index 999 gives G1000.
QString moduleCode(int index)
{
    // arg with width 3, base 10 and fill '0' pads on the left.
    return QStringLiteral("G%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

// Grants one module code to one employee in system G. The guard covers system, module and
// employee, so repeating a grant inserts nothing.
void grantModule(HisConnection &connection, const QString &code, qint64 employee)
{
    // :MKDM00 and :YGBH00 each appear twice in the statement and are bound once by name.
    connection.exec(QStringLiteral("INSERT INTO XT_YHMKQX (XTDM00, MKDM00, YGBH00) "
                                   "SELECT 'G', :MKDM00, :YGBH00 FROM DUAL WHERE NOT EXISTS "
                                   "(SELECT 1 FROM XT_YHMKQX WHERE XTDM00 = 'G' AND MKDM00 = :MKDM00 "
                                   "AND YGBH00 = :YGBH00)"),
                    {{QStringLiteral("MKDM00"), code}, {QStringLiteral("YGBH00"), employee}});
}

// Rich text as other clients store it: the body's control words as they stand, its Chinese
// characters as Unicode escapes.
QByteArray rtf(const QString &body)
{
    QByteArray text = "{\\rtf1\\ansi\\ansicpg936\\uc1{\\colortbl ;\\red192\\green0\\blue0;"
                      "\\red0\\green96\\blue0;}\\fs22 ";
    // The loop walks UTF-16 code units, so a character outside the Basic Multilingual Plane
    // becomes two escapes, one per surrogate.
    for (const QChar c : body) {
        if (c.unicode() < 0x80)
            text += char(c.unicode());
        else
            text += "\\u" + QByteArray::number(short(c.unicode())) + '?';
    }
    // This brace closes the group opened at the header's start. Braces inside the body must pair
    // up for the text to stay balanced.
    return text + '}';
}

// Three messages of the equipment office: one for every department, one for the store room only,
// and one that has expired; and the font and colour the message viewer shows them in.
void insertDemoMessages(HisConnection &connection)
{
    // The validity and entry dates are counted from the day the demo is made, so the messages look
    // current whenever it runs.
    const QDate today = QDate::currentDate();
    // Dates are stored as eight-digit text in the same form the plan uses.
    const auto ymd = [](const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); };
    const struct
    {
        // XH0000, the key checked before inserting. It is also how many days before today the
        // entry date CZRQ00 lies: message 1 is dated yesterday and message 3 three days ago.
        int number;
        // Stored as XTDM00: "G" for this system's messages, while message 1 carries "-1".
        const char *system;
        // Ten years ahead for messages 1 and 2. Message 3 ends yesterday, which makes it the
        // expired one.
        QDate validUntil;
        const char *title;
        // The plain text, stored as XXNR00 for every message.
        const char *text;
        // Body of control words and text that rtf() wraps; nullptr stores NULL in XXNR01.
        const char *formatted;
        const char *receivers; // nullptr: every department
    } messages[] = {
        {1, "-1", today.addYears(10), "系统维护通知", "本周六20:00至22:00进行系统维护，届时请暂停录入单据。",
         "\\b 请先保存\\b0 \\cf1 未审核的单据\\cf0\\par \\i 设备科\\i0", nullptr},
        {2, "G", today.addYears(10), "库房盘点安排", "本月最后一个工作日设备库房盘点，盘点期间暂停出入库。",
         "\\ul 盘点表请到设备科领取\\ulnone\\par \\cf2 谢谢配合\\cf0", "201"},
        {3, "G", today.addDays(-1), "上月报表提交", "请于本月5日前提交上月设备报表。", nullptr, nullptr},
    };
    for (const auto &m : messages) {
        // Left empty when there is no formatted body; the bind below then uses a null QVariant
        // rather than this empty array.
        QByteArray formatted;
        if (m.formatted)
            formatted = rtf(QString::fromUtf8(m.formatted));
        // Every message is stored as sent by department 101 with footer 设备科 and XXXZ00 '1'. JSKSBH
        // gets the receiving department as text, "201" for message 2, or NULL.
        connection.exec(
            QStringLiteral(
                "INSERT INTO XT_XTXX00 (XH0000, XTDM00, YXQ000, TITLE0, XXNR00, XXNR01, FOOTER, CZYKS0, "
                "CZRQ00, XXXZ00, JSKSBH) SELECT :XH0000, :XTDM00, :YXQ000, :TITLE0, :XXNR00, :XXNR01, "
                "'设备科', 101, :CZRQ00, '1', :JSKSBH FROM DUAL "
                "WHERE NOT EXISTS (SELECT 1 FROM XT_XTXX00 WHERE XH0000 = :XH0000)"),
            {{QStringLiteral("XH0000"), m.number},
             {QStringLiteral("XTDM00"), QString::fromUtf8(m.system)},
             {QStringLiteral("YXQ000"), ymd(m.validUntil)},
             {QStringLiteral("TITLE0"), QString::fromUtf8(m.title)},
             {QStringLiteral("XXNR00"), QString::fromUtf8(m.text)},
             {QStringLiteral("XXNR01"), m.formatted ? QVariant(formatted) : QVariant()},
             {QStringLiteral("CZRQ00"), ymd(today.addDays(-m.number))},
             {QStringLiteral("JSKSBH"),
              m.receivers ? QVariant(QString::fromUtf8(m.receivers)) : QVariant()}});
    }
    // One viewer setting, keyed by ZDMC00: MC0000 holds the colour name and BZ0000 the font and
    // size. An existing row is kept as it is.
    connection.exec(
        QStringLiteral("INSERT INTO BM_TYZD00 (ZDMC00, MC0000, BZ0000) "
                       "SELECT '消息系统字体颜色配置', 'clNavy', '宋体,11pt' FROM DUAL WHERE NOT EXISTS "
                       "(SELECT 1 FROM BM_TYZD00 WHERE ZDMC00 = '消息系统字体颜色配置')"));
}

} // namespace

// insertLoginDemoRows also calls this, so every insert is skipped when its key exists. The
// XT_YYXT00 row is the same one kDemoRows writes with a fixed version. Whichever runs first
// decides XTBB00, because neither one updates it.
void HisDbInternal::insertSystemRows(HisConnection &connection)
{
    // Login by badge number and password in the current form, this program's version, departments
    // of kinds 1 (a department) and 2 (a store room) to choose from.
    connection.exec(QStringLiteral("INSERT INTO XT_YYXT00 (XTDM00, XTMC00, DLFS00, MMXSF0, XTBB00, BMXZ00) "
                                   "SELECT 'G', 'Ostrel', '0', '1', :XTBB00, '12' FROM DUAL WHERE NOT EXISTS "
                                   "(SELECT 1 FROM XT_YYXT00 WHERE XTDM00 = 'G')"),
                    {{QStringLiteral("XTBB00"), HisDbInternal::kDatabaseVersion + QStringLiteral(".000")}});
    // Registers every entry of kModules under its position-based code, with the action as MKNBMC
    // and the caption as MKWBMC.
    for (int i = 0; i < int(std::size(kModules)); ++i)
        connection.exec(
            QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) "
                           "SELECT 'G', :MKDM00, :MKNBMC, :MKWBMC, '1' FROM DUAL WHERE NOT EXISTS "
                           "(SELECT 1 FROM XT_XTMK00 WHERE XTDM00 = 'G' AND MKDM00 = :MKDM00)"),
            {{QStringLiteral("MKDM00"), moduleCode(i)},
             {QStringLiteral("MKNBMC"), QString::fromUtf8(kModules[i].action)},
             {QStringLiteral("MKWBMC"), QString::fromUtf8(kModules[i].caption)}});
}

// Writes the users, their departments, module grants, parameters, reports, schema password,
// messages and the switching module. Every step is guarded by NOT EXISTS or a NULL check, so it
// can be run again over the same database.
void HisDbInternal::insertLoginDemoRows(HisConnection &connection, const HisDb::DemoPasswordForms &forms)
{
    // Checked before any statement runs, so without the forms this method writes nothing.
    if (!forms.isSet())
        throw std::logic_error("The demo users need the password forms");

    for (const DemoUser &user : kDemoUsers) {
        // An existing employee row is left whole, password included. The hash is stored only when
        // the employee number is new.
        connection.exec(
            QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00) "
                           "SELECT :YGBH00, :XKH000, :ZWXM00, :BMBH00, '1', :YHKL00 FROM DUAL "
                           "WHERE NOT EXISTS (SELECT 1 FROM BM_YGBM00 WHERE YGBH00 = :YGBH00)"),
            {{QStringLiteral("YGBH00"), user.employee},
             {QStringLiteral("XKH000"), QString::fromUtf8(user.badge)},
             {QStringLiteral("ZWXM00"), QString::fromUtf8(user.name)},
             {QStringLiteral("BMBH00"), user.department},
             {QStringLiteral("YHKL00"),
              forms.hashUserPassword(user.employee, QString::fromUtf8(kDemoUserPassword))}});
    }
    // Fills the input codes of the names just inserted, and of any other staff row whose PYSM00 is
    // still NULL.
    connection.exec(QStringLiteral("UPDATE BM_YGBM00 SET PYSM00 = SF_YJ_GETPYSM(ZWXM00), "
                                   "WBSM00 = SF_YJ_GETWBSM(ZWXM00) WHERE PYSM00 IS NULL"));

    for (const auto &right : kDemoDepartmentRights) {
        // The guard covers system, employee and department, so an existing right keeps its old
        // PLXH00 order.
        connection.exec(QStringLiteral("INSERT INTO XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) "
                                       "SELECT 'G', :YGBH00, :BMBH00, :PLXH00 FROM DUAL WHERE NOT EXISTS "
                                       "(SELECT 1 FROM XT_YHBMQX WHERE XTDM00 = 'G' AND YGBH00 = :YGBH00 "
                                       "AND BMBH00 = :BMBH00)"),
                        {{QStringLiteral("YGBH00"), right.employee},
                         {QStringLiteral("BMBH00"), right.department},
                         {QStringLiteral("PLXH00"), right.order}});
    }

    // The module rows are written before the grants. The grants use the same moduleCode(i) as
    // those rows, so the codes in XT_XTMK00 and XT_YHMKQX agree.
    insertSystemRows(connection);
    for (int i = 0; i < int(std::size(kModules)); ++i) {
        const QString code = moduleCode(i);
        const QString action = QString::fromUtf8(kModules[i].action);
        // The administrator 1001 receives every module.
        grantModule(connection, code, 1001);
        // The action is compared exactly, case included. A name here that no module has grants
        // nothing, and a name listed twice only repeats a grant that is then skipped.
        for (const char *granted : kStoreKeeperModules)
            if (action == QLatin1String(granted))
                grantModule(connection, code, 1002);
    }

    for (const auto &parameter : kParameters) {
        // Only the name is checked, so values already set on a site survive a rerun.
        connection.exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) "
                                       "SELECT :NAME00, :VALUE0, :SYXT00 FROM DUAL "
                                       "WHERE NOT EXISTS (SELECT 1 FROM XT_XTCS00 WHERE NAME00 = :NAME00)"),
                        {{QStringLiteral("NAME00"), QString::fromUtf8(parameter.name)},
                         {QStringLiteral("VALUE0"), QString::fromUtf8(parameter.value)},
                         {QStringLiteral("SYXT00"), QString::fromUtf8(parameter.systems)}});
    }

    // Each user gets each default: two users and two parameters make four rows when all are new.
    for (const DemoUser &user : kDemoUsers) {
        for (const auto &parameter : kUserParameters) {
            connection.exec(
                QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) "
                               "SELECT :YGBH00, :NAME00, :VALUE0, :BZ0000 FROM DUAL WHERE NOT EXISTS "
                               "(SELECT 1 FROM XT_YHCS00 WHERE YGBH00 = :YGBH00 AND NAME00 = :NAME00)"),
                {{QStringLiteral("YGBH00"), user.employee},
                 {QStringLiteral("NAME00"), QString::fromUtf8(parameter.name)},
                 {QStringLiteral("VALUE0"), QString::fromUtf8(parameter.value)},
                 {QStringLiteral("BZ0000"), QString::fromUtf8(parameter.note)}});
        }
    }
    // The integrated reports (modules of system '0'): counted for the menu through the rights view,
    // listed in the window's tree through a group of the demo user.
    for (const char *report : {"0@1", "0@2"}) {
        // The report codes belong to system '0', not G, so moduleCode is not used for them.
        const QString code = QString::fromUtf8(report);
        // 1001 gets each report directly; as the comment above says, the rights view counts these
        // for the menu.
        connection.exec(QStringLiteral("INSERT INTO XT_YHMKQX (XTDM00, MKDM00, YGBH00) "
                                       "SELECT '0', :MKDM00, 1001 FROM DUAL WHERE NOT EXISTS "
                                       "(SELECT 1 FROM XT_YHMKQX WHERE XTDM00 = '0' AND MKDM00 = :MKDM00 "
                                       "AND YGBH00 = 1001)"),
                        {{QStringLiteral("MKDM00"), code}});
        // The same codes are also put into group BBZ001, which the window's tree lists through.
        connection.exec(QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) "
                                       "SELECT '0', 'BBZ001', :MKDM00 FROM DUAL WHERE NOT EXISTS "
                                       "(SELECT 1 FROM XT_ZBQX00 WHERE XTDM00 = '0' AND ZBDM00 = 'BBZ001' "
                                       "AND MKDM00 = :MKDM00)"),
                        {{QStringLiteral("MKDM00"), code}});
    }
    // Makes 1001 a member of BBZ001, so the group's reports reach that user.
    connection.exec(QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) SELECT 1001, 'BBZ001' FROM DUAL "
                                   "WHERE NOT EXISTS (SELECT 1 FROM XT_YHZB00 WHERE YGBH00 = 1001 "
                                   "AND ZBDM00 = 'BBZ001')"));

    // Sets the schema password only while it is still NULL. The account name is compared in upper
    // case, so the 'qv_Hospital' row of kDemoRows matches. Without that row nothing is updated.
    connection.exec(QStringLiteral("UPDATE XT_DBMS00 SET SJKKL0 = :SJKKL0 "
                                   "WHERE SJKKL0 IS NULL AND Upper(SJKYH0) = 'QV_HOSPITAL'"),
                    {{QStringLiteral("SJKKL0"),
                      forms.encryptSalted(QStringLiteral("schema"), HisDb::DemoSchemaPassword)}});

    // The messages' sending department 101 and receiving department 201 are among those kDemoRows
    // inserts.
    insertDemoMessages(connection);

    // The public module that moves the workstation between the formal and the query database,
    // for both users.
    connection.exec(
        QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) "
                       "SELECT '+', '+001', 'ZSKYCXKQH', '正式库与查询库相互切换', '1' FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM XT_XTMK00 WHERE XTDM00 = '+' AND MKDM00 = '+001')"));
    // Both users are granted the '+001' module of system '+' inserted just above, each guarded on
    // system, module and employee.
    for (const DemoUser &user : kDemoUsers)
        connection.exec(
            QStringLiteral("INSERT INTO XT_YHMKQX (XTDM00, MKDM00, YGBH00) SELECT '+', '+001', :YGBH00 "
                           "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM XT_YHMKQX WHERE XTDM00 = '+' "
                           "AND MKDM00 = '+001' AND YGBH00 = :YGBH00)"),
            {{QStringLiteral("YGBH00"), user.employee}});

    // Staff cards of the hospital itself are accepted.
    connection.exec(QStringLiteral("INSERT INTO IC_YYID00 (YYID00) SELECT '990001' FROM DUAL "
                                   "WHERE NOT EXISTS (SELECT 1 FROM IC_YYID00 WHERE YYID00 = '990001')"));
}
