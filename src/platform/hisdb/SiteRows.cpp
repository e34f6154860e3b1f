// A new site's first rows, for a database that no system of record of the hospital fills: this
// system's entry and modules, the default staff card kind, the hospital's name, the equipment
// office, a store room and the first administrator with the rights to log in to both and to open every
// window. The rest (staff, departments, rights of others) the administrator keeps from then on in the
// program's windows.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "ProcedureKit.h"
#include "TextUtil.h"

namespace {

// The department of the name, made of the kind when there is none ('1' a department, '2' a store
// room): the next number after the highest, its code that number in four digits, its input codes
// from its name. Returns its number.
qint64 siteDepartment(HisConnection &db, const QString &name, const QString &kind, const QVariant &hospital)
{
    const QVariant found = ProcedureKit::firstValue(
        db, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMMC00 = :BMMC00"),
        {{QStringLiteral("BMMC00"), name}});
    if (!found.isNull())
        return found.toLongLong();
    const qint64 number =
        ProcedureKit::firstValue(db, QStringLiteral("SELECT NVL(MAX(BMBH00), 0) + 1 FROM BM_BMBM00"))
            .toLongLong();
    db.exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00, PYSM00, "
                           "WBSM00) VALUES (:BMBH00, :BMMC00, :BH0000, :BMXZ00, '1', :YYID00, "
                           "SF_YJ_GETPYSM(:BMMC00), SF_YJ_GETWBSM(:BMMC00))"),
            {{QStringLiteral("BMBH00"), number},
             {QStringLiteral("BMMC00"), name},
             {QStringLiteral("BH0000"), QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("BMXZ00"), kind},
             {QStringLiteral("YYID00"), hospital}});
    return number;
}

} // namespace

void HisDbInternal::listStoreRoom(HisConnection &db, qint64 department, const QString &name)
{
    const QVariantHash store{{QStringLiteral("KFBMBH"), department}};
    if (ProcedureKit::firstRow(db, QStringLiteral("SELECT 1 FROM bm_sbkfb0 WHERE KFBMBH = :KFBMBH"), store))
        return;
    // The numbers are the site's to type (the store rooms' window): any of them may be taken.
    qint64 number = 1;
    while (ProcedureKit::firstRow(db, QStringLiteral("SELECT 1 FROM bm_sbkfb0 WHERE SXH000 = :SXH000"),
                                  {{QStringLiteral("SXH000"), QString::number(number)}}))
        ++number;
    db.exec(QStringLiteral("INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) "
                           "VALUES (:SXH000, :KFBMBH, :KFBMMC, '0')"),
            {{QStringLiteral("SXH000"), QString::number(number)},
             {QStringLiteral("KFBMBH"), department},
             {QStringLiteral("KFBMMC"), name}});
}

