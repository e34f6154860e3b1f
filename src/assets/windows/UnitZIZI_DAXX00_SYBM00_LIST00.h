#pragma once

#include "DepartmentListRules.h"

#include <QDialog>

class DataGrid;
class GridCellLookups;
class Query;
class QPushButton;
class TInputEditBDE;

// The using departments of an existing record ("使用科室列表"): the active departments with their
// percents, edited in the grid (the department picked through a lookup over its cell); OK checks
// the list and closes with OK, handing it to the record window, whose save registers it with the
// record in one unit of work (a cancelled edit of the record leaves the departments as they were).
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
    // Shows a list edited before and not saved yet in place of the record's (after the load).
    void ShowDepartments(const QList<DepartmentListRules::Row> &rows);
    // The list is only shown: no 确定, nothing edited (the record shown, not modified).
    void SetViewOnly();
    // The list as checked by OK: its lines with a department.
    QList<DepartmentListRules::Row> Departments() const { return m_departments; }

public slots:
    void BtnConfirmClick();

private:
    Query *m_query = nullptr;
    GridCellLookups *m_lookups = nullptr;
    qint64 m_record = 0;
    qint64 m_valueCents = 0;
    QString m_inUseDate;
    QList<DepartmentListRules::Row> m_departments;
};
