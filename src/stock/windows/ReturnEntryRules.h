#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include "CellLookup.h"

class Query;
class UpdateSql;

// The statements and rules of the return entry windows that do not need their widgets: the return
// to supplier (TfrmSB_THDSQ), whose lines reverse the receipt lines that brought the cards in
// (quantity and amount negated, CXBZ00 "-", CXMXID the receipt line), with negated copies of the
// cards' accessories. Every value is bound.
namespace ReturnEntry {

// The card lookup's condition over "vw_SB_DA0000 a" (binds :CKBH00 the login store and :RCKID0
// the document): in the store and in stock, and either never issued, already on this document as
// a reversal line, or given back to the store by a return and neither returned to its supplier
// since nor issued again.
QString supplierReturnCardCondition();
// Cards with numbers from :QSKPH to :ZZKPH that the lookup would offer, in card-number order.
QString supplierReturnRangeSql();

// Puts a card into the current line of the lines query as its reversal: minus the card's quantity,
// the unit price, minus quantity x price in cents, CXBZ00 "-" and CXMXID the card's receipt line.
void putReversedCard(Query &lines, const QVariantHash &card, const QVariant &documentId);

// The statements that write the cached reversal lines.
void setReversalLineStatements(UpdateSql &updateSql);

// The reversal lines of a document (:RCKID0).
QString reversalLinesSql();
// The accessory rows of a reversal line (:RCMXID), negated as the line is.
QString reversalAccessoriesSql();

// Writes, for each reversal line of the document, negated copies of its card's accessories.
void copyReversedAccessories(const QVariant &id);

// --- the return to store (TfrmSB_TKDSQ): issued cards of a department come back into the store ---

// The card lookup's condition over "VW_SB_SYDA00 a" (binds :SSBM00 the department, :CKBH00 the
// store): the department's cards of this store whose issue line no return has reversed yet.
QString storeReturnCardCondition();
// Cards of the range (:QSKPH, :ZZKPH) that the lookup would offer, in card-number order.
QString storeReturnRangeSql();
// The columns of the lookup over VW_SB_SYDA00.
QList<LookupEdits::LookupColumn> storeReturnLookupColumns();
// The issue line of the card (:DAXXID) on the issue of that number (:CKDH00), on the card itself or
// on a card it replaced by a card change; null when none.
QVariant issueLineOf(const QVariant &issueNumber, const QVariant &card);
// Puts an issued card into the current line as the reversal of its issue line (CKDH00 the issue).
void putReturnedCard(Query &lines, const QVariantHash &card, const QVariant &documentId);
// The statements of the return-to-store lines (the reversal columns and the issue number).
void setStoreReturnLineStatements(UpdateSql &updateSql);
// Writes, for each line of the document, negated copies of its issue line's accessory rows.
void copyIssueLineAccessories(const QVariant &id);

} // namespace ReturnEntry
