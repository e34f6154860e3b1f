#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

class HisConnection;

// The asset-name catalogue BM_SBBM00: the numbering of new codes (the tree's children and the flat
// editor's proposals), the leaf flag of a node, and the statements of the tree.
//
// Every statement binds its values; the functions that read the database take the connection
// (the shared "HIS_DB" in the windows, another one in tests of two workstations) and raise DbError.
namespace Catalogue {

// --- text helpers ---------------------------------------------------------------------------------
// The text with the character put in front until it has the length; a longer text unchanged.
QString LeftPad(const QString &text, int length, QChar fill);
// As the database's RPAD: padded at the end to the length, or cut to it.
QString RightPad(const QString &text, int length, QChar fill);
bool AllDigits(const QString &text);
// A digit string plus one, as long as it needs: "0099" gives "0100", "999" gives "1000".
QString IncrementDigits(const QString &digits);
// prefix + zeros + suffix, with as many zeros (at most eleven) as make the length; none when
// prefix and suffix reach it already.
QString ZeroFilled(const QString &prefix, const QString &suffix, int length);

// --- the tree's numbering ---------------------------------------------------------------------------

// What shapes the numbering: the customer's code rule, the code length of the entries below
// six-character parents (system parameter SB_SBBM_LENGTH), and the login store.
struct Numbering
{
    bool customerRule = false;
    int codeLength = 8;
    qint64 loginStore = 0;
};

// The proposed code of a new child of the parent, or empty when every number is used
// (*exhausted is then set). Codes in use anywhere, in any store, are never proposed:
//  - customer rule: the parent padded with zeros to seven characters, "-" and the lowest free
//    number of 001 to 299;
//  - a parent shorter than six characters: the parent and the lowest two-digit number of 01 to 99
//    that no code of the range uses;
//  - a parent of six characters or more: a running suffix after the parent, as wide as makes the
//    code length (at least two digits): the largest numeric suffix among the login store's and the
//    shared children, plus one; suffixes with other characters are passed over; past the widest
//    number, the lowest free one.
QString NextChildCode(HisConnection &db, const QString &parent, const Numbering &numbering,
                      bool *exhausted = nullptr);

// Sets FLAG00 of the entry with the code: "1" when some code lies above it and at or below it
// followed by "99", else "0". Runs in the caller's unit of work (commits nothing). Raises DbError.
void UpdateParentFlag(HisConnection &db, const QString &code);

// What still carries an asset name (SBID00): the cards, valid or not, with their accessory lines,
// and the lines of documents (stock documents and their accessories, purchase plans, stocktakes,
// the parts of repairs). Raises DbError.
struct Uses
{
    qint64 cards = 0;
    qint64 documentLines = 0;
};
Uses UsesOf(HisConnection &db, qint64 nameId);
// Why the entry may not be deleted, with the counts; empty when nothing carries it.
QString DeleteRefusal(const Uses &uses, const QString &name);

// A statement and its bound values.
struct Statement
{
    QString sql;
    QVariantHash params;
};

// The children of a tree node (empty code: the top level), leaves of the login store or shared and
// every node flagged "1", ordered by code. graded: SB_ZCPMZDLBQY2006 "Y".
Statement TreeLevel(const QString &parent, const Numbering &numbering, bool graded);

// The entry of one code with its summary class name FLMC00.
Statement Entry(const QString &code);

// The prefixes of a code that the search opens in turn: its first 2, 3, 4 and 6 characters (those
// shorter than the code) and the code itself.
QStringList SearchPath(const QString &code);

// Whether a node of the code may receive a child: not the root (empty code) and less than eight
// levels (codes under 16 characters).
bool MayAddChild(const QString &code);

// --- the flat editor's numbering ----------------------------------------------------------------------

// The next code of a category and a statistics category (their codes): the largest all-digit code
// of that pair among the login store's and the shared valid entries, plus one at its width;
// without one, C + S + zeros + "1" at the code length. A code held by any entry is passed over.
// Empty when C or S is empty.
QString NewCodeByCategory(HisConnection &db, const QString &category, const QString &statistics,
                          int codeLength, qint64 loginStore);

// The prefix, zeros and the next value of SQ_BM_SBBM00_SBBMBH0 at the code length.
QString NewCodeBySequence(HisConnection &db, const QString &prefix, int codeLength);

} // namespace Catalogue
