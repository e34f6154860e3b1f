#pragma once

#include "UnitOperateModel.h"

#include <QStringList>

class DataGrid;
class Query;
class QToolButton;
class QTreeWidget;
class TExpandComboBox;

// The standard classification: the classes of SB_SBLBB0 as a prefix tree, and beside it the asset
// names of one category and statistics category with a tick box; saving puts the selected class
// into every ticked name.
class TfrmZIZI_BZFL00_ZD0000 : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmZIZI_BZFL00_ZD0000(QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;
    TExpandComboBox *cbSBLB = nullptr; // 类别名称, values SBLBID
    TExpandComboBox *cbTJLB = nullptr; // 统计类别, values TJLBID
    DataGrid *DBGridEh1 = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnExit = nullptr;

    // The ids of every class, in sorted order, while the window is open.
    QStringList ClassIds() const { return FIds; }

    // Reopens the names of the two filters (every tick back to "0"). Raises DbError.
    void LoadNameList();

public slots:
    void btnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Prepare();
    Query *QryClass = nullptr;
    Query *QryName = nullptr;
    QStringList FIds;
    bool FShown = false;
    bool FFilling = false;
};
