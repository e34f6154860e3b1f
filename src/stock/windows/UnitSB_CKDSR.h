#pragma once

#include "IssueEntryRules.h"
#include "StockEntryForm.h"

#include <QVariant>
#include <QVariantHash>

class QComboBox;
class QLabel;
class QWidget;

// The issue entry window "出库单输入": the store keeper gives equipment of the login store to a
// receiving department. Every line is one asset card that is in stock; nothing in a line but its
// remark is typed. It enters, changes and deletes the user's own open issues; posting is done by
// the review window.
//
// Header controls: EditCKDH (number), EditDJZT (status), DtpDJRQ (date), CmbCKMC (store),
// CmbCKLX (type), EditLYR / EditLYKS / EditBGR (receiver, department, keeper lookups).
// Lines: DbgEhZSB over QueryZSB, a card chosen in a line through the cell lookup EditDAK; the
// accessories of the current line in DbgEhFJSB. Batch input by SB_ZCPLCKXS: a card-number range
// EditQSKPH - EditZZKPH ("0"), or an asset name EdtDAK1 with a quantity EdtSL.
// Extra buttons: BtnFind "查找(&G)", BtnPrint "打印(&P)".
class TfrmSB_CKDSR : public StockEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CKDSR(QWidget *parent = nullptr);
    ~TfrmSB_CKDSR() override;

public slots:
    void BtnFindClick();
    void BtnPrintClick();
    // Batch input: the cards of the typed number range (Enter in EditZZKPH).
    void AddCardRange();
    // Batch input: the first cards of the chosen asset name, as many as typed (Enter in EdtSL).
    void AddCardsOfName();

protected:
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    bool CheckLines() override;
    bool CheckHeader() override;
    void InsertHeader() override;
    int UpdateHeader() override;
    void AfterApplyLines() override;
    int DeleteDocument(const QString &plan) override;
    QString FirstGridField() const override;
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildGrids();
    void BuildLookups();
    void ShowAccessories();
    // Drops a last line that holds no card (fewer than five cells filled).
    void DropBlankLastLine();
    // Appends a line holding the card after the line check; false when the check refused.
    bool AppendCard(const QVariantHash &card);
    // Appends the cards of a batch statement one by one while the line check passes (at most
    // `most`, all when it is negative); returns the cards appended.
    int AppendCards(Query &cards, int most);
    bool Editing() const;
    QVariant ChosenOr(const QStringList &chosen, int position, const QVariant &stored) const;
    IssueEntry::Header HeaderValues() const;

    QLineEdit *EditCKDH = nullptr;
    QLineEdit *EditDJZT = nullptr;
    QComboBox *CmbCKLX = nullptr;
    TInputEditBDE *EditLYR = nullptr;
    TInputEditBDE *EditLYKS = nullptr;
    TInputEditBDE *EditBGR = nullptr;
    QWidget *PnlRange = nullptr;
    QLineEdit *EditQSKPH = nullptr;
    QLineEdit *EditZZKPH = nullptr;
    QWidget *PnlName = nullptr;
    TInputEditBDE *EdtDAK1 = nullptr;
    QLineEdit *EdtSL = nullptr;
    TInputEditBDE *EditDAK = nullptr; // the card lookup over the grid
    DataGrid *DbgEhFJSB = nullptr;
    Query *QueryFJSB = nullptr;
    QToolButton *BtnFind = nullptr;
    QToolButton *BtnPrint = nullptr;

    QVariant FStoredReceiver; // CBR000, SYBM00, BGY000 as loaded
    QVariant FStoredDepartment;
    QVariant FStoredKeeper;
};
