#pragma once

#include "QueryWindow.h"

class DataGrid;
class Query;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TExpandComboBox;
class TInputEditBDE;

// The assets still in store ("库存资产修改"): receipts with the records made from their lines and
// the records' accessory lines. In the mode "库存资产修改" ("库存信息修改") a record that is not yet
// in use is completed in the record modification window; in the mode "分期付款处理" ("付款情况处理")
// the instalment payments of a record's contract are recorded. Records in use are drawn in fuchsia.
// A query window: the receipts are its list, the current receipt's records its detail, and the
// current record's accessory lines follow below them.
class TfrmZIZI_DAXX00_KCJDCL : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_KCJDCL(QWidget *parent = nullptr);

    Q_INVOKABLE void SetMode(const QString &mode);
    QString Mode() const { return m_mode; }

    // filter panel
    QLineEdit *edRCKDH0 = nullptr;
    TExpandComboBox *edRKLXMC = nullptr;
    TExpandComboBox *edCKMC00 = nullptr;
    TInputEditBDE *edCGR000 = nullptr;
    TInputEditBDE *edYSR000 = nullptr;
    TInputEditBDE *edBGR000 = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edHTH000 = nullptr;
    TInputEditBDE *edZCDM00 = nullptr;
    TInputEditBDE *edGHDWMC = nullptr;
    QCheckBox *ckShowFJXX = nullptr;
    // tool bar
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *ToolButton5 = nullptr;
    // lists
    DataGrid *DBGridEh2 = nullptr; // receipts
    DataGrid *DBGridEh1 = nullptr; // records
    DataGrid *DBGrid1 = nullptr;   // accessory lines
    Query *qryGetRKD000 = nullptr;
    Query *qryGetKCZCXX = nullptr;
    Query *qryGetDAFJ00 = nullptr;

public slots:
    // A new query with the filter, from the first receipt on.
    void RunQuery();
    void BtnQueryClick() { RunQuery(); }
    void BtnRefreshClick();
    void btnEditClick();
    void btnPrintClick();

protected:
    void PrepareOpening() override;
    void Opened() override;

private:
    void FormShow();
    void srcGetKCZCXXDataChange();
    void queried();
    void closeQueries();
    QString currentRecordText(const char *field) const;

    QString m_mode;
};
