#pragma once

#include "UnitOperateModel.h"

#include <QList>
#include <QString>
#include <QVariantHash>
#include <functional>

class DataGrid;
class Query;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class StoredProc;
class TDbGridEhFilter;

// The dictionary window: a list of entries in a grid, the current entry's fields in edits above
// it, and the buttons 增加, 修改, 删除, 保存, 取消, 打印 and 退出 on the right. Every write is one call
// of the dictionary's maintenance procedure (RunMaintenanceProc: committed when accepted, rolled
// back and shown when refused). The code-list window, the supplier and external-unit windows, the
// flat asset-name editor and the purchase catalogue are this window with their own fields, list
// and procedure:
//
//  - The operation code: "0" browsing, "1" adding, "2" editing, "3" deleting (only during the
//    delete call). In browse mode the edits are read-only in the menu colour; they show the
//    current row, refilled whenever the current row changes or the list is reopened, and 修改 and
//    删除 are enabled exactly when the list has rows. A change of row while adding or editing ends
//    it without saving; the wheel over the grid leaves the row where it is meanwhile (it would
//    drop the typed entry without a word).
//  - 增加 asks "您所操作的是否要保存？" first when an input is pending; 修改 makes the edits editable;
//    保存 checks code and name ("编码内容不能为空,系统操作非法!", "名称内容不能为空,系统操作非法!"),
//    saves and reopens the list on the saved row; a refusal keeps the mode and the typed values.
//  - 删除 asks "确定要删除吗?", deletes and reopens the list; 取消 reopens it on the current row.
//  - Entering the grid with an input pending asks "您所操作的尚未保存,是否要先保存后再继续？".
//  - Enter moves between the edits along the steps the window gives (SetEnterStep).
//  - A double click on the grid opens the grid filter for its column; 打印 prints the grid.
//
// Constructor of a window: call the base constructor, create the edits into EditPanel's grid
// layout EditLayout (AddField), bind them to list fields (BindField), set the grid's columns, the
// Enter steps and which buttons show, then FinishLayout(). The first showing opens the list.
class DictionaryForm : public TfrmOperateModel
{
    Q_OBJECT
public:
    static inline const QString OpBrowse = QStringLiteral("0");
    static inline const QString OpAdd = QStringLiteral("1");
    static inline const QString OpEdit = QStringLiteral("2");
    static inline const QString OpDelete = QStringLiteral("3");

    QString Operation() const { return FOperation; }
    // "1" after a refused or failed save, "0" after an accepted one.
    QString FailedFlag() const { return FFailed; }
    double CurrentId() const { return FCurrentId; }

    DataGrid *Grid() const { return DBGridEh1; }
    Query *List() const { return Query1; }

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDelClick();
    void BtnCancelClick();
    void SpeedButton1Click(); // print
    void SpeedButton5Click(); // close
    void DBGridEh1Enter();
    virtual void DBGridEh1DblClick();
    // Clears the grid filter and reopens the list. Raises DbError.
    void LoadList();

protected:
    explicit DictionaryForm(QWidget *parent = nullptr);
    ~DictionaryForm() override;

    // --- building the window ---
    QWidget *EditPanel = nullptr;
    QGridLayout *EditLayout = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    Query *Query1 = nullptr;
    QStatusBar *StatusBar1 = nullptr; // shown only when a window puts text into it
    QToolButton *btnAdd = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnDel = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *BtnCancel = nullptr;
    QToolButton *SpeedButton1 = nullptr; // 打印
    QToolButton *SpeedButton5 = nullptr; // 退出

    // A captioned edit in the edit panel's grid at (row, column): label and control.
    QLabel *AddField(int row, int column, const QString &caption, QWidget *control, int span = 1);
    // The control is editable while adding or editing and read-only otherwise.
    void AddEditable(QWidget *control);
    // The control shows the field of the current row (a combo box: the item with that text).
    void BindField(QWidget *control, const QString &field);

