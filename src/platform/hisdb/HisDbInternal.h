#pragma once

#include <QString>

class HisConnection;
struct sqlite3;

// The pieces of the stand-in database that HisDb puts together. Not for use outside this folder.
namespace HisDbInternal {

// Schema, one part per subsystem. Each part is idempotent and leaves its work uncommitted.
void createShellSchema(HisConnection &connection);    // subsystem 1: system, login, rights, logs
void createPrintingSchema(HisConnection &connection); // subsystem 3: print templates, reports

// Stored procedures (ProcedureRegistry) and database functions (on one engine handle).
void registerProcedures();
void registerFunctions(sqlite3 *db);

// The demo rows of a fresh database (idempotent; uncommitted).
void insertDemoRows(HisConnection &connection);

// SP_SB_GETLSH: the next document number of a number key and store, "YYYY" + six digits.
QString nextDocumentNumber(HisConnection &connection, const QString &key, qint64 store);

} // namespace HisDbInternal
