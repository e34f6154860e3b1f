#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

// The kind of value a grid column holds, as the filter and the sorting need it. Columns infer it
// from the values the query read (whole numbers, numbers, dates, texts) unless a window sets it.
enum class FieldKind {
    Unknown, // inferred from the values
    String,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    Float,
    Currency,
    DateTime,
    WideString,
    Other // blobs and anything else that cannot be compared
};

// The names the filter dialog and its messages use: "string", "date", "float", "int", ...
QString fieldKindName(FieldKind kind);

// Whole numbers and numbers (compared and summed as numbers).
inline bool isNumberKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::LargeInt:
    case FieldKind::Float:
    case FieldKind::Currency:
        return true;
    default:
        return false;
    }
}

enum class FooterKind {
    None,
    Text,  // footerText as it stands ("合计：")
    Count, // number of rows shown
    Sum    // sum of the column's values over the rows shown
};

// Sort marker on a column title. Down sorts ascending, Up descending (as the re-query routine
// reads them: "up" adds DESC).
enum class SortMarker { None, Down, Up };

// One column of a DataGrid, bound to a field of the grid's query by name.
struct GridColumn
{
    QString fieldName;
    QString title;  // empty: the field name
    int width = 80; // pixels
    // A width the user chose (dragged, or read from the user's saved layout): the grid keeps it as
    // it stands and never widens the column to its figures.
    bool widthChosen = false;
    bool visible = true;
    bool readOnly = false;
    Qt::Alignment alignment = {}; // none: numbers right, the rest left
    QString displayFormat;        // number format such as "0.00" or "#,##0.00;;'  '"
    FieldKind kind = FieldKind::Unknown;

    // Stored values and the texts shown for them. With a pick list the cell is edited with a
    // drop-down of the texts; without key list the text itself is stored.
    QStringList keyList;
    QStringList pickList;
    // A check box in place of the text: keyList[0] is the ticked value, keyList[1] the unticked.
    bool checkBox = false;

    // Editing aids: characters a typed value may hold (empty: any), an edit mask in the
    // hospital programs' notation ("0000\.00\.00;0;_": mask; 0 = literals not stored; blank), and
    // the most characters it may hold.
    QString allowedChars;
    QString editMask;
    int maxLength = 0; // 0: any
    // A check of the text a typed key would make of the cell's: a message refuses the typing (the
    // grid shows it, the cell keeps what it held before); empty lets it in. Amount columns name
    // their fault.
    std::function<QString(const QString &textAfterKey)> typedFault;

    FooterKind footerKind = FooterKind::None;
    QString footerText;
    QString footerFormat; // number format of a sum; empty: the display format
    // The field a sum adds up, when not the column's own (a quantity counted once per record in a
    // list that shows a record once per department).
    QString footerField;

    SortMarker sortMarker = SortMarker::None;

    GridColumn() = default;
    GridColumn(const QString &field, const QString &caption, int pixels = 80)
        : fieldName(field), title(caption), width(pixels)
    {
    }

    QString caption() const { return title.isEmpty() ? fieldName : title; }
};

// A two-level title "本期增加|数量": the heading over a group of neighbouring columns before the
// bar, the column's own heading after it. A title without a bar has no group. The grid's header
// and the grid print draw them alike: a group heading spans the neighbouring columns of that
// group, and a column without a group takes both levels.
struct TitleLevels
{
    QString group;
    QString leaf;
};
inline TitleLevels titleLevels(const QString &title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), title};
    return {title.left(bar), title.mid(bar + 1)};
}
