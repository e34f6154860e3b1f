/*
 * Connects the client to the hospital database in two stages and then checks the user's login.
 * ConnectDatabase reads Login.INI for the server and the schema user. It opens a bootstrap
 * connection with the account from FirstLogin.INI, or a built-in one, records that session in
 * XT_XTLJ00 and reads the schema password from XT_DBMS00. It then opens the shared connection as
 * the schema user and records that session too. CheckUserPassword reads the system's login mode
 * from XT_YYXT00 and compares the typed password with the stored hash or the old-form value,
 * moving users to the hash on success. ConnectAndLogin runs the two in that order; ConnectADO
 * opens a further connection to whatever the shared connection targets, so the shared connection
 * must be open first.
 */
#include "UnitConnect.h"

#include "ApplicationState.h"
#include "Ciphers.h"
#include "DbError.h"
#include "EngineMessage.h"
#include "FileLookup.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ServerService.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitLoginLog.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

using TextUtil::delphiTrim;

namespace {

// Every warning and note this file logs goes to this category.
Q_LOGGING_CATEGORY(lcConnect, "ostrel.shell.connect")

const QString kMain = QStringLiteral("MAIN");

// An error box captioned with the client label; the cause, when known, behind its details button
// (a text in the user's words shows its engine text there by itself).
bool fail(const QString &clientLabel, const QString &text, const QString &cause)
{
    // An empty text skips the box but still ends the application; the last stage of
    // ConnectDatabase relies on this to end with only the log entry.
    if (!text.isEmpty())
        MessageDialogs::showMessage(clientLabel.isEmpty() ? SystemTitle() : clientLabel, text,
                                    QMessageBox::Critical, cause);
    TerminateApplication(Ending::Failed);
    // Returning false lets each caller end a stage with a single `return fail(...)`.
    return false;
}

// Login.INI names no database the client can open: the engine's words (the detail) and the
// user's sentence of what is wrong with it.
[[noreturn]] void raiseLoginIniProblem(const QString &engineText, const QString &sentence)
{
    // Each Login.INI problem is raised as a DbError carrying both the engine text and the user's
    // sentence.
    throw DbError(EngineMessage::worded(engineText, sentence));
}

// The database file Login.INI names is not there: the file missing, no database named in it (a
// file that is no INI file names none), or a name of a file that does not exist.
[[noreturn]] void raiseMissingDatabase(const QString &serverName, const QString &path)
{
    // Login.INI is looked up again here only to tell the three cases apart. The order matters: a
    // missing file first, then an empty SERVERNAME, and otherwise a name that points nowhere.
    const QString folder = WorkstationFolder();
    const IniFile loginIni(FileLookup::findInFolder(folder, QStringLiteral("Login.INI")));
    const QString missing = QStringLiteral("The database %1 does not exist").arg(path);
    if (!loginIni.exists())
        raiseLoginIniProblem(missing + QStringLiteral("; there is no Login.INI in %1").arg(folder),
                             QStringLiteral("程序所在的文件夹中没有 Login.INI，不知道要连接哪个数据库。"
                                            "请把本工作站的 Login.INI 放回程序所在的文件夹，"
                                            "或与系统管理员联系。"));
    if (delphiTrim(loginIni.readString(kMain, QStringLiteral("SERVERNAME"))).isEmpty())
        raiseLoginIniProblem(
            missing + QStringLiteral("; %1 names no database ([MAIN] SERVERNAME)").arg(loginIni.filePath()),
            QStringLiteral("Login.INI 中没有写明要连接的数据库（[MAIN] 节的 SERVERNAME），"
                           "或者这个文件已经损坏。请在 Login.INI 中写明数据库，"
                           "或与系统管理员联系。"));
    // Example: SERVERNAME=his.fdb with no such file in the workstation folder reaches this last
    // case, with the resolved path in the detail.
    raiseLoginIniProblem(missing +
                             QStringLiteral(" (SERVERNAME=%1 in %2)").arg(serverName, loginIni.filePath()),
                         QStringLiteral("Login.INI 中 SERVERNAME 指定的数据库文件不存在。请检查 SERVERNAME "
                                        "是否写对、数据库文件是否被移走或删除，或与系统管理员联系。"));
}

// Opens the database of the server for an account. A database server checks the account and its
// password (given to the driver apart, never put into a text). The embedded engine has no
// accounts: any account opens the file, which must exist (an empty new file would not be the
// hospital's).
void openServer(HisConnection &connection, const QString &serverName, const QString &user,
                const QString &password)
{
    if (ServerService::isService(serverName)) {
        try {
            // The parse only catches a malformed service name; its result is dropped, and the name
            // goes on to openServer unchanged.
            ServerService::parse(serverName);
        } catch (const DbError &e) {
            raiseLoginIniProblem(e.message(),
                                 QStringLiteral("Login.INI 中 SERVERNAME 写的数据库服务器不完整或写法不对。"
                                                "请改正 Login.INI，或与系统管理员联系。"));
        }
        connection.openServer(serverName, delphiTrim(user), password);
        return;
    }
    // A relative name resolves in the workstation folder. isFile rather than exists, so a folder
    // of that name also counts as missing.
    const QString path = ServerDatabasePath(serverName);
    if (!QFileInfo(path).isFile())
        raiseMissingDatabase(serverName, path);
    connection.open(path);
}

// The error in the user's words: an error of the engine or of Login.INI is already; any other
// failure gets the sentence of its kind.
QString inUsersWords(const DbError &e)
{
    // Only the kind and message are passed on; the message of the rebuilt error is what the boxes
    // append after their own sentence.
    return DbError::engine(e.kind(), e.message()).message();
}

// The identity of the current database session; all three fields stay empty when no row is found.
struct Session
{
    QString sid;
    QString serial;
    QString program;
};

Session readSession(Query &query)
{
    query.Close();
    // AUDSID compared with userenv('SESSIONID') picks the row of this connection's own session.
    query.SetSQL(
        QStringLiteral("select * from v$session a where AUDSID=(select userenv('SESSIONID') from dual "
                       "where rownum=1)"));
    query.Open();
    Session session;
    // With no row the record is still written, with empty SID, serial and program.
    if (!query.IsEmpty()) {
        session.sid = delphiTrim(query.FieldByName(QStringLiteral("SID")).AsString());
        session.serial = delphiTrim(query.FieldByName(QStringLiteral("serial#")).AsString());
        session.program = delphiTrim(query.FieldByName(QStringLiteral("PROGRAM")).AsString());
    }
    query.Close();
    return session;
}

// The schema user names a table owner in the first record's statement; only a plain name can.
bool isPlainName(const QString &name)
{
    // Example: QV_HOSPITAL matches, while qv.hospital or a name starting with a digit does not.
    // The name is put into the statement text rather than bound as a parameter.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

// One connection record of this session, committed.
void writeConnectionRecord(Query &query, const QString &tableName, const Session &session,
                           const QString &systemCode, const QString &clientLabel, const QString &note)
{
    query.Close();
    // Date and time come from the server's sysdate, not the workstation clock. PROGRAM stores the
    // session's program and the client label joined by '+'.
    query.SetSQL(
        QStringLiteral(" Insert into ") + tableName +
        QStringLiteral("(IP0000,XTDM00,PROGRAM,SID000,serial,LJRQ00,LJSJ00,BZ0000) "
                       " Select :IP0000,:XTDM00,:PROGRAM||'+'||:LABEL,:SID000,:SERIAL "
                       ",to_char(sysdate,'YYYYMMDD'),to_char(sysdate,'HH24:MI:SS'),:BZ0000 from dual"));
    query.setParam(QStringLiteral("IP0000"), GetLocalIP());
    query.setParam(QStringLiteral("XTDM00"), systemCode);
    query.setParam(QStringLiteral("PROGRAM"), session.program);
    query.setParam(QStringLiteral("LABEL"), delphiTrim(clientLabel));
    query.setParam(QStringLiteral("SID000"), session.sid);
    query.setParam(QStringLiteral("SERIAL"), session.serial);
    query.setParam(QStringLiteral("BZ0000"), delphiTrim(note));
    query.ExecSQL();
    // Each record is committed at once, so it stays even when a later step fails.
    query.SetSQL(QStringLiteral("Commit"));
    query.ExecSQL();
}

void rollBack(Query &query)
{
    // Errors of the rollback are only logged, so the caller's handling of the first error goes on.
    try {
        query.Close();
        query.SetSQL(QStringLiteral("RollBack"));
        query.ExecSQL();
    } catch (const DbError &e) {
        qCWarning(lcConnect) << "RollBack failed:" << e.message();
    }
}

// The schema password as XT_DBMS00 keeps it: the current form when there is one, else the old.
// Raises DbError when the table cannot be read in either form.
QString readSchemaPassword(Query &query, const QString &schemaUser)
{
    // Both reads share this filter: rows in use (SYZT00='1') whose user matches the schema user,
    // compared in upper case.
    const QString where = QStringLiteral(" from XT_DBMS00 where SYZT00='1' and Upper(SJKYH0)=:SJKYH0");
    bool currentFormExpected = true;
    query.Close();
    query.SetSQL(QStringLiteral("Select SJKMM0,SJKKL0") + where);
    query.setParam(QStringLiteral("SJKYH0"), BadgeUpper(schemaUser));
    try {
        // Without the SJKKL0 column this select fails. The fallback selects SJKMM0 under the name
        // SJKKL0, so the same field read below works and the value is taken as the old form.
        query.Open();
    } catch (const DbError &e) {
        qCInfo(lcConnect) << "XT_DBMS00 without the current form:" << e.message();
        currentFormExpected = false;
        query.SetSQL(QStringLiteral("Select SJKMM0 SJKKL0") + where);
        query.setParam(QStringLiteral("SJKYH0"), BadgeUpper(schemaUser));
        query.Open();
    }
    QString value;
    bool oldForm = !currentFormExpected;
    if (!query.IsEmpty()) {
        value = delphiTrim(query.FieldByName(QStringLiteral("SJKKL0")).AsString());
        // A row whose current-form column is empty falls back to SJKMM0, decoded as the old form.
        if (currentFormExpected && value.isEmpty()) {
            value = delphiTrim(query.FieldByName(QStringLiteral("SJKMM0")).AsString());
            oldForm = true;
        }
    }
    query.Close();
    // No row, or an empty value, gives an empty password; stage 2 then opens with it.
    if (value.isEmpty())
        return QString();
    return oldForm ? DecodeOldPassword(value) : DecryptSalted(value).text;
}

} // namespace

QString BadgeUpper(const QString &badge)
{
    // Only ASCII a–z change, so "ab1é" becomes "AB1é"; other letters stay as typed.
    QString result = badge;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

QString ServerDatabasePath(const QString &serverName)
{
    // An absolute name is used as it stands; any other name is looked up in the workstation
    // folder.
    if (QDir::isAbsolutePath(serverName))
        return serverName;
    return FileLookup::findInFolder(WorkstationFolder(), serverName);
}

bool ConnectADO(HisConnection &adoConnection, Query &query, const QString &dataSource,
                const QString &schemaUser)
{
    // The engine and database of the shared connection: its file, or its server's service.
    Q_UNUSED(dataSource);
    // Closed first, so a failed attempt leaves it closed.
    adoConnection.close();
    query.Close();
    // Only the current form is read here; unlike readSchemaPassword there is no fallback to
    // SJKMM0. A DbError from this read is not caught here and reaches the caller.
    query.SetSQL(QStringLiteral("Select SJKKL0 from XT_DBMS00 where SYZT00='1' and Upper(SJKYH0)=:SJKYH0"));
    query.setParam(QStringLiteral("SJKYH0"), BadgeUpper(schemaUser));
    query.Open();
    const QString cipherText = query.IsEmpty() ? QString() : delphiTrim(query.Fields(0).AsString());
    query.Close();
    // The new connection reuses the shared connection's target, either the server name or the file
    // path.
    HisConnection *shared = query.connection();
    try {
        const QString password = cipherText.isEmpty() ? QString() : DecryptSalted(cipherText).text;
        if (!shared || shared->filePath().isEmpty())
            throw DbError(QStringLiteral("the shared connection is not open"));
        if (shared->isServer())
            adoConnection.openServer(shared->filePath(), delphiTrim(schemaUser), password);
        else
            adoConnection.open(shared->filePath()); // the embedded engine has no accounts
        // Any std::exception raised in the try block turns into false, with the connection closed.
        return true;
    } catch (const std::exception &e) {
        // The reason, never the password.
        qCWarning(lcConnect) << "The report connection did not open:" << e.what();
        adoConnection.close();
        return false;
    }
}

// Runs the two connection stages. Each failure after the INI reads shows its box and ends the
// application through fail(). An unknown user is the one exception: it returns false without a
// box.
bool ConnectDatabase(HisConnection &bootstrap, HisConnection &shared, Query &bootstrapQuery,
                     Query &sharedQuery, const QString &systemCode, const QString &clientLabel,
                     const QString &badge, const QString &password)
{
    // The password is taken only so the signature matches ConnectAndLogin; the user's password is
    // checked later by CheckUserPassword.
    Q_UNUSED(password); // nothing of the password goes into the connection records
    const QString folder = WorkstationFolder();
    const IniFile loginIni(FileLookup::findInFolder(folder, QStringLiteral("Login.INI")));
    // When a key is absent, DefaultServerName and the fixed schema name are used.
    const QString serverName = loginIni.readString(kMain, QStringLiteral("SERVERNAME"), DefaultServerName);
    const QString schemaUser =
        loginIni.readString(kMain, QStringLiteral("USERNAME"), QStringLiteral("qv_Hospital"));
    // The bootstrap account: cipher texts in FirstLogin.INI, the site's usual account without it.
    const IniFile firstIni(FileLookup::findInFolder(folder, QStringLiteral("FirstLogin.INI")));
    const QString firstName = firstIni.readString(kMain, QStringLiteral("FirstName"));
    const QString firstPass = firstIni.readString(kMain, QStringLiteral("FirstPass"));
    // Each FirstLogin.INI entry is decrypted on its own, so a set name with an empty password
    // takes the built-in password.
    const QString bootstrapName =
        firstName.isEmpty() ? QStringLiteral("izvzo") : DecryptSalted(firstName).text;
    const QString bootstrapPassword =
        firstPass.isEmpty() ? QStringLiteral("mango") : DecryptSalted(firstPass).text;

    // Stage 1: the bootstrap account.
    bootstrap.close();
    // Both are closed, so neither still holds the session of an earlier attempt.
    shared.close();
    try {
        openServer(bootstrap, serverName, bootstrapName, bootstrapPassword);
    } catch (const DbError &e) {
        qCWarning(lcConnect) << "First connection failed:" << e.message();
        return fail(clientLabel, QStringLiteral("第一次连接数据库失败！") + inUsersWords(e), QString());
    }

    Session session;
    try {
        session = readSession(bootstrapQuery);
    } catch (const DbError &e) {
        qCWarning(lcConnect) << "Session of the first connection:" << e.message();
        // Reading the session is the first query on the new connection, so a failure here is
        // reported as a network problem.
        return fail(clientLabel, QStringLiteral("意外错误，请查询网络是否正常！"), e.message());
    }

    const QString schema = delphiTrim(schemaUser);
    try {
        if (!isPlainName(schema))
            throw DbError(QStringLiteral("'%1' is not a schema name").arg(schema));
        // This record goes into the schema's table, named with the schema as owner, with the note
        // "bootstrapName@badge".
        writeConnectionRecord(bootstrapQuery, schema + QStringLiteral(".XT_XTLJ00"), session, systemCode,
                              clientLabel, bootstrapName + QLatin1Char('@') + badge);
    } catch (const DbError &e) {
        qCWarning(lcConnect) << "First connection record:" << e.message();
        rollBack(bootstrapQuery);
        // A disk that is full or cannot be written is no missing right of the account: the same
        // words as when the first connection cannot open the database for that reason.
        if (e.kind() == DbError::Kind::DiskFull || e.kind() == DbError::Kind::ReadOnly)
            return fail(clientLabel, QStringLiteral("第一次连接数据库失败！") + inUsersWords(e), QString());
        // Any other error of the insert is put down to a missing Insert right of the bootstrap
        // account; the engine text goes behind the details button.
        return fail(clientLabel,
                    QStringLiteral("用户") + bootstrapName + QStringLiteral(" 对") + schemaUser +
                        QStringLiteral(".XT_XTLJ00 没有Insert权限，请系统管理员赋权！"),
                    e.message());
    }

    QString schemaPassword;
    try {
        schemaPassword = readSchemaPassword(bootstrapQuery, schemaUser);
    } catch (const DbError &e) {
        // The engine text appears both in the box text and behind its details button.
        return fail(clientLabel, QStringLiteral("无法打开表XT_DBMS00!") + e.message(), e.message());
    }

    // Stage 2: the schema user on the shared connection.
    shared.close();
    try {
        // Stage 2 opens as the schema user; openServer trims the user name but keeps the schema
        // password as read.
        openServer(shared, serverName, schemaUser, schemaPassword);
    } catch (const DbError &e) {
        return fail(clientLabel, QStringLiteral("数据库连接失败！") + e.message(), e.message());
    }
    // The bootstrap connection closes only once the shared one is open; when stage 2 fails it
    // stays open until fail ends the application.
    bootstrap.close();

    // The badge "0" skips the user check, and the note then ends in "@0:0".
    QString note = schemaUser + QStringLiteral("@0:0");
    if (delphiTrim(badge) != QLatin1String("0")) {
        try {
            sharedQuery.Close();
            sharedQuery.SetSQL(QStringLiteral(" select YGBH00 from BM_YGBM00 where UPPER(XKH000)=:XKH000 "
                                              "and CZBZ00 in ('1') "));
            sharedQuery.setParam(QStringLiteral("XKH000"), BadgeUpper(badge));
            sharedQuery.Open();
            const bool found = !sharedQuery.IsEmpty();
            sharedQuery.Close();
            // An unknown or inactive badge closes the shared connection and returns false with no
            // box; ConnectAndLogin turns this into LoginNoConnection.
            if (!found) {
                shared.close();
                return false;
            }
        } catch (const DbError &e) {
            qCWarning(lcConnect) << "User look-up:" << e.message();
            return fail(clientLabel, QStringLiteral("无法连接数据库！"), e.message());
        }
        note = schemaUser + QLatin1Char('@') + badge;
    }

    try {
        const Session sharedSession = readSession(sharedQuery);
        // The unqualified table name resolves under the schema user of the shared connection.
        writeConnectionRecord(sharedQuery, QStringLiteral("XT_XTLJ00"), sharedSession, systemCode,
                              clientLabel, note);
    } catch (const DbError &e) {
        qCWarning(lcConnect) << "Second connection record:" << e.message();
        rollBack(sharedQuery);
        // An empty text ends the application without a box, leaving only the log entry.
        return fail(clientLabel, QString(), e.message());
    }
    return true;
}

// Returns the employee number on success, or one of the Login* codes; ConnectAndLogin treats
// results below 1 as failures. A DbError in the final migration step is rolled back and raised
// again.
int CheckUserPassword(Query &sharedQuery, const QString &systemCode, const QString &badge,
                      const QString &password, const QString &clientLabel, int cardEmployee)
{
    Q_UNUSED(clientLabel);
    Query &query = sharedQuery;

    // How this system authenticates, and whether it has moved to the current password form.
    query.Close();
    query.SetSQL(QStringLiteral(" select DLFS00,MMXSF0 from XT_YYXT00 where XTDM00=:XTDM00"));
    query.setParam(QStringLiteral("XTDM00"), systemCode);
    try {
        // Without the MMXSF0 column the fallback reports the flag as '-1'. That selects a blank
        // hash below and blocks both migration updates.
        query.Open();
    } catch (const DbError &e) {
        qCInfo(lcConnect) << "XT_YYXT00 without the migration flag:" << e.message();
        query.SetSQL(QStringLiteral(" select DLFS00,'-1' MMXSF0 from XT_YYXT00 where XTDM00=:XTDM00"));
        query.setParam(QStringLiteral("XTDM00"), systemCode);
        query.Open();
    }
    // No XT_YYXT00 row for the system code is reported as LoginNoConnection.
    if (query.IsEmpty()) {
        query.Close();
        return LoginNoConnection;
    }
    QString mode = delphiTrim(query.FieldByName(QStringLiteral("DLFS00")).AsString());
    const QString flag = delphiTrim(query.FieldByName(QStringLiteral("MMXSF0")).AsString());
    query.Close();
    // Mode "Z" is handled exactly like mode "0", the password login.
    if (mode == QLatin1String("Z"))
        mode = QStringLiteral("0");

    // Example: in mode "1" an unknown badge gives LoginNotStaffCard; in any mode other than 1 or 2
    // it gives LoginUserWrong.
    const int notFound = mode == QLatin1String("1")   ? LoginNotStaffCard
                         : mode == QLatin1String("2") ? LoginNotStaffCardAlone
                                                      : LoginUserWrong;
    // The untrimmed badge "0" returns the not-found code before the mode is validated.
    if (badge == QLatin1String("0"))
        return notFound;
    if (mode != QLatin1String("0") && mode != QLatin1String("1") && mode != QLatin1String("2"))
        return LoginUserWrong;

    // The user.
    int employee = 0;
    QString storedHash;
    QString oldValue;
    try {
        query.Close();
        if (mode == QLatin1String("0")) {
            // With flag '-1' the hash is read as ' ', which trims to empty, so the old form is
            // used.
            query.SetSQL((flag == QLatin1String("-1")
                              ? QStringLiteral(" select YGBH00,' ' YHKL00,DLMM00 from BM_YGBM00 ")
                              : QStringLiteral(" select YGBH00,YHKL00,DLMM00 from BM_YGBM00 ")) +
                         QStringLiteral("where UPPER(XKH000)=:XKH000 and CZBZ00 in ('1') "));
        } else {
            // The card modes take the card password of the first active card row (ZT0000='1') as
            // DLMM00.
            query.SetSQL(
                QStringLiteral(" select b.ICKMM0 DLMM00,a.YHKL00,a.YGBH00 from BM_YGBM00 a,IC_YHXX00 b "
                               "where UPPER(a.XKH000)=:XKH000 "
                               " and b.ZT0000='1' and a.YGBH00=b.YGBH00 and a.CZBZ00='1' and rownum=1"));
        }
        query.setParam(QStringLiteral("XKH000"), BadgeUpper(badge));
        query.Open();
        if (query.IsEmpty()) {
            query.Close();
            return notFound;
        }
        employee = int(query.FieldByName(QStringLiteral("YGBH00")).AsInteger());
        storedHash = delphiTrim(query.FieldByName(QStringLiteral("YHKL00")).AsString());
        oldValue = delphiTrim(query.FieldByName(QStringLiteral("DLMM00")).AsString());
        query.Close();
    } catch (const DbError &e) {
        qCWarning(lcConnect) << "User query failed:" << e.message();
        return notFound;
    }

    // The password plays no part in mode 2: the badge's employee must equal the card read in this
    // attempt.
    if (mode == QLatin1String("2")) {
        // Card alone: only the holder of the card read in this attempt.
        return employee == cardEmployee && cardEmployee > 0 ? employee : LoginNotStaffCardAlone;
    }

    // A user who has no password of the current form yet is checked against the old one, in
    // either mode, so that card users are not locked out once the system has moved.
    const bool useOldForm =
        (mode == QLatin1String("1") && flag != QLatin1String("1")) || storedHash.isEmpty();
    bool match = false;
    if (useOldForm) {
        // Both sides are trimmed; an empty stored value decodes to nothing, so an empty typed
        // password matches it.
        const QString oldPassword = oldValue.isEmpty() ? QString() : DecodeOldPassword(oldValue);
        match = delphiTrim(oldPassword) == delphiTrim(password);
    } else {
        // The stored hash was trimmed when read, and the computed one is trimmed here before they
        // are compared.
        match = delphiTrim(HashUserPassword(employee, password)) == storedHash;
    }
    if (!match)
        return mode == QLatin1String("0") ? LoginWrongPassword : LoginWrongCardPassword;

    try {
        // A flag other than '-1' or '1' is set to '1' after a successful login, so later mode-1
        // logins compare hashes.
        if (flag != QLatin1String("-1") && flag != QLatin1String("1")) {
            query.SetSQL(QStringLiteral("UPDATE XT_YYXT00 SET MMXSF0='1' where XTDM00=:XTDM00"));
            query.setParam(QStringLiteral("XTDM00"), systemCode);
            query.ExecSQL();
            query.SetSQL(QStringLiteral("COMMIT"));
            query.ExecSQL();
        }
        // The hash is written only where YHKL00 is still null, so a hash already set is never
        // overwritten.
        if (useOldForm && flag != QLatin1String("-1")) {
            QString newPassword = delphiTrim(password);
            // In mode "0" an empty password is replaced by the trimmed badge, and the message
            // shows this new password to the user.
            const bool badgeBecomesPassword = newPassword.isEmpty() && mode == QLatin1String("0");
            if (badgeBecomesPassword)
                newPassword = delphiTrim(badge);
            query.SetSQL(QStringLiteral(
                "UPDATE BM_YGBM00 SET YHKL00=:YHKL00 where YGBH00=:YGBH00 and YHKL00 is null"));
            query.setParam(QStringLiteral("YHKL00"), HashUserPassword(employee, newPassword));
            query.setParam(QStringLiteral("YGBH00"), employee);
            query.ExecSQL();
            query.SetSQL(QStringLiteral("commit"));
            query.ExecSQL();

            MessageDialogs::Message m;
            m.caption = QStringLiteral("算法升级");
            m.text = QStringLiteral("用户") + badge + QStringLiteral(" 已经启用新密码算法，") +
                     (badgeBecomesPassword
                          ? QStringLiteral("原密码为空，新密码为") + newPassword + QStringLiteral("。")
                          : QStringLiteral("密码不变。"));
            m.icon = QMessageBox::Information;
            m.buttons = QMessageBox::Ok;
            MessageDialogs::ask(m);
        }
    } catch (const DbError &) {
        // The migration updates are rolled back and the DbError goes on to the caller, unlike the
        // earlier reads, which return codes.
        rollBack(query);
        throw;
    }
    return employee;
}

int ConnectAndLogin(HisConnection &bootstrap, HisConnection &shared, Query &bootstrapQuery,
                    Query &sharedQuery, const QString &systemCode, const QString &clientLabel,
                    const QString &badge, const QString &password, int cardEmployee)
{
    if (!ConnectDatabase(bootstrap, shared, bootstrapQuery, sharedQuery, systemCode, clientLabel, badge,
                         password))
        return LoginNoConnection;
    const int result = CheckUserPassword(sharedQuery, systemCode, badge, password, clientLabel, cardEmployee);
    // On failure the shared connection is closed, except for badge "0". That badge passes
    // ConnectDatabase with its connection open, yet still gets a not-found code here.
    if (result < 1 && delphiTrim(badge) != QLatin1String("0"))
        shared.close();
    return result;
}
