#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataGrid;
class QFocusEvent;
class QKeyEvent;
class TInputEditBDE;

// Setting up lookup edits, in a window's header or laid over a grid cell.
namespace LookupEdits {

// One column a lookup's popup lists.
struct LookupColumn
{
    const char *name;
    const char *caption;
    int width;
    bool shown;
};
// The field list a TQueryOption wants: name, caption, width and "是" (shown) or "否" per column.
QStringList lookupFields(const QList<LookupColumn> &columns);
// Points a lookup at a view of HIS_DB: its fields (and their number), the code and name fields it
// searches, and the pinyin and wubi initials PYSM00 and WBSM00.
void setUpLookup(TInputEditBDE *edit, const QString &table, const QStringList &fields,
                 const QString &codeField, const QString &nameField);
// The employee lookup over vw_SB_YGBM00 (the employee number YGBH00 is result 3), searched by
// badge number XKH000 and name.
void setUpEmployeeLookup(TInputEditBDE *edit);
// The columns of the department lookup over vw_SB_BMBM00 (the department number BMBH00 is
// result 4).
QStringList departmentLookupFields();

// Lays a lookup over the grid's current cell (a little wider, to cover the cell's rules), shows
// it and gives it the focus.
void showOverCell(TInputEditBDE *edit, DataGrid *grid);
// Whether a lookup that lost the focus only gave it to its own popup list: it is still in use.
bool focusGoesToPopup(const TInputEditBDE *edit, const QFocusEvent *event);

// Keys that open a cell lookup: Space only; Space, a letter or a digit.
bool opensOnSpace(const QKeyEvent *event);
bool opensOnSpaceLetterDigit(const QKeyEvent *event);

} // namespace LookupEdits

// The lookups of one grid's cells: a TInputEditBDE laid over the current cell of a lookup column
// while the user types there. The key that opens it goes into it (and on into its popup); Enter
// in it, or leaving it, writes the chosen row into the current line and takes it off the grid,
// Enter also moving the cursor to the column the lookup names; Escape (in the lookup or its popup)
// gives the line back as it was and leaves the cursor in the cell. The grid's owner passes the grid's
// keys to handleGridKey (its key hook). Every grid that picks coded values in its cells (the entry
// windows, the accessory dialog, the master-data grids) uses it.
class GridCellLookups : public QObject
{
    Q_OBJECT
public:
    struct Lookup
    {
        QString field = {};                                // the grid column it serves
        TInputEditBDE *edit = nullptr;                     // owned by the grid once added
        std::function<bool(const QKeyEvent *)> opens = {}; // keys that open it
        QString enterField = {};                           // Enter in the lookup goes to this column
        // Writes the chosen row into the current line; an empty list means the text was emptied
        // (or, with emptyWhenNotChosen, that no row was chosen); a list of the typed name alone, a
        // name the list does not hold (the edit's AcceptsTypedName).
        std::function<void(const QStringList &chosen)> write = {};
        // Runs when the lookup opens, after the line was put into edit mode (a cell the lookup
        // replaces is blanked here).
        std::function<void()> opened = {};
        // Leaving with a typed text but no row chosen writes an empty choice as well.
        bool emptyWhenNotChosen = false;
    };

    explicit GridCellLookups(DataGrid *grid, QObject *parent = nullptr);

    void add(const Lookup &lookup);
    // The grid's key: opens the lookup of the current column when the key is one of its keys.
    // True when it took the key.
    bool handleGridKey(QKeyEvent *event);
    // Writes an open lookup into its line as leaving it does (moveOn: as Enter does).
    void close(bool moveOn = false);
    // Empties every lookup and takes it off the grid, writing nothing.
    void hide();
    // The lookup shown over the grid; nullptr when none is.
    TInputEditBDE *active() const;

    // Shown errors of the line's edit mode or of writing go to this routine (ShowError by default).
    void setErrorHandler(const std::function<void(const QString &)> &handler) { m_error = handler; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(Lookup &lookup, QKeyEvent *event);
    void close(Lookup &lookup, bool moveOn);
    static void hide(TInputEditBDE *edit);
    void reportError(const QString &message) const;
    // Escape: the line as it was before the lookup opened, the cursor in its cell.
    void cancel(Lookup &lookup);
    // Takes the lookup off the grid and gives the grid the keyboard, its cursor where it is.
    void handBack(TInputEditBDE *edit);

    QPointer<DataGrid> m_grid;
    QList<Lookup> m_lookups;
    bool m_closing = false;
    // The line the open lookup serves, as it was before it opened.
    struct LineBefore
    {
        int row = -1;
        bool browsing = false;
        QVariantList values;
    } m_before;
    std::function<void(const QString &)> m_error;
};
