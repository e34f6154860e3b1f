#pragma once

#include <QWidget>

class DataGrid;
class Query;
class QPushButton;
class TInputEditBDE;

// A new custodian for every valid record the office keeps at one storage location
// ("查询待处理的档案信息"): query the location, choose the custodian, save.
class TfrmZIZI_DAXX00_XGKSBG : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_XGKSBG(QWidget *parent = nullptr);

    TInputEditBDE *edCFBMMC = nullptr;
    TInputEditBDE *EditBGR = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *ToolButton5 = nullptr;
    Query *qryList = nullptr;

    // The location number of the last query ("0" before one).
    QString QueriedLocation() const { return m_queriedLocation; }

public slots:
    void BtnQueryClick();
    void BtnRefreshClick();
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void locationLeft();
    void custodianLeft();
    bool runQuery();

    QString m_location = QStringLiteral("0");
    QString m_custodian = QStringLiteral("0");
    QString m_queriedLocation = QStringLiteral("0");
    bool m_shown = false;
};
