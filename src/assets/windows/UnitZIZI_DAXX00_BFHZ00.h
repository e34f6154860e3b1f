#pragma once

#include "StatisticsReport.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class StoredProc;
class TInputEditBDE;

// The category cross-tabs: the amounts of a period's change lines by row (department or disposal
// method) and by asset category, the columns titled at run time from the active categories, a
// cell drilled into its change lines by row and column. The three reports give their setup.
class CategoryCrossTabForm : public StatisticsReport
{
    Q_OBJECT
public:
    struct Setup
    {
        QString name; // object name
        QString caption;
        QString procedure;
        QString filterParam; // AS_KSMC00 or AS_CZFSMC
        QString allWord;     // "所有科室" or "所有方式"
        int columns = 6;
        bool byMethod = false; // rows by disposal method (the decrease report)
        bool scrapDetail = false;
        QVariantList kinds; // of the period's lines, the category term's too
        QString nameTitle;  // "科室名称" or "处置方式"
        QString notFound;
        QString subtitlePrefix; // "报废时间:"
    };

    ~CategoryCrossTabForm() override;

    QLabel *lbDate = nullptr;
    QDateEdit *edFromDate = nullptr;
    QTimeEdit *edFromTime = nullptr;
    QDateEdit *edToDate = nullptr;
    QTimeEdit *edToTime = nullptr;
    TInputEditBDE *edBMMC00 = nullptr; // rows by department
    QComboBox *edCZFS00 = nullptr;     // rows by method
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *btnDetail = nullptr;
    QPushButton *BtnExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

    // The change lines behind a cell: the query row and the grid column.
    ChangeLinesRequest CellRequest(int row, int column) const;

public slots:
    void BtnQueryClick();
    void edBMMC00Change();
    void DBGridEh1DblClick();
    void BtnPrintClick();
    void BtnTSDYClick();

protected:
    CategoryCrossTabForm(const Setup &setup, QWidget *parent);
    BoundStatement LinesStatement() const override;
    void PrepareOpening() override;

private:
    void UpdateButtons();
    Setup m_setup;
    std::unique_ptr<StoredProc> m_procedure;
};

// "固定资产报废汇总表": scrapped amounts by department and category.
class TfrmZIZI_DAXX00_BFHZ00 : public CategoryCrossTabForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_BFHZ00(QWidget *parent = nullptr);
};

// "固定资产领用汇总表": issued amounts by department and category.
class TfrmZIZI_DAXX00_LYBB00 : public CategoryCrossTabForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_LYBB00(QWidget *parent = nullptr);
};

// "固定资产减少汇总表": decreased amounts by disposal method and category, up to twenty columns.
class TfrmZIZI_DAXX00_JSBB00 : public CategoryCrossTabForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_JSBB00(QWidget *parent = nullptr);
};
