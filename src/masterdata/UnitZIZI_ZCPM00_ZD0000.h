#pragma once

#include "CatalogueRules.h"
#include "UnitOperateModel.h"

#include <QString>

class Query;
class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TExpandComboBox;
class TInputEditBDE;
class TShortIme;
class UpdateSql;

// The edit mode of the catalogue tree, "BROWSE", "ADD" or "EDIT", kept program-wide.
extern QString ProductDictEditMode;

// What a node of the catalogue tree carries, in this order: a field this window does not use, the
// code SBBH00, the name SBMC00, a second field this window does not use, the leaf flag FLAG00 and
// the national standard code GJBM00.
struct TDeptInfo
{
    QString reserved1;
    QString code;
    QString name;
    QString reserved2;
    QString flag;
    QString nationalCode;
};

// The asset-name catalogue BM_SBBM00 as a tree of codes: the hospital as root, children loaded level
// by level on click, and on the right the fields of the selected entry. Adding proposes the code of
// a new child (computed again when the save writes it); saving commits the entry and its parent's
// leaf flag as one unit of work. A leaf's double click opens the asset-record creation window.
class TfrmZIZI_ZCPM00_ZD0000 : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZCPM00_ZD0000(QWidget *parent = nullptr);
    ~TfrmZIZI_ZCPM00_ZD0000() override;

    // State images of the nodes (the data role StateImageRole holds them).
    enum StateImage { ImageNode = 2, ImageLeaf = 5, ImageRoot = 6 };
    static constexpr int StateImageRole = Qt::UserRole + 10;

    QTreeWidget *TrvDept = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *BtnDelete = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnOK = nullptr; // 确定: saves as 保存 does
    QToolButton *BtnCancel = nullptr;
    QToolButton *BtnRefresh = nullptr;
    QToolButton *BtnSearch = nullptr;
    QToolButton *BtnExit = nullptr;
    TInputEditBDE *edZCMC00 = nullptr; // 查询条件
    TShortIme *ImeList = nullptr;

    // The entry's fields.
    QLineEdit *edSBID00 = nullptr;
    QLineEdit *edSBBH00 = nullptr;
    QLineEdit *edSBMC00 = nullptr;
    QLineEdit *edSBGFMC = nullptr;
    QLineEdit *edPYSM00 = nullptr;
    QLineEdit *edWBSM00 = nullptr;
    QLineEdit *edGJBM00 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSYLX00 = nullptr;
    TExpandComboBox *cbSBLBID = nullptr;
    TExpandComboBox *cbTJLBID = nullptr;
    TExpandComboBox *cbSFYX00 = nullptr;
    TExpandComboBox *cbZJBZ00 = nullptr;
    TExpandComboBox *cbFLAG00 = nullptr;
    QLineEdit *edFLSBID = nullptr;
    QLineEdit *edFLMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    TExpandComboBox *cbWXZCBZ = nullptr;

    static TDeptInfo InfoOf(const QTreeWidgetItem *node);
    QTreeWidgetItem *Root() const;
    bool TreeLocked() const { return FTreeLocked; }

    // --- operations of the window ---
    QString NextChildCode(const QString &parentCode);
    bool UpdateParentFlag(const QString &code);
    bool CheckItem();
    void LoadTreeLevel(const QString &code);
    void FillTreeLevel(QTreeWidgetItem *node);
    void LoadItem(const QString &code);
    void SetState(const QString &mode);
    bool SelectNodeByCode(QTreeWidgetItem *node, const QString &code);
    static QString LeftPad(const QString &text, int length, QChar fill);
    static QString RpadByDatabase(const QString &text, int length, QChar fill);

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnSaveClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void BtnRefreshClick();
    void BtnSearchClick();
    void BtnExitClick();
    // A node was clicked: its children and its entry are loaded.
    void TrvDeptClick(QTreeWidgetItem *node);
    void TrvDeptDblClick(QTreeWidgetItem *node);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Catalogue::Numbering Numbering() const;
    bool Graded() const;
    void FillCombos();
    void ClearEntry();
    void ShowEntry();
    void WriteEntry();
    void AddNode(QTreeWidgetItem *parent, const TDeptInfo &info, const QString &caption);
    static void SetInfo(QTreeWidgetItem *node, const TDeptInfo &info);
    static void SetImage(QTreeWidgetItem *node, int image);
    QTreeWidgetItem *Selected() const;
    // A field of the entry's current row.
    QString RowOf(const QString &field) const;
    void NameLeft();
    void OpenImeList(QKeyEvent *event);
    void ImeListExit();
    void Prepare();

    Query *QryTree = nullptr;
    Query *QryItem = nullptr;
    UpdateSql *UsqlItem = nullptr;
    bool FTreeLocked = false;
    bool FShown = false;
    QString FParentCode;                  // the parent code remembered when an add begins
    QTreeWidgetItem *FEditNode = nullptr; // the node being added or edited
};
