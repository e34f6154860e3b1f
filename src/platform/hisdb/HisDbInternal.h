#pragma once

#include "HisDb.h"

#include <QString>

class HisConnection;
struct sqlite3;

// The pieces of the stand-in database that HisDb puts together. Not for use outside this folder.
namespace HisDbInternal {

// Schema, one part per subsystem. Each part is idempotent and leaves its work uncommitted.
void createShellSchema(HisConnection &connection);         // subsystem 1: system, login, rights, logs
void createPrintingSchema(HisConnection &connection);      // subsystem 3: print templates, reports
void createMasterDataSchema(HisConnection &connection);    // subsystem 4: code lists of the stock documents
void createStockSchema(HisConnection &connection);         // subsystems 5 and 6: stock documents
void createStockTransferSchema(HisConnection &connection); // subsystem 6: transfers and scrapping
void createAssetsSchema(HisConnection &connection);        // subsystem 7: the asset record

// Stored procedures (ProcedureRegistry) and database functions (on one engine handle).
void registerProcedures();
void registerFunctions(sqlite3 *db);
void registerStockProcedures();
void registerStockFunctions(HisConnection &connection);
void registerMasterDataProcedures();
void registerAssetProcedures();
void registerReportProcedures();

// The demo rows of a fresh database (idempotent; uncommitted).
void insertDemoRows(HisConnection &connection);
// The demo's master data (part of the demo rows).
void insertMasterDataDemoRows(HisConnection &connection);
// The demo's rows for the asset register (part of the demo rows).
void insertAssetDemoRows(HisConnection &connection);
// The demo's reports: the spreadsheet report and the integrated reports (idempotent; uncommitted).
void insertReportDemoRows(HisConnection &connection);
// The demo's users, rights and secrets (idempotent; uncommitted).
void insertLoginDemoRows(HisConnection &connection, const HisDb::DemoPasswordForms &forms);

// SP_SB_GETLSH: the next document number of a number key and store, "YYYY" + six digits.
QString nextDocumentNumber(HisConnection &connection, const QString &key, qint64 store);

// SP_SB_GetKPH000: the next card number of an asset-name code, the code and four digits.
QString nextCardNumber(HisConnection &connection, const QString &assetCode);

} // namespace HisDbInternal
