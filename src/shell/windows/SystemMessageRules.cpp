/*
 * Builds the SQL and bound values for the system message count, the viewer, the poll and the read
 * log, and reads the poll settings, the viewer font and Delphi colours. Each builder returns a
 * Statement whose params hash holds every placeholder its SQL uses, and Open binds them all by
 * name. Every statement except the read log limits rows to the department with the same INSTR test
 * against DeptPattern. The count and poll statements use ServerToday, while the viewer takes its
 * day from the caller. Queries are passed in and reused, and each use closes them first.
 */
#include "SystemMessageRules.h"

#include "DbError.h"
#include "HisPublic.h"
#include "NumberText.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "TextUtil.h"

#include <QLoggingCategory>
#include <optional>

using TextUtil::delphiTrim;

namespace MessageRules {

namespace {

Q_LOGGING_CATEGORY(lcMessages, "ostrel.shell.messages")

const QString forDept = QStringLiteral(" and (JSKSBH is null or instr( ','||JSKSBH||',' , :DEPT )>0 )");

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The first row's trimmed VALUE0 of the parameter; nothing without a row.
std::optional<QString> parameter(Query &query, const QString &name)
{
    // The query is shared with other callers, so it is closed before and after. No row yields
    // nullopt, so callers can tell a missing parameter from an empty value.
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM XT_XTCS00 WHERE NAME00 IN(:NAME00)"));
    query.setParam(QStringLiteral("NAME00"), name);
    query.Open();
    std::optional<QString> value;
    if (!query.IsEmpty()) {
        query.First();
        value = delphiTrim(query.FieldByName(QStringLiteral("VALUE0")).AsString());
    }
    query.Close();
    return value;
}

} // namespace

void Open(Query &query, const Statement &statement)
{
    query.Close();
    query.SetSQL(statement.sql);
    // Every pair in the hash is bound by its key, including values that the SQL ends up not using.
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
}

QString ServerToday()
{
    // The fixed-width yyyyMMdd text orders the same way as the dates it stands for, which the
    // YXQ000 comparisons rely on.
    return OracleFunctions::serverNow().date().toString(QStringLiteral("yyyyMMdd"));
}

QString DeptPattern(int deptId)
{
    // Commas on both sides make the match exact. For department 12, ",12," is found in ",3,12,40,"
    // but not in ",112,".
    return QStringLiteral(",%1,").arg(deptId);
}

Statement CountStatement(const QString &systemCode, int deptId)
{
    // XTDM00 '-1' marks messages meant for every system.
    return {QStringLiteral("select count(*) from vw_ht_xttsxx where (XTDM00='-1' or XTDM00=:XTDM00) and "
                           "YXQ000>=:TODAY") +
                forDept,
            {{QStringLiteral("XTDM00"), systemCode},
             {QStringLiteral("TODAY"), ServerToday()},
             {QStringLiteral("DEPT"), DeptPattern(deptId)}}};
}

Statement PublisherStatement(const QString &systemCode, int deptId)
{
    return {QStringLiteral("select distinct a.CZYKS0,b.BMMC00 from vw_bm_SystemMessage a,BM_BMBM00 b where "
                           "a.CZYKS0=b.BMBH00 and (XTDM00='-1' or XTDM00=:XTDM00) ") +
                forDept,
            {{QStringLiteral("XTDM00"), systemCode}, {QStringLiteral("DEPT"), DeptPattern(deptId)}}};
}

Statement ViewerStatement(const QString &systemCode, int deptId, const QString &today,
                          const ViewerFilter &filter)
{
    Statement s;
    s.sql = QStringLiteral("select * from vw_bm_SystemMessage where (XTDM00='-1' or XTDM00=:XTDM00) and ") +
            (filter.expired ? QStringLiteral("YXQ000<:TODAY") : QStringLiteral(" YXQ000>=:TODAY"));
    s.params = {{QStringLiteral("XTDM00"), systemCode},
                {QStringLiteral("TODAY"), today},
                {QStringLiteral("DEPT"), DeptPattern(deptId)}};
    // "0" means every publishing department, so the CZYKS0 test and its parameter are added only
    // for any other value.
    if (filter.publisher != QLatin1String("0")) {
        s.sql += QStringLiteral(" and czyks0 = :CZYKS0");
        s.params.insert(QStringLiteral("CZYKS0"), filter.publisher);
    }
    if (filter.dateRange) {
        // BETWEEN includes both ends, so from and to are both included days.
        s.sql += QStringLiteral(" and CZRQ00 between :KSRQ and :JSRQ");
        s.params.insert(QStringLiteral("KSRQ"), dateText(filter.from));
        s.params.insert(QStringLiteral("JSRQ"), dateText(filter.to));
    }
    // The department test comes after any optional tests but before ORDER BY, so DEPT is bound in
    // every case.
    s.sql += forDept;
    s.sql +=
        filter.newestFirst ? QStringLiteral(" order by XH0000 desc") : QStringLiteral(" order by XH0000 ");
    return s;
}

QFont ViewerFont(const QString &description)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(11);
    if (delphiTrim(description).isEmpty())
        return font;
    // The family is everything before the first comma, taken untrimmed. Without a comma, the whole
    // text is the family and the size stays 11.
    const int comma = description.indexOf(QLatin1Char(','));
    font.setFamily(comma < 0 ? description : description.left(comma));
    if (comma < 0)
        return font;
    // For "Arial,12pt,Bold", rest is "12pt,Bold", the size text "12pt" becomes "12" and then 12
    // points, and the style is "Bold". For "Arial,12pt,Bold, Italic" the style is "Bold, Italic",
    // because only the first comma of rest is split on.
    const QString rest = delphiTrim(description.mid(comma + 1));
    const int next = rest.indexOf(QLatin1Char(','));
    QString size = next < 0 ? rest : rest.left(next);
    size.chop(2); // the unit, "pt"
    bool digits = !size.isEmpty();
    for (const QChar c : size)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    int points = 0;
    if (digits && NumberText::tryStrToInt(size, &points) && points > 0)
        font.setPointSize(points);
    if (next < 0)
        return font;
    // A style outside these five spellings, or written in another letter case, leaves the font
    // plain.
    const QString style = delphiTrim(rest.mid(next + 1));
    if (style == QLatin1String("Bold"))
        font.setBold(true);
    else if (style == QLatin1String("Italic"))
        font.setItalic(true);
    else if (style == QLatin1String("Underline"))
        font.setUnderline(true);
    else if (style == QLatin1String("Strikeout"))
        font.setStrikeOut(true);
    else if (style == QLatin1String("Bold, Italic")) {
        font.setBold(true);
        font.setItalic(true);
    }
    return font;
}

