/*
 * Loads a print template from its ten definition tables, selected by system code and template ID,
 * into element lists (labels, edits, dates, lines, grids with columns), and opens the master and
 * detail data the template names. The required order is Open, then Load, which runs OpenTables and
 * then Prepare; Prepare reads the header, asks for parameters, opens the master, reads the
 * elements and grids, which opens the detail, and then resets the detail rows. Statements are
 * bound through PlaceholderBinder, which turns each known ":name" into a numbered parameter, and
 * inside quoted text into a concatenation. At print time the Get*Text methods return text from
 * macros (XT_, CS_, DY_), from field expressions over the master or the current detail row, or
 * from caller texts.
 */
#include "Unit_TplObj.h"

#include "HisPublic.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "Unit_Tpl_ParamValue.h"

#include <QLoggingCategory>
#include <cfenv>
#include <cmath>

Q_LOGGING_CATEGORY(lcTemplate, "ostrel.printing.template")

namespace {

// --- reading the template tables ---------------------------------------------------------------

QString textOf(Query &query, const char *column)
{
    // Every other reader below works on this text form of the column.
    return query.FieldByName(QLatin1String(column)).AsString();
}

// Flags are on only when the text is exactly "1".
bool flagOf(Query &query, const char *column)
{
    // Anything other than exactly "1" is off, including " 1", "true" and an empty column.
    return textOf(query, column) == QLatin1String("1");
}

// A whole number; 0 when the column holds no number.
int numberOf(Query &query, const char *column)
{
    // Integer text is taken first; "12.7" then reads as a float and truncates to 12, "-3.9" to -3,
    // while "3e10" fails the 2e9 range check and gives 0.
    const QString text = textOf(query, column);
    int value = 0;
    if (NumberText::tryStrToInt(text, &value))
        return value;
    double real = 0;
    if (NumberText::tryStrToFloat(text, &real) && std::fabs(real) < 2e9)
        return int(real);
    return 0;
}

// "1" first: bold; "1" second: italic.
TemplateFontStyle fontStyleOf(Query &query, const char *column)
{
    // For example "10" gives bold only, "01" italic only, "1" bold only and "" neither.
    const QString text = textOf(query, column);
    TemplateFontStyle style;
    style.Bold = text.size() >= 1 && text.at(0) == QLatin1Char('1');
    style.Italic = text.size() >= 2 && text.at(1) == QLatin1Char('1');
    return style;
}

// The order must match the queries array in OpenTables item by item. The parameter statement keeps
// one row per parameter name: the row whose sequence and ID are both the smallest found for that
// name.
const char *const kTableTexts[] = {
    "select * from t_ctltemp    where f_sysid=:f_sysid and f_tempid=:f_tempid",
    "select * from t_CtlTemp1   where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select * from t_CtlLabel   where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select * from t_CtlEdit    where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select * from t_CtlDate    where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select * from t_CtlLine    where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select * from t_CtlGridCol where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select * from t_CtlGrid    where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
    "select a.* from t_sqlparams a ,(select f_paramname,min(f_sequence) f_sequence,min(f_paramid) f_paramid "
    "from t_sqlparams where f_sysid=:f_sysid and f_tempid=:f_tempid group by f_paramname) b where "
    "a.f_sysid=:f_sysid and a.f_tempid=:f_tempid and a.f_sequence=b.f_sequence and a.f_paramid=b.f_paramid "
    "order by a.F_Sequence,a.F_ParamID",
    "select * from t_SQLlist    where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence",
};

// Shows the template's statement text as written, not the bound form sent to the database.
void showInvalidSql(const QString &sql)
{
    MessageDialogs::Message m;
    m.caption = QStringLiteral("报表");
    m.text = QStringLiteral("无效的SQL语句：") + sql;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
}

// --- placeholders ----------------------------------------------------------------------------------

bool isNameChar(QChar c)
{
    // Name characters that follow a colon; the first other character ends the placeholder.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The value a placeholder outside quotes stands for: a number where the parameter is not a text
// and its value reads as one, the text otherwise.
QVariant boundValue(const TSqlParam &param, bool insideQuotes)
{
    // Only a parameter whose name is not a system name and whose ValueType is 0 or 2 is always
    // bound as text; for example "007" with ValueType 1 binds as the integer 7.
    const bool textValue = !IsSystemParamName(param.Name) && (param.ValueType == 0 || param.ValueType == 2);
    if (insideQuotes || textValue)
        return param.Value;
    qint64 whole = 0;
    if (NumberText::tryStrToInt64(param.Value, &whole))
        return whole;
    double real = 0;
    if (NumberText::tryStrToFloat(param.Value, &real))
        return real;
    return param.Value;
}

// A single pass over the statement, writing the rewritten text to m_out and the values to
// m_values; one instance serves one statement only, because both accumulate.
class PlaceholderBinder
{
public:
    // The value a name stands for, in quotes or not; none when the name is no parameter's.
    using Lookup = std::function<std::optional<QVariant>(const QString &name, bool insideQuotes)>;

    explicit PlaceholderBinder(Lookup lookup) : m_lookup(std::move(lookup)) {}

    TemplateStatement bind(const QString &sql)
    {
        const int n = int(sql.size());
        int i = 0;
        while (i < n) {
            const QChar c = sql.at(i);
            if (c == QLatin1Char('\'')) {
                int j = i + 1;
                while (j < n) {
                    if (sql.at(j) == QLatin1Char('\'')) {
                        // A doubled quote is an escaped quote inside the literal and does not end
                        // it.
                        if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                // j < n tells literal() whether a closing quote was found; i then skips past it.
                literal(sql.mid(i + 1, j - i - 1), j < n);
                i = j + 1;
            } else if (c == QLatin1Char('"')) {
                const int end = sql.indexOf(QLatin1Char('"'), i + 1);
                const int stop = end < 0 ? n : end + 1;
                m_out += sql.mid(i, stop - i);
                i = stop;
            } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
                const int end = sql.indexOf(QLatin1Char('\n'), i);
                const int stop = end < 0 ? n : end;
                m_out += sql.mid(i, stop - i);
                i = stop;
            } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
                const int end = sql.indexOf(QLatin1String("*/"), i + 2);
                const int stop = end < 0 ? n : end + 2;
                m_out += sql.mid(i, stop - i);
                i = stop;
            } else if (c == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
                const int end = nameEnd(sql, i + 1);
                const std::optional<QVariant> value = valueOf(sql.mid(i + 1, end - i - 1), false);
                // A name the lookup does not know, such as an Oracle ":new", stays in the text
                // exactly as written.
                m_out += value ? placeholder(*value) : sql.mid(i, end - i);
                i = end;
            } else {
                m_out += c;
                ++i;
            }
        }
        return {m_out, m_values};
    }

private:
    static int nameEnd(const QString &text, int from)
    {
        int end = from;
        while (end < text.size() && isNameChar(text.at(end)))
            ++end;
        return end;
    }

    std::optional<QVariant> valueOf(const QString &name, bool insideQuotes) const
    {
        if (name.isEmpty())
            return std::nullopt;
        return m_lookup(name, insideQuotes);
    }

    QString placeholder(const QVariant &value)
    {
        // Names are numbered by how many values are already stored: the first known placeholder
        // becomes :TPL_PARAM_1, the next :TPL_PARAM_2, even when both name the same parameter.
        const QString name = QStringLiteral("TPL_PARAM_%1").arg(m_values.size() + 1);
        m_values.insert(name, value);
        return QLatin1Char(':') + name;
    }

    // A quoted text: placeholders in it become text parameters joined to the pieces around them.
    void literal(const QString &content, bool closed)
    {
        // For example 'A:x B' with x known becomes ('A' || :TPL_PARAM_1 || ' B'); an unknown name
        // is passed over and stays inside the text.
        QStringList pieces;
        int start = 0;
        int i = 0;
        while (i < content.size()) {
            if (content.at(i) == QLatin1Char(':') && (i == 0 || content.at(i - 1) != QLatin1Char(':'))) {
                const int end = nameEnd(content, i + 1);
                if (const std::optional<QVariant> value = valueOf(content.mid(i + 1, end - i - 1), true)) {
                    if (i > start)
                        pieces << QLatin1Char('\'') + content.mid(start, i - start) + QLatin1Char('\'');
                    pieces << placeholder(*value);
                    start = i = end;
                    continue;
                }
                i = end;
                continue;
            }
            ++i;
        }
        // No known placeholder: the literal is copied unchanged, and an unclosed one stays without
        // a closing quote.
        if (pieces.isEmpty()) {
            m_out += QLatin1Char('\'') + content + (closed ? QStringLiteral("'") : QString());
            return;
        }
        if (start < content.size())
            pieces << QLatin1Char('\'') + content.mid(start) + QLatin1Char('\'');
        // A literal that is exactly one placeholder, such as ':x', becomes the bare placeholder
        // without parentheses.
        m_out += pieces.size() == 1
                     ? pieces.first()
                     : QLatin1Char('(') + pieces.join(QStringLiteral(" || ")) + QLatin1Char(')');
    }

    Lookup m_lookup;
    QString m_out;
    QVariantHash m_values;
};

// --- expressions -----------------------------------------------------------------------------------

const QStringList &expressionOperators()
{
    // Checked in this order; EvaluateFieldExpr uses the first one the text contains.
    static const QStringList ops = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                    QStringLiteral("/"), QStringLiteral("||")};
    return ops;
}

// Text that does not read as a number counts as 0 in sums and products.
double numberOrZero(const QString &text)
{
    double value = 0;
    return NumberText::tryStrToFloat(text, &value) ? value : 0;
}

} // namespace

