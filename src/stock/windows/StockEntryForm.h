#pragma once

#include "CellLookup.h"
#include "StockDocRules.h"
#include "UnitOperateModel.h"

#include <QList>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <stdexcept>

class DbError;

class DataGrid;
class Query;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TInputEditBDE;
class UpdateSql;

// The entry window of a stock document: a header of edits above a grid of lines, toolbar and
// status bar. Every entry window (receipt, issue, and the returns, transfers and scrapping that
// follow them) derives from this class and adds its header controls, its grid columns, its SQL
// and its checks through the hooks below; the mechanics are here once:
//
//  - Modes: 0 browse, 1 add, 2 edit, 3 clear (a transient step that empties the header), and for
//    documents known by their number (scrap and transfer rows) 7, a saved document shown, beside
//    0, which then shows no document.
//    SetMode is the single switch of toolbar, grid, header and status bar, called after every
//    change of state; ModeChanged lets the window adjust its own controls afterwards.
//  - Lines: the grid DbgEhZSB shows the query QueryZSB, whose changes are cached and written by
//    the update object UsqlZSB only when the document is saved.
//  - Cell lookups: a TInputEditBDE laid over the current cell of a lookup column while the user
//    types there (AddCellLookup); Enter in it writes the chosen row and moves on.
//  - Enter in the header moves along HeaderEnterOrder, passing over what is hidden or disabled.
//  - Keys of the editable grid: Enter moves to the next column and, past the last one, runs the
//    line check and appends a line copying the chosen columns; Down on the last line does the
//    same; Tab and Shift+Tab wrap; Ctrl+Del deletes the current line; Insert is ignored.
//  - Loading, add, save, cancel, edit, delete, previous/next and find by number. Drawing the new
//    document's id and number, saving and deleting are each one UnitOfWork, committed when every
//    step succeeded and rolled back otherwise; cancel and closing send "RollBack".
//
// Saving is one unit of work: header (insert or guarded update), BeforeApplyLines, the cached
// lines, AfterApplyLines, commit. A conflict with another workstation that the server broke runs
// it again (UnitOfWork::run): the cached lines stay as they were until the commit, so the second
// run writes them once. A failure rolls it back, shows the error dialog and leaves the window in
// its mode with every line kept, so the next save repeats the whole sequence. Deleting runs the
// same way.
// Editing and deleting re-read the status first, and the statements themselves only touch a
// document that is still open, so a document posted meanwhile is never rewritten.
//
// Constructor of a derived window: call the base constructor, fill Texts, add the window's own
// toolbar buttons (AddToolButton), create the header controls into HeaderPanel (number, status
// and date through CreateHeaderBasics, then its own, placing them and the base's CmbCKMC with
// AddHeaderField), set the grid's columns, edit rules and the UpdateSql texts, add the cell
// lookups, call FinishLayout(), then SetMode(ModeBrowse).
// The first showing runs FormShow(), which fills the lists (FillStoreList), loads the newest own
// open document (LoadDocument) and refuses a login department that is not a store room
// (SelectLoginStore, Texts.notAStore); returning false closes the window.
//
// Where the documents are kept is the kind's StockDoc::DocumentSource (Source()): rows of
// SB_RCK000 of the kind for receipts, issues and the others, shown from vw_SB_RCK000, or the plans
// of SB_CGJH00. The browsed documents, the id sequence, the status read before editing and
// deleting, the order of previous/next and the key of the lines come from it. Every value is
// bound; the base binds the id (under the source's id column in the line statement), :CKBH00,
// :LRR000, :RCKDH0 and :YEAR itself.
class StockEntryForm : public TfrmOperateModel
{
    Q_OBJECT
public:
    enum EntryMode { ModeBrowse = 0, ModeAdd = 1, ModeEdit = 2, ModeClear = 3, ModeShown = 7 };

    int Mode() const { return FMode; }
    // RCKID0 of the document shown; 0 when none.
    qint64 CurrentId() const { return FCurrentId; }
    // Set while a new document has not been stored by a save yet.
    bool NewHeader() const { return FNewHeader; }