    // Enter in `from` moves to what `to` names (nullptr: stay), when `when` allows it (none:
    // always); with onlyWhenFilled, only when the trimmed text of `from` is not empty. `before`
    // runs first (filling input codes).
    struct EnterStep
    {
        QWidget *from = nullptr;
        std::function<QWidget *()> to;
        bool onlyWhenFilled = true;
        std::function<void()> before;
    };
    void SetEnterStep(const EnterStep &step);
    void SetEnterStep(QWidget *from, QWidget *to, bool onlyWhenFilled = true);

    // Puts edits, grid and buttons together.
    void FinishLayout();

    // --- the hooks of each window ---
    // The list statement and its bound values.
    virtual QString ListSql() const = 0;
    virtual QVariantHash ListParams() const { return {}; }
    // The field holding the row's id.
    virtual QString IdField() const { return QStringLiteral("ID0000"); }
    // The code and name edits, which the save checks and the add clears; the code edit takes the
    // focus when adding or editing.
    virtual QLineEdit *CodeEdit() const = 0;
    virtual QWidget *NameEdit() const = 0;
    virtual QString NameText() const;
    // The required fields: code and name by default ("编码内容不能为空,系统操作非法!" and
    // "名称内容不能为空,系统操作非法!", caption "提示"); false after the message.
    virtual bool CheckRequired();
    // Checks before saving (after the required fields); false after the window's message.
    virtual bool CheckInput() { return true; }
    // A "提示" box and the focus on the control.
    void Hint(const QString &text, QWidget *focus);
    // The procedure call of the current operation, its parameters set. Raises DbError.
    virtual void SetProcParams(StoredProc &proc) = 0;
    virtual QString ProcName() const = 0;
    // What adding clears and proposes; the focus then goes to FocusOnAdd().
    virtual void ClearForAdd();
    virtual QWidget *FocusOnAdd() const { return CodeEdit(); }
    virtual QWidget *FocusOnEdit() const { return CodeEdit(); }
    // Whether 增加 asks to save a pending input first.
    virtual bool AskSaveBeforeAdd() const;
    // Whether entering the grid asks to save a pending input first.
    virtual bool AskSaveOnGridEnter() const;
    // Where the cursor goes after an add is saved: the list's first row, or the row saved (found
    // by the code it was saved with, wherever the list's order puts it).
    enum class AfterAdd { FirstRow, SavedRow };
    virtual AfterAdd RowAfterAdd() const { return AfterAdd::FirstRow; }
    // After the list was (re)opened: status texts and the like.
    virtual void ListOpened() {}
    // After a refused save (the window keeps its mode).
    virtual void SaveRefused() {}
    // Shows the current row (or nothing) in the edits; bound fields by default.
    virtual void ShowRow();
    virtual void ModeChanged() {}
    // The print of 打印.
    virtual void PrintList();

    // Fills the pinyin and wubi edits from the name when either is empty (both replaced).
    void FillInputCodes(QLineEdit *pinyin, QLineEdit *wubi);
    // The text of a field of the current row ("" when the list is empty).
    QString RowText(const QString &field) const;
    // Reopens the list and puts the cursor on the row whose id is given (first row when none).
    void ReloadAt(const QVariant &id);
    // Puts the cursor on the first row whose code (the field the code edit shows) is the given one,
    // trimmed; false when none is.
    bool LocateCode(const QString &code);
    // Browse mode: buttons and edits; the operation becomes "0".
    void SetBrowse();
    bool Editing() const { return FOperation == OpAdd || FOperation == OpEdit; }

    void showEvent(QShowEvent *event) override;
    void FormClose(CloseAction &action) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DataSource1DataChange();
    void SetEditing(const QString &operation);
    // One call of the procedure with the current operation; sets the failed flag.
    bool SaveItem();
    bool HandleEnter(QWidget *from);

    QString FOperation = OpBrowse;
    QString FFailed = QStringLiteral("0");
    double FCurrentId = 0;
    bool FShown = false;
    bool FLoading = false;
    bool FAsking = false;
    QList<QWidget *> FEditables;
    QList<QPair<QWidget *, QString>> FBindings;
    QList<EnterStep> FEnterSteps;
    TDbGridEhFilter *FFilter = nullptr;
    QVBoxLayout *FButtons = nullptr;
};
