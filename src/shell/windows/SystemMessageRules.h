#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QString>
#include <QVariantHash>

class Query;

// The system messages that departments and administrators publish to the users of the hospital's
// clients (XT_XTXX00 through the views vw_bm_SystemMessage and vw_ht_xttsxx), and the log of the
// messages each user has read (XT_YHXXRZ). A message is meant for a department when its receiving
// departments (JSKSBH, a comma list) are empty or name it. "Today" is always the server's date.
namespace MessageRules {

// A statement and the values bound to it.
struct Statement
{
    QString sql;
    QVariantHash params;
};

// Puts the statement into the query (closed first) and opens it. Raises DbError.
void Open(Query &query, const Statement &statement);

// Today on the server's clock, "YYYYMMDD" (the local clock plus the offset read at the login).
QString ServerToday();

// The department as the receiving lists are searched for it: "," + number + ",".
QString DeptPattern(int deptId);

// --- the count at login -----------------------------------------------------------------------
// Messages of the system (or of every system) still valid today for the department.
Statement CountStatement(const QString &systemCode, int deptId);

// --- the viewer ---------------------------------------------------------------------------------
// The publishing departments of the messages for the system and department.
Statement PublisherStatement(const QString &systemCode, int deptId);

struct ViewerFilter
{
    bool expired = false; // the messages past their last valid day instead of the valid ones
    QString publisher = QStringLiteral("0"); // "0": every publishing department
    bool dateRange = false;
    QDate from;
    QDate to;
    bool newestFirst = false; // XTXXSFJXPX "Y"
};
Statement ViewerStatement(const QString &systemCode, int deptId, const QString &today,
                          const ViewerFilter &filter);

// The viewer's text font: "宋体" 11, then the description of BM_TYZD00.BZ0000 (name, size with
// a two-character unit, style "Bold", "Italic", "Underline", "Strikeout" or "Bold, Italic"); a size
// that is not digits alone is not applied.
QFont ViewerFont(const QString &description);
// A colour by its Delphi name ("clBlack", "clRed", ...) or number ("$00BBGGRR" or decimal); black
// for anything else.
QColor DelphiColour(const QString &name);

// --- the poll and the read log --------------------------------------------------------------
// The user's unread messages valid today for the system and department.
Statement PollStatement(const QString &systemCode, int userId, int deptId);
// Records the message as read by the user in the department, with the server's date and time.
Statement ReadLogStatement(const QString &messageNo, const QString &messageSystem, int deptId, int userId);

// The poll switch and interval: HT_SFQYXTXXTSGN (trimmed, "N" without a row) and HT_XTXXTSSJJG
// (whole milliseconds, 10000 without a row). A database error or an interval that is no whole
// number gives "N" and 10000.
struct PollSettings
{
    bool enabled = false;
    int interval = 10000;
};
PollSettings ReadPollSettings(Query &query);

} // namespace MessageRules