void HisDbInternal::addSiteAdministrator(HisConnection &db, const HisDb::SiteAdministrator &administrator,
                                         const HisDb::DemoPasswordForms &forms)
{
    const QString badge = TextUtil::delphiTrim(administrator.badge);
    const QString name = TextUtil::delphiTrim(administrator.name);
    const QString office = TextUtil::delphiTrim(administrator.office);
    const QString storeRoom = TextUtil::delphiTrim(administrator.storeRoom);
    const QString hospital = TextUtil::delphiTrim(administrator.hospital);
    if (badge.isEmpty() || name.isEmpty() || office.isEmpty() || storeRoom.isEmpty())
        throw DbError(
            QStringLiteral("The administrator needs a badge number, a name, an office and a store room"));
    for (const QChar c : badge)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            throw DbError(
                QStringLiteral("The badge number \"%1\" may hold letters and digits only").arg(badge));
    if (administrator.password.isEmpty())
        throw DbError(QStringLiteral("The administrator needs a password"));
    if (office == storeRoom)
        throw DbError(QStringLiteral("The office and the store room need names of their own"));
    if (!forms.hashUserPassword)
        throw DbError(QStringLiteral("The administrator's password cannot be stored without its form"));

    insertSystemRows(db);
    // the staff card kind a workstation's readers take when its Login.INI names none: without it
    // every login warns that the card kind is missing
    db.exec(
        QStringLiteral("INSERT INTO IC_KLDM00 (KLDH00, KLLB00, KHQZBH, SYBZ00) SELECT 'SLE4442', '0', NULL, "
                       "'1' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM IC_KLDM00 WHERE KLDH00 = 'SLE4442')"));
    if (!hospital.isEmpty())
        db.exec(QStringLiteral("INSERT INTO XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00) SELECT '1', :YYQC00, "
                               ":YYQC00, '1' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM XT_YYXX00)"),
                {{QStringLiteral("YYQC00"), hospital}});
    const QVariant hospitalId = ProcedureKit::firstValue(
        db, QStringLiteral("SELECT MIN(YYID00) FROM XT_YYXX00 WHERE FLAG00 IN ('0', '1')"));
    const qint64 officeNumber = siteDepartment(db, office, QStringLiteral("1"), hospitalId);
    const qint64 storeNumber = siteDepartment(db, storeRoom, QStringLiteral("2"), hospitalId);
    if (ProcedureKit::firstValue(db, QStringLiteral("SELECT BMXZ00 FROM BM_BMBM00 WHERE BMBH00 = :BMBH00"),
                                 {{QStringLiteral("BMBH00"), storeNumber}})
            .toString() != QLatin1String("2"))
        throw DbError(QStringLiteral("The department \"%1\" is no store room").arg(storeRoom));
    listStoreRoom(db, storeNumber, storeRoom);

    // The user of the badge, or a new one with the next employee number (0 is the super user's).
    QVariant employee = ProcedureKit::firstValue(
        db, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE Upper(XKH000) = :XKH000"),
        {{QStringLiteral("XKH000"), badge.toUpper()}});
    if (employee.isNull()) {
        employee =
            ProcedureKit::firstValue(db, QStringLiteral("SELECT NVL(MAX(YGBH00), 0) + 1 FROM BM_YGBM00"))
                .toLongLong();
        db.exec(
            QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, PYSM00, WBSM00) "
                           "VALUES (:YGBH00, :XKH000, :ZWXM00, :BMBH00, '1', SF_YJ_GETPYSM(:ZWXM00), "
                           "SF_YJ_GETWBSM(:ZWXM00))"),
            {{QStringLiteral("YGBH00"), employee},
             {QStringLiteral("XKH000"), badge},
             {QStringLiteral("ZWXM00"), name},
             {QStringLiteral("BMBH00"), officeNumber}});
    }
    db.exec(
        QStringLiteral("UPDATE BM_YGBM00 SET YHKL00 = :YHKL00, CZBZ00 = '1' WHERE YGBH00 = :YGBH00"),
        {{QStringLiteral("YHKL00"), forms.hashUserPassword(employee.toLongLong(), administrator.password)},
         {QStringLiteral("YGBH00"), employee}});

    int order = 0;
    for (const qint64 department : {officeNumber, storeNumber})
        db.exec(QStringLiteral("INSERT INTO XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) SELECT 'G', :YGBH00, "
                               ":BMBH00, :PLXH00 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM XT_YHBMQX "
                               "WHERE XTDM00 = 'G' AND YGBH00 = :YGBH00 AND BMBH00 = :BMBH00)"),
                {{QStringLiteral("YGBH00"), employee},
                 {QStringLiteral("BMBH00"), department},
                 {QStringLiteral("PLXH00"), ++order}});
    db.exec(QStringLiteral("INSERT INTO XT_YHMKQX (XTDM00, MKDM00, YGBH00) SELECT m.XTDM00, m.MKDM00, "
                           ":YGBH00 FROM XT_XTMK00 m WHERE m.XTDM00 = 'G' AND NOT EXISTS (SELECT 1 FROM "
                           "XT_YHMKQX q WHERE q.XTDM00 = m.XTDM00 AND q.MKDM00 = m.MKDM00 "
                           "AND q.YGBH00 = :YGBH00)"),
            {{QStringLiteral("YGBH00"), employee}});
}
