// Maintenance procedures of the dictionaries: the eighteen code lists, suppliers, external units,
// the asset-name catalogue and the purchase catalogue.
//
// Protocol of them all: AS_CZBZ00 "1" add, "2" modify, "3" delete ("4" quick add of an external
// unit under the id given); a refusal comes back as a message for the user in AS_YHMSG0 and a
// detail in AS_SYSMSG, and changes nothing, for every check runs before the first write. Each runs
// in the caller's transaction and never commits; it claims the table's code series first
// (HisConnection::claimCodes), so that a code it found free is still free when it writes, and
// another workstation adding at the same moment waits and then sees the code taken. Deleting marks an entry
// invalid (SFYX00 'N'): documents and records that name it keep their reference.

#include "HisDbInternal.h"
#include "ProcedureKit.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QRegularExpression>

#include <optional>

namespace {

using TextUtil::delphiTrim;

using ProcedureKit::exec;
using ProcedureKit::firstRow;
using ProcedureKit::prepare;
using ProcedureKit::refuse;
using ProcedureKit::Refused;
using ProcedureKit::runRecordProcedure;
using ProcedureKit::trimmed;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// --- parameters ---------------------------------------------------------------------------------

// A number parameter: NULL or an empty text is 0; a text that is no number is refused.
double numberParam(const ProcCall &call, const QString &name, const QString &what)
{
    return ProcedureKit::number(call, name, what).value_or(0);
}

// Reads an id parameter as a number, so a window that sends "15.0" still gives 15. A fractional
// text is cut toward zero ("15.7" gives 15). An empty or non-numeric text gives 0, which then
// matches only a row whose id is 0.
qint64 idParam(const ProcCall &call, const QString &name)
{
    bool ok = false;
    const double id = delphiTrim(call.inText(name)).toDouble(&ok);
    return ok ? qint64(id) : 0;
}

// --- statements ---------------------------------------------------------------------------------

QStringList firstColumn(HisConnection &db, const QString &sql, const QVariantHash &params = {})
{
    // Collects the first column of every row, in the order the query returns them, as text through
    // Field::valueText. nextPartyCode reads the valid codes of a party table through this.
    Query query(&db);
    prepare(query, sql, params).Open();
    QStringList values;
    for (int r = 0; r < query.RecordCount(); ++r)
        values << Field::valueText(query.value(r, 0));
    return values;
}

// The next value of the sequence that no row of the table holds as its id yet (rows entered
// with ids of their own may lie above the sequence).
qint64 freeId(HisConnection &db, const QString &sequence, const QString &table, const QString &idColumn)
{
    // Each turn uses up one sequence value, and the loop stops at the first value that no row
    // holds. For example, with the sequence at 100 and rows 100 and 101 entered by hand, the third
    // call gives 102. Values come from nextVal, so two sessions adding at once draw different
    // candidates.
    for (;;) {
        const qint64 id = db.nextVal(sequence);
        if (!firstRow(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(table, idColumn),
                      {{QStringLiteral("ID"), id}}))
            return id;
    }
}

// --- codes of digits ----------------------------------------------------------------------------

bool allDigits(const QString &code)
{
    // Built once on first use. The anchors and "+" require the whole code to be digits, so an
    // empty code and one with a letter or space are not digit codes.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(code).hasMatch();
}

// Compares two digit strings as numbers of any length.
bool numberLess(const QString &a, const QString &b)
{
    // Drops leading zeros but always keeps the last character, so "0000" becomes "0" and "007"
    // becomes "7".
    auto strip = [](const QString &s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s.at(i) == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    const QString x = strip(a);
    const QString y = strip(b);
    // A shorter digit string is the smaller number ("99" before "100"). At equal length, text
    // order is numeric order. "007" and "7" compare equal both ways.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// A digit string plus one, as long as it needs ("0099" gives "0100", "999" gives "1000").
QString incrementDigits(const QString &digits)
{
    QString result = digits;
    // Works right to left. A '9' becomes '0' and carries; the first other digit goes up by one and
    // ends the loop, keeping the string's width. The raw code arithmetic relies on '0' to '9'
    // being consecutive code points.
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result.at(i) != QLatin1Char('9')) {
            result[i] = QChar(result.at(i).unicode() + 1);
            return result;
        }
        result[i] = QLatin1Char('0');
    }
    // Reached only when every digit carried, including the empty string, which gives "1".
    return QLatin1Char('1') + result;
}

// The next free code of a party dictionary: the largest all-digit code of the valid rows, plus
// one, at least four digits; codes of other characters take no part.
QString nextPartyCode(const QStringList &codes)
{
    // Starts from "0", so a table with no valid digit code gets "0001".
    QString largest = QStringLiteral("0");
    for (const QString &raw : codes) {
        const QString code = delphiTrim(raw);
        // Comparing as numbers lets "0100" beat "99". A later code equal in value to the largest
        // ("12" after "0012") does not replace it.
        if (allDigits(code) && numberLess(largest, code))
            largest = code;
    }
    // The increment keeps the largest code's width. Leading zeros are then dropped and the result
    // is padded to four. For example, "00123" gives "00124", then "124", then "0124", while
    // "12345" gives "12346" unchanged.
    QString next = incrementDigits(largest);
    while (next.size() > 1 && next.startsWith(QLatin1Char('0')))
        next.remove(0, 1);
    return next.rightJustified(4, QLatin1Char('0'));
}

// --- SP_SB_SBLB00_EDIT00 ------------------------------------------------------------------------

// One of the eighteen code lists, by the table selector AS_TABLEZ.
struct CodeList
{
    QString table;
    QString idColumn;
    QString codeColumn;
    QString nameColumn;
    // The sequence freeId draws a new row's id from when the list adds an entry.
    QString sequence;
    QString kindColumn;  // the column that tells the lists of a shared table apart
    QString storeColumn; // the owning store (0 shared)
    QString lifeColumn;  // service life in years
    bool textId = false; // the id column holds text
};

// Maps a selector to its table and columns; an unknown selector gives no list. The comparison is
// case-sensitive, but spSblbEdit upper-cases AS_TABLEZ before calling, so "b" selects the same
// list as "B".
std::optional<CodeList> codeListOf(const QString &selector)
{
    auto list = [](const char *table, const char *id, const char *code, const char *name,
                   const char *sequence) {
        CodeList l;
        l.table = QLatin1String(table);
        l.idColumn = QLatin1String(id);
        l.codeColumn = QLatin1String(code);
        l.nameColumn = QLatin1String(name);
        l.sequence = QLatin1String(sequence);
        return l;
    };
    // Lists "0" and "1" alone carry a store column, and "1" alone a service life, so only they
    // read as_CKBH00 and AS_SYNX00.
    if (selector == QLatin1String("0")) {
        CodeList l = list("BM_SBLB00", "SBLBID", "SBLBBH", "SBLBMC", "SQ_BM_SBLB00_SBLBID");
        l.storeColumn = QStringLiteral("CKBMBH");
        return l;
    }
    if (selector == QLatin1String("1")) {
        CodeList l = list("BM_SBTJLB", "TJLBID", "TJLBBH", "TJLBMC", "SQ_BM_SBTJLB_TJLBID");
        l.storeColumn = QStringLiteral("CKBMBH");
        l.lifeColumn = QStringLiteral("SYNX00");
        return l;
    }
    if (selector == QLatin1String("2"))
        return list("BM_GJBM00", "GJID00", "GJBH00", "GJMC00", "SQ_BM_GJBM00_GJID00");
    if (selector == QLatin1String("3")) {
        CodeList l = list("BM_RCKLX0", "RCLXID", "RCLXBH", "RCLXMC", "SQ_BM_RCKLX0_RCLXID");
        l.kindColumn = QStringLiteral("RCKBZ0");
        return l;
    }
    if (selector == QLatin1String("7"))
        return list("BM_SYZT00", "SYZT00", "SYZTBH", "SYZTMC", "SQ_BM_SYZT00_SYZT00");
    if (selector == QLatin1String("B")) {
        CodeList l = list("BM_CGFS00", "CGFS00", "CGFSBH", "CGFSMC", "SQ_BM_CGFS00_CGFS00");
        l.textId = true;
        return l;
    }
    if (selector == QLatin1String("C"))
        return list("BM_WHQK00", "WHQK00", "WHQKBH", "WHQKMC", "SQ_BM_WHQK00_WHQK00");
    if (selector == QLatin1String("F"))
        return list("sb_BMLB00", "BH0000", "LBBH00", "LBMC00", "SQ_SB_BMLB00_BH0000");
    static const QStringList generic{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                     QStringLiteral("8"), QStringLiteral("A"), QStringLiteral("D")};
    // Selectors 4, 5, 6, 8, A and D all share BM_ZDZH00. Their rows are told apart by ZDBZ00,
    // which spSblbEdit sets to the selector itself.
    if (generic.contains(selector)) {
        CodeList l = list("BM_ZDZH00", "ZDID00", "ZDBH00", "ZDMC00", "SQ_BM_ZDZH00_ZDID00");
        l.kindColumn = QStringLiteral("ZDBZ00");
        return l;
    }
    return std::nullopt;
}

// For a list whose id column holds text, the same number is bound as its decimal text (42 as
// "42"). The statements then compare text with text; for other lists the number is bound as is.
QVariant idValue(const CodeList &list, qint64 id)
{
    return list.textId ? QVariant(QString::number(id)) : QVariant(id);
}

// SP_SB_SBLB00_EDIT00: AD_SBLBID, AS_SBBH00, AS_SBMC00, AS_PYBM00, AS_WBBM00, AS_LXBZ00,
// AS_TABLEZ, AS_CZBZ00, AS_SYNX00, as_CKBH00; out AS_YHMSG0, AS_SYSMSG.
void spSblbEdit(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        HisConnection &db = call.connection;
        // The selector is read and checked first, because the list it names decides every table
        // and column that the later statements use.
        const QString selector = trimmed(call, QStringLiteral("AS_TABLEZ")).toUpper();
        const auto found = codeListOf(selector);
        if (!found)
            refuse(text("未知的字典类别：%1").arg(selector),
                   QStringLiteral("SP_SB_SBLB00_EDIT00: unknown AS_TABLEZ '%1'").arg(selector));
        const CodeList &list = *found;
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        // An empty AD_SBLBID gives 0. That is harmless for an add, which takes its id from freeId
        // and not from here.
        const qint64 id = idParam(call, QStringLiteral("AD_SBLBID"));
        const QString code = trimmed(call, QStringLiteral("AS_SBBH00"));
        const QString name = trimmed(call, QStringLiteral("AS_SBMC00"));

        QString kind;
        if (!list.kindColumn.isEmpty()) {
            // List "3" takes its kind from AS_LXBZ00, which must be one of 1 to 6. The shared
            // dictionary uses the selector as its kind, so selector "5" reads and writes only rows
            // whose ZDBZ00 is '5'.
            kind = selector == QLatin1String("3") ? trimmed(call, QStringLiteral("AS_LXBZ00")) : selector;
            static const QStringList movementTypes{QStringLiteral("1"), QStringLiteral("2"),
                                                   QStringLiteral("3"), QStringLiteral("4"),
                                                   QStringLiteral("5"), QStringLiteral("6")};
            if (selector == QLatin1String("3") && !movementTypes.contains(kind))
                refuse(text("出入库类型标志不正确：%1").arg(kind),
                       QStringLiteral("SP_SB_SBLB00_EDIT00: AS_LXBZ00 '%1' is not 1 to 6").arg(kind));
        }
        // Stays 0 for lists without a store column; no statement for those lists names :CK.
        qint64 store = 0;
        if (!list.storeColumn.isEmpty())
            store = qint64(numberParam(call, QStringLiteral("as_CKBH00"), text("库房")));

        // One hash serves every statement below. Each statement names only some of these values,
        // and NX and NEWID are added once the operation is known.
        QVariantHash params{{QStringLiteral("ID"), idValue(list, id)},
                            {QStringLiteral("BH"), code},
                            {QStringLiteral("MC"), name},
                            {QStringLiteral("PY"), call.inText(QStringLiteral("AS_PYBM00"))},
                            {QStringLiteral("WB"), call.inText(QStringLiteral("AS_WBBM00"))},
                            {QStringLiteral("KIND"), kind},
                            {QStringLiteral("CK"), store}};
        // Added to every statement on a list with a kind column. Deleting or modifying an id that
        // belongs to another list in the same shared table then matches no row and is refused.
        const QString kindCondition =
            list.kindColumn.isEmpty() ? QString() : QStringLiteral(" AND %1 = :KIND").arg(list.kindColumn);

        // A delete needs only the id, so it runs before the code and name checks. Only a valid row
        // is marked, so deleting the same entry a second time finds no row and is refused.
        if (op == QLatin1String("3")) {
            if (exec(db,
                     QStringLiteral("UPDATE %1 SET SFYX00 = 'N' WHERE %2 = :ID AND SFYX00 = 'Y'%3")
                         .arg(list.table, list.idColumn, kindCondition),
                     params) == 0)
                refuse(text("要删除的记录不存在或已被删除！"),
                       QStringLiteral("SP_SB_SBLB00_EDIT00: no valid row %1 = %2 in %3")
                           .arg(list.idColumn)
                           .arg(id)
                           .arg(list.table));
            return;
        }
        // Anything but "3", "1" or "2" ends here, before the code series is claimed.
        if (op != QLatin1String("1") && op != QLatin1String("2"))
            refuse(text("操作类型不正确：%1").arg(op),
                   QStringLiteral("SP_SB_SBLB00_EDIT00: AS_CZBZ00 '%1'").arg(op));
        if (code.isEmpty())
            refuse(text("编码不能为空！"), QStringLiteral("SP_SB_SBLB00_EDIT00: AS_SBBH00 is empty"));
        if (name.isEmpty())
            refuse(text("名称不能为空！"), QStringLiteral("SP_SB_SBLB00_EDIT00: AS_SBMC00 is empty"));
        // Lists without a life column still bind NX as 0; no statement for them names it.
        double life = 0;
        if (!list.lifeColumn.isEmpty())
            life = numberParam(call, QStringLiteral("AS_SYNX00"), text("使用年限"));
        params.insert(QStringLiteral("NX"), life);

        // The code must be free among the valid rows of the list that the store sees.
        db.claimCodes(list.table);
        // Stored codes are trimmed before the comparison, so a stored " 01" clashes with a new
        // "01". Only valid rows of the same kind count, which lets a deleted entry's code be
        // reused.
        QString clash = QStringLiteral("SELECT %1, %2 FROM %3 WHERE trim(%4) = :BH AND SFYX00 = 'Y'%5")
                            .arg(list.idColumn, list.nameColumn, list.table, list.codeColumn, kindCondition);
        // Codes clash when the existing row is shared (store null or 0), or when the new entry is
        // shared (:CK 0), or when both belong to the same store. For example, store 3 may add "01"
        // while store 5 holds "01", but not while a shared row holds it.
        if (!list.storeColumn.isEmpty())
            clash += QStringLiteral(" AND (nvl(%1,0) = 0 OR :CK = 0 OR %1 = :CK)").arg(list.storeColumn);
        // A modify leaves its own row out, so saving an entry with its unchanged code is no clash.
        if (op == QLatin1String("2"))
            clash += QStringLiteral(" AND %1 <> :ID").arg(list.idColumn);
        if (const auto holder = firstRow(db, clash, params))
            refuse(
                text("编码[%1]已被[%2]使用，不能重复！").arg(code, holder->value(list.nameColumn).toString()),
                QStringLiteral("SP_SB_SBLB00_EDIT00: %1 '%2' is held by %3 = %4")
                    .arg(list.codeColumn, code, list.idColumn, holder->value(list.idColumn).toString()));

        // A modify writes code, name and the two search texts, plus the life only where the list
        // has one. The kind and the store of an entry are never changed by a modify.
        const QString lifeSet =
            list.lifeColumn.isEmpty() ? QString() : QStringLiteral(", %1 = :NX").arg(list.lifeColumn);
        if (op == QLatin1String("2")) {
            if (exec(db,
                     QStringLiteral("UPDATE %1 SET %2 = :BH, %3 = :MC, PYSM00 = :PY, WBSM00 = :WB%4 "
                                    "WHERE %5 = :ID AND SFYX00 = 'Y'%6")
                         .arg(list.table, list.codeColumn, list.nameColumn, lifeSet, list.idColumn,
                              kindCondition),
                     params) == 0)
                refuse(text("要修改的记录不存在或已被删除！"),
                       QStringLiteral("SP_SB_SBLB00_EDIT00: no valid row %1 = %2 in %3")
                           .arg(list.idColumn)
                           .arg(id)
                           .arg(list.table));
            return;
        }
        QStringList columns{list.idColumn,
                            list.codeColumn,
                            list.nameColumn,
                            QStringLiteral("PYSM00"),
                            QStringLiteral("WBSM00"),
                            QStringLiteral("SFYX00")};
        QStringList values{QStringLiteral(":NEWID"), QStringLiteral(":BH"), QStringLiteral(":MC"),
                           QStringLiteral(":PY"),    QStringLiteral(":WB"), QStringLiteral("'Y'")};
        // Appends a column and its bind name together, and only when the list has that column, so
        // the two lists stay the same length and in step.
        auto add = [&columns, &values](const QString &column, const char *value) {
            if (!column.isEmpty()) {
                columns << column;
                values << QLatin1String(value);
            }
        };
        add(list.kindColumn, ":KIND");
        add(list.storeColumn, ":CK");
        add(list.lifeColumn, ":NX");
        // The new id is drawn only after every check has passed, so a refused add uses up no
        // sequence value. For a text-id list the id is bound as text.
        params.insert(QStringLiteral("NEWID"),
                      idValue(list, freeId(db, list.sequence, list.table, list.idColumn)));
        exec(db,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(list.table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
             params);
    });
}

