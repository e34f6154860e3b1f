#pragma once

#include "LookupModes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantHash>
#include <QWidget>

class DataGrid;
class Query;
class QActionGroup;
class QMenu;
class QToolButton;
class TfrmdisplayinputBDE;

// SQL dialect of a lookup's row limit.
enum TDBTValue {
    dvOracle, // wrapped in "Select * from (...) where Rownum<=N"
    dvSQL,    // "select Top N ..."
    dvOther,  // no row limit
};

// What a lookup edit searches: the table, the columns it lists and the columns it matches.
struct TQueryOption
{
    int RecordNumber = 30; // the most rows a search returns
    QString TableName;     // table or view, optionally with an alias after a blank
    int FieldNumber = 0;   // columns described in FieldList
    // Four lines per column, in select-list order: column name (may carry "alias."), caption,
    // width in pixels, "是" shown or "否" hidden.
    QStringList FieldList;
    QString FilterStr;         // a fixed extra condition of the window (never typed text)
    QVariantHash FilterParams; // values bound to the ":NAME" parameters of FilterStr
    QString InputFieldBM;      // code column
    QString InputFieldMC;      // name column
    QString InputFieldPYM;     // pinyin-initials column
    QString InputFieldWBM;     // wubi-initials column
};

// A lookup search: the statement and the values bound to it.
struct LookupStatement
{
    QString sql;
    QString pattern; // bound to :BM0000
    QString typed;   // x, bound to :BM0001 when the order uses it
    bool usesTyped = false;
};

// The search statement of a lookup for the typed text: the select list of FieldList, the match
// condition on the input field's column (a text of digits is also looked for among the codes), the
// window's FilterStr, the order and the row limit. The typed text is only ever bound.
// With orderByPosition (the popup's search) the match-anywhere mode puts rows where the text
// occurs nearer the start first.
LookupStatement BuildLookupSQL(const TQueryOption &option, TDBTValue dbType, TPPFXValue ppfx,
                               TSRMValue inputField, const QString &typedText, bool orderByPosition);

// The pattern a match mode makes of the typed text (already trimmed and lowered).
QString LookupPattern(TPPFXValue ppfx, const QString &x);

// Top-left corner of a popup of the given size (its frame included) opened at an edit whose
// lower-left corner is at editBottomLeft (screen coordinates): under the edit, above it near the
// screen's bottom, with its right side at the screen's edge near the right; never off the screen
// (the screen's part that windows may use) to the left or the top.
QPoint LookupPopupPosition(const QPoint &editBottomLeft, int editHeight, const QSize &popupSize,
                           const QRect &screen);

// --- state shared by every lookup edit of the process ---------------------------------------------
extern bool LookupHandedOver;            // the typed text went to a popup, or the code was resolved
extern bool LastExactLookupFound;        // the last exact-code resolution found exactly one row
extern QChar LastTypedChar;              // the last character a lookup edit accepted
extern QPointer<QWidget> LookupHostForm; // window of the lookup edit being served
extern QString LookupSQLText;            // the last search statement built

// The posted request that makes a popup show itself (or hide, by its tag).
class ShowLookupEvent : public QEvent
{
public:
    static constexpr QEvent::Type WM_SHOWLOOKUP = QEvent::Type(1124);
    ShowLookupEvent(int wParam = 0xFFFF, int lParam = 0xFFFF)
        : QEvent(WM_SHOWLOOKUP), wParam(wParam), lParam(lParam)
    {
    }
    const int wParam;
    const int lParam;
};

// The edit with which users pick a coded record by typing a few characters of its code, name, or
// the initials of its name. As soon as the user types, the text goes to the edit's popup, which
// searches as the user goes on typing and writes the chosen row back into Text and ResultList.
class TInputEditBDE : public QLineEdit
{
    Q_OBJECT
public:
    explicit TInputEditBDE(QWidget *parent = nullptr);
    ~TInputEditBDE() override;

    QString DataBaseName() const { return m_dataBaseName; }
    void SetDataBaseName(const QString &name);

    TDBTValue DataBaseType = dvOracle;
    TPPFXValue PPFX = pvXHPP;
    TSRMValue InputFieldIndex = svBM;
    TQueryOption QueryOption;
    bool EnterBh = false; // exact-code mode
    int DispWinWidth = 0; // popup width; 0 keeps the popup's own
    bool DispWinAutoFitColWidth = true;
    // The field takes a name its list does not hold (a manufacturer or supplier that the save adds):
    // a search that chooses nothing (Enter with nothing listed, Escape, the list closed otherwise)
    // leaves what was typed in the field, with no row chosen, and Enter moves on from there as after
    // a choice. Without it only a row of the list is taken, and such a search gives the field back
    // what it showed before the typing.
    bool AcceptsTypedName = false;
    // Said (a warning, caption "提示") when the user takes a row while the list holds none: the
    // list closes and the field keeps what it showed, so that the user knows why nothing was taken.
    // Empty: nothing is said.
    QString NothingFoundMessage;