QColor DelphiColour(const QString &name)
{
    static const struct
    {
        const char *name;
        QRgb rgb;
    } named[] = {
        {"clBlack", 0x000000},      {"clMaroon", 0x800000},  {"clGreen", 0x008000}, {"clOlive", 0x808000},
        {"clNavy", 0x000080},       {"clPurple", 0x800080},  {"clTeal", 0x008080},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},     {"clRed", 0xFF0000},     {"clLime", 0x00FF00},  {"clYellow", 0xFFFF00},
        {"clBlue", 0x0000FF},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
        {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080}};
    // Names are compared with sameText after trimming, and numbers are tried only when no name
    // matches.
    const QString text = delphiTrim(name);
    for (const auto &n : named)
        if (TextUtil::sameText(text, QLatin1String(n.name)))
            return QColor::fromRgb(n.rgb);
    // A number holds the colour as 0x00BBGGRR.
    bool ok = false;
    // For "$0000FF", value is 0xFF, which becomes red 255, green 0 and blue 0. The decimal "255"
    // gives the same red.
    const qint64 value =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok);
    // Negative values, values above 0xFFFFFF and text that is not a number all fall through to
    // black.
    if (ok && value >= 0 && value <= 0xFFFFFF)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    return QColor(Qt::black);
}

// XXXZ00 '1' limits a message to this system or to every system ('-1'), while '0' shows it to any
// system. A message counts as read only if the same user has logged it in the same department.
Statement PollStatement(const QString &systemCode, int userId, int deptId)
{
    // Most valid messages have been read: the read log is asked first (through its index), and the
    // receiving departments (which the statement used to test twice) only for what is left.
    return {QStringLiteral("SELECT XH0000,XTDM00,CZYKSM,CZRQ00,XXNR00 FROM vw_ht_xttsxx a "
                           "where yxq000 >= :TODAY"
                           " and ((XXXZ00='1' and (xtdm00 = '-1' OR xtdm00 = :XTDM00)) or XXXZ00='0')"
                           " AND NOT EXISTS (SELECT 1 FROM xt_yhxxrz b WHERE "
                           "  b.xh0000 = a.xh0000 AND JSYGBH = :JSYGBH"
                           "  AND b.JSKSBH = :JSKSBH)"
                           " and (JSKSBH IS NULL OR INSTR(','||jsksbh ||',', :DEPT)> 0)"),
            {{QStringLiteral("XTDM00"), systemCode},
             {QStringLiteral("TODAY"), ServerToday()},
             {QStringLiteral("DEPT"), DeptPattern(deptId)},
             {QStringLiteral("JSYGBH"), userId},
             {QStringLiteral("JSKSBH"), deptId}}};
}

Statement ReadLogStatement(const QString &messageNo, const QString &messageSystem, int deptId, int userId)
{
    // The id comes from the sequence, and the date and time come from the database's SYSDATE, not
    // the client's clock.
    return {QStringLiteral("INSERT INTO XT_YHXXRZ(ID0000,XH0000,XTDM00,JSKSBH,JSYGBH,JSRQ00,JSSJ00)"
                           " VALUES(SQ_XT_YHXXRZ_ID0000.NEXTVAL,:XH0000,:XTDM00,:JSKSBH,:JSYGBH,"
                           "TO_CHAR(SYSDATE,'YYYYMMDD'),TO_CHAR(SYSDATE,'HH24:MI:SS'))"),
            {{QStringLiteral("XH0000"), messageNo},
             {QStringLiteral("XTDM00"), messageSystem},
             {QStringLiteral("JSKSBH"), deptId},
             {QStringLiteral("JSYGBH"), userId}}};
}

PollSettings ReadPollSettings(Query &query)
{
    PollSettings settings;
    try {
        const std::optional<QString> enabled = parameter(query, QStringLiteral("HT_SFQYXTXXTSGN"));
        const std::optional<QString> interval = parameter(query, QStringLiteral("HT_XTXXTSSJJG"));
        // 10000 stays the interval when the parameter has no row. A value such as "abc" or "0"
        // returns the default settings instead, so the poll is off even if the switch says Y.
        int milliseconds = 10000;
        // A poll that never rests is no poll: an interval below one millisecond counts as no number.
        if (interval && (!NumberText::tryStrToInt(*interval, &milliseconds) || milliseconds <= 0))
            return PollSettings();
        // Only a trimmed value of exactly "Y" turns the poll on; a missing row counts as "N".
        settings.enabled = enabled.value_or(QStringLiteral("N")) == QLatin1String("Y");
        settings.interval = milliseconds;
    } catch (const DbError &e) {
        // A database error while reading either parameter gives the default settings, so the poll
        // stays off.
        qCWarning(lcMessages) << "The poll settings cannot be read:" << e.message();
        return PollSettings();
    }
    return settings;
}

} // namespace MessageRules
