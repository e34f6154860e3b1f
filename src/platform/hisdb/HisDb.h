#pragma once

#include <QString>

class HisConnection;

// The stand-in hospital database on the embedded engine: schema, stored procedures and
// functions, demo data.
namespace HisDb {

// Registers the stored procedures and puts the database functions on every connection that
// opens from now on. Idempotent; call it once before opening connections.
void install();

// Creates every table, view and sequence (one file per subsystem). Idempotent.
void createSchema(HisConnection &connection);

// The file name of the embedded database in a data folder. It never matches the start-up
// clean-up patterns ("*.DB;*.MB").
QString defaultDatabaseFileName();

// `ostrel --init-db DIR`: creates DIR, the demo database in it and its Login.INI.
// Raises DbError (or std::runtime_error for file errors).
void createDemoDatabase(const QString &dir);

} // namespace HisDb
