#pragma once

#include <QString>
#include <optional>

// Where the hospital database server is, as Login.INI's SERVERNAME names it:
//  - "pg:host=…;port=…;dbname=…;user=…" (keys optional, any order; host may be a Unix-socket folder);
//  - an absolute path of a folder holding the server's Unix socket (".s.PGSQL.<port>").
// Anything else names the embedded database file. A password never stands in a service: the account's
// password is given apart (the second stage of the login reads it from the database), so a service
// can be logged and shown as it stands.
struct ServerService
{
    QString host;   // name, address or socket folder; empty: the driver's default
    int port = 0;   // 0: the driver's default
    QString dbname; // empty: the account's name
    QString user;   // the account when the caller names none

    // The service named, or nothing when the name is no service. Raises DbError for a service that
    // is written wrongly (an unknown key, a password, a port that is no number).
    static std::optional<ServerService> parse(const QString &serverName);
    static bool isService(const QString &serverName);

    // "pg:host=…;port=…;dbname=…;user=…" with the keys that are set.
    QString text() const;
};
