#pragma once

#include <QString>
#include <QVariantHash>

// The eighteen code lists of the code-list window: what each kind lists and how the maintenance
// procedure SP_SB_SBLB00_EDIT00 is told which list it writes.
namespace CodeList {

struct Kind
{
    QString kind;          // as the main window passes it: "0", "1", "2", "30" ... "D"
    QString tableSelector; // AS_TABLEZ
    QString movementType;  // AS_LXBZ00 of the movement-type kinds, else empty
    QString caption;       // the window caption (the generic lists read theirs from BM_ZDZHLB)
    bool generic = false;  // one of the six lists of BM_ZDZH00
    bool hasServiceLife = false;
    bool storeOwned = false; // entries carry their store (CKBMBH)
};

// The kind, or nullptr for a kind that is none of the eighteen.
const Kind *FindKind(const QString &kind);
// Every kind, in menu order.
QList<Kind> Kinds();

// The list statement of the kind: id, code, name, validity and input codes aliased ID0000, BH0000,
// MC0000, SFYX00, PYSM00, WBSM00 (and SYNX00 for kind "1"), valid rows only; the login store is
// bound as :CKBMBH and the list letter as :ZDBZ00.
QString ListSql(const Kind &kind);
QVariantHash ListParams(const Kind &kind, qint64 loginStore);

// The caption of a generic list from BM_ZDZHLB; empty when it has no row. Raises DbError.
QString GenericCaption(const QString &kind);

// The store a new entry is saved for: the login store when system parameter
// ZIZI_TJYSBFLSFACKFK is "Y", else 0 (shared).
qint64 StoreForNewEntries(const QString &switchValue, qint64 loginStore);

} // namespace CodeList
