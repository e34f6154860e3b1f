#pragma once

#include "ReceiptEntryRules.h"
#include "StockEntryForm.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;

// The receipt entry window "入库单输入": the store keeper records the equipment that comes into
// the store room of the login department. It enters, changes and deletes the user's own open
// receipts; posting is done by the review window.
//
// Header controls: EditRKDH (number), EditDJZT (status), DtpDJRQ (date), CmbCKMC (store),
// CmbRKLX (type), EditCGR / EditYSR / EditBGR (buyer, acceptor, keeper lookups), EditGHDW
// (header supplier lookup), CmbCGFS (purchase method), ChkSFZFCG (government procurement).
// Lines: DbgEhZSB over QueryZSB. Extra buttons: BtnCG "采购(&G)", BtnPrint "打印(&P)",
// BtnFJ "附件(&U)".
//
// The plan picker TfrmSB_CGDDY and the accessory dialog TfrmSB_RKDFJ are opened by class name
// through the main window's registry. The picker ends with done(CGJHID) (0: no plan chosen). The
// accessory dialog finds the line in its dynamic properties RCMXID, ZWPM00, GG0000, XH0000,
// SL0000 and DJ0000, set before it is shown.
//
// The statements and checks are those of ReceiptEntryRules.h; this class lays out the controls and
// wires them to the rules.
class TfrmSB_RKDSR : public StockEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDSR(QWidget *parent = nullptr);
    ~TfrmSB_RKDSR() override;

    // Appends the lines of the purchase plan to the new receipt and remembers the plan, which
    // the save marks as called up.
    void ApplyPurchasePlan(const QString &planId);
    QString CalledUpPlan() const { return FPlanId; }

public slots:
    void BtnCGClick();
    void BtnPrintClick();
    void BtnFJClick();

protected:
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    QString StatusText(const QString &status) const override;
    void NewDocumentBegun() override;
    bool CheckLines() override;
    bool CheckHeader() override;
    void InsertHeader() override;
    int UpdateHeader() override;
    void BeforeApplyLines() override;
    void AfterApplyLines() override;
    void AfterSaved() override;
    int DeleteDocument(const QString &plan) override;
    bool StatusOpenForChange(const QString &status) const override;
    bool ConfirmStepOn() const override;
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildGrid();
    void BuildLookups();
    void FillLists();
    void ApplyPriceSplitColumns();
    void RecomputeLine(int row);
    bool AcceptorKeeperLocked() const;
    bool HeaderSupplierShown() const;
    // The header as the controls give it, for saving.
    ReceiptEntry::Header HeaderValues() const;
    bool LineFails(int queryRow, const QString &field, const QString &message);

    QLineEdit *EditRKDH = nullptr;
    QLineEdit *EditDJZT = nullptr;
    QComboBox *CmbRKLX = nullptr;
    TInputEditBDE *EditCGR = nullptr;
    TInputEditBDE *EditYSR = nullptr;
    TInputEditBDE *EditBGR = nullptr;
    TInputEditBDE *EditGHDW = nullptr;
    QLabel *LblGHDW = nullptr;
    QComboBox *CmbCGFS = nullptr;
    QCheckBox *ChkSFZFCG = nullptr;
    QToolButton *BtnCG = nullptr;
    QToolButton *BtnPrint = nullptr;
    QToolButton *BtnFJ = nullptr;
    TInputEditBDE *EditZWPM = nullptr; // cell lookups
    TInputEditBDE *EditCJMC = nullptr;
    TInputEditBDE *EditSCCJ = nullptr;
    TInputEditBDE *EditQGKS = nullptr;

    QString FPlanId;       // called-up purchase plan
    QVariant FStoredBuyer; // CBR000, YSR000, BGY000 as loaded
    QVariant FStoredAcceptor;
    QVariant FStoredKeeper;
    QVariant FStoredSupplier; // CJID00 as loaded
    bool FRecomputing = false;
};