// --- free routines ---------------------------------------------------------------------------------

bool IsSystemParamName(const QString &name)
{
    // The name needs at least one character after the prefix; "XT_" alone is not a system name,
    // while "xt_day" is, because the prefix comparison ignores case.
    if (name.size() < 4)
        return false;
    const QString prefix = name.left(3).toUpper();
    return prefix == QLatin1String("XT_") || prefix == QLatin1String("CS_") || prefix == QLatin1String("DY_");
}

TemplateStatement BindTemplateParams(const QString &sql, const SqlParams &params)
{
    // The first parameter whose name matches exactly (case-sensitive) decides the value.
    return PlaceholderBinder([&params](const QString &name, bool insideQuotes) -> std::optional<QVariant> {
               for (const TSqlParamList &entry : params) {
                   if (entry.Param.Name == name)
                       return boundValue(entry.Param, insideQuotes);
               }
               return std::nullopt;
           })
        .bind(sql);
}

TemplateStatement BindTemplateParams(const QString &sql, const NamedValues &values)
{
    return PlaceholderBinder([&values](const QString &name, bool insideQuotes) -> std::optional<QVariant> {
               for (const auto &entry : values) {
                   if (entry.first == name)
                       return insideQuotes ? QVariant(Field::valueText(entry.second)) : entry.second;
               }
               return std::nullopt;
           })
        .bind(sql);
}

