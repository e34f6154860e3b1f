#include "DbError.h"

#include "BusyWait.h"
#include "EngineMessage.h"

#include <algorithm>
#include <cerrno>
#include <sqlite3.h>

DbError DbError::engine(Kind kind, const QString &engineText, const QString &sql)
{
    // Words of the user already stay as they are: a stand-in function's error worded below the
    // engine, or the system's own message that a trigger or server function raises (the engines'
    // own texts are never without Latin letters).
    QString words;
    QString inner;
    const bool latin = std::any_of(engineText.cbegin(), engineText.cend(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
    if (!latin || EngineMessage::split(engineText, &words, &inner))
        return DbError(engineText, sql, kind);
    if (kind == Kind::Busy)
        return DbError(BusyWait::lockedMessage(engineText), sql, kind);
    return DbError(EngineMessage::worded(engineText, sentence(kind)), sql, kind);
}

QString DbError::sentence(Kind kind)
{
    switch (kind) {
    case Kind::Unique:
        return QStringLiteral("要保存的编码、序号或号码已被其他记录使用，数据没有保存。请换一个后再保存。");
    case Kind::NotNull:
        return QStringLiteral("有必须填写的内容没有填写，数据没有保存。请填写完整后再保存。");
    case Kind::Constraint:
        return QStringLiteral("要保存的数据不符合数据库的规定，或者用到了已不存在的数据，数据没有保存。"
                              "请检查输入的内容后再试。");
    case Kind::ConnectionLost:
        return QStringLiteral("与数据库服务器的连接断开了，本次操作没有保存。请再做一次；"
                              "如果仍不成功，请检查网络或与系统管理员联系。");
    case Kind::Unreachable:
        return QStringLiteral("连接不上数据库服务器。请检查网络和数据库服务器是否正常运行，稍后再试。");
    case Kind::WrongPassword:
        return QStringLiteral("数据库服务器不接受这个账户的密码（密码不对，或者已经过期），没有连接上。"
                              "请系统管理员核对这个账户在数据库服务器上的密码和有效期，"
                              "并让本机 FirstLogin.INI 和数据库中保存的密码与它一致。");
    case Kind::NoDatabase:
        return QStringLiteral("数据库服务器上没有要连接的数据库，没有连接上。"
                              "请检查 Login.INI 中 SERVERNAME 的数据库名（dbname）是否写对，"
                              "或与系统管理员联系。");
    case Kind::LoginRefused:
        return QStringLiteral("数据库服务器不允许这个账户登录（账户已停用或不存在，"
                              "或者服务器不允许从本机登录），没有连接上。请与系统管理员联系，"
                              "让这个账户可以从本机登录数据库。");
    case Kind::Busy: {
        QString sentence;
        QString engineText;
        EngineMessage::split(BusyWait::lockedMessage(QString()), &sentence, &engineText);
        return sentence;
    }
    case Kind::Conflict:
        return QStringLiteral("另一个工作站同时在修改相同的资产，本次操作已撤销。请再试一次。");
    case Kind::Corrupt:
        return QStringLiteral("数据库文件已经损坏，无法读写。请停止在本机录入数据，"
                              "并与系统管理员联系，从备份恢复数据库。");
    case Kind::Exhausted:
        return QStringLiteral("可用的编号已经用完，无法取得新的号码，本次操作没有完成。请与系统管理员联系。");
    case Kind::DiskFull:
        return QStringLiteral("存放数据库的磁盘已经满了，本次操作没有完成。"
                              "请删除该磁盘上不用的文件，或请系统管理员扩大磁盘空间后再试。");
    case Kind::ReadOnly:
        return QStringLiteral("数据库现在不能写入（数据文件夹或数据库文件是只读的、没有写入权限，"
                              "或者数据库服务器只允许读取），本次操作没有完成。"
                              "请与系统管理员联系，让数据库可以写入后再试。");
    case Kind::Other:
        break;
    }
    return QStringLiteral("数据库操作失败，本次操作没有完成。请检查输入的内容后再试；"
                          "如果仍不成功，请把详细情况告诉系统管理员。");
}

DbError::Kind DbError::embeddedKind(int extendedCode, int systemErrno)
{
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return Kind::Unique;
    case SQLITE_CONSTRAINT_NOTNULL:
        return Kind::NotNull;
    default:
        break;
    }
    switch (extendedCode & 0xff) {
    case SQLITE_CONSTRAINT:
        return Kind::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Kind::Corrupt;
    case SQLITE_FULL:
        return Kind::DiskFull;
    case SQLITE_READONLY:
        return Kind::ReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        // A file the engine could not create, open or write (its log beside the database, on a
        // read-only or full disk): the system's reason tells which.
        switch (systemErrno) {
        case ENOSPC:
        case EDQUOT:
            return Kind::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return Kind::ReadOnly;
        default:
            return Kind::Other;
        }
    default:
        return Kind::Other;
    }
}

DbError::Kind DbError::loginKind(const QString &state)
{
    if (state == QLatin1String("28P01"))
        return Kind::WrongPassword;
    if (state == QLatin1String("3D000"))
        return Kind::NoDatabase;
    // No login right, no entry of the server's access rules for this computer, no right to
    // connect to the database.
    if (state == QLatin1String("28000") || state == QLatin1String("42501"))
        return Kind::LoginRefused;
    return Kind::Unreachable; // not answered, or a server that cannot take a session now
}

DbError::Kind DbError::serverKind(const QString &state)
{
    if (state == QLatin1String("23505"))
        return Kind::Unique;
    if (state == QLatin1String("23502"))
        return Kind::NotNull;
    if (state.startsWith(QLatin1String("23")))
        return Kind::Constraint;
    if (state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return Kind::Conflict; // a deadlock broken, a serialization failure
    if (state == QLatin1String("2200H"))
        return Kind::Exhausted;
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
        return Kind::Corrupt;
    if (state == QLatin1String("53100"))
        return Kind::DiskFull;
    if (state == QLatin1String("25006"))
        return Kind::ReadOnly; // a read-only transaction or database, a standby server
    return Kind::Other;
}