// --- SP_SB_CJ0000_EDIT00 and SP_SB_WDDW00_EDIT00 ------------------------------------------------

// A dictionary of outside parties: suppliers or external units.
struct PartyTable
{
    const char *procedure;
    const char *table;
    const char *idColumn;
    const char *codeColumn;
    const char *nameColumn;
    const char *sequence;
    // The procedure numbers new rows itself (the external units, whose code is never typed).
    bool numbersItself;
};

// Suppliers never number themselves, so an add without a code, or with a code another valid
// supplier holds, is refused rather than renumbered. Operation "4" is refused for them.
const PartyTable kSuppliers{"SP_SB_CJ0000_EDIT00", "BM_CJ0000", "CJID00", "CJBH00", "CJMC00",
                            "SQ_BM_CJ0000_CJID00", false};
const PartyTable kExternalUnits{"SP_SB_WDDW00_EDIT00", "SB_WDDW00", "WDDWID", "WDDWBH", "WDDWMC",
                                "SQ_SB_WDDW00_ID0000", true};

// The party columns and the parameters they come from.
const struct
{
    // The column each value is written to and the parameter it is read from. The names match
    // except PYSM00 and WBSM00, which come from AS_PYBM00 and AS_WBBM00.
    const char *column;
    const char *param;
} kPartyColumns[] = {
    {"GJMC00", "AS_GJMC00"}, {"LXRXM0", "AS_LXRXM0"}, {"LXDH00", "AS_LXDH00"},
    {"LXDZ00", "AS_LXDZ00"}, {"YHZH00", "AS_YHZH00"}, {"KHYH00", "AS_KHYH00"},
    {"SZDQMC", "AS_SZDQMC"}, {"PYSM00", "AS_PYBM00"}, {"WBSM00", "AS_WBBM00"},
};