    // The chosen row, one text per FieldList column; empty until a row is chosen.
    QStringList ResultList;

    // Copies the user's lookup defaults in: row limit, match mode, input field.
    void ApplyUserDefaults();

    // Exact-code mode: looks the typed code up; true when exactly one row matched (then Text and
    // ResultList hold it). Does nothing and gives false without EnterBh.
    bool ResolveTypedCode(const QString &typedText);

    TfrmdisplayinputBDE *popup() const { return m_popup; }
    // What the edit showed before the user typed the text its popup searches: a search that
    // chooses nothing gives it back, so that only the user empties a lookup.
    QString ShownBeforeTyping() const { return m_shownBeforeTyping; }

signals:
    // Escape closed the popup with no choice (the edit shows again what it showed before).
    void Cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void handOver();

    QString m_dataBaseName;
    TfrmdisplayinputBDE *m_popup = nullptr;
    // Keys whose press the edit took as typing and whose release has not come yet: only their
    // release hands the text over.
    QSet<int> m_typedKeys;
    QString m_shownBeforeTyping;
    bool m_typing = false; // typed since the edit last showed a value of its own
};

// The search window of one lookup edit: an input line, the input-field and match-mode buttons,
// and the result grid. It is a popup of the edit's window, not a window the window manager gives
// the keyboard to: from the moment it shows, every key the program reads goes to it, and from the
// moment it closes to the edit's window again, in the order typed, so that keys typed ahead of it
// or of its closing are never lost on a keyboard still on its way. A click elsewhere closes it
// with no choice.
class TfrmdisplayinputBDE : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmdisplayinputBDE(TInputEditBDE *edit);
    ~TfrmdisplayinputBDE() override;

    void SetDatabaseName(const QString &name);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // Puts the text into the input line without starting a search.
    void SetInputText(const QString &text);
    // The edit hands typed text over: it goes into the input line and the popup is asked to show
    // itself. While the popup is on its way or open, the text goes after what the line holds, so
    // that keys typed before the popup took the focus are kept.
    void HandOver(const QString &typed);
    // Takes over what the edit still holds when the popup opens (see TogglePopup).
    void TakeLateKeys();
    // Shown, or asked to show itself.
    bool Pending() const;
    // From the moment the popup is asked to show itself until it shows (or is no longer to show),
    // every key that reaches the edit's window goes to the input line: what the user types after
    // the first letter, Enter among it, is the popup's, however late the request to show it is
    // read. Shown, the popup has the keys by itself (a popup of the program takes every key the
    // program reads while it is open).
    void HoldKeyboard(bool hold);

    void TogglePopup();
    void Search();
    void ChooseCurrent();
    void Cancel();
    // The statement Search runs for the input line (empty while no host window is known).
    LookupStatement BuildSearchSQL() const;

    // Steps the input field (svBM -> ... -> svALL -> svBM) or the match mode, and searches.
    void StepInputField();
    void StepMatchMode();
    void SetInputField(TSRMValue field);
    void SetMatchMode(TPPFXValue mode);

    Query *query() const { return ADOQueryshare; }
    DataGrid *grid() const { return DbGridEhInputHint; }

    // Read once per run from XT_SRFSLXSCT.
    static bool FirstColumnBold;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint PositionAtEdit() const;
    void SyncButtons();
    void BuildGridColumns();
    bool handleReleasedKey(QKeyEvent *event);
    bool heldKey(QObject *watched, QEvent *event);
    void giveKeyboardBack();
    // Closed without a choice: the edit shows again what it showed, and has the keyboard back.
    void CloseWithoutChoice();
    // Cancelled or nothing chosen: the edit shows again what it showed before the typing, or, where
    // it takes a name its list does not hold, what was typed (no row chosen).
    void GiveValueBack();
    // What was typed for the search (the input line's text, trimmed).
    QString Typed() const;
    void showCurrentRow(int queryRow);

    QPointer<TInputEditBDE> m_edit;
    int m_tag = 0;
    bool m_showRequested = false; // a WM_SHOWLOOKUP is on its way
    bool m_settingText = false;
    bool m_holding = false;
    QLineEdit *EditInput = nullptr;
    QLineEdit *StTxtResult = nullptr;
    QToolButton *TlBtnInputField = nullptr;
    QToolButton *TlBtnPPFX = nullptr;
    QMenu *PopupMenu1 = nullptr; // match modes
    QMenu *PopupMenu2 = nullptr; // input fields
    QActionGroup *m_fieldGroup = nullptr;
    QActionGroup *m_modeGroup = nullptr;
    DataGrid *DbGridEhInputHint = nullptr;
    Query *ADOQueryshare = nullptr;
};