QString TemplateNumberText(double value)
{
    // Zero (including -0), infinities and NaN all print as "0"; otherwise up to 15 significant
    // digits, so 1234.5 gives "1234.5".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

double RoundTo2(double value)
{
    const int mode = std::fegetround();
    // Forces round-half-to-even for nearbyint and then restores the caller's mode: 0.125 gives
    // 0.12 and 0.375 gives 0.38.
    std::fesetround(FE_TONEAREST);
    const double result = std::nearbyint(value * 100) / 100;
    std::fesetround(mode);
    return result;
}

// --- grid columns ----------------------------------------------------------------------------------

bool TxxGridCol::takesPart(FooterRow row) const
{
    // The page footer takes PageType 0 or 2 and the total footer 1 or 2; the column then needs
    // footer text or DataType 1 or 2.
    const bool inRow =
        row == PageFooter ? (PageType == 0 || PageType == 2) : (PageType == 1 || PageType == 2);
    return inRow && (!Footer[row].Text.isEmpty() || DataType == 1 || DataType == 2);
}

bool TxxGridCol::isGroupKey() const
{
    return !Visible && !Captions.isEmpty() && Captions.first().Text.contains(QStringLiteral("打印横线"));
}

int TxxGrid::levelCount() const
{
    // Starts at 1, so a grid without columns still reports one header level.
    int levels = 1;
    for (const TxxGridCol &col : Columns)
        levels = qMax(levels, int(col.Captions.size()));
    return levels;
}

// --- detail rows -----------------------------------------------------------------------------------

void TplRows::reset(Query *query)
{
    // Keeps every row of the query, with the same effect as filter with an always-true test.
    filter(query, [](int) { return true; });
}

void TplRows::filter(Query *query, const std::function<bool(int row)> &keep)
{
    // Only row indices are kept; a query that is null or not active leaves the list empty.
    m_query = query;
    m_rows.clear();
    if (query && query->Active()) {
        for (int row = 0; row < query->RecordCount(); ++row) {
            if (keep(row))
                m_rows << row;
        }
    }
    setPosition(0);
}

void TplRows::setPosition(int position)
{
    // The position is clamped to 0 through the row count; the query is moved only while Eof() is
    // false.
    m_pos = qBound(0, position, int(m_rows.size()));
    if (!Eof() && m_query)
        m_query->MoveTo(m_rows.at(m_pos));
}

// --- the engine ------------------------------------------------------------------------------------

TPrintTemplate::TPrintTemplate()
{
    // All ten table queries exist from construction onward, so OpenTables can use them without
    // checking.
    for (auto *q : {&qryHeader, &qryTemp1, &qryParams, &qrySqlList, &qryLabels, &qryLines, &qryEdits,
                    &qryDates, &qryGrids, &qryGridCols})
        *q = std::make_unique<Query>();
}

TPrintTemplate::~TPrintTemplate() = default;

bool TPrintTemplate::Open(const QVariantList &callerValues, int templateId, const QString &systemCode)
{
    // Stored before Load because OpenTables binds SystemCode into every table statement.
    CallerValues = callerValues;
    SystemCode = systemCode;
    return Load(templateId);
}

void TPrintTemplate::clearElements()
{
    Labels.clear();
    Lines.clear();
    Edits.clear();
    Dates.clear();
    Grids.clear();
}

bool TPrintTemplate::Load(int templateId)
{
    TemplateId = templateId;
    // The lists are cleared first so that loading another template does not append to the previous
    // one's elements.
    clearElements();
    try {
        if (!OpenTables())
            return false;
        return Prepare();
    } catch (const DbError &e) {
        // A template whose tables cannot be read is reported, never shown as an empty page.
        ShowErrorMessage(QStringLiteral("报表"), e.message(), e.sql());
        return false;
    }
}

bool TPrintTemplate::OpenTables()
{
    // Paired by position with kTableTexts; Open throws DbError on failure, which Load catches.
    Query *queries[] = {qryHeader.get(), qryTemp1.get(),  qryLabels.get(),   qryEdits.get(),
                        qryDates.get(),  qryLines.get(),  qryGridCols.get(), qryGrids.get(),
                        qryParams.get(), qrySqlList.get()};
    for (int i = 0; i < 10; ++i) {
        Query *q = queries[i];
        q->SetSQL(QString::fromUtf8(kTableTexts[i]));
        q->setParam(QStringLiteral("f_sysid"), SystemCode);
        q->setParam(QStringLiteral("f_tempid"), TemplateId);
        q->Open();
    }

    // Rows per page, for the "TOTALPAGE" macro: what the first grid's body area holds.
    RowsPerPage = 20;
    if (!qryGrids->IsEmpty()) {
        qryGrids->First();
        const double detailHeight = numberOf(*qryGrids, "F_DETAILHEIGHT");
        if (detailHeight != 0) {
            const double rows =
                std::floor((numberOf(*qryGrids, "F_HEIGHT") -
                            double(numberOf(*qryGrids, "F_FIXROWS")) * numberOf(*qryGrids, "F_FIXHEIGHT")) /
                           detailHeight);
            if (std::isfinite(rows) && std::fabs(rows) < 1e9)
                RowsPerPage = int(rows);
        }
    }
    return true;
}

bool TPrintTemplate::Prepare()
{
    // Must come before readParams, which depends on DataSrc and TemplateName from the header.
    readHeader();
    if (!readParams())
        return false;

    if (DataSrc == 0 && !MasterSql.isEmpty()) {
        // A master query set from outside is reused; one is created and owned here only when none
        // is set.
        if (!m_master) {
            m_ownMaster = std::make_unique<Query>();
            m_master = m_ownMaster.get();
        }
        // An already active master is not reopened, so its current row is kept.
        if (!m_master->Active())
            openDataSet(*m_master, MasterSql, ParamList);
    }

    readElements();
    readGrids();
    // Runs after readGrids, which is where the detail query is opened.
    if (detailOpen())
        m_detailRows.reset(m_detail);
    return true;
}

void TPrintTemplate::readHeader()
{
    // An empty header leaves every header field with its earlier value.
    if (qryHeader->IsEmpty())
        return; // an empty template: no elements, form mode
    qryHeader->First();
    Query &q = *qryHeader;
    TemplateName = textOf(q, "F_NameCn");
    MasterSql = textOf(q, "F_Sql");
    PaperWidth = numberOf(q, "F_Width");
    PaperHeight = numberOf(q, "F_Height");
    Orientation = numberOf(q, "F_Orientation");
    DataSrc = numberOf(q, "F_DataSrc");
    Model = numberOf(q, "F_Model");
    ModelColCount = numberOf(q, "F_ModelColCount");
    ModelRowCount = numberOf(q, "F_ModelRowCount");
    MenuShow = numberOf(q, "F_MENUSHOW");
    Pack = numberOf(q, "F_Pack");
    double zoom = 0;
    // Zoom is rounded to two decimals, and is 0 when the column is not a number.
    Zoom = NumberText::tryStrToFloat(textOf(q, "F_Zoom"), &zoom) ? RoundTo2(zoom) : 0;
    Color = numberOf(q, "F_Color");
    BorderColor = numberOf(q, "F_BorderColor");
    ModelDirect = numberOf(q, "F_ModelDirect");
}

bool TPrintTemplate::readParams()
{
    ParamList.clear();
    // Parameters are read only for templates that run their own statements (DataSrc 0).
    if (DataSrc != 0 || qryParams->IsEmpty())
        return true;
    bool asks = false;
    for (qryParams->First(); !qryParams->Eof(); qryParams->Next()) {
        Query &q = *qryParams;
        TSqlParamList entry;
        entry.Sequence = numberOf(q, "F_Sequence");
        entry.ParamID = numberOf(q, "F_ParamID");
        entry.Param.Name = textOf(q, "F_ParamName");
        entry.Param.EditType = quint8(numberOf(q, "F_EditType"));
        entry.Param.ValueType = quint8(numberOf(q, "F_ValueType"));
        entry.Param.ComboStr = textOf(q, "F_ComboStr");
        // The test is case-sensitive; the dialog is skipped when every name starts with "XT".
        asks = asks || !entry.Param.Name.startsWith(QLatin1String("XT"));
        ParamList << entry;
    }
    // The last argument before TemplateId is the index of the last parameter; a false return stops
    // the whole load. OtherSql may be filled here, and readGrids then uses it.
    if (asks && !AskTemplateParams(TemplateName, ParamList, int(ParamList.size()) - 1, TemplateId, OtherSql,
                                   *qrySqlList))
        return false;
    for (TSqlParamList &entry : ParamList) {
        if (IsSystemParamName(entry.Param.Name)) {
            // System parameters get their value from the macro, with the display text cleared;
            // this runs after the dialog and in list order.
            entry.Param.Value = EvaluateMacro(entry.Param.Name);
            entry.Param.DisplayText.clear();
        }
    }
    return true;
}

namespace {

// The columns every text element of a template (label, edit, date) shares.
template <typename Element> void readTextElement(Query &q, Element &e)
{
    // The element name is the template name with "Design" appended.
    e.Name = textOf(q, "F_NameEG") + QStringLiteral("Design");
    e.Field = textOf(q, "F_Field");
    e.Print = flagOf(q, "F_Print");
    e.Visible = flagOf(q, "F_Visual");
    e.FontName = textOf(q, "F_FontName");
    e.FontSize = numberOf(q, "F_FontSize");
    e.FontStyle = fontStyleOf(q, "F_FontStyle");
    e.FontColor = numberOf(q, "F_FontColor");
    e.Left = numberOf(q, "F_Left");
    e.Top = numberOf(q, "F_Top");
    e.Width = numberOf(q, "F_Width");
    e.Height = numberOf(q, "F_Height");
}

// The alignment columns of labels and edits.
template <typename Element> void readAlignment(Query &q, Element &e)
{
    e.HAlign = quint8(numberOf(q, "F_HAlign"));
    e.VAlign = quint8(numberOf(q, "F_VAlign"));
    e.Disperse = flagOf(q, "F_Disperse");
}

} // namespace

void TPrintTemplate::readElements()
{
    for (qryLabels->First(); !qryLabels->Eof(); qryLabels->Next()) {
        Query &q = *qryLabels;
        TxxLabel e;
        readTextElement(q, e);
        readAlignment(q, e);
        e.Caption = textOf(q, "F_Caption");
        e.MulLine = flagOf(q, "F_MulLine");
        Labels << e;
    }
    for (qryEdits->First(); !qryEdits->Eof(); qryEdits->Next()) {
        Query &q = *qryEdits;
        TxxEdit e;
        readTextElement(q, e);
        readAlignment(q, e);
        e.Sequence = numberOf(q, "F_Sequence");
        Edits << e;
    }
    for (qryDates->First(); !qryDates->Eof(); qryDates->Next()) {
        Query &q = *qryDates;
        TxxDate e;
        readTextElement(q, e);
        e.Sequence = numberOf(q, "F_Sequence");
        Dates << e;
    }
    for (qryLines->First(); !qryLines->Eof(); qryLines->Next()) {
        Query &q = *qryLines;
        TxxLine e;
        e.Name = textOf(q, "F_NameEG") + QStringLiteral("Design");
        e.Color = numberOf(q, "F_Color");
        e.Print = flagOf(q, "F_Print");
        e.Visible = flagOf(q, "F_Visual");
        e.Left = numberOf(q, "F_Left");
        e.Top = numberOf(q, "F_Top");
        e.Length = numberOf(q, "F_Length");
        e.Direction = numberOf(q, "F_Direction");
        e.ThickNess = numberOf(q, "F_ThickNess");
        Lines << e;
    }
}

void TPrintTemplate::readGrids()
{
    for (qryGrids->First(); !qryGrids->Eof(); qryGrids->Next()) {
        Query &q = *qryGrids;
        TxxGrid g;
        const int sequence = numberOf(q, "F_Sequence");
        g.Name = textOf(q, "F_NameEG") + QStringLiteral("Design");
        // Text put into OtherSql by the parameter dialog replaces the statement of every grid.
        g.Sql = OtherSql.isEmpty() ? textOf(q, "F_Sql") : OtherSql;
        g.Pack = numberOf(q, "F_Pack");
        g.MasterField = textOf(q, "F_MasterField");
        g.FixRows = numberOf(q, "F_FixRows");
        g.Rows = numberOf(q, "F_Rows");
        g.FixColor = numberOf(q, "F_FixColor");
        g.DetailColor = numberOf(q, "F_DetailColor");
        g.LineColor = numberOf(q, "F_LineColor");
        g.Visible = flagOf(q, "F_Visual");
        g.Left = numberOf(q, "F_Left");
        g.Top = numberOf(q, "F_Top");
        g.Width = numberOf(q, "F_Width");
        g.Height = numberOf(q, "F_Height");
        g.FixHeight = numberOf(q, "F_FixHeight");
        g.DetailHeight = numberOf(q, "F_DetailHeight");
        g.FontName1 = textOf(q, "F_FontName1");
        g.FontSize1 = numberOf(q, "F_FontSize1");
        g.FontColor1 = numberOf(q, "F_FontColor1");
        g.FontStyle1 = fontStyleOf(q, "F_FontStyle1");
        g.FontName2 = textOf(q, "F_FontName2");
        g.FontSize2 = numberOf(q, "F_FontSize2");
        g.FontColor2 = numberOf(q, "F_FontColor2");
        g.FontStyle2 = fontStyleOf(q, "F_FontStyle2");
        g.PrintHeader = flagOf(q, "F_PrintHeader");
        g.PrintDetail = flagOf(q, "F_PrintDetail");
        g.PrintColor = flagOf(q, "F_PrintColor");
        g.PrintVLine = flagOf(q, "F_PrintVLine");
        g.PrintHLine = flagOf(q, "F_PrintHLine");
        g.Interval = numberOf(q, "F_Interval");
        // The stored border style is multiplied by 3, so style 2 gives width 6.
        g.BorderWidth = 3 * numberOf(q, "F_BorderStyle");
        g.BorderColor = numberOf(q, "F_BorderColor");
        g.FillAll = flagOf(q, "F_FillAll");

        // The grid's columns, in the order of their positions (a position that is out of range or
        // repeated keeps its row in that order, so that no column row is lost).
        QList<QPair<int, TxxGridCol>> columns;
        // The column query is scanned in full for each grid, keeping rows whose F_Sequence matches
        // this grid's.
        for (qryGridCols->First(); !qryGridCols->Eof(); qryGridCols->Next()) {
            Query &c = *qryGridCols;
            if (numberOf(c, "F_Sequence") != sequence)
                continue;
            TxxGridCol col;
            // Header levels are separated by "|"; an empty caption still gives one empty level, so
            // Captions is never empty.
            for (const QString &level : textOf(c, "F_ColCaption").split(QLatin1Char('|')))
                col.Captions << TGridHead{level, false};
            col.Field = textOf(c, "F_ColField");
            col.Align = quint8(numberOf(c, "F_ColAlign"));
            col.Width = numberOf(c, "F_ColWidth");
            col.PageType = quint8(numberOf(c, "F_ColPageType"));
            col.DataType = quint8(numberOf(c, "F_ColDataType"));
            const QString dataName = textOf(c, "F_ColDataName");
            const int bar = int(dataName.indexOf(QLatin1Char('|')));
            // The text is split at the first "|": "小计|合计" gives "小计" to the page footer and "合计"
            // to the total; without a bar both get the whole text.
            col.Footer[PageFooter].Text = bar < 0 ? dataName : dataName.left(bar);
            col.Footer[TotalFooter].Text = bar < 0 ? dataName : dataName.mid(bar + 1);
            col.Visible = flagOf(c, "F_ColVisual");
            col.Print = flagOf(c, "F_ColPrint");
            col.Fixed = flagOf(c, "F_ColFixed");
            columns << qMakePair(numberOf(c, "F_ColID"), col);
        }
        // A stable sort keeps equal column IDs in table order.
        std::stable_sort(columns.begin(), columns.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &entry : std::as_const(columns))
            g.Columns << entry.second;

        for (const TxxGridCol &col : std::as_const(g.Columns)) {
            g.HasPageFooter = g.HasPageFooter || col.takesPart(PageFooter);
            g.HasTotalFooter = g.HasTotalFooter || col.takesPart(TotalFooter);
        }
        // At most one page footer row, whatever the number of columns that take part in it.
        g.PageFooterRows = g.HasPageFooter ? 1 : 0;

        // Every column gets as many header levels as the deepest; a missing level repeats the one
        // above it, so that a shallow caption covers the rows below it.
        const int levels = g.levelCount();
        for (TxxGridCol &col : g.Columns) {
            // With 3 levels, a caption "A|B" becomes "A", "B", "B"; last() is valid because
            // Captions is never empty.
            while (col.Captions.size() < levels)
                col.Captions << TGridHead{col.Captions.last().Text, false};
        }

        if (DataSrc == 0) {
            g.Params = ParamList;
            if (!g.Sql.isEmpty()) {
                // Only the first grid with a statement opens the detail; for later grids it is
                // already active and is not reopened.
                if (!m_detail) {
                    m_ownDetail = std::make_unique<Query>();
                    m_detail = m_ownDetail.get();
                }
                if (!m_detail->Active())
                    openDataSet(*m_detail, g.Sql, g.Params);
            }
        }
        Grids << g;
    }
}

void TPrintTemplate::openDataSet(Query &query, const QString &sql, const SqlParams &params)
{
    // The statement's numbered placeholders are set one by one from the values the binder
    // collected.
    const TemplateStatement statement = BindTemplateParams(sql, params);
    query.SetSQL(statement.Sql);
    for (auto it = statement.Params.cbegin(); it != statement.Params.cend(); ++it)
        query.setParam(it.key(), it.value());
    try {
        // On failure the error is logged and shown, and the query stays closed, so masterOpen or
        // detailOpen then returns false.
        query.Open();
    } catch (const DbError &e) {
        qCWarning(lcTemplate) << "template" << TemplateId << "statement failed:" << e.message();
        showInvalidSql(sql);
    }
}

bool TPrintTemplate::masterOpen() const
{
    return m_master && m_master->Active();
}

bool TPrintTemplate::detailOpen() const
{
    return m_detail && m_detail->Active();
}

bool TPrintTemplate::detailHasRow() const
{
    // When the row list tracks this query, its position decides; otherwise the query's own cursor
    // does.
    if (!detailOpen())
        return false;
    if (m_detailRows.query() == m_detail)
        return !m_detailRows.Eof();
    return !m_detail->IsEmpty() && !m_detail->Eof();
}

int TPrintTemplate::detailRowCount()
{
    // Counts by wrapping the detail statement, so it runs a separate query on each call.
    if (!m_detail || m_detail->SQL().isEmpty())
        return 0;
    Query count;
    count.SetSQL(QStringLiteral("select Count(*) Result from (") + m_detail->SQL() + QLatin1Char(')'));
    // Every bound name in the count statement is copied from the detail query, including the
    // TPL_PARAM values.
    for (const QString &name : count.paramNames())
        count.setParam(name, m_detail->param(name));
    count.Open();
    return int(count.FieldByName(QStringLiteral("Result")).AsInteger());
}

QString TPrintTemplate::EvaluateMacro(const QString &text)
{
    // Texts shorter than 4 characters are never macros and yield an empty string.
    if (text.size() < 4)
        return QString();
    const QString prefix = text.left(3).toUpper();
    QString name = text.mid(3).toUpper();

    if (prefix == QLatin1String("XT_")) {
        int days = 0;
        // "+" is searched before "-". For example "DAY+3" reads "+3" as an offset of 3 days and
        // leaves "DAY"; when the rest does not read as a non-zero integer the name stays as it
        // was.
        int sign = int(name.indexOf(QLatin1Char('+')));
        if (sign < 0)
            sign = int(name.indexOf(QLatin1Char('-')));
        if (sign >= 0) {
            int offset = 0;
            if (NumberText::tryStrToInt(name.mid(sign), &offset) && offset != 0) {
                days = offset;
                name = name.left(sign);
            }
        }
        // The day offset moves the date only; TIME and the time part of NOW are always the
        // server's current time.
        const QDateTime now = OracleFunctions::serverNow();
        const QDate day = now.date().addDays(days);
        const QString chineseDate = day.toString(QStringLiteral("yyyy年MM月dd日"));
        const QString time = now.time().toString(QStringLiteral("hh:mm:ss"));
        if (name == QLatin1String("DAY"))
            return chineseDate;
        if (name == QLatin1String("DATE"))
            return day.toString(QStringLiteral("yyyy.MM.dd"));
        if (name == QLatin1String("TIME"))
            return time;
        if (name == QLatin1String("NOW"))
            return chineseDate + QLatin1Char(' ') + time;
        if (name == QLatin1String("YGMC") || name == QLatin1String("YGXM"))
            return LoginState.CurUserName;
        if (name == QLatin1String("BMMC"))
            return LoginState.CurDeptName;
        if (name == QLatin1String("BMBM"))
            return QString::number(LoginState.CurDeptID);
        if (name == QLatin1String("HOSNAME"))
            return LoginState.HospitalShortName;
        if (name == QLatin1String("YGBM"))
            return QString::number(LoginState.CurUserID);
        // Every evaluation advances the shared PageCounter, so the first call returns page 1 and
        // the next page 2.
        if (name == QLatin1String("PAGE"))
            return QStringLiteral("第%1页").arg(++PageCounter);
        if (name == QLatin1String("TOTALPAGE")) {
            // A grid area lower than its header holds no rows; it counts as one row a page.
            const int perPage = qMax(1, RowsPerPage);
            const int count = detailRowCount();
            return QStringLiteral("共%1页").arg((count + perPage - 1) / perPage);
        }
        return QString();
    }
    if (prefix == QLatin1String("CS_")) {
        for (const TSqlParamList &entry : std::as_const(ParamList)) {
            // The parameter name is matched without regard to case and returns its display text,
            // not its bound value.
            if (entry.Param.Name.toUpper() == name)
                return entry.Param.DisplayText;
        }
        return QString();
    }
    if (prefix == QLatin1String("DY_")) {
        int n = 0;
        // A number that fails to parse leaves n at 0, which GetCallerText turns into an empty
        // string.
        NumberText::tryStrToInt(name, &n);
        return GetCallerText(n);
    }
    return QString();
}

QString TPrintTemplate::EvaluateFieldExpr(Query *dataSet, const QString &text) const
{
    const auto namesField = [dataSet](const QString &operand) {
        // An operand counts as a field only when the data set has a column of that name; any other
        // operand is a literal or is ignored.
        return !operand.isEmpty() && dataSet->fieldIndex(operand) >= 0;
    };
    const auto fieldText = [dataSet](const QString &operand) {
        return dataSet->FieldByName(operand).AsString();
    };

    QString op;
    // Only one operator is used per text: "A-B+C" splits on "+" into "A-B" and "C".
    for (const QString &candidate : expressionOperators()) {
        if (text.contains(candidate)) {
            op = candidate;
            break;
        }
    }
    if (op.isEmpty()) {
        if (namesField(text))
            return TextUtil::delphiTrimRight(fieldText(text));
        int n = 0;
        NumberText::tryStrToInt(text, &n);
        return GetCallerText(n);
    }

    const QStringList operands = text.split(op);
    if (op == QLatin1String("||")) {
        QString result;
        for (const QString &operand : operands)
            result += namesField(operand) ? TextUtil::delphiTrim(fieldText(operand)) : operand;
        return result;
    }

    double value = 0;
    // Operands that are not fields are skipped in "+", "-" and "*", so "*" with no field operand
    // gives 1.
    if (op == QLatin1String("+")) {
        for (const QString &operand : operands) {
            if (namesField(operand))
                value += numberOrZero(fieldText(operand));
        }
    } else if (op == QLatin1String("-")) {
        // The first operand is taken as the minuend; every later field operand is subtracted from
        // it.
        value = namesField(operands.first()) ? numberOrZero(fieldText(operands.first())) : 0;
        for (int i = 1; i < operands.size(); ++i) {
            if (namesField(operands.at(i)))
                value -= numberOrZero(fieldText(operands.at(i)));
        }
    } else if (op == QLatin1String("*")) {
        value = 1;
        for (const QString &operand : operands) {
            if (namesField(operand))
                value *= numberOrZero(fieldText(operand));
        }
    } else { // "/"
        value = 1;
        if (namesField(operands.first()))
            value = numberOrZero(fieldText(operands.first()));
        for (int i = 1; i < operands.size(); ++i) {
            if (!namesField(operands.at(i)))
                continue;
            double divisor = 1;
            // A divisor that is not a number counts as 1 and a zero divisor is skipped; each
            // division is rounded, so 10 / 3 gives 3.33.
            if (!NumberText::tryStrToFloat(fieldText(operands.at(i)), &divisor))
                divisor = 1;
            if (divisor != 0)
                value = RoundTo2(value / divisor);
        }
    }
    return TemplateNumberText(value);
}

QString TPrintTemplate::GetLabelText(const TxxLabel &label)
{
    // A macro result wins over both the caption and the field.
    QString text = EvaluateMacro(label.Field);
    if (!text.isEmpty())
        return text;
    text = label.Caption;
    // The caption is replaced only when the master is open and has the field; the value is trimmed
    // on the right.
    if (masterOpen() && !label.Field.isEmpty() && m_master->FindField(label.Field))
        text = TextUtil::delphiTrimRight(m_master->FieldByName(label.Field).AsString());
    return text;
}

QString TPrintTemplate::GetEditText(const TxxEdit &edit)
{
    // An edit with no field always shows nothing; a field expression needs an open master.
    if (edit.Field.isEmpty())
        return QString();
    QString text = EvaluateMacro(edit.Field);
    if (text.isEmpty() && masterOpen())
        text = EvaluateFieldExpr(m_master, edit.Field);
    return text;
}

QString TPrintTemplate::GetCellText(const QString &field)
{
    if (field.isEmpty())
        return QString();
    QString text = EvaluateMacro(field);
    // Cells read the current detail row, and only while a row is available.
    if (text.isEmpty() && detailHasRow())
        text = EvaluateFieldExpr(m_detail, field);
    return text;
}

QString TPrintTemplate::GetCallerText(int n) const
{
    // Caller texts are numbered from 1; 0, negative numbers and numbers past the end give an empty
    // string.
    if (n < 1 || n > CallerTexts.size())
        return QString();
    return TextUtil::delphiTrimRight(CallerTexts.at(n - 1));
}