// The parameter names follow from the table's columns: suppliers read AD_CJID00, AS_CJBH00 and
// AS_CJMC00, and external units read AD_WDDWID, AS_WDDWBH and AS_WDDWMC.
void editParty(ProcCall &call, const PartyTable &party)
{
    runRecordProcedure(call, [&call, &party] {
        HisConnection &db = call.connection;
        const QString procedure = QLatin1String(party.procedure);
        const QString table = QLatin1String(party.table);
        const QString idColumn = QLatin1String(party.idColumn);
        const QString codeColumn = QLatin1String(party.codeColumn);
        const QString nameColumn = QLatin1String(party.nameColumn);
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        const qint64 id = idParam(call, QStringLiteral("AD_") + idColumn);
        QString code = trimmed(call, QStringLiteral("AS_") + codeColumn);
        const QString name = trimmed(call, QStringLiteral("AS_") + nameColumn);
        // The nine party columns are bound from their parameters untrimmed; only the id, code and
        // name are cleaned.
        QVariantHash params{{QStringLiteral("ID"), id}, {QStringLiteral("MC"), name}};
        for (const auto &c : kPartyColumns)
            params.insert(QLatin1String(c.column), call.inText(QLatin1String(c.param)));

        if (op == QLatin1String("3")) {
            if (exec(db,
                     QStringLiteral("UPDATE %1 SET SFYX00 = 'N' WHERE %2 = :ID AND SFYX00 = 'Y'")
                         .arg(table, idColumn),
                     params) == 0)
                refuse(text("要删除的记录不存在或已被删除！"),
                       QStringLiteral("%1: no valid row %2 = %3").arg(procedure, idColumn).arg(id));
            return;
        }
        // Operation "4" counts only for a table that numbers itself; for suppliers it falls
        // through to the refusal below.
        const bool quickAdd = op == QLatin1String("4") && party.numbersItself;
        if (op != QLatin1String("1") && op != QLatin1String("2") && !quickAdd)
            refuse(text("操作类型不正确：%1").arg(op),
                   QStringLiteral("%1: AS_CZBZ00 '%2'").arg(procedure, op));
        if (name.isEmpty())
            refuse(text("名称不能为空！"), QStringLiteral("%1: AS_%2 is empty").arg(procedure, nameColumn));

        // The clash query takes no store or kind condition. It always leaves out the row with :ID:
        // for a modify that is the entry itself, and for an add it is whatever id the caller
        // passed.
        const QString clashSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE trim(%4) = :BH AND SFYX00 = 'Y' "
                                                "AND %1 <> :ID")
                                     .arg(idColumn, nameColumn, table, codeColumn);
        // Works on a copy of the parameters, so testing a candidate code does not leave BH set for
        // the statements that follow.
        auto holderOf = [&](const QString &c) {
            QVariantHash p = params;
            p.insert(QStringLiteral("BH"), c);
            return firstRow(db, clashSql, p);
        };
        // The code series first: a code found free here is still free when it is written.
        db.claimCodes(table);
        // Covers both "1" and the quick add "4".
        const bool adding = op != QLatin1String("2");
        // An external unit with no code, or with a code already taken, gets the next party code
        // instead. For example, valid codes "0007", "12" and "A1" give "0013". A modify keeps the
        // code it was given.
        if (adding && party.numbersItself && (code.isEmpty() || holderOf(code)))
            code = nextPartyCode(firstColumn(
                db, QStringLiteral("SELECT %1 FROM %2 WHERE SFYX00 = 'Y'").arg(codeColumn, table)));
        if (code.isEmpty())
            refuse(text("编码不能为空！"), QStringLiteral("%1: AS_%2 is empty").arg(procedure, codeColumn));
        // A generated code is checked here exactly like a typed one.
        if (const auto holder = holderOf(code))
            refuse(text("编码[%1]已被[%2]使用，请重新编码！").arg(code, holder->value(nameColumn).toString()),
                   QStringLiteral("%1: %2 '%3' is held by %4 = %5")
                       .arg(procedure, codeColumn, code, idColumn, holder->value(idColumn).toString()));
        params.insert(QStringLiteral("BH"), code);

        QStringList columns;
        for (const auto &c : kPartyColumns)
            columns << QLatin1String(c.column);
        // A modify overwrites the code, the name and all nine party columns from their parameters,
        // not only those the user changed.
        if (op == QLatin1String("2")) {
            QStringList sets{QStringLiteral("%1 = :BH").arg(codeColumn),
                             QStringLiteral("%1 = :MC").arg(nameColumn)};
            for (const QString &c : columns)
                sets << QStringLiteral("%1 = :%1").arg(c);
            if (exec(db,
                     QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID AND SFYX00 = 'Y'")
                         .arg(table, sets.join(QLatin1Char(',')), idColumn),
                     params) == 0)
                refuse(text("要修改的记录不存在或已被删除！"),
                       QStringLiteral("%1: no valid row %2 = %3").arg(procedure, idColumn).arg(id));
            return;
        }
        // The quick add keeps the id it was given. That id must be positive and held by no row at
        // all, valid or deleted, because freeId is not used for it.
        if (quickAdd) {
            if (id <= 0)
                refuse(text("没有传入外调单位的编号！"),
                       QStringLiteral("%1: AD_%2 is empty").arg(procedure, idColumn));
            if (firstRow(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(table, idColumn), params))
                refuse(text("外调单位编号[%1]已经存在！").arg(id),
                       QStringLiteral("%1: %2 = %3 exists").arg(procedure, idColumn).arg(id));
            params.insert(QStringLiteral("NEWID"), id);
        } else {
            params.insert(QStringLiteral("NEWID"),
                          freeId(db, QLatin1String(party.sequence), table, idColumn));
        }
        QStringList values;
        for (const QString &c : columns)
            values << QLatin1Char(':') + c;
        exec(db,
             QStringLiteral("INSERT INTO %1 (%2,%3,%4,SFYX00,%5) VALUES (:NEWID,:BH,:MC,'Y',%6)")
                 .arg(table, idColumn, codeColumn, nameColumn, columns.join(QLatin1Char(',')),
                      values.join(QLatin1Char(','))),
             params);
    });
}