    DataGrid *LineGrid() const { return DbgEhZSB; }
    Query *LineQuery() const { return QueryZSB; }

public slots:
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnRefreshClick();
    void BtnOptionClick();
    void BtnPriorClick();
    void BtnNextClick();
    void BtnExitClick();

protected:
    // Messages and words of one kind of document.
    struct EntryTexts
    {
        QString notAStore;          // the login department is not a store room
        QString noDocumentToEdit;   // information
        QString noDocumentToDelete; // information
        QString notEditable;        // status refuses editing (confirm step off)
        QString notEditableConfirm; // status refuses editing (confirm step on)
        QString notDeletable;
        QString notDeletableConfirm;
        QString deleteQuestion; // asked with the caption "询问"
        QString numberNotFound; // find by number found nothing
        QString noLinesToSave;
        QString saveFailed;   // error dialog of a failed save (caption "提示")
        QString deleteFailed; // error dialog of a failed delete (caption "提示"); empty: the reason alone
        QString numberEmpty;  // finding by an empty number (empty: nothing is said)
    };

    StockEntryForm(StockDoc::Kind kind, const QString &caption, QWidget *parent = nullptr);
    ~StockEntryForm() override;

    StockDoc::Kind Kind() const { return FKind; }
    const StockDoc::DocumentSource &Source() const { return FSource; }
    EntryTexts Texts;

    // --- building the window ---
    // A toolbar button named and captioned as given, running onClick; appended at the end, or put
    // before the button given.
    QToolButton *AddToolButton(const QString &name, const QString &caption,
                               const std::function<void()> &onClick, QToolButton *before = nullptr);
    // The standard buttons, in toolbar order, created by the base constructor.
    QToolButton *BtnAdd = nullptr;
    QToolButton *BtnDelete = nullptr;
    QToolButton *BtnEdit = nullptr;
    QToolButton *BtnSave = nullptr;
    QToolButton *BtnCancel = nullptr;
    QToolButton *BtnRefresh = nullptr;
    QToolButton *BtnOption = nullptr;
    QToolButton *BtnPrior = nullptr;
    QToolButton *BtnNext = nullptr;
    QToolButton *BtnExit = nullptr;

    // Shows or hides a toolbar button (through its toolbar action).
    void SetToolButtonVisible(QToolButton *button, bool visible);
    // A window's own names, captions and order of its tool bar: each button takes the name and
    // caption, moves to the end in the order given, and is kept in `*alias` as well.
    struct ToolButtonName
    {
        QToolButton **alias;
        QToolButton *button;
        const char *name;
        const char *caption;
    };
    void ArrangeToolButtons(std::initializer_list<ToolButtonName> buttons);

    QToolBar *ToolBar = nullptr;
    QWidget *HeaderPanel = nullptr;   // the window lays its header controls out here
    QLineEdit *NumberEdit = nullptr;  // document number; writable in browse mode to find by it
    QDateTimeEdit *DtpDJRQ = nullptr; // document date and time
    QComboBox *CmbCKMC = nullptr;     // store rooms ("仓库名称"), never enabled; created here
    DataGrid *DbgEhZSB = nullptr;
    Query *QueryZSB = nullptr;
    UpdateSql *UsqlZSB = nullptr;
    QLabel *StatusPanels[3] = {nullptr, nullptr, nullptr};

    // Creates the header controls every entry window has: the number edit (named as given) as
    // NumberEdit, the read-only status edit EditDJZT as StatusEdit, and the date picker DtpDJRQ,
    // whose keys the window's eventFilter sees.
    void CreateHeaderBasics(const QString &numberEditName);
    QLineEdit *StatusEdit = nullptr;

    // A captioned header control: its label (named labelName) in the header grid at the cell
    // given, the control in the cell to the right.
    void AddHeaderField(QGridLayout *grid, int row, int column, const QString &caption, const char *labelName,
                        QWidget *control);

    // Puts header, grid and status bar together; call once the header controls exist.
    void FinishLayout();

    // The header's Enter order. Enter in one of these controls moves the focus to the next one that
    // is shown and enabled, passing over the others (a site's hidden field, a person left to the
    // review), and past the last one to the grid's first column when the grid takes input.
    QList<QWidget *> HeaderEnterOrder;
    void HeaderEnter(QWidget *from);

