#pragma once

#include "BoundStatement.h"
#include "GridColumn.h"
#include "QueryWindow.h"
#include "StockDocRules.h"
#include "TransferScrapListRules.h"

#include <QDate>
#include <QVariantHash>
#include <functional>

class DataGrid;
class Query;
class QDateEdit;
class QLabel;
class QPushButton;
class TDBgridEhAgent;
class TExpandComboBox;
class TInputEditBDE;
class TUserMaskEdit;

// What the filter panel of a document list holds when the list is loaded.
struct StockListFilter
{
    int store = 0; // the login store
    QDate from;    // date range, inclusive
    QDate to;
    QString typeId; // RCLXID of the chosen type; empty for all types
    QString number; // the typed document number, trimmed; empty for none
    bool closedPeriodRule = false;
};

// The common part of the windows that list the store's documents one at a time (posting,
// stamping, cancelling, querying, payment notices): a query window (QueryWindow) whose list is
// read from vw_SB_RCK000 and whose detail grid below it shows the lines of the current document
// over vw_SB_RCKJFJ. A window gives its list and line statements, its columns and its action; this
// class keeps the filter, loads the list, follows the current row and returns to the remembered
// document after every reload.
class StockDocListForm : public QueryWindow
{
    Q_OBJECT
public:
    // The filter panel: the entry-date range with type and number (review, confirmation, queries),
    // or the number and the posting-date range (cancelling; the list stays empty until asked for).
    enum class FilterLayout { EntryDate, PostingDate };

    // What a window sets up the common part with.
    struct Setup
    {
        StockDoc::Kind kind = StockDoc::Kind::Receipt;
        FilterLayout layout = FilterLayout::EntryDate;
        QString windowName; // objectName, also the key of the saved grid layouts
        QString caption;
        QString actionName; // objectName of the action button; empty: the window has none
        QString actionCaption;
        QString dateLabel;         // caption of the date range; empty: "登记日期" (entry dates)
        QString typeLabel;         // "入库类型"; empty: no type list (entry dates)
        QString typeSql;           // the type list's ids and names; empty: the types of the kind
        QString numberLabel;       // "入库单号"; empty: no number edit (entry dates)
        bool findButton = false;   // "查询(&L)" (BtnFind) first, the entry-date windows that query
        bool optionButton = true;  // "选项(&O)" (entry dates)
        bool keeperLookup = false; // Space in the keeper column opens the employee lookup
        bool multiSelect = false;  // several rows are picked, in order
        // The list's key, bound under the same name in the lines' statement: RCKID0 of vw_SB_RCK000;
        // the stocktakes' KCPDID; the number (DBDH00, BFDH00) of the documents kept as rows of their
        // own tables (transfers, scrapping), listed from their views.
        QString keyField = QStringLiteral("RCKID0");
        // A key that is a document number (text), not an id: CurrentId() stays 0 and the window
        // reads CurrentKey().
        bool numberKey = false;
        QString findCaption; // of BtnFind; empty: "查询(&L)"
        // The applicant lookup EditDJR ("申请人") among the filters (transfers); leaving it lists
        // again.
        bool applicantFilter = false;
    };

    QDateEdit *DtpQSRQ = nullptr;
    QDateEdit *DtpZZRQ = nullptr;
    TExpandComboBox *CmbLX = nullptr; // entry-date layout with a type list
    TUserMaskEdit *EdtDH = nullptr;
    QPushButton *BtnAction = nullptr;  // the window's action: post, stamp or cancel; may be none
    QPushButton *BtnRefresh = nullptr; // "刷新(&R)" or "查找(&L)"
    QPushButton *BtnFind = nullptr;    // "查询(&L)" of the query windows
    QPushButton *BtnOption = nullptr;  // entry-date layout only
    QPushButton *BtnExit = nullptr;
    TInputEditBDE *EditDJR = nullptr; // the applicant, where the setup asks for it
    DataGrid *DBGridDJ = nullptr;
    DataGrid *DBGridMX = nullptr;
    Query *QueryDJ = nullptr;
    Query *QueryMX = nullptr;
    QLabel *StatusBar1 = nullptr;

    // The document of the current list row (0 when the list is empty or keyed by number).
    qint64 CurrentId() const { return m_currentId; }
    // The key of the current list row as text: the id, or the number ("" when the list is empty).
    QString CurrentKey() const;
    // A column of the current list row as text ("" when the list is empty).
    QString CurrentText(const QString &field) const;
    StockListFilter Filter() const;

