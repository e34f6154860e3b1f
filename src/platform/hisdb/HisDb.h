#pragma once

#include <QString>
#include <functional>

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
// The file name of the demo's query database, a copy of the demo database beside it.
QString queryDatabaseFileName();

// The stored forms of passwords and account secrets. They are the client's own ciphers, so the
// caller supplies them; the stand-in database never makes them itself.
struct DemoPasswordForms
{
    // The stored form of a user's password.
    std::function<QString(qint64 employee, const QString &password)> hashUserPassword;
    // The salted cipher text of an account name or password.
    std::function<QString(const QString &salt, const QString &text)> encryptSalted;

    bool isSet() const { return hashUserPassword && encryptSalted; }
};

// The demo's hospital, departments, store room, staff without logins, document types, purchase
// methods, asset categories and names, suppliers and manufacturers, and its reports (a spreadsheet
// report and two integrated reports). Idempotent; commits.
void insertDemoRows(HisConnection &connection);

// The demo's postings over the demo rows: two monitors received and one issued last year through
// the stand-in procedures, and the months since depreciated up to the month before last (the month
// just ended is left for the user's run). Idempotent; commits.
// Without the statistics windows' records (a split pump, computers in store and issued): the
// monitor's year alone, for tests that count the register's records.
void insertLedgerDemoRows(HisConnection &connection, bool withStatisticsRecords = true);
// The demo's month just ended: a receipt, issues in two categories, a transfer, a posted scrap with
// its disposal, a direct creation and a value increase, for the summaries and the month-end
// closing. Idempotent; commits.
void insertSummaryDemoRows(HisConnection &connection);

// One row of each event of the monitor in use and a disposed pump, for the event queries (after
// the ledger rows; skipped when they exist).
void insertEventDemoRows(HisConnection &connection);

// The demo's users, their passwords, departments and module rights, the schema password and the
// switches of the login. Idempotent; commits.
void insertLoginDemoRows(HisConnection &connection, const DemoPasswordForms &forms);

// The bootstrap account written into FirstLogin.INI by the demo.
inline const QString DemoBootstrapName = QStringLiteral("izvzo");
inline const QString DemoBootstrapPassword = QStringLiteral("mango");
// The schema password of the demo's qv_Hospital account.
inline const QString DemoSchemaPassword = QStringLiteral("hospital");

// `ostrel --init-db DIR`: creates DIR, the demo database in it (with two monitors received and one
// issued last year, and the months since depreciated up to the month before last), its copy as the query
// database, its Login.INI and two skins; with the password forms also the demo's users (DEMO/demo,
// KG01/demo), their messages and FirstLogin.INI.
// Raises DbError (or std::runtime_error for file errors).
void createDemoDatabase(const QString &dir, const DemoPasswordForms &forms = {});

// The two accounts of a site's database server. The schema owner owns every table; its password
// is kept enciphered in XT_DBMS00, so workstations never know it. The bootstrap account of
// FirstLogin.INI may only read its own session, write a connection record and read XT_DBMS00.
// Names are plain names; the server knows them in lower case.
struct ServerAccounts
{
    QString schemaUser = QStringLiteral("qv_Hospital");
    QString schemaPassword = DemoSchemaPassword;
    QString bootstrapUser = DemoBootstrapName;
    QString bootstrapPassword = DemoBootstrapPassword;
};

// The rows a site needs before anyone can log in, where no system of record of the hospital
// provides them: this system's entry (XT_YYXT00) and modules (XT_XTMK00), the hospital's name, the
// equipment office and a store room (BM_BMBM00, bm_sbkfb0) and the first administrator
// (BM_YGBM00) with both departments and every module of the system. `ostrel --init-db SERVICE
// --admin BADGE` adds them.
struct SiteAdministrator
{
    QString badge;    // what he types to log in
    QString name;     // his name
    QString password; // never a built-in one: the caller takes it from the person
    QString office = QStringLiteral("设备科");
    QString storeRoom = QStringLiteral("设备库房");
    QString hospital; // the hospital's full name; none: left as it is
};

// Adds the site's first rows on the connection in one unit of work: what exists by name (a
// department, the store room, a user of the badge) is kept and used, so that it may run again; the
// administrator gets the password given and the rights to both departments and every module.
// Raises DbError (nothing written).
void addSiteAdministrator(HisConnection &connection, const SiteAdministrator &administrator,
                          const DemoPasswordForms &forms);

// `ostrel --init-db SERVICE`: on the database server of a server service (ServerService.h), the
// dialect's server functions and views, the schema, its sequences and, unless `empty`, the demo
// rows (with the password forms also the demo's users). Without accounts it connects as the
// service's account, which owns the schema. With accounts the service's account is the server's
// administrator: it creates the two accounts (or sets their passwords), the owner's schema, and
// everything in it as the owner; the bootstrap account gets only what the first stage of the
// login needs, and XT_DBMS00 the owner's password (the password forms are needed then).
// Run again on a database made before, it makes what is missing, replaces the views and functions,
// and keeps every row (the demo rows go in only where they are missing). Raises DbError.
// With an administrator, the site's first rows follow the schema (addSiteAdministrator).
void createServerDatabase(const QString &service, bool empty, const DemoPasswordForms &forms = {},
                          const ServerAccounts *accounts = nullptr,
                          const SiteAdministrator *administrator = nullptr);

} // namespace HisDb
