#pragma once

#include "PurchasePlanRules.h"
#include "StockEntryForm.h"

#include <QVariant>

class QComboBox;
class QLabel;

// The purchase-plan window "采购计划申请": equipment to be bought, with its supplier, use and
// ordering department. It enters, changes, deletes and prints the open plans of every store; a
// plan stays open (CGJHBZ "0") until a receipt calls it up.
//
// Header controls: DtpDJRQ (date "日    期"), EditJHDH (number "计划单号", never typed into),
// EditCGR (buyer), EditCGKS (buying department), CmbCGLX (purchase type), EditYSR (acceptor);
// the title LblTitle "采 购 计 划 单". Lines: DbgEhZSB over QueryZSB, with the cell lookups
// EditSBMC (asset names), EditCJMC (suppliers, Space) and EditDHBM (ordering departments). Extra
// button: BtnPrint "打印(&P)".
//
// The statements and checks are those of PurchasePlanRules.h; the mechanics are the entry base's.
class TfrmSB_CGJHSQ : public StockEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CGJHSQ(QWidget *parent = nullptr);
    ~TfrmSB_CGJHSQ() override;

public slots:
    void BtnPrintClick();

protected:
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    QString LineSelectSql() const override;
    bool CheckLines() override;
    bool CheckHeader() override;
    void InsertHeader() override;
    int UpdateHeader() override;
    void BeforeApplyLines() override;
    int DeleteDocument(const QString &plan) override;
    void StatusRefused(bool deleting) override;
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildGrid();
    void BuildLookups();
    PurchasePlan::Header HeaderValues() const;
    bool LineFails(int queryRow, const QString &field, const QString &message);

    QLineEdit *EditJHDH = nullptr;
    TInputEditBDE *EditCGR = nullptr;
    TInputEditBDE *EditCGKS = nullptr;
    QComboBox *CmbCGLX = nullptr;
    TInputEditBDE *EditYSR = nullptr;
    QLabel *LblTitle = nullptr;
    QToolButton *BtnPrint = nullptr;
    TInputEditBDE *EditSBMC = nullptr; // cell lookups
    TInputEditBDE *EditCJMC = nullptr;
    TInputEditBDE *EditDHBM = nullptr;

    QVariant FStoredBuyer; // CGJHR0, CGKSBH, CGQRR0 as loaded
    QVariant FStoredDepartment;
    QVariant FStoredAcceptor;
};
