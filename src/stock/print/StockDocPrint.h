#pragma once

#include "StockDocLayout.h"
#include "StockPrintData.h"

#include <QString>

// The print routines of the stock documents, one per document kind. Each decides between a print
// template, a report-definition file and the kind's fixed layout, shows its own messages and
// never passes an exception to the caller. They return after the preview or the print has ended.
// Document keys come as text: the id RCKID0 (a list of ids separated by "," for merged receipts
// and payment notices), the transfer number DBDH00, the scrap number BFDH00.

void PrintReceiptDoc(const QString &id, int mode); // mode: accepted, no effect
void PrintMergedReceiptDoc(const QString &ids);
// Marks the receipts notified when the notice was printed; closing its preview unprinted marks none.
void PrintRemittanceDoc(const QString &ids, bool governmentProcured);
void PrintIssueDoc(const QString &id, int mode);            // mode: accepted, no effect
void PrintReturnDoc(const QString &id, int mode);           // mode: 0 preview, 1 designer
void PrintExternalTransferDoc(const QString &id, int mode); // mode: accepted, no effect
void PrintReturnToStockDoc(const QString &id);
void PrintTransferDoc(const QString &number, int mode); // mode: 0 preview, 1 designer
void PrintScrapDoc(const QString &number, bool financeSignature);
// The profit-and-loss sheet of a stocktake: its department ("全院" when empty), the date and time
// texts of its header, on the design page or the user's page of statistics prints.
// A counting sheet of the register in its layout: the rows (none: an empty statement), the
// department's text for the header and the grand total for the summary's footer, on the user's page
// of statistics prints.
void PrintCountingSheet(StockDocLayout layout, const BoundStatement &rows, const QString &department,
                        const QString &grandTotal);
// A counting sheet through the report-definition file of that name (".fr3" added) in the working
// folder, its rows as master and detail and the hospital in MemoYYMC: mode 0 preview, 1 print, 2
// the designer's place (the file's path is told). A missing file is told by its name.
void PrintCountingSheetFile(const QString &baseName, const BoundStatement &rows, int mode);
void PrintStocktakeSheet(qint64 id, const QString &department, const QString &dateText,
                         const QString &timeText, bool userPage);

// Renders the master rows through the print template: the detail statement is opened for each
// master row. Mode "0" shows the template preview modally; any other mode prints every page at
// once. True when pages were printed (from the preview, or at once). Raises the failure (DbError,
// or StockPrintFailure when the template is missing) to the calling kind routine, which reports it.
bool PrintByTemplate(const BoundStatement &master, const BoundStatement &detail, const QString &mode,
                     const QString &templateId);

// The report files of the return and transfer documents, in the working folder.
inline const QString ReturnReportFile = QStringLiteral("固定资产_退货单.fr3");
inline const QString TransferReportFile = QStringLiteral("固定资产_调拨单.fr3");