    // The shared SQL pieces of the document lists. The values are bound, never pasted.
    // " where DJLX00='k' and CKBH00=:CKBH00 and DJRQ00>=:QSRQ and DJRQ00<=:ZZRQ" and the type and
    // number conditions when they are set.
    static QString entryDateConditions(const QString &kindCode, const StockListFilter &filter,
                                       QVariantHash &params);
    // " where DJLX00 in kinds and CKBH00=:CKBH00", then the number when one is typed, else the
    // posting dates, then " and SHBZ00='2'": the posted documents a cancel window lists.
    static QString postedConditions(const QString &kinds, const StockListFilter &filter,
                                    QVariantHash &params);
    // The closed-period condition when the rule is on, then " order by RCKID0".
    static QString listEnd(const StockListFilter &filter, QVariantHash &params);
    // The posted documents of the kind whose second step (the stamp) is still due.
    static BoundStatement unstampedList(StockDoc::Kind kind, const StockListFilter &filter,
                                        bool confirmStepOn);

public slots:
    // Loads the list with the current filter, returns to the remembered document and opens its
    // lines. A failure shows the error dialog.
    void RefreshList();
    void DtpQSRQCloseUp();
    void DtpZZRQCloseUp();
    void BtnOptionClick();

protected:
    StockDocListForm(const Setup &setup, QWidget *parent);

    // The list statement for the filter.
    virtual BoundStatement ListStatement(const StockListFilter &filter) const = 0;
    // The statement of the lines, each main item followed by its accessories; binds the key field
    // (:RCKID0).
    virtual QString DetailSql() const;
    // The lines of the document of the key: DetailSql with the key bound under the key field.
    virtual BoundStatement DetailStatement(const QVariant &key) const;
    // The lines read through the line table (the confirmation windows).
    static QString LinesThroughLineTableSql();
    // The action button was pressed with a document current.
    virtual void ActionClick() {}
    // After the current row changed (also to none); the id is already current.
    virtual void RowMoved() {}

    // A button of the window's own, before "退出(&X)".
    QPushButton *AddButton(const QString &name, const QString &caption);

    void SetColumns(const QList<GridColumn> &documents, const QList<GridColumn> &lines);
    // Shows or hides the price-split and intangible columns of the lines by ZIZI_SFQYXCWHS.
    void ApplyPriceSplitColumns();
    void SetStatusText(const QString &text);
    // The verb of the action button: its caption before "(&".
    QString ActionVerb() const;
    // Runs a print routine after a finished unit of work: a failure is reported as a print
    // failure and the work stands.
    static void PrintAfterWork(const std::function<void()> &print);
    // The text of a failure: the database's message, or the exception's.
    static QString ErrorText(const std::exception &error);
    // Cancels the posting of the current document as the kind given: asks the question, calls
    // the cancel procedure, tells success or failure (the failure text followed by the error),
    // and reloads the list unless it failed.
    void CancelCurrentPosting(StockDoc::Kind kind, const QString &statusText, const QString &question,
                              const QString &failure, const QString &success);
    // The second-step stamp of the current document: asks, stamps and commits, offers the print.
    // A document that another user stamped (or that is no longer posted) is reported as such and
    // keeps its first stamp. The list is reloaded unless the stamp failed.
    void StampCurrentDocument(const std::function<void(const QString &id)> &print,
                              const std::function<void(const QString &message)> &reportFailure);
    // The same with the kind's question and its message after a stamp ("" none); the key is the
    // current id or, for lists keyed by number, the number.
    void StampCurrentDocument(const QString &question, const QString &stamped,
                              const std::function<void(const QString &key)> &print,
                              const std::function<void(const QString &message)> &reportFailure);

    StockDoc::Kind DocumentKind() const { return m_setup.kind; }
    // The filter of a list keyed by number (transfers, scrapping): the panel's dates and number,
    // the login store with its store rule (SB_KCDWSFFK) and the closed-period rule, read on every
    // build of the list.
    TransferScrapLists::Filter NumberedListFilter() const;

    void Opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void currentRowChanged();
    void actionPressed();
    void openKeeperLookup();
    void finishKeeperLookup(bool take);

    Setup m_setup;
    qint64 m_currentId = 0;
    TInputEditBDE *m_keeperEdit = nullptr;
};

// The columns every document list begins with: entry date and time, type and number.
QList<GridColumn> LeadingDocumentColumns(const QString &typeTitle, const QString &numberTitle);

// The line columns of the receipt windows; the posting window also shows the serial number.
QList<GridColumn> ReceiptLineColumns(bool serialNumber);
// The line columns of the issue windows; the main-item column is titled "主附" or "主附标志".
QList<GridColumn> IssueLineColumns(const QString &mainItemTitle);

// A document's status column over its status code (SHBZ00), named as the lists name the statuses
// by the kind's confirm step; a posted document as one not yet stamped.
GridColumn StatusColumn(const QString &field, const QString &title, bool confirmStepOn);

// The columns of the cancel windows: the documents (type and number titled for the direction)
// and their lines (the receipt window shows the price split and the asset columns).
QList<GridColumn> CancelDocumentColumns(const QString &typeTitle, const QString &numberTitle);
QList<GridColumn> CancelLineColumns(bool receipt);

// The columns of the transfer and scrap lists: their documents and their rows (one asset each).
// The transfer columns name the reviewer "确认人" in the confirmation step.
QList<GridColumn> TransferDocumentColumns(bool confirmTitles = false);
QList<GridColumn> ScrapDocumentColumns();
QList<GridColumn> TransferRowColumns();
QList<GridColumn> ScrapRowColumns();

// Light blue under the main-item rows of a line grid (ZFBZ00 "1").
void ColourMainItemRows(DataGrid *grid);