void spCjEdit(ProcCall &call)
{
    editParty(call, kSuppliers);
}

void spWddwEdit(ProcCall &call)
{
    editParty(call, kExternalUnits);
}

// --- SP_SB_ZCPMZD_EDIT00 ------------------------------------------------------------------------

// The id of a category named as the store sees it: its own entries and the shared ones.
qint64 categoryByName(HisConnection &db, const char *table, const char *idColumn, const char *nameColumn,
                      const QString &name, qint64 store, const QString &what)
{
    // Rows are ordered by id, so when several valid entries visible to the store share the name,
    // the one with the lowest id is taken, whether it is shared or the store's own.
    const auto row =
        firstRow(db,
                 QStringLiteral("SELECT %1 FROM %2 WHERE trim(%3) = :MC AND SFYX00 = 'Y' "
                                "AND (nvl(CKBMBH,0) = 0 OR CKBMBH = :CK) ORDER BY %1")
                     .arg(QLatin1String(idColumn), QLatin1String(table), QLatin1String(nameColumn)),
                 {{QStringLiteral("MC"), name}, {QStringLiteral("CK"), store}});
    // An unknown name, or one visible only to other stores, is refused with the table and store in
    // the detail.
    if (!row)
        refuse(text("%1[%2]不存在！").arg(what, name),
               QStringLiteral("SP_SB_ZCPMZD_EDIT00: no valid %1 named '%2' for store %3")
                   .arg(QLatin1String(table), name)
                   .arg(store));
    return row->value(QLatin1String(idColumn)).toLongLong();
}

