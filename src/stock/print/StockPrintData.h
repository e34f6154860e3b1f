#pragma once

#include "BoundStatement.h"

#include <QString>
#include <QVariant>
#include <QVariantHash>

// The data side of the stock document prints: the category summary of a document and the four
// computed columns that templates and report definitions read. Statements are BoundStatements:
// document keys and names are bound, never pasted into the text.

class Query;

// A document key as the callers pass it, ready to bind: a whole number when it reads as one,
// otherwise the text itself (which then finds no document).
QVariant DocumentKeyValue(const QString &key);

// A list of document ids separated by "," as the placeholder list "(:NAME0,:NAME1,...)", with the
// values added to params.
QString BindKeyList(const QString &keys, const QString &name, QVariantHash &params);

// The category summary of a document: one piece per standard category of its main lines, the
// quantity count and the amount total (fixed point, four decimals).
struct CategorySummary
{
    QString Text;
    qint64 Quantity = 0;
    qint64 Amount = 0; // ten-thousandths

    double total() const { return double(Amount) / 10000.0; }
    // The total in figures with two decimals ("-12.50").
    QString TotalText() const;
    // The total in Chinese capital words; a negative total as "-" and the words of its value.
    QString TotalWords() const;
};

enum class SummaryPiece {
    NameAmount,      // "专用设备24100 "
    NameColonAmount, // "专用设备:24100 "
};

// Walks the grouping query (columns SBLBMC, ZJSL00, ZJE000, one row per category) and builds the
// summary. tailLead empty: no tail; otherwise the text gets tailLead + "总数量：" + count +
// ",总金额：" + total after the last piece. Raises DbError.
CategorySummary BuildCategorySummary(const BoundStatement &grouping, SummaryPiece piece,
                                     const QString &tailLead = QString());

// The grouping query over the main lines of SB_RCK000 documents: one id bound as :RCKID0, or a
// list of ids.
BoundStatement DocCategoryQuery(const QString &id);
BoundStatement DocListCategoryQuery(const QString &ids);

// The four computed columns in front of a document's own columns:
// "select :SBLBMC SBLBMC,:ZJZSL0 ZJZSL0,:ZJEXX0 ZJEXX0,:ZJEDX0 ZJEDX0," + rest, with their values.
BoundStatement ComputedMasterStatement(const CategorySummary &summary, const QString &rest);
