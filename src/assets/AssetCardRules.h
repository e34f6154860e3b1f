#pragma once

#include "BoundStatement.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The statements of the printed asset cards, bar codes and labels: the records chosen by id, with
// the names the card shows. The ids are bound one by one, never pasted into the text.
namespace AssetCardRules {

// " in (:ID0, :ID1, ...)" with the ids bound to the statement.
QString bindIds(BoundStatement &statement, const QList<qint64> &ids);

// The card query: the valid records of the store among the ids, with category, department, use
// status, manufacturer, buyer, acceptor, custodian and storage location by name. withChineseDates
// adds RZRQZW, FPRQZW and QYRQZW ("YYYY年MM月DD日"); labels adds SBBH00, GJBM00, BXJZRQ and GGXH00.
BoundStatement cardStatement(qint64 store, const QList<qint64> &ids, bool withChineseDates = false,
                             bool labels = false);

// The bar-code query: the records among the ids in id order, under the same store and validity
// conditions as the cards.
BoundStatement barcodeStatement(qint64 store, const QList<qint64> &ids);

} // namespace AssetCardRules
