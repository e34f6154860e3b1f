#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <functional>

class UpdateSql;

// The statements and rules of the receipt entry window (TfrmSB_RKDSR) that do not need its
// widgets: what the site's switches show, the amount and price-split rules, the checks of the
// header and of each line, the suppliers and manufacturers typed by name, and the statements of
// saving, deleting and calling up a purchase plan. Every value that comes from typing or from the
// database is bound. The statements raise DbError and leave the end of the unit of work to the
// window.
namespace ReceiptEntry {

// --- the site's switches ----------------------------------------------------------------------

// The header supplier is shown under the site variants (WZ_YYGXH) "1", "6" and "9".
bool headerSupplierShown(const QString &siteVariant);
// The government-procurement box is shown under the site variant "9".
bool governmentProcurementShown(const QString &siteVariant);
// Under the site variant "1" the keeper may be left empty (and is stored as 0).
bool keeperOptional(const QString &siteVariant);
// With the confirm step on, the site variant "1" leaves acceptor and keeper to the review.
bool acceptorAndKeeperLocked(bool confirmStepOn, const QString &siteVariant);
// Spec and model are fixed by the asset name when SB_SBRKGGXHSFGG is "N".
bool specFixed(const QString &paramSBRKGGXHSFGG);

// The columns of the price split that ZIZI_SFQYXCWHS shows: "N" none, "Y" the three funds, any
// other value the funds and the intangible-asset mark.
struct PriceSplitColumns
{
    bool funds = false;
    bool intangible = false;
};
PriceSplitColumns priceSplitColumns(const QString &paramSFQYXCWHS);

// --- statuses ---------------------------------------------------------------------------------

// The statuses a receipt may be changed or deleted in: "1", and "0" while the confirm step is on.
bool openForChange(const QString &status, bool confirmStepOn);
// The same list as an SQL "in" list.
QString openStatusList(bool confirmStepOn);

// --- lists ------------------------------------------------------------------------------------

QString typeListSql();
// Purchase methods: code and name.
QString purchaseMethodListSql();
// The print switch SB_RKDSR_SFDY (one value).
QString printSwitchSql();
// An employee by badge number (:XKH000), for the default persons of a new receipt.
QString personByBadgeSql();

// --- lines ------------------------------------------------------------------------------------

// The statements that write the cached lines; new lines draw their id in the insert.
void setLineStatements(UpdateSql &updateSql);

// Quantity times price, rounded to the cent.
double amountOf(const QVariant &quantity, const QVariant &price);
// The amount of a line by the receipt's rule: a positive product, else none. With zero prices
// allowed (ZIZI_RKDSFYXBCLJG "Y") a zero quantity gives none, a negative product keeps the old
// amount and any other product is the amount.
QVariant lineAmount(const QVariant &quantity, const QVariant &price, bool zeroPriceAllowed,
                    const QVariant &oldAmount);
// Whether the three funds add up to the price, to the cent.
bool fundsMatchPrice(const QVariant &price, const QVariant &budget, const QVariant &research,
                     const QVariant &other);
// SHJSZJ of a line of the asset category: "2" (not depreciated) for books, else "1".
QString depreciationFlag(const QString &categoryName);

// What the line checks depend on beyond the line itself.
struct LineRules
{
    bool priceSplit = false;     // ZIZI_SFQYXCWHS is not "N"
    bool serialRequired = false; // SB_CKBHSFKZCCBH names the login store
    // Whether an asset name (SBID00) is of the area category, whose quantity is an area and makes
    // one record (none: no asset is)
    std::function<bool(const QVariant &asset)> areaAsset;
};
// Whether an asset name is of the area category (SB_SlExperSBLB), read from the catalogue once a
// name.
std::function<bool(const QVariant &asset)> areaAssetsOf(const QString &areaCategory);
// The first fault of a line: the field to put the cursor on (empty: leave it) and the warning.
struct LineFault
{
    QString field;
    QString message;
    bool isFault() const { return !message.isEmpty(); }
};
// Checks one line, its values keyed by field name (ZWPM00, SL0000, DJ0000, ZJE000, DJCZZJ,
// DJKJXM, DJQTZJ, CCBH00, SHJSZJ, SYNX00, SCRQ00, SBID00), in the order the window states them; a
// quantity of units beyond what the register can number cards for is refused with the quantity.
LineFault checkLine(const QVariantHash &line, const LineRules &rules);
// The fields checkLine reads.
QStringList checkedLineFields();

// --- the header -------------------------------------------------------------------------------

enum class HeaderField { None, Store, Type, Keeper };
struct HeaderFault
{
    HeaderField field = HeaderField::None;
    QString message;
};
// The header checks of saving, in order: store, type, and the keeper unless the site leaves it
// optional.
HeaderFault checkHeader(bool storeChosen, bool typeChosen, const QString &keeperText,
                        const QString &siteVariant);

// The person a header lookup gives: none while its text is empty; the chosen row's employee
// number (its fourth value), or the stored person while none was chosen since loading. The keeper
// left empty under an optional-keeper site is 0.
QVariant personFor(const QString &text, const QStringList &chosen, const QVariant &stored,
                   bool emptyIsZero = false);

// The header supplier: kept as stored, emptied, or the one chosen in the lookup.
enum class SupplierChange { Keep, Clear, Set };

struct Header
{
    QVariant id;       // RCKID0
    QString number;    // RCKDH0
    QVariant type;     // LXID00
    QVariant keeper;   // BGY000
    QVariant store;    // CKBH00
    QVariant buyer;    // CBR000
    QVariant acceptor; // YSR000
    QVariant enteredBy;
    QString date; // DJRQ00 "YYYYMMDD"
    QString time; // DJSJ00 "HH:NN:SS"
    SupplierChange supplierChange = SupplierChange::Keep;
    QVariant supplier;               // CJID00 when set
    bool governmentProcured = false; // SFZFCG
    QVariant purchaseMethod;         // CGFS00; none when the blank entry is chosen
    QString plan;                    // the called-up purchase plan, "" none
};

// Inserts a new receipt (kind "1", status "1"); a called-up plan is marked called up and
// remembered in the remark BZ0000. False, with nothing written, when the plan is no longer open
// (another receipt called it up meanwhile).
bool insertHeader(const Header &header);
// Marks the plan called up while it is still open; the rows changed (0: no longer open).
int markPlanCalledUp(const QString &plan);
// The warning of a save whose plan another receipt called up meanwhile.
inline const QString PlanTakenWarning = QStringLiteral("该采购单已被其他入库单调用，不能再调用！");
// Updates the header while the receipt is still open; returns the rows changed (0 when it was
// posted or removed meanwhile).
int updateHeader(const Header &header, bool confirmStepOn);

// --- accessories ------------------------------------------------------------------------------

// The accessory rows of a line follow its new quantity (SP_SB_GXRCKFJ0).
void updateAccessoryQuantities(qint64 lineId, double quantity);
// Removes the accessory rows whose line no longer exists.
void removeOrphanAccessories();

// --- deleting ---------------------------------------------------------------------------------

// The plan called up by a deleted receipt is open again.
void releasePlan(const QString &plan);
void deleteAccessoriesOf(const QVariant &id);
void deleteLinesOf(const QVariant &id);
// Deletes the header while the receipt is still open; returns the rows deleted.
int deleteHeader(const QVariant &id, bool confirmStepOn);

// --- purchase plans ---------------------------------------------------------------------------

// The plan (:CGJHID) and its lines.
QString planSql();
QString planLinesSql();
// A plan line as a new receipt line: field and value, in the order they are written.
QList<QPair<QString, QVariant>> lineOfPlan(const QVariantHash &planLine, const QVariant &documentId,
                                           const QString &number);

} // namespace ReceiptEntry
