#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

class UpdateSql;

// The statements and rules of the purchase-plan window (TfrmSB_CGJHSQ) that do not need its
// widgets: the lists, the line statements, the checks of the header and of each line, the save and
// delete statements and the texts of the print. Every value that comes from typing or from the
// database is bound. The statements raise DbError and leave the end of the unit of work to the
// window. A plan is open while CGJHBZ is "0"; saving and deleting touch only an open plan, so a
// plan a receipt has called up meanwhile is neither reopened nor deleted.
namespace PurchasePlan {

// Purchase methods: code and name (the plan's type CGLXID is the method's code).
QString typeListSql();
// The lines of a plan (:CGJHID).
QString linesSql();
// The statements that write the cached lines; new lines draw their id in the insert.
void setLineStatements(UpdateSql &updateSql);

// The uses of a line: YTID00 "1" "科研", "2" "医疗", "3" "教学"; a name chosen through the asset
// lookup gets "2".
QStringList useKeys();
QStringList useNames();
inline const QString DefaultUse = QStringLiteral("2");

// --- checks -------------------------------------------------------------------------------------

// The trailing line is dropped silently when more than 7 of its 12 cells are blank (the blank line
// the grid appends).
bool dropTrailingLine(int blankCells);

// The first fault of a line: the field to put the cursor on and the warning.
struct LineFault
{
    QString field;
    QString message;
    bool isFault() const { return !message.isEmpty(); }
};
// Asset name, quantity, unit price, use and ordering department must be filled (values keyed by
// SBMC00, SL0000, DJ0000, YTID00, DHBMMC).
LineFault checkLine(const QVariantHash &line);
QStringList checkedLineFields();

enum class HeaderField { None, Buyer, Department, Type };
struct HeaderFault
{
    HeaderField field = HeaderField::None;
    QString message;
};
HeaderFault checkHeader(const QString &buyerText, const QString &departmentText, bool typeChosen);

// The value a header lookup gives: none while its text is empty; the chosen row's value at the
// position given, or the value stored with the plan while none was chosen since loading.
QVariant chosenValue(const QString &text, const QStringList &chosen, int position, const QVariant &stored);

// --- saving and deleting -------------------------------------------------------------------------

struct Header
{
    QVariant id;         // CGJHID
    QString type;        // CGLXID: the purchase method's code
    QString number;      // CGJHDH
    QVariant department; // CGKSBH
    QVariant buyer;      // CGJHR0
    QString date;        // CGJHRQ "YYYYMMDD"
    QString time;        // CGJHSJ "HH:NN:SS"
    QVariant acceptor;   // CGQRR0
    QVariant store;      // CKBH00 (written on insert)
};
// Inserts a new plan, open ("0"), stamped with the server's date and time.
void insertHeader(const Header &header);
// Updates an open plan; returns the rows changed (0: called up or deleted meanwhile).
int updateHeader(const Header &header);
// Deletes an open plan's lines, then its header; returns the header rows deleted (0: the plan was
// called up meanwhile, and the caller rolls the lines back).
void deleteLines(const QVariant &id);
int deleteHeader(const QVariant &id);

// --- the print -------------------------------------------------------------------------------------

inline const QString PrintTitle = QStringLiteral("采 购 计 划 单");
// The two-line subtitle: date "YYYYMMDD", buyer, department, then type, acceptor and number.
QString printSubtitle(const QString &date, const QString &buyer, const QString &department,
                      const QString &type, const QString &acceptor, const QString &number);
// The footer: the maker and today "YYYY-MM-DD".
QString printFooter(const QString &userName, const QString &today);

} // namespace PurchasePlan