    // Raised by a hook whose step failed, with what to tell the user: a warning, or the step's own
    // message (report). The base rolls back and tells it once the unit of work has ended, never
    // while it is open (a save that runs again after a conflict shows nothing twice). Any DbError
    // a hook raises is shown by the base.
    struct StepFailed : std::runtime_error
    {
        explicit StepFailed(const QString &text) : std::runtime_error("entry step refused"), warning(text) {}
        explicit StepFailed(std::function<void()> shown)
            : std::runtime_error("entry step failed"), report(std::move(shown))
        {
        }
        QString warning;
        std::function<void()> report;
        // Tells the user why (after the unit of work has ended).
        void tell() const;
    };
    // The database failure of a hook's step: StepFailed with the step's own message, except a
    // conflict with another workstation, which passes on as it is so that the save runs again.
    [[noreturn]] static void FailStep(const DbError &error, std::function<void()> report);

    // Fills CmbCKMC from the store rooms. Raises DbError.
    void FillStoreList();
    // Fills a list from a statement of id and name, with nothing chosen. Raises DbError.
    static void FillIdNameList(QComboBox *list, const QString &sql);
    // Shows the toolbar button only when the switch the statement reads (one value) is "Y".
    // Raises DbError.
    void ShowButtonBySwitch(QToolButton *button, const QString &sql);
    // Selects the login department in CmbCKMC; false when it is not a store room.
    bool SelectLoginStore();

    // --- cell lookups (GridCellLookups over the line grid) ---
    using CellLookup = GridCellLookups::Lookup;
    void AddCellLookup(const CellLookup &lookup) { FCellLookups->add(lookup); }
    // A lookup edit for the line grid's cells, named, over a view with its fields and its code and
    // name fields (LookupEdits::setUpLookup).
    TInputEditBDE *CreateCellLookupEdit(const char *name, const char *view, const QStringList &fields,
                                        const char *codeField, const char *nameField);
    // Sets a field of the current line (a chosen lookup row writes its columns so).
    void SetLineField(const char *field, const QVariant &value);
    // Writes an open cell lookup into its line as leaving it does (moveOn: as Enter does).
    void CloseCellLookups(bool moveOn = false) { FCellLookups->close(moveOn); }
    // The cell lookup shown over the grid; nullptr when none is.
    TInputEditBDE *ActiveCellLookup() const { return FCellLookups->active(); }
    // Key filters of lookups: Space only; Space, a letter or a digit.
    static bool OpensOnSpace(const QKeyEvent *event) { return LookupEdits::opensOnSpace(event); }
    static bool OpensOnSpaceLetterDigit(const QKeyEvent *event)
    {
        return LookupEdits::opensOnSpaceLetterDigit(event);
    }

    // --- the hooks of each window ---
    // Mode 3: empty the header controls other than number and date.
    virtual void ClearHeader() = 0;
    // Enable or disable the header controls other than number and date (modes 0, 1, 2).
    virtual void EnableHeader(bool enabled) = 0;
    // After the base has switched to a mode: the window's own buttons and rules.
    virtual void ModeChanged(int mode) { Q_UNUSED(mode); }
    // Shows the header row (of vw_SB_RCK000) that was loaded.
    virtual void ShowHeader(Query &row) = 0;
    // Mode 3 done, lines empty, id and number drawn, mode 1 set: the window's defaults.
    virtual void NewDocumentBegun() {}
    // The line query's text; binds the id under the source's id column (:RCKID0, :CGJHID).
    virtual QString LineSelectSql() const;
    // Line checks; false (after the window's warning) refuses appending and saving.
    virtual bool CheckLines() { return true; }
    // Header checks before saving; false after the window's warning.
    virtual bool CheckHeader() { return true; }
    // The save's statements, inside its unit of work, which runs them again after a conflict with
    // another workstation (raise DbError on failure, or StepFailed with what to tell the user,
    // through FailStep where a step's DbError is caught; the base then rolls back). They show
    // nothing themselves and keep nothing in memory that a second run would not set again:
    virtual void InsertHeader() = 0;
    // Update of the header; must carry the open-status condition and return the rows changed.
    virtual int UpdateHeader() = 0;
    virtual void BeforeApplyLines() {}
    virtual void AfterApplyLines() {}
    // After the commit of a save, before the document is loaded again.
    virtual void AfterSaved() {}
    // After the commit of a delete, before the window shows no document.
    virtual void AfterDeleted() {}
    // Moves to the previous (-1) or next (1) document: sets the current one and returns true, or
    // returns false after saying why. By default the user's own open documents in their order.
    virtual bool StepDocument(int direction);
    // Delete of the document (accessories, lines, header) inside its unit of work; the header
    // delete must carry the open-status condition and the routine returns its rows deleted.
    virtual int DeleteDocument(const QString &plan) = 0;
    // Whether the status allows editing or deleting (the window's rule); by default the source's
    // open values.
    virtual bool StatusOpenForChange(const QString &status) const;
    // Tells the user that the status refuses editing or deleting (a warning by default).
    virtual void StatusRefused(bool deleting);
    // Whether the kind's confirm step is on (chooses the status messages).
    virtual bool ConfirmStepOn() const { return false; }
    // The year condition of finding by number: the document's year while numbers restart every
    // year (SB_GZDJHDL "Y"), else none. Binds :YEAR.
    virtual QString FindYearCondition() const;
    // Shows the status text in StatusEdit; with no document and no status the field is empty.
    void ShowStatus(const QString &status);
    // The text of a loaded SHBZ00: "已作废", "已审核" or "未审核".
    virtual QString StatusText(const QString &status) const;
    // The grid column where typing begins (editing, Enter in the number field); empty: the first
    // shown column.
    virtual QString FirstGridField() const { return QString(); }
    // Where 修改 puts the cursor once the mode is set (before the next key is read): the lines'
    // first column (FocusFirstGridColumn) by default.
    virtual void FocusEditStart() { FocusFirstGridColumn(); }
    // First showing of the window; false closes it.
    virtual bool FormShow();

