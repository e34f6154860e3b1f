/*
 * Turns Login.INI's server name into a ServerService, either from "pg:" key=value items or from a
 * folder holding the server's socket file, and writes one back as "pg:" text. parse() is the only
 * reader and may raise DbError; isService() counts even a malformed "pg:" name as a service, and
 * text() gives a form that parse() reads back to the same fields.
 */
#include "ServerService.h"

#include "DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

std::optional<ServerService> ServerService::parse(const QString &serverName)
{
    const QString name = serverName.trimmed();
    ServerService service;
    if (name.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) {
        // mid(3) drops the "pg:" prefix; empty items are skipped, so "pg:;host=a;" yields one
        // item.
        const QStringList items = name.mid(3).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &item : items) {
            // An item with no '=' gives -1, so left(-1) keeps the whole item as key and the value
            // stays empty: "pg:host" sets an empty host.
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            const QString key = item.left(eq).trimmed().toLower();
            const QString value = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
            if (key == QLatin1String("host")) {
                service.host = value;
            } else if (key == QLatin1String("port")) {
                bool ok = false;
                service.port = value.toInt(&ok);
                // Only 1..65535 passes; "0", "70000" or "abc" raises.
                if (!ok || service.port <= 0 || service.port > 65535)
                    throw DbError(
                        QStringLiteral("The database service's port \"%1\" is no port number").arg(value));
            } else if (key == QLatin1String("dbname")) {
                service.dbname = value;
            } else if (key == QLatin1String("user")) {
                service.user = value;
            } else if (key == QLatin1String("password")) {
                // Raises on the key alone, whatever its value, even an empty one.
                throw DbError(
                    QStringLiteral("A database service names no password: the account's password is "
                                   "kept in the database, not in Login.INI"));
            } else {
                throw DbError(QStringLiteral("The database service has an unknown key \"%1\"").arg(key));
            }
        }
        return service;
    }
    // A folder holding the server's socket.
    if (QDir::isAbsolutePath(name) && QFileInfo(name).isDir()) {
        static const QRegularExpression socket(QStringLiteral("^\\.s\\.PGSQL\\.(\\d+)$"));
        // QDir::System is needed to list the socket, which is no regular file; the first matching
        // entry sets the port, e.g. ".s.PGSQL.5432" gives 5432.
        const QStringList entries = QDir(name).entryList(QDir::System | QDir::Hidden | QDir::Files);
        for (const QString &entry : entries) {
            const QRegularExpressionMatch m = socket.match(entry);
            if (m.hasMatch()) {
                service.host = name;
                service.port = m.captured(1).toInt();
                return service;
            }
        }
    }
    // A relative path, a missing folder or one without a socket all fall through here.
    return std::nullopt;
}

bool ServerService::isService(const QString &serverName)
{
    try {
        return parse(serverName).has_value();
    } catch (const DbError &) {
        return true; // a service, written wrongly: opening it says what is wrong
    }
}

QString ServerService::text() const
{
    QStringList items;
    if (!host.isEmpty())
        items << QStringLiteral("host=") + host;
    if (port > 0)
        items << QStringLiteral("port=%1").arg(port);
    if (!dbname.isEmpty())
        items << QStringLiteral("dbname=") + dbname;
    if (!user.isEmpty())
        items << QStringLiteral("user=") + user;
    // Unset fields are left out, so a default service is just "pg:", which parses back to the same
    // defaults.
    return QStringLiteral("pg:") + items.join(QLatin1Char(';'));
}
