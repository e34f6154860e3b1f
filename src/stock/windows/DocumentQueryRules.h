#pragma once

#include "BoundStatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The statements of the windows that look back at receipts and issues: the document queries, the
// grouped details (with the netting of issues against returns to store) and the payment notices'
// list. Every filter value is bound.
namespace DocumentQuery {

// The filter a query window holds.
struct Filter
{
    QDate from; // the date range, inclusive
    QDate to;
    QString typeId;    // LXID00; empty: every type
    QString number;    // RCKDH0; empty: any
    QVariant supplier; // CJID00 chosen in the supplier lookup; none: any supplier
    // The store rule (SB_KCDWSFFK "Y"): only the login store's documents; 0 every store.
    int store = 0;
    // The login store: the netted issue summary weighs the returns to store of this store alone,
    // whatever the store rule says.
    int loginStore = 0;
};

// The store the rule restricts a list to: the login store under SB_KCDWSFFK "Y", else 0.
int storeByRule(const QString &paramKCDWSFFK, int loginStore);

// --- the document queries ---
// Receipts of every status registered in the range: the government-procurement text, the status
// name (by the receipt confirm step), the type, number, supplier and store conditions, ordered by
// status and id.
BoundStatement receiptList(const Filter &filter, bool confirmStepOn);
// Issues of every status registered in the range (no supplier, no status name).
BoundStatement issueList(const Filter &filter);
// Returns of the kind code ("2" to supplier, "4" to store) of every status registered in the range,
// with the status name (by the kind's confirm step), ordered by status and id.
BoundStatement returnList(const QString &kindCode, const Filter &filter, bool confirmStepOn);
// The lines of a document (:RCKID0), each main item followed by its accessories.
QString documentLinesSql();

// --- the grouped details, summed over the posting date ---
BoundStatement receiptSummary(const Filter &filter);
// Issues; with netting, the issue lines of a card issued and returned to store within the range
// drop out, and the return-to-store lines of a card returned within the range but issued before it
// count negated. Issues and returns follow the one store rule of the filter.
BoundStatement issueSummary(const Filter &filter, bool netting);

// --- the payment notices ---
enum class Notified { All, NotYet, Already };
// Posted receipts and returns to supplier in the posting-date range, by supplier and id.
BoundStatement paymentNoticeList(const Filter &filter, Notified notified);

} // namespace DocumentQuery
