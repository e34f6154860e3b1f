#pragma once

#include "BoundStatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The list statements of the windows over transfer and scrap documents (review, confirmation,
// cancelling, queries): documents known by their number, listed from vw_SB_DB0000 and
// vm_SB_BFD000, their rows from VW_SB_DBMX00 and vm_SB_BFMX00. Every value is bound.
namespace TransferScrapLists {

struct Filter
{
    int store = 0;             // the login store
    bool storeRule = false;    // SB_KCDWSFFK "Y": only the login store's documents
    bool closedPeriod = false; // ZIZI_SFXZYJHBYXDRSH "Y": none dated in a closed month-end period
    QDate from;
    QDate to;
    QString number;             // a typed number; empty for none
    QVariant applicant;         // transfers: the chosen applicant DBLRR0; null for none
    bool confirmStepOn = false; // the kind's confirm step (SB_RKDQR): the transfers' status names
};

// Entered transfers ("1") whose entry date DBLRRQ lies in the range, by applicant and number, in
// number order. Every transfer list selects its status name SHBZMC by the filter's confirm step.
BoundStatement transferReview(const Filter &filter);
// Entered scrap documents ("1"): the typed number, or else the scrap dates BFRQ00 of the range.
BoundStatement scrapReview(const Filter &filter);
// The posted documents a cancel window offers, stamped or not: transfers by the typed number or
// else their review dates DBSPRQ (the closed-period rule still on the entry date), scrap documents
// by number or scrap dates.
BoundStatement transferCancel(const Filter &filter);
BoundStatement scrapCancel(const Filter &filter);
// The same lists of posted documents ("2") whose second step, the stamp, is still due.
BoundStatement transferConfirmation(const Filter &filter);
BoundStatement scrapConfirmation(const Filter &filter);

// The transfer query: documents of every status dated in the range on the entry date DBLRRQ or the
// review date DBSPRQ, by applicant, number and the store rule, ordered by status and number.
BoundStatement transferQuery(const Filter &filter, bool byReviewDate);
// The status name SHBZMC of a transfer as the lists select it.
QString transferStatusNameSql(bool confirmStepOn);
// The scrap query: posted documents by number or scrap dates, with the store rule.
BoundStatement scrapQuery(const Filter &filter);
// The posted rows of a scrap document (:BFDH00) for the query.
BoundStatement scrapPostedRows(const QVariant &number, const Filter &filter);
// Every posted scrap row dated in the range (:QSRQ00, :JSRQ00), with the store rule: the summary
// list of the scrap query.
BoundStatement scrapSummary(const Filter &filter);

// The rows of a transfer (:DBDH00) or a scrap document (:BFDH00), with the store condition of the
// rule (binds :CKBH00 when it is on).
BoundStatement transferRows(const QVariant &number, const Filter &filter);
BoundStatement scrapRows(const QVariant &number, const Filter &filter);

} // namespace TransferScrapLists
