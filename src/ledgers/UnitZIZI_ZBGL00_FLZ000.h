#pragma once

#include "ClassifiedLedgerRules.h"
#include "QueryWindow.h"

#include <QHash>

class DataGrid;
class Query;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TInputEditBDE;

// "固定资产明细分类账": the assets in use, one row per asset and using department, with the card of
// the current row and its monthly depreciation history beside the list. The current asset prints
// as its card page, the list as a grid.
class TfrmZIZI_ZBGL00_FLZ000 : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZBGL00_FLZ000(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // heading
    QLabel *Label6 = nullptr;
    TInputEditBDE *edZCDM00 = nullptr;
    TInputEditBDE *edSYKSMC = nullptr;
    QCheckBox *ckJYRQ00 = nullptr;
    QLabel *Label3 = nullptr;
    QDateEdit *edFromDate = nullptr;
    QLabel *Label5 = nullptr;
    QDateEdit *edToDate = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QFrame *Panel3 = nullptr;
    DataGrid *DBGridEh2 = nullptr; // the list
    DataGrid *DBGridEh1 = nullptr; // the history
    Query *qryGetGDZCXX = nullptr;
    Query *qryGetZJMX = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *BtnExit = nullptr;

    // The card field of the panel showing the field (SBMC00, XBJE00, ...).
    QLineEdit *CardField(const QString &field) const { return m_card.value(field); }
    ClassifiedLedgerRules::Conditions Conditions() const;

public slots:
    void FormShow();
    void BtnQueryClick();
    void BtnRefreshClick();
    void btnPrintClick();
    void BtnTSDYClick();
    void BtnExitClick();
    void CheckBox1Click();
    void ckJYRQ00Click();
    void DBGridEh2DblClick();
    void srcGetGDZCXXDataChange();

protected:
    void Opened() override;

private:
    void buildCardPanel();
    QHash<QString, QLineEdit *> m_card;
};
