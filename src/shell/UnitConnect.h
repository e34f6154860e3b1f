#pragma once

#include <QString>

class HisConnection;
class Query;

// The connection to the hospital database and the check of a user.
//
// The client connects in two stages: first with the bootstrap account of FirstLogin.INI, which
// may only write connection records and read the schema password; then, as the schema user of
// Login.INI with that password, on the shared connection. Each stage writes one record into
// XT_XTLJ00. When Login.INI's server is a database server's service (ServerService.h), each stage
// logs in to the server as its account: the bootstrap account may only write its connection record
// and read the schema password, the schema user owns the tables. On the embedded engine the server
// names the database file (relative to the folder of Login.INI) and both stages open it; the
// engine has no accounts, so the account names and passwords are read and deciphered but not
// checked by it. Passwords go to the server apart and never into a text that is logged or shown.
//
// A connection record notes the account and the badge number typed, never anything derived from
// the password.

// Results of CheckUserPassword and ConnectAndLogin besides an employee number.
enum LoginResult : int {
    LoginUserWrong = -1,         // password mode: no such active user; or no login possible
    LoginNoConnection = -2,      // not connected; or the system has no row in XT_YYXT00
    LoginNotStaffCard = -3,      // card and password mode: no valid card for the badge
    LoginWrongPassword = -4,     // password mode
    LoginWrongCardPassword = -5, // card and password mode
    LoginNotStaffCardAlone = -6  // card-only mode: no valid card, or no card read for the badge
};

// Opens the shared connection and writes both connection records. On every failure but one it
// has shown an error box captioned with the client label and told the application to terminate;
// a badge number of no active employee returns False without a message. The badge "0" connects
// without looking anyone up.
bool ConnectDatabase(HisConnection &bootstrap, HisConnection &shared, Query &bootstrapQuery,
                     Query &sharedQuery, const QString &systemCode, const QString &clientLabel,
                     const QString &badge, const QString &password);

// The employee number of the user, or a LoginResult. Passwords of the old form are checked once
// more and replaced by the current form ("算法升级" note). In card-only mode the user is the one
// whose card was read in this attempt (cardEmployee; 0 when no card was read): a typed badge
// number alone is refused. Raises DbError (a failing statement that the check does not expect)
// and CipherError (old values while the old scramble's key is not configured).
int CheckUserPassword(Query &sharedQuery, const QString &systemCode, const QString &badge,
                      const QString &password, const QString &clientLabel, int cardEmployee = 0);

// ConnectDatabase, then CheckUserPassword; LoginNoConnection when the connection failed. A result
// below 1 for a badge other than "0" closes the shared connection again.
int ConnectAndLogin(HisConnection &bootstrap, HisConnection &shared, Query &bootstrapQuery,
                    Query &sharedQuery, const QString &systemCode, const QString &clientLabel,
                    const QString &badge, const QString &password, int cardEmployee = 0);

// Opens the connection of the integrated reports for the schema user. On the embedded engine it is
// a second connection on the database file of the query's connection, without automatic commit,
// whose transactions take a write lock only where they write (so that a report's work tables,
// temporary tables of the connection, never wait for the shared connection's pending work); on a
// server it is a second session of the data source. The schema password is read from XT_DBMS00 and
// deciphered for the opening alone: it is never put into a connection text, a log or a message.
// True when the connection opens, false when opening fails; a failing read of XT_DBMS00 raises
// DbError.
bool ConnectADO(HisConnection &adoConnection, Query &query, const QString &dataSource,
                const QString &schemaUser);

// A badge number (or account name) as the database compares it: ASCII letters in upper case.
QString BadgeUpper(const QString &badge);

// The database file that Login.INI's server names: an absolute path, or one relative to the
// folder of Login.INI.
QString ServerDatabasePath(const QString &serverName);
