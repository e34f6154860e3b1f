#pragma once

#include <QDialog>

class DataGrid;
class GridCellLookups;
class Query;
class QPushButton;
class TInputEditBDE;

// The using departments of an existing record ("使用科室列表"): the active departments with their
// percents, edited in the grid (the department picked through a lookup over its cell); OK registers
// the whole list anew with the record's department count and department, and closes with OK.
class TfrmZIZI_DAXX00_SYBM00_LIST00 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_SYBM00_LIST00(QWidget *parent = nullptr);

    DataGrid *DBGridEh1 = nullptr;
    TInputEditBDE *InpEdtXcy = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnExit = nullptr;
    Query *query() const { return m_query; }

    Q_INVOKABLE void LoadDepartments(qint64 record);
    Q_INVOKABLE void SetInUseDate(const QString &ymd);
    qint64 AssetValueCents() const { return m_valueCents; }

public slots:
    void BtnConfirmClick();

private:
    Query *m_query = nullptr;
    GridCellLookups *m_lookups = nullptr;
    qint64 m_record = 0;
    qint64 m_valueCents = 0;
    QString m_inUseDate;
};
