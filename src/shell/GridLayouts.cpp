/*
 * Saves and restores each user's column order, width and visibility for the data grids, as rows of
 * XT_ZDYLXS keyed by user, department, system name, window name and grid name, with one row per
 * column. Both routines work on the shared connection returned by layoutConnection, and bindKey
 * binds the four common key parameters from LoginState and the trimmed names. SaveGridLayout
 * deletes and rewrites a grid's rows and then commits. LoadGridLayouts reads the grid names stored
 * for a window, finds each grid among the window's children, and replays its rows in position
 * order.
 */
#include "GridLayouts.h"

#include "DataGrid.h"
#include "HisConnection.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QWidget>

namespace {

// Layouts are written on the shared connection, as every unit of work is: its Commit ends the
// pending work of every open window, as any window's Commit does.
HisConnection &layoutConnection()
{
    // A missing default connection and a closed one are both refused with DbError before any
    // statement is prepared.
    HisConnection *shared = HisConnection::defaultConnection();
    if (!shared || !shared->isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    return *shared;
}

// Only the four parameters shared by every statement on the table are bound here; callers bind
// DBGRIN and the column values themselves.
void bindKey(Query &query, const QString &systemName, const QString &windowName)
{
    query.setParam(QStringLiteral("YGBH00"), LoginState.CurUserID);
    query.setParam(QStringLiteral("BMBH00"), LoginState.CurDeptID);
    query.setParam(QStringLiteral("DLXTMC"), TextUtil::delphiTrim(systemName));
    query.setParam(QStringLiteral("CTMC00"), TextUtil::delphiTrim(windowName));
}

} // namespace

// columnIndexByField gives a negative index when no field matches, and qMax turns that into 0, so
// a result of 0 cannot tell the first column from no match.
int GetColumnIndexByField(DataGrid *grid, const QString &fieldName)
{
    return qMax(0, grid->columnIndexByField(fieldName));
}

void SaveGridLayout(DataGrid *grid, const QString &systemName, const QString &windowName)
{
    HisConnection &db = layoutConnection();
    // The delete and the inserts form one unit of work. A failure at any step rolls back the
    // delete as well, so the earlier rows stay, and the exception is raised again.
    try {
        Query query(&db);
        query.SetSQL(QStringLiteral("delete XT_ZDYLXS where YGBH00=:YGBH00 and BMBH00=:BMBH00"
                                    " and DLXTMC=:DLXTMC and CTMC00=:CTMC00 and DBGRIN=:DBGRIN"));
        bindKey(query, systemName, windowName);
        query.setParam(QStringLiteral("DBGRIN"), TextUtil::delphiTrim(grid->objectName()));
        query.ExecSQL();

        // The same Query is reused for the insert. After SetSQL the key parameters are bound once,
        // and only the per-column values change inside the loop.
        query.SetSQL(QStringLiteral(
            "insert into XT_ZDYLXS(YGBH00,BMBH00,DLXTMC,CTMC00,DBGRIN,LS0000,SFXS00,FLDNME,CPTNNE,WIDTH00)"
            " values(:YGBH00,:BMBH00,:DLXTMC,:CTMC00,:DBGRIN,:LS0000,:SFXS00,:FLDNME,:CPTNNE,:WIDTH00)"));
        bindKey(query, systemName, windowName);
        query.setParam(QStringLiteral("DBGRIN"), TextUtil::delphiTrim(grid->objectName()));
        for (int position = 0; position < grid->columnCount(); ++position) {
            const GridColumn &column = grid->column(position);
            // LS0000 stores the column's current position, so saving the grid order A,C,B gives
            // rows 0 for A, 1 for C and 2 for B.
            query.setParam(QStringLiteral("LS0000"), position);
            query.setParam(QStringLiteral("SFXS00"),
                           column.visible ? QStringLiteral("Y") : QStringLiteral("N"));
            query.setParam(QStringLiteral("FLDNME"), column.fieldName);
            query.setParam(QStringLiteral("CPTNNE"), column.caption());
            query.setParam(QStringLiteral("WIDTH00"), column.width);
            query.ExecSQL();
        }
        // The commit runs on the shared connection, so it also ends any pending work that other
        // windows have on that connection.
        db.exec(QStringLiteral("Commit"));
    } catch (...) {
        db.exec(QStringLiteral("Rollback"));
        throw;
    }
}

void LoadGridLayouts(const QString &systemName, QWidget *window)
{
    HisConnection &db = layoutConnection();
    const QString windowName = window->objectName();
    // The stored grid names are read back as they were saved, already trimmed, and findChild
    // compares them against each grid's objectName.
    Query grids(&db);
    grids.SetSQL(
        QStringLiteral("select distinct DBGRIN from XT_ZDYLXS where YGBH00=:YGBH00 and BMBH00=:BMBH00"
                       " and DLXTMC=:DLXTMC and CTMC00=:CTMC00"));
    bindKey(grids, systemName, windowName);
    grids.Open();

    // The rows statement is prepared once. For each grid it is bound again, opened and closed, so
    // it never stays open from one grid to the next.
    Query rows(&db);
    rows.SetSQL(QStringLiteral(
        "select LS0000,SFXS00,FLDNME,CPTNNE,WIDTH00 from XT_ZDYLXS where YGBH00=:YGBH00 and BMBH00=:BMBH00"
        " and DLXTMC=:DLXTMC and CTMC00=:CTMC00 and DBGRIN=:DBGRIN order by LS0000"));
    for (grids.First(); !grids.Eof(); grids.Next()) {
        const QString gridName = grids.Fields(0).AsString();
        auto *grid = window->findChild<DataGrid *>(gridName);
        if (!grid)
            continue; // a grid renamed in a later version of the window
        bindKey(rows, systemName, windowName);
        rows.setParam(QStringLiteral("DBGRIN"), gridName);
        rows.Open();
        // Moving each saved column to its saved position, in increasing position, rebuilds the
        // saved order. Rows that no longer fit the grid are passed over.
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const int position = int(rows.FieldByName(QStringLiteral("LS0000")).AsInteger());
            const QString field = rows.FieldByName(QStringLiteral("FLDNME")).AsString();
            const int width = int(rows.FieldByName(QStringLiteral("WIDTH00")).AsInteger());
            // A stored position at or beyond the grid's current column count is skipped entirely,
            // including its visibility.
            if (position < 0 || position >= grid->columnCount())
                continue;
            // A row with no field name is not moved, but its visibility is still applied to
            // whatever column sits at that position.
            if (!field.isEmpty()) {
                const int from = grid->columnIndexByField(field);
                if (from < 0)
                    continue;
                // For saved order B,A and current order A,B,C: the row at 0 for B moves index 1 to
                // 0, giving B,A,C, and the row at 1 for A then finds it already at 1.
                grid->moveColumn(from, position);
                // the user's own width: the grid keeps it even where a figure is wider
                grid->updateColumn(position, [width](GridColumn &column) {
                    column.width = width;
                    column.widthChosen = true;
                });
            }
            // Any stored value other than "N", including an empty one, leaves the column visible.
            grid->setColumnVisible(position, rows.FieldByName(QStringLiteral("SFXS00")).AsString() !=
                                                 QLatin1String("N"));
        }
        rows.Close();
    }
}
