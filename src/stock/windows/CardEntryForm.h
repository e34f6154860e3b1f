#pragma once

#include "IssueEntryRules.h"
#include "StockEntryForm.h"

#include <QVariant>
#include <QVariantHash>

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

// The entry window of a stock document of SB_RCK000 whose every line is one asset card: the
// issue, the return to supplier, the return to store and the external transfer. A card comes into
// a line through the cell lookup EditDAK over the asset-name column or through the card range
// EditQSKPH - EditZZKPH; the accessories of the current line show in DbgEhFJSB below. The header
// holds the number, status, date, store, the type list CmbCKLX and three lookups (person EditLYR,
// department EditLYKS, keeper or acceptor EditBGR), captioned by the kind.
//
// A kind gives its texts in CardSetup and its cards, line values, accessory rows and print through
// the hooks below; everything else (modes, header defaults, required fields, the range, the blank
// last line, the save with its accessory rows, the delete) is here once.
class CardEntryForm : public StockEntryForm
{
    Q_OBJECT
public:
    // What a kind's window gives the base: its captions, messages and statements.
    struct CardSetup;
    ~CardEntryForm() override;

public slots:
    void BtnFindClick();
    void BtnPrintClick();
    // The cards of the typed number range (Enter in EditZZKPH).
    void AddCardRange();

public:
    struct CardSetup
    {
        QString numberLabel;     // "出库单号"
        QString typeLabel;       // "出库类型"
        QString personLabel;     // "领用人"
        QString departmentLabel; // "领用科室"
        QString keeperLabel;     // "保管人"
        // The warnings of an empty required field, in the order they are checked.
        QString personRequired;
        QString departmentRequired;
        QString typeRequired;
        QString keeperRequired;
        QString typeListSql;       // ids and names of the kind's types
        QString printSwitchSql;    // reads the switch that shows BtnPrint
        bool remarkColumn = false; // the lines carry a typed remark BZ0000
        bool priceSum = false;     // the unit price column has a footer sum
        bool withFindButton = false;
        QString accessoriesDeleteFailed; // the delete's step warnings
        QString linesDeleteFailed;
        // The first line column: the receipt number, or the issue a return to store reverses.
        QString firstField = QStringLiteral("RKDH00");
        QString firstTitle = QStringLiteral("入库单号");
        // The card lookup: its view, its columns (empty: the issue's over vw_SB_DA0000), its code
        // field and its popup width (0: the popup's own).
        QString lookupTable = QStringLiteral("vw_SB_DA0000 a");
        QList<LookupEdits::LookupColumn> lookupColumns;
        QString lookupCode = QStringLiteral("DAH000");
        int lookupWidth = 600;
        QString title;            // the heading over the header fields ("退 货 单"); none when empty
        QStringList hiddenFields; // header fields (and their captions) the kind does not show
    };

protected:
    CardEntryForm(StockDoc::Kind kind, const QString &caption, const CardSetup &setup, QWidget *parent);

    // --- the hooks of a kind ---
    // The card lookup's condition over "vw_SB_DA0000 a"; may bind :CKBH00 and :RCKID0.
    virtual QString CardLookupCondition() const = 0;
    // Cards of the typed range (:QSKPH, :ZZKPH), in card-number order; may bind :CKBH00, :RCKID0.
    virtual QString CardRangeSql() const = 0;
    // The values the card statements bind (the lookup's condition, the range): by default the login
    // store :CKBH00 and the document :RCKID0.
    virtual QVariantHash CardParams() const;
    // Whether the card lookup may open now (false after telling the user why).
    virtual bool MayOpenCardLookup() { return true; }
    // Puts a card into the current line (in edit or insert state); fromLookup: the card lookup's row.
    virtual void PutCard(const QVariantHash &card, bool fromLookup) = 0;
    // The accessory rows of a line shown below the lines; binds :RCMXID.
    virtual QString AccessoriesSql() const = 0;
    // Writes the accessory rows of the document's saved lines (after its old ones were removed).
    virtual void WriteAccessories() = 0;
    virtual void PrintDocument(qint64 id) = 0;
    // The header values of a save (the base fills everything but the kind's own columns).
    virtual void CompleteHeader(IssueEntry::Header &header) const { Q_UNUSED(header); }

    // Appends a line holding the card after the line check; false when the check refused.
    bool AppendCard(const QVariantHash &card);
    // Appends the cards of a statement one by one while the line check passes (at most `most`,
    // all when it is negative); returns the cards appended.
    int AppendCards(Query &cards, int most);
    bool Editing() const;
    // Drops a last line that holds no card (fewer than five cells filled).
    void DropBlankLastLine();
    // The id chosen in a lookup (its result at the position), else the stored one.
    static QVariant ChosenOr(const QStringList &chosen, int position, const QVariant &stored);

    // StockEntryForm
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    bool CheckLines() override;
    bool CheckHeader() override;
    void InsertHeader() override;
    int UpdateHeader() override;
    void BeforeApplyLines() override;
    void AfterApplyLines() override;
    int DeleteDocument(const QString &plan) override;
    QString FirstGridField() const override;
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QGridLayout *HeaderGrid = nullptr; // row 2 columns 4-7 are free for a kind's own controls
    QLineEdit *EditCKDH = nullptr;
    QLineEdit *EditDJZT = nullptr;
    QComboBox *CmbCKLX = nullptr;
    QLabel *LblTitle = nullptr; // the heading, when the kind has one
    TInputEditBDE *EditLYR = nullptr;
    TInputEditBDE *EditLYKS = nullptr;
    TInputEditBDE *EditBGR = nullptr;
    QWidget *PnlRange = nullptr;
    QLineEdit *EditQSKPH = nullptr;
    QLineEdit *EditZZKPH = nullptr;
    TInputEditBDE *EditDAK = nullptr; // the card lookup over the grid
    DataGrid *DbgEhFJSB = nullptr;
    Query *QueryFJSB = nullptr;
    QToolButton *BtnFind = nullptr;
    QToolButton *BtnPrint = nullptr;

    QVariant FStoredReceiver; // CBR000, SYBM00, BGY000 as loaded
    QVariant FStoredDepartment;
    QVariant FStoredKeeper;
    // The header as the save writes it.
    IssueEntry::Header HeaderValues() const;

private:
    void BuildHeader();
    void BuildGrids();
    void BuildLookups();
    void ShowAccessories();
    // Binds the values a kind's card statement names.
    void BindCardParams(Query &query) const;

    CardSetup FSetup;
};
