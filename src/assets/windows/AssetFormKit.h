#pragma once

#include "CellLookup.h"
#include "DateEdit.h"

#include <QDateEdit>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantHash>
#include <functional>

class DataGrid;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class RecordDateEdit;
class TInputEditBDE;

namespace AssetRecordRules {
struct KindLabels;
}

// Small pieces the asset windows share: running a handler when the user leaves a field, the key
// filter of number fields, and a date field that may stay empty.
namespace AssetFormKit {

// Runs the handler when the field is left for another control of its window (a lookup edit
// handing the focus to its own popup list is still in use, and a box or another window taking the
// keyboard leaves nothing: no handler then).
void onLeave(QWidget *field, const std::function<void()> &handler);

// The price-split switch ZIZI_SFQYXCWHS of the system parameters; "N" (no split) where none are
// read.
QString priceSplitSwitch();
// Without the price split the grid's fund columns XBJE00, QTJFJE and ZCJE00 are hidden.
void hideFundColumnsWithoutSplit(DataGrid *grid);

// Number fields that hold no amount (quantities, counts, years, areas): only digits (and the
// decimal point when decimals are allowed), Backspace and Enter are taken; after each key a text
// that is no number (CheckNumeric, which warns) is emptied. Amount fields take AmountInput::accept.
void acceptNumbers(QLineEdit *edit, bool decimals, bool checkAfterKey = true);
// A number field of the record (card) windows: one of the record's amounts
// (AssetRecordRules::amountField) takes the amount rule, any other the number filter.
void acceptRecordNumber(QLineEdit *edit);

// Fields kept out of the window's Tab order (Tab from the other fields passes them by) that the
// keyboard still reaches, through the letters of their captions or a check that puts the cursor in
// one: once it is in one of them, Tab and Enter go on to the next of them and Shift+Tab back to the
// one before, and past the last (or before the first) on through the window's order as usual.
void tabAmong(const QList<QWidget *> &fields);

// The fields of a record window's page laid out three a row, each after the label of its caption.
class FieldGrid
{
public:
    // Lays the fields that follow out on the page, in a grid layout of its own from the first row.
    void startPage(QWidget *page);
    QWidget *page() const { return m_page; }
    QGridLayout *grid() const { return m_grid; }
    // How many fields the page has so far.
    int placed() const { return m_placed; }

    // Puts the field, named, at the next place after a label of the caption; the label.
    QLabel *place(const QString &caption, QWidget *field, const char *name);
    QLineEdit *line(const char *caption, const char *name, QLabel **label = nullptr);
    TInputEditBDE *lookup(const char *caption, const char *name, const char *table,
                          const QList<LookupEdits::LookupColumn> &fields, const char *code,
                          const char *nameField);
    RecordDateEdit *date(const char *caption, const char *name);
    // The extra fields ed_FJXM00 .. ed_FJXM10 with their labels lb_FJXM00 .. lb_FJXM10 (captioned by
    // the asset kind later).
    void extraFields(QList<QLabel *> &labels, QList<QLineEdit *> &edits);

private:
    QWidget *m_page = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_placed = 0;
};

// The record's detail fields that the record window and the direct creation both show: the extra
// fields ed_FJXM00 .. ed_FJXM10 with their labels, the land area with its label, the two instrument
// boxes and the valuable instrument's details.
struct RecordDetails
{
    QList<QLabel *> extraLabels;
    QList<QLineEdit *> extraEdits;
    QLabel *landLabel = nullptr;
    QLineEdit *land = nullptr;
    QCheckBox *valuable = nullptr; // 贵重仪器 ckGZYJ00
    QCheckBox *metering = nullptr; // 计量仪器 ckJLYQ00
    QLineEdit *warranty = nullptr; // 保修期 edBXQ000
    RecordDateEdit *installed = nullptr;
    RecordDateEdit *accepted = nullptr;
    QLineEdit *inspection = nullptr;
    QLineEdit *documents = nullptr;
    QLineEdit *specification = nullptr;
    QLineEdit *source = nullptr; // 资产来源 edZCLY00
};

// Shows the kind's captions of the extra fields (a field without one is hidden), the land area
// where the kind has one, and the instrument boxes with the details (and their labels, before
// them in their grid) where it is equipment.
void applyKindLabels(const RecordDetails &details, const AssetRecordRules::KindLabels &labels);
// The record procedure's values of the details: the instrument flags "1"/"2", the installation
// and acceptance dates, the texts and AS_FJZD00 .. AS_FJZD10 (the warranty and the land area are
// the window's own).
void putDetailParams(QVariantHash &params, const RecordDetails &details);

} // namespace AssetFormKit

// A date field that shows and keeps an empty date as empty (its lowest date stands for none): the
// record's dates are "YYYYMMDD" texts, and an empty one stays empty when saved. Delete empties it.
class RecordDateEdit : public DateEdit
{
    Q_OBJECT
public:
    explicit RecordDateEdit(QWidget *parent = nullptr);

    // "YYYYMMDD", or "" when empty.
    QString ymd() const;
    // From "YYYYMMDD"; an empty or unreadable text leaves the field empty.
    void setYmd(const QString &text);
    bool isEmptyDate() const;
    void clearDate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
