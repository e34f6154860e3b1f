#pragma once

#include "LedgerRules.h"
#include "UnitOperateModel.h"

class DataGrid;
class Query;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class StoredProc;
class TExpandComboBox;
class TInputEditBDE;

// The asset ledgers: "台账" (every change, with the confirmer), "分类账" (by equipment or
// statistics category) and "分科账" (by department), one window set to one mode. A query runs the
// ledger's statistics procedure into the work table and lists the lines of its run with increase,
// decrease and balance under two-level titles; the lines print as ledger pages or as a grid, and
// the document behind a line prints as its voucher.
class TfrmZIZI_ZBGL00_ZCMXZ0 : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZBGL00_ZCMXZ0(QWidget *parent = nullptr);
    ~TfrmZIZI_ZBGL00_ZCMXZ0() override;

    QLabel *Label1 = nullptr; // heading
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *ckByRQ = nullptr;
    QLabel *Label7 = nullptr;
    QDateEdit *edFromDate = nullptr;
    QLabel *Label8 = nullptr;
    QDateEdit *edToDate = nullptr;
    QLabel *Label3 = nullptr;
    TInputEditBDE *edZCDM00 = nullptr;
    QLabel *Label11 = nullptr;
    QComboBox *edGG0000 = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *edXH0000 = nullptr;
    QLabel *lbJLDW00 = nullptr;
    QLabel *lbSFY = nullptr;
    TInputEditBDE *edKSMC00 = nullptr;
    QLabel *b_flz_sblb = nullptr;
    TExpandComboBox *co_flz_sblb = nullptr;
    QLabel *b_flz_tjlb = nullptr;
    TExpandComboBox *co_flz_tjlb = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnTSDY = nullptr;
    QPushButton *btnPZINFO = nullptr;
    QPushButton *BtnExit = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label15 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    Query *qryGetZCMXZ = nullptr;
    Query *Query1 = nullptr;
    StoredProc *SP_SB_DAXX00_MXZ000 = nullptr;
    StoredProc *SP_SB_DAXX00_SBLBMX = nullptr;
    StoredProc *SP_SB_DAXX00_TJLBMX = nullptr;

    // Sets the mode once, right after the window is created: "台账", "分类账" or "分科账"; any
    // other text leaves the window as designed.
    Q_INVOKABLE void SetLedgerMode(const QString &mode);
    LedgerRules::Mode LedgerMode() const { return m_mode; }
    // The run id of the last query (0 before the first).
    double RunId() const { return m_runId; }
    // Prints the stock document of a voucher: kinds "1" to "6" as LedgerRules::FindVoucher gives.
    void PrintVoucher(const QString &id, const QString &kind);
    // The conditions the controls hold.
    LedgerRules::Conditions Conditions() const;

public slots:
    void FormShow();
    void BtnQueryClick();
    void BtnRefreshClick();
    void btnPrintClick();
    void btnTSDYClick();
    void btnPZINFOClick();
    void DBGridEh1DblClick();
    void ckByRQClick();
    void edZCDM00Exit();
    void co_flz_sblbChange();
    void co_flz_tjlbChange();
    void srcGetZCMXZDataChange();
    void BtnExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillCategories();
    void retitleYear(const QString &year);
    StoredProc *procedureNamed(const QString &name) const;

    LedgerRules::Mode m_mode = LedgerRules::Mode::Designed;
    double m_runId = 0;
    bool m_shown = false;
};
