/*
 * Code rules for the BM_SBBM00 catalogue table: choosing the next free child code under a parent,
 * setting a parent's FLAG00 by whether codes sort below it, counting where an asset name is used
 * before deletion, and building the parameterised statements for one tree level and one entry.
 * Lookups run through firstColumn or a local Query on the connection passed in. The string helpers
 * treat codes as digit strings, so numbers keep their width and leading zeros. NextChildCode picks
 * one of three numbering schemes from the Numbering settings and the parent's length, and
 * NewCodeByCategory and NewCodeBySequence make top codes from category digits or a database
 * sequence.
 */
#include "CatalogueRules.h"

#include "HisConnection.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "TextUtil.h"

#include <QSet>

namespace Catalogue {

namespace {

constexpr int kCustomerNumbers = 299; // 001 to 299 under one customer-rule parent
constexpr int kMaxZeros = 11;

// Binds every parameter, opens the query and returns column 0 of each row as text; no rows gives
// an empty list.
QStringList firstColumn(HisConnection &db, const QString &sql, const QVariantHash &params)
{
    Query query(&db);
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    QStringList values;
    values.reserve(query.RecordCount());
    for (int r = 0; r < query.RecordCount(); ++r)
        values << Field::valueText(query.value(r, 0));
    return values;
}

bool codeInUse(HisConnection &db, const QString &code)
{
    return !firstColumn(db, QStringLiteral("SELECT 1 FROM BM_SBBM00 WHERE SBBH00 = :SBBH00"),
                        {{QStringLiteral("SBBH00"), code}})
                .isEmpty();
}

// The customer rule: seven characters, a dash and the lowest free number of 001 to 299.
QString customerChildCode(HisConnection &db, const QString &parent, bool *exhausted)
{
    // The parent is padded or cut to seven characters, so "12" searches "1200000-000" to
    // "1200000-299", and SUBSTR(SBBH00,9,3) takes the three digits after the dash.
    const QString padded = parent.isEmpty() ? parent : RightPad(parent, 7, QLatin1Char('0'));
    const QStringList used =
        firstColumn(db,
                    QStringLiteral(" SELECT DISTINCT SUBSTR(SBBH00,9,3) BH0001 FROM BM_SBBM00 "
                                   " WHERE SBBH00>=:LO AND SBBH00<=:HI"),
                    {{QStringLiteral("LO"), padded + QStringLiteral("-000")},
                     {QStringLiteral("HI"), padded + QStringLiteral("-299")}});
    const QSet<QString> taken(used.cbegin(), used.cend());
    // The lowest free number wins: with 001, 002 and 004 taken the result ends in 003.
    for (int n = 1; n <= kCustomerNumbers; ++n) {
        const QString candidate = QString::number(n).rightJustified(3, QLatin1Char('0'));
        if (!taken.contains(candidate))
            return RightPad(padded, 7, QLatin1Char('0')) + QLatin1Char('-') + candidate;
    }
    *exhausted = true;
    return QString();
}

// Two-digit steps under a parent shorter than six characters.
QString twoDigitChildCode(HisConnection &db, const QString &parent, bool *exhausted)
{
    // SUBSTR starts just past the parent, so for parent "0102" the step of "010203" is "03"; with
    // 01 and 02 taken the result is "010203".
    const QStringList used =
        firstColumn(db,
                    QStringLiteral(" SELECT DISTINCT SUBSTR(SBBH00,:FROM,2) BH0001 FROM BM_SBBM00 "
                                   " WHERE SBBH00>=:LO AND SBBH00<=:HI"),
                    {{QStringLiteral("FROM"), parent.size() + 1},
                     {QStringLiteral("LO"), parent + QStringLiteral("00")},
                     {QStringLiteral("HI"), parent + QStringLiteral("99")}});
    const QSet<QString> taken(used.cbegin(), used.cend());
    for (int n = 1; n <= 99; ++n) {
        const QString candidate = QString::number(n).rightJustified(2, QLatin1Char('0'));
        if (!taken.contains(candidate))
            return parent + candidate;
    }
    *exhausted = true;
    return QString();
}

// The running suffix under a parent of six characters or more.
QString runningChildCode(HisConnection &db, const QString &parent, const Numbering &numbering,
                         bool *exhausted)
{
    // The suffix fills the code length but is at least two wide: length 10 and parent "010203"
    // give width 4, searched from "0102030000" to "0102039999".
    const int width = qMax(numbering.codeLength - int(parent.size()), 2);
    Query query(&db);
    query.SetSQL(QStringLiteral(" SELECT SBBH00,CKBH00 FROM BM_SBBM00 WHERE SBBH00>=:LO AND SBBH00<=:HI"));
    query.setParam(QStringLiteral("LO"), parent + QString(width, QLatin1Char('0')));
    query.setParam(QStringLiteral("HI"), parent + QString(width, QLatin1Char('9')));
    query.Open();
    QSet<QString> held; // suffixes of codes of this width, in every store
    QString largest;    // the largest numeric suffix of the login store and the shared entries
    for (int r = 0; r < query.RecordCount(); ++r) {
        const QString code = TextUtil::delphiTrim(Field::valueText(query.value(r, 0)));
        // The range also catches longer codes and non-digit suffixes; only same-length digit
        // suffixes count.
        if (code.size() != parent.size() + width || !code.startsWith(parent))
            continue;
        const QString suffix = code.mid(parent.size());
        if (!AllDigits(suffix))
            continue;
        held.insert(suffix);
        const qint64 store = query.value(r, 1).toLongLong();
        // A null store reads as 0. Suffixes of equal width compare as text in numeric order, so
        // the largest string is the largest number.
        if ((store == 0 || store == numbering.loginStore) && suffix > largest)
            largest = suffix;
    }
    QString next =
        largest.isEmpty() ? LeftPad(QStringLiteral("1"), width, QLatin1Char('0')) : IncrementDigits(largest);
    while (next.size() == width && held.contains(next))
        next = IncrementDigits(next);
    // Incrementing "9999" gives "10000", wider than the width, so the scan falls back to the
    // lowest free number from "0001".
    if (next.size() > width) {
        // Past the widest number: the lowest one still free.
        next.clear();
        for (QString candidate = LeftPad(QStringLiteral("1"), width, QLatin1Char('0'));
             candidate.size() == width; candidate = IncrementDigits(candidate)) {
            if (!held.contains(candidate)) {
                next = candidate;
                break;
            }
        }
        if (next.isEmpty()) {
            *exhausted = true;
            return QString();
        }
    }
    return parent + next;
}

// The code with its trailing digits plus one ("A10009" gives "A10010"); "1" appended without any.
QString incrementTrailingDigits(const QString &code)
{
    // Only ASCII digits count, since isDigit also accepts other scripts' digits; "ABC" has none
    // and becomes "ABC1".
    qsizetype start = code.size();
    while (start > 0 && code.at(start - 1).isDigit() && code.at(start - 1).unicode() < 128)
        --start;
    if (start == code.size())
        return code + QLatin1Char('1');
    return code.left(start) + IncrementDigits(code.mid(start));
}

} // namespace

QString LeftPad(const QString &text, int length, QChar fill)
{
    // LeftPad never shortens, while RightPad cuts a longer text to the length.
    return text.size() >= length ? text : QString(length - text.size(), fill) + text;
}

QString RightPad(const QString &text, int length, QChar fill)
{
    return text.size() >= length ? text.left(length) : text + QString(length - text.size(), fill);
}

bool AllDigits(const QString &text)
{
    // An empty text does not count as digits; only the characters 0 to 9 do.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString IncrementDigits(const QString &digits)
{
    QString result = digits;
    qsizetype i = result.size() - 1;
    // Trailing nines roll to zero with a carry: "0199" gives "0200" and "999" grows to "1000".
    for (; i >= 0 && result.at(i) == QLatin1Char('9'); --i)
        result[i] = QLatin1Char('0');
    if (i < 0)
        return QLatin1Char('1') + result;
    result[i] = QChar(result.at(i).unicode() + 1);
    return result;
}

QString ZeroFilled(const QString &prefix, const QString &suffix, int length)
{
    // Zeros fill the gap, at most 11 and never negative: prefix "0102", suffix "1" and length 8
    // give "01020001"; a longer prefix and suffix are joined without zeros or cutting.
    const int zeros = qBound(0, length - int(prefix.size()) - int(suffix.size()), kMaxZeros);
    return prefix + QString(zeros, QLatin1Char('0')) + suffix;
}

QString NextChildCode(HisConnection &db, const QString &parent, const Numbering &numbering, bool *exhausted)
{
    // A local flag lets callers pass a null exhausted pointer.
    bool none = false;
    QString code;
    // The customer rule takes precedence over any parent length.
    if (numbering.customerRule)
        code = customerChildCode(db, parent, &none);
    else if (parent.size() < 6)
        code = twoDigitChildCode(db, parent, &none);
    else
        code = runningChildCode(db, parent, numbering, &none);
    if (exhausted)
        *exhausted = none;
    return code;
}

void UpdateParentFlag(HisConnection &db, const QString &code)
{
    // C99 bounds the range of codes that sort after the parent, so "0102" looks at codes from just
    // above "0102" up to "010299".
    const QVariantHash params{{QStringLiteral("C"), code},
                              {QStringLiteral("C99"), code + QStringLiteral("99")}};
    Query query(&db);
    // Both updates run with complementary conditions, so the row ends with exactly one of '1' or
    // '0'.
    query.SetSQL(QStringLiteral(" Update BM_SBBM00 set FLAG00='1' where SBBH00=:C"
                                " and Exists(Select 1 from BM_SBBM00 where SBBH00>:C and SBBH00<=:C99)"));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.ExecSQL();
    query.SetSQL(QStringLiteral(" Update BM_SBBM00 set FLAG00='0' where SBBH00=:C"
                                " and not Exists(Select 1 from BM_SBBM00 where SBBH00>:C and SBBH00<=:C99)"));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.ExecSQL();
}

Uses UsesOf(HisConnection &db, qint64 nameId)
{
    const QVariantHash params{{QStringLiteral("ID"), nameId}};
    const auto count = [&](const char *table) {
        return MasterData::CountRows(
            QStringLiteral("select count(*) from %1 where SBID00=:ID").arg(QLatin1String(table)), params,
            &db);
    };
    Uses uses;
    // Card uses come from two tables and document-line uses from five; each count adds to its
    // total.
    for (const char *table : {"SB_DA0000", "SB_DAFJ00"})
        uses.cards += count(table);
    for (const char *table : {"SB_RCKMX0", "SB_RCKFJ0", "SB_CGJHMX", "SB_KCPDMX", "SB_WXPJ00"})
        uses.documentLines += count(table);
    return uses;
}

QString DeleteRefusal(const Uses &uses, const QString &name)
{
    // An empty text means the name may be deleted; otherwise the message carries both counts.
    if (uses.cards == 0 && uses.documentLines == 0)
        return QString();
    return QStringLiteral("资产名称“%1”还在使用，不能删除：卡片（含附件）%2条，单据明细%3条。")
        .arg(TextUtil::delphiTrim(name))
        .arg(uses.cards)
        .arg(uses.documentLines);
}

Statement TreeLevel(const QString &parent, const Numbering &numbering, bool graded)
{
    const int n = int(parent.size());
    Statement s;
    // Every branch reads from this shared set; each branch adds the bounds only it needs.
    s.params = {{QStringLiteral("N"), n},
                {QStringLiteral("P0"), parent + QStringLiteral("0")},
                {QStringLiteral("P9"), parent + QStringLiteral("9")},
                {QStringLiteral("P00"), parent + QStringLiteral("00")},
                {QStringLiteral("P99"), parent + QStringLiteral("99")},
                {QStringLiteral("CKBH00"), numbering.loginStore}};
    QString where;
    // The customer rule applies only below the root: three-character codes at level 1,
    // seven-character ones at level 5, one character deeper, and dashed codes under the
    // seven-character padded parent.
    if (numbering.customerRule && !parent.isEmpty()) {
        s.params.insert(QStringLiteral("N1"), n + 1);
        s.params.insert(QStringLiteral("P7"), RightPad(parent, 7, QLatin1Char('0')) + QStringLiteral("-%"));
        where = QStringLiteral(
            "(SBBH00>=:P00 AND SBBH00<=:P99  AND ( (Length(trim(SBBH00))=3 and 1=:N)  or "
            "(Length(trim(SBBH00))=7 and :N=5)))"
            " or (SBBH00>=:P0 AND SBBH00<=:P9 AND Length(SBBH00)>3 AND LENGTH(TRIM(SBBH00))<=:N1)"
            " or (length(trim(SBBH00))>7 and length(trim(SBBH00))>:N and SBBH00 like :P7)");
    } else if (!graded) {
        s.params.insert(QStringLiteral("N2"), n + 2);
        where = QStringLiteral("(SBBH00>=:P00 AND SBBH00<=:P99 AND LENGTH(TRIM(SBBH00))<=:N2)");
    } else if (n == 0 || n == 4) {
        s.params.insert(QStringLiteral("N2"), n + 2);
        where = QStringLiteral("SBBH00>=:P00 AND SBBH00<=:P99 AND LENGTH(TRIM(SBBH00))<=:N2");
    } else if (n >= 6) {
        s.params.insert(QStringLiteral("PLIKE"), parent + QLatin1Char('%'));
        where = QStringLiteral("SBBH00 like :PLIKE AND LENGTH(TRIM(SBBH00))>:N");
    } else if (n == 3) {
        s.params.insert(QStringLiteral("N1"), n + 1);
        s.params.insert(QStringLiteral("N3"), n + 3);
        s.params.insert(QStringLiteral("P000"), parent + QStringLiteral("000"));
        s.params.insert(QStringLiteral("P999"), parent + QStringLiteral("999"));
        where = QStringLiteral("(SBBH00>=:P0 AND SBBH00<=:P9 AND LENGTH(TRIM(SBBH00))<=:N1)"
                               " or (SBBH00>=:P000 AND SBBH00<=:P999 AND LENGTH(TRIM(SBBH00))<=:N3"
                               " and substr(SBBH00,5,2)='00')");
    } else {
        s.params.insert(QStringLiteral("N1"), n + 1);
        s.params.insert(QStringLiteral("N4"), n + 4);
        s.params.insert(QStringLiteral("P0000"), parent + QStringLiteral("0000"));
        s.params.insert(QStringLiteral("P9999"), parent + QStringLiteral("9999"));
        where = QStringLiteral("(SBBH00>=:P0 AND SBBH00<=:P9 AND LENGTH(TRIM(SBBH00))<=:N1)"
                               " or (SBBH00>=:P0000 AND SBBH00<=:P9999 AND LENGTH(TRIM(SBBH00))<=:N4"
                               " and substr(SBBH00,4,3)='000')");
    }
    // The level's conditions are one whole: the store condition holds for every one of them.
    s.sql = QStringLiteral(" SELECT * FROM BM_SBBM00 WHERE (") + where +
            QStringLiteral(") and ((CKBH00=:CKBH00 or nvl(CKBH00,0)=0) and nvl(flag00,'0')='0' or "
                           "nvl(flag00,'0')='1' ) order by SBBH00");
    return s;
}

Statement Entry(const QString &code)
{
    // The outer join keeps entries without a matching category row, with FLMC00 null.
    return {QStringLiteral(" SELECT T1.*,T2.SBMC00 FLMC00 FROM BM_SBBM00 T1,BM_FLBM00 T2  "
                           " WHERE T1.FLSBID=T2.FLSBID(+) AND T1.SBBH00=:SBBH00"),
            {{QStringLiteral("SBBH00"), code}}};
}

QStringList SearchPath(const QString &code)
{
    // Prefixes of lengths 2, 3, 4 and 6 shorter than the code, then the code: "01020304" gives
    // "01", "010", "0102", "010203", "01020304".
    QStringList path;
    for (int length : {2, 3, 4, 6})
        if (code.size() > length)
            path << code.left(length);
    path << code;
    return path;
}

bool MayAddChild(const QString &code)
{
    // Codes of up to 15 characters may take a child; 16 gives 8, which fails, and an empty code
    // never does.
    return !code.isEmpty() && code.size() / 2 < 8;
}

QString NewCodeByCategory(HisConnection &db, const QString &category, const QString &statistics,
                          int codeLength, qint64 loginStore)
{
    // Both category and statistics numbers are needed; otherwise no code is made.
    if (category.isEmpty() || statistics.isEmpty())
        return QString();
    const QStringList codes = firstColumn(
        db,
        QStringLiteral(
            "select  a.sbbh00 from bm_sbbm00 a,VW_BM_SBLB00 b,VW_SB_SBTJLB c where a.SBLBID=b.SBLBID and "
            "a.TJLBID=c.TJLBID and a.SFYX00='Y'"
            " and  (A.CKBH00=:CKBH00 or nvl(A.CKBH00,0)=0) "
            " and  b.SBLBBH=:SBLBBH and c.TJLBBH=:TJLBBH"),
        {{QStringLiteral("CKBH00"), loginStore},
         {QStringLiteral("SBLBBH"), category},
         {QStringLiteral("TJLBBH"), statistics}});
    QString largest;
    for (const QString &raw : codes) {
        const QString code = TextUtil::delphiTrim(raw);
        // Longer digit codes count as larger; among equal lengths text order matches numeric
        // order.
        if (AllDigits(code) &&
            (code.size() > largest.size() || (code.size() == largest.size() && code > largest)))
            largest = code;
    }
    QString next = largest.isEmpty()
                       ? ZeroFilled(category + statistics, QStringLiteral("1"), codeLength)
                       : LeftPad(IncrementDigits(largest), int(largest.size()), QLatin1Char('0'));
    // The check covers the whole table in every store, and a clash moves the trailing digits on by
    // one.
    while (codeInUse(db, next))
        next = incrementTrailingDigits(next);
    return next;
}

QString NewCodeBySequence(HisConnection &db, const QString &prefix, int codeLength)
{
    const QStringList value =
        firstColumn(db, QStringLiteral("select SQ_BM_SBBM00_SBBMBH0.nextval BMID from dual "), {});
    // The sequence value goes behind the zero-padded prefix: prefix "AB", value "37" and length 8
    // give "AB000037".
    return ZeroFilled(prefix, value.value(0), codeLength);
}

} // namespace Catalogue
