#pragma once

#include "ChangeReportRules.h"
#include "QueryWindow.h"

#include <QHash>

class DataGrid;
class Query;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTimeEdit;
class TInputEditBDE;

// A grouped change report: the change lines of a posting period summed into a grouped list whose
// subtotal and total lines the statement writes (drawn in fuchsia), printed as a report page or a
// grid, and the department ledger of the current line's asset opened from it.
class ChangeReportForm : public QueryWindow
{
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;
    QDateEdit *edFromDate = nullptr;
    QDateEdit *edToDate = nullptr;
    QTimeEdit *edFromTime = nullptr;
    QTimeEdit *edToTime = nullptr;
    QComboBox *edLBMC00 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    Query *qryGetZCZJHZ = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *btnMXZ000 = nullptr;
    QPushButton *BtnExit = nullptr;

    virtual ChangeReportRules::Conditions Conditions() const;

    // What a report of the family shows.
    struct Setup
    {
        QString name;
        QString caption;
        QString title;
        QString subtitlePrefix;
        QString categorySql;
        bool gridTools = false;
        QStringList moneyFields;
        QList<GridColumn> columns;
    };

public slots:
    void FormShow();
    void BtnQueryClick();
    void BtnPrintClick();
    void BtnTSDYClick();
    void btnMXZ000Click();
    void BtnExitClick();

protected:
    ChangeReportForm(const Setup &setup, QWidget *parent);
    virtual BoundStatement Statement() const = 0;
    // Whether a row of the result is drawn in fuchsia.
    virtual bool MarkerRow(const Query &query, int row) const = 0;
    // The signer labels of the report page.
    virtual QHash<QString, QString> PageLabels() const;
    void Opened() override;
    QString SignatureFooter() const;

    Setup m_setup;
};

// "固定资产增减明细表": lines per category and asset, a subtotal per category, a grand total.
class TfrmZIZI_DAXX00_ZJMXBB : public ChangeReportForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZJMXBB(QWidget *parent = nullptr);
    QCheckBox *ckShowPZH = nullptr;
    ChangeReportRules::Conditions Conditions() const override;

public slots:
    void ckShowPZHClick();

protected:
    BoundStatement Statement() const override;
    bool MarkerRow(const Query &query, int row) const override;
};

// "固定资产汇总明细表": lines per document type and department, a grand total.
class TfrmZIZI_DAXX00_HZMXBB : public ChangeReportForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_HZMXBB(QWidget *parent = nullptr);
    TInputEditBDE *edZCDM00 = nullptr;
    TInputEditBDE *edBMMC00 = nullptr;
    QPushButton *ToolButton1 = nullptr;
    ChangeReportRules::Conditions Conditions() const override;

public slots:
    void ToolButton1Click();

protected:
    BoundStatement Statement() const override;
    bool MarkerRow(const Query &query, int row) const override;
    QHash<QString, QString> PageLabels() const override;
    void Opened() override;
};