// SP_SB_ZCPMZD_EDIT00: the 24 parameters of the flat asset-name editor.
void spZcpmzdEdit(ProcCall &call)
{
    // A flat editor of one catalogue entry. Delete needs only AD_SBID00; add and modify resolve
    // both categories by name, check the code, and then write every column at once.
    runRecordProcedure(call, [&call] {
        HisConnection &db = call.connection;
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        const qint64 id = idParam(call, QStringLiteral("AD_SBID00"));
        QVariantHash params{{QStringLiteral("ID"), id}};
        if (op == QLatin1String("3")) {
            if (exec(db,
                     QStringLiteral("UPDATE BM_SBBM00 SET SFYX00 = 'N' WHERE SBID00 = :ID AND SFYX00 = 'Y'"),
                     params) == 0)
                refuse(text("要删除的记录不存在或已被删除！"),
                       QStringLiteral("SP_SB_ZCPMZD_EDIT00: no valid SBID00 = %1").arg(id));
            return;
        }
        if (op != QLatin1String("1") && op != QLatin1String("2"))
            refuse(text("操作类型不正确：%1").arg(op),
                   QStringLiteral("SP_SB_ZCPMZD_EDIT00: AS_CZBZ00 '%1'").arg(op));
        const QString code = trimmed(call, QStringLiteral("AS_SBBH00"));
        const QString name = trimmed(call, QStringLiteral("AS_SBMC00"));
        if (code.isEmpty())
            refuse(text("编码不能为空！"), QStringLiteral("SP_SB_ZCPMZD_EDIT00: AS_SBBH00 is empty"));
        if (name.isEmpty())
            refuse(text("名称不能为空！"), QStringLiteral("SP_SB_ZCPMZD_EDIT00: AS_SBMC00 is empty"));
        // The store is cut to a whole number and decides which categories the names may resolve
        // to. On an add it is also written to CKBH00.
        const qint64 store = qint64(numberParam(call, QStringLiteral("AS_CKBH00"), text("库房")));
        // Both category names must resolve before the code series is claimed. An unknown name is
        // refused before any write happens.
        const qint64 category =
            categoryByName(db, "BM_SBLB00", "SBLBID", "SBLBMC", trimmed(call, QStringLiteral("AS_SBLBMC")),
                           store, text("资产类别"));
        const qint64 statistics =
            categoryByName(db, "BM_SBTJLB", "TJLBID", "TJLBMC", trimmed(call, QStringLiteral("AS_TJLBMC")),
                           store, text("统计类别"));
        // The code is the catalogue's key: no other entry, valid or not, may hold it.
        db.claimCodes(QStringLiteral("BM_SBBM00"));
        if (const auto holder = firstRow(
                db,
                QStringLiteral(
                    "SELECT SBID00, SBMC00 FROM BM_SBBM00 WHERE trim(SBBH00) = :BH AND SBID00 <> :ID"),
                {{QStringLiteral("BH"), code}, {QStringLiteral("ID"), id}}))
            refuse(text("编码[%1]已被[%2]使用，不能重复！")
                       .arg(code, holder->value(QStringLiteral("SBMC00")).toString()),
                   QStringLiteral("SP_SB_ZCPMZD_EDIT00: SBBH00 '%1' is held by SBID00 = %2")
                       .arg(code, holder->value(QStringLiteral("SBID00")).toString()));

        params.insert(QStringLiteral("BH"), code);
        params.insert(QStringLiteral("MC"), name);
        params.insert(QStringLiteral("LB"), category);
        params.insert(QStringLiteral("TJ"), statistics);
        params.insert(QStringLiteral("CK"), store);
        // The service life comes from AD_SYLX00. It is bound as a number, 0 when empty.
        params.insert(QStringLiteral("SYLX00"),
                      numberParam(call, QStringLiteral("AD_SYLX00"), text("使用年限")));
        params.insert(QStringLiteral("CKDJ00"),
                      numberParam(call, QStringLiteral("AS_CKDJ00"), text("参考单价")));
        params.insert(QStringLiteral("XYYC00"),
                      numberParam(call, QStringLiteral("as_XYYC00"), text("效益预测")));
        params.insert(QStringLiteral("GDCB00"),
                      numberParam(call, QStringLiteral("as_GDCB00"), text("固定成本")));
        params.insert(QStringLiteral("BDBL00"),
                      numberParam(call, QStringLiteral("as_BDBL00"), text("变动比例")));
        params.insert(QStringLiteral("RGTZ00"),
                      numberParam(call, QStringLiteral("as_RGTZ00"), text("人工调整")));
        params.insert(QStringLiteral("BZ0000"), call.inText(QStringLiteral("as_BZ0000")));
        // Only the exact text "1" stores "1"; any other text, or none, stores "0".
        params.insert(QStringLiteral("WXZCBZ"),
                      trimmed(call, QStringLiteral("as_WXZCBZ")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                       : QStringLiteral("0"));
        // These seven texts are bound untrimmed from the parameters named AS_ plus the column
        // name.
        for (const char *p : {"SBGFMC", "GJBM00", "JLDW00", "GG0000", "XH0000", "PYSM00", "WBSM00"})
            params.insert(QLatin1String(p), call.inText(QStringLiteral("AS_") + QLatin1String(p)));

        // The shared SET list for a modify. It leaves out CKBH00, so a modify never moves an entry
        // to another store; only the insert writes the store.
        const QString columns =
            QStringLiteral("SBGFMC = :SBGFMC, GJBM00 = :GJBM00, JLDW00 = :JLDW00, GG0000 = :GG0000, "
                           "XH0000 = :XH0000, SYLX00 = :SYLX00, CKDJ00 = :CKDJ00, SBLBID = :LB, "
                           "TJLBID = :TJ, PYSM00 = :PYSM00, WBSM00 = :WBSM00, XYYC00 = :XYYC00, "
                           "GDCB00 = :GDCB00, BDBL00 = :BDBL00, BZ0000 = :BZ0000, RGTZ00 = :RGTZ00, "
                           "WXZCBZ = :WXZCBZ");
        if (op == QLatin1String("2")) {
            if (exec(db,
                     QStringLiteral("UPDATE BM_SBBM00 SET SBBH00 = :BH, SBMC00 = :MC, %1 WHERE SBID00 = :ID "
                                    "AND SFYX00 = 'Y'")
                         .arg(columns),
                     params) == 0)
                refuse(text("要修改的记录不存在或已被删除！"),
                       QStringLiteral("SP_SB_ZCPMZD_EDIT00: no valid SBID00 = %1").arg(id));
            return;
        }
        params.insert(QStringLiteral("NEWID"), freeId(db, QStringLiteral("SQ_BM_SBBM00_SBID00"),
                                                      QStringLiteral("BM_SBBM00"), QStringLiteral("SBID00")));
        // A new entry is written valid, with FLAG00 '0' and ZJBZ00 '1' fixed by the statement
        // rather than by any parameter.
        exec(db,
             QStringLiteral(
                 "INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, SBGFMC, GJBM00, JLDW00, GG0000, XH0000, "
                 "SYLX00, CKDJ00, SBLBID, TJLBID, PYSM00, WBSM00, CKBH00, XYYC00, GDCB00, BDBL00, BZ0000, "
                 "RGTZ00, WXZCBZ, SFYX00, FLAG00, ZJBZ00) VALUES (:NEWID, :BH, :MC, :SBGFMC, :GJBM00, "
                 ":JLDW00, :GG0000, :XH0000, :SYLX00, :CKDJ00, :LB, :TJ, :PYSM00, :WBSM00, :CK, :XYYC00, "
                 ":GDCB00, :BDBL00, :BZ0000, :RGTZ00, :WXZCBZ, 'Y', '0', '1')"),
             params);
    });
}

// --- SP_SB_DAXX00_CGMUWH ------------------------------------------------------------------------

// SP_SB_DAXX00_CGMUWH: AD_CGMUID, AD_SBID00, AD_CGFS00, AS_CZBZ00; out AS_YHMSG0, AS_SYSMSG. An add
// takes a new id whatever AD_CGMUID holds.
void spCgmuEdit(ProcCall &call)
{
    // Keeps pairs of an asset name and a purchase method in SB_CGMU00; each pair may appear once.
    runRecordProcedure(call, [&call] {
        HisConnection &db = call.connection;
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        // The purchase method is bound as its number's text, because the purchase-method list
        // keeps text ids. An empty or non-numeric AD_CGFS00 becomes "0".
        QVariantHash params{
            {QStringLiteral("ID"), idParam(call, QStringLiteral("AD_CGMUID"))},
            {QStringLiteral("SBID00"), idParam(call, QStringLiteral("AD_SBID00"))},
            {QStringLiteral("CGFS00"), QString::number(idParam(call, QStringLiteral("AD_CGFS00")))}};
        if (op == QLatin1String("3")) {
            // Unlike the dictionaries above, this removes the row itself instead of marking it
            // invalid.
            if (exec(db, QStringLiteral("DELETE FROM SB_CGMU00 WHERE CGMUID = :ID"), params) == 0)
                refuse(text("要删除的记录不存在或已被删除！"),
                       QStringLiteral("SP_SB_DAXX00_CGMUWH: no CGMUID = %1")
                           .arg(params.value(QStringLiteral("ID")).toLongLong()));
            return;
        }
        if (op != QLatin1String("1") && op != QLatin1String("2"))
            refuse(text("操作类型不正确：%1").arg(op),
                   QStringLiteral("SP_SB_DAXX00_CGMUWH: AS_CZBZ00 '%1'").arg(op));
        // For both add and modify, the asset name and the purchase method must each name a valid
        // entry before the pair is written.
        if (!firstRow(db, QStringLiteral("SELECT 1 FROM BM_SBBM00 WHERE SBID00 = :SBID00 AND SFYX00 = 'Y'"),
                      params))
            refuse(text("资产名称不存在！"), QStringLiteral("SP_SB_DAXX00_CGMUWH: no valid SBID00 = %1")
                                                 .arg(params.value(QStringLiteral("SBID00")).toLongLong()));
        if (!firstRow(db, QStringLiteral("SELECT 1 FROM BM_CGFS00 WHERE CGFS00 = :CGFS00 AND SFYX00 = 'Y'"),
                      params))
            refuse(text("采购方式不存在！"), QStringLiteral("SP_SB_DAXX00_CGMUWH: no valid CGFS00 = %1")
                                                 .arg(params.value(QStringLiteral("CGFS00")).toString()));
        const bool adding = op == QLatin1String("1");
        // Every row of the table counts here. A modify leaves out its own row, so saving an
        // unchanged pair is allowed.
        if (firstRow(db,
                     QStringLiteral("SELECT 1 FROM SB_CGMU00 WHERE SBID00 = :SBID00 AND CGFS00 = :CGFS00") +
                         (adding ? QString() : QStringLiteral(" AND CGMUID <> :ID")),
                     params))
            refuse(text("该资产名称的这种采购方式已经存在！"),
                   QStringLiteral("SP_SB_DAXX00_CGMUWH: the pair exists"));
        if (!adding) {
            if (exec(db,
                     QStringLiteral(
                         "UPDATE SB_CGMU00 SET SBID00 = :SBID00, CGFS00 = :CGFS00 WHERE CGMUID = :ID"),
                     params) == 0)
                refuse(text("要修改的记录不存在或已被删除！"),
                       QStringLiteral("SP_SB_DAXX00_CGMUWH: no CGMUID = %1")
                           .arg(params.value(QStringLiteral("ID")).toLongLong()));
            return;
        }
        // The id is drawn only after the checks, whatever AD_CGMUID held.
        params.insert(QStringLiteral("NEWID"), freeId(db, QStringLiteral("SQ_SB_CGMU00_CGMUID"),
                                                      QStringLiteral("SB_CGMU00"), QStringLiteral("CGMUID")));
        exec(db,
             QStringLiteral(
                 "INSERT INTO SB_CGMU00 (CGMUID, SBID00, CGFS00) VALUES (:NEWID, :SBID00, :CGFS00)"),
             params);
    });
}

} // namespace

// Binds each procedure name to its handler. Each name appears once here, and each handler's
// messages use that same name.
void HisDbInternal::registerMasterDataProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_SBLB00_EDIT00"), spSblbEdit);
    ProcedureRegistry::add(QStringLiteral("SP_SB_CJ0000_EDIT00"), spCjEdit);
    ProcedureRegistry::add(QStringLiteral("SP_SB_WDDW00_EDIT00"), spWddwEdit);
    ProcedureRegistry::add(QStringLiteral("SP_SB_ZCPMZD_EDIT00"), spZcpmzdEdit);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_CGMUWH"), spCgmuEdit);
}