    // --- routines the windows call ---
    void SetMode(int mode);
    // Loads the current document (or the newest own open one when there is none) and its lines.
    void LoadDocument();
    // Reopens the lines for the document (an id <= 0 gives an empty line set).
    void OpenLines(qint64 id);
    // Forgets the current document (a document known by its number keeps the number shown).
    void ForgetDocument() { FCurrentId = 0; }
    // The browse mode after a document was loaded: ModeShown for a document known by its number
    // that is shown, else ModeBrowse.
    int BrowseMode() const;
    // Finds one of the user's own open documents by its number (Enter in the number field).
    void FindByNumber();
    // Writes a value still open in the grid's cell editor into its line (a toolbar click does not
    // take the focus from the cell).
    void CommitGridEditor();
    // Moves the grid cursor to the first editable column of the current line and focuses it.
    void FocusFirstGridColumn();
    // Writes into the line (a query row) the id of the name typed into it: the entry of that name,
    // or a new entry added to the dictionary in the running unit of work; an empty name empties
    // the id. A failing addition shows the dictionary's failure (caption "出错") and raises
    // StepFailed.
    void RegisterTypedName(int row, const StockDoc::TypedNameDictionary &dictionary);
    // Number of lines in the grid (every cached line).
    int LineCount() const;
    // The current document's number, as drawn or loaded.
    QString CurrentNumber;
    // RCMXID of the line to put the cursor on after loading; 0 none.
    qint64 CurrentLineId = 0;

    void showEvent(QShowEvent *event) override;
    void FormClose(CloseAction &action) override;

private:
    // Puts the lines after the header's last field in the Tab order.
    void PlaceGridAfterHeader();
    void BrowseStep(int direction);
    void LoadDocumentByNumber();
    void FindByNumberOnRows(const QString &number);
    // Whether the current document may be edited or deleted now; otherwise tells the user why
    // (no document, a status that refuses it, a failed read). The remark (BZ0000) comes back.
    bool CurrentOpenForChange(const QString &noDocument, bool deleting, QString *remark);
    // The status refusals, as the confirm step words them.
protected:
    QString NotEditableText() const;
    QString NotDeletableText() const;

private:
    // Reads SHBZ00 (and BZ0000) of the current document; false with no row.
    bool ReadStatus(QString *status, QString *remark);
    QString OwnOpenDocumentsSql(bool fromView = false) const;
    // " and <status> in (<open values>)".
    QString OpenStatusCondition() const;
    QVariantHash OwnOpenDocumentsParams() const;

    StockDoc::Kind FKind;
    StockDoc::DocumentSource FSource;
    int FMode = ModeBrowse;
    qint64 FCurrentId = 0;
    bool FNewHeader = false;
    bool FShown = false;
    GridCellLookups *FCellLookups = nullptr;
    QVBoxLayout *FLayout = nullptr;
};
