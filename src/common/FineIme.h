#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantHash>

class DataGrid;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTextEdit;
class Query;

// One column of a quick-input dictionary.
struct TImeColumn
{
    QString field;
    QString title;
    bool visible = true;
};

// One dictionary table of the quick-input panel: its statement, the columns shown and the columns
// the typed text is matched against.
class TImeItem
{
public:
    // Stored in upper case; when empty, the word after "FROM" in the statement.
    QString TableName() const;
    void SetTableName(const QString &name) { m_tableName = name.toUpper(); }
    // The base statement, stored in upper case.
    QString SQL() const { return m_sql; }
    void SetSQL(const QString &sql) { m_sql = sql.toUpper(); }
    // "A;B" and "A;B;" give the same two fields; empty entries are skipped; stored in upper case.
    void SetMatchField(const QString &fields);
    QStringList MatchField() const { return m_matchFields; }

    QList<TImeColumn> Columns;
    QString CaptionFirst;
    QString CaptionSecond;
    QString FilterField;
    QString BlobField;

private:
    QString m_tableName;
    QString m_sql;
    QStringList m_matchFields;
};

// The dictionaries of a panel.
class TImeItems
{
public:
    TImeItem &Add();
    int Count() const { return int(m_items.size()); }
    TImeItem &operator[](int index) { return m_items[index]; }
    const TImeItem &operator[](int index) const { return m_items.at(index); }
    // The index of the item with that table name (case ignored); without one the box
    // "没有找到字典表(" + name + ")！" and 0.
    int IndexOfTable(const QString &tableName) const;

private:
    QList<TImeItem> m_items;
};

// The search statement of the panel for the typed text, with the typed text and the filter value
// bound (never pasted): the item's statement, the match condition over the match fields and, when
// the statement has no ORDER, the order by the first match field. rowCount rows at most (0: all).
struct ImeSearch
{
    QString sql;
    QVariantHash params;
};
ImeSearch BuildImeSearch(const TImeItem &item, const QStringList &matchFields, const QString &typed,
                         const QString &filterValue, int rowCount);

// Where the panel goes beside its control (the parent's coordinates): x and y are the control's
// left and top plus the offsets, the control's and the panel's sizes, the parent's size, and the
// width e of the panel's input line. Sets *above when the panel lies above the control.
QPoint ShortImePosition(int x, int y, const QSize &control, const QSize &panel, const QSize &parent, int e,
                        bool *above);

// The quick-input panel: opens beside an input control, lists the rows of a dictionary that match
// what the user types (code, pinyin or wubi initials), and leaves the chosen row for the owning
// window, which reads it when the panel is left (signal Exit). It opens from the key event that
// led to it, never waiting for a message.
class TShortIme : public QFrame
{
    Q_OBJECT
public:
    enum TDBDriver { dbSQLServer, dbOracle };
    enum TActiveMode { atAlways, atSpace };

    explicit TShortIme(QWidget *parent = nullptr);
    ~TShortIme() override;

    TImeItems Items;
    QString DatabaseName = QStringLiteral("His_DB");
    TDBDriver DBDriver = dbOracle;
    TActiveMode ActiveMode = atAlways;
    bool AbsoluteMode = false;
    bool AutoAdjust = false;
    int RowCount = 20; // the rows one search fetches
    QString FilterValue;

    int RichHeight() const { return m_richHeight; }
    void SetRichHeight(int height);
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on);
    QString Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }

    // Opens the panel for the control and the dictionary table; x and y are offsets to the
    // control's position. The triggering key must be Space, a digit or a letter (when given).
    void ShowIme(const QString &fieldName, const QString &tableName, int x, int y, QWidget *sender,
                 const QKeyEvent *trigger = nullptr);
    // The text of the column of the chosen row (name in upper case); empty without a chosen row.
    QString GetFieldValue(const QString &column) const;

    QString CurrentIme() const { return m_currentIme; }
    QString ActiveTable() const { return m_activeTable; }
    // False once Escape abandoned the panel.
    bool Accepted() const { return m_accepted; }
    QWidget *Sender() const { return m_sender; }

    QLineEdit *InputLine() const { return m_input; }
    DataGrid *Grid() const { return m_grid; }
    Query *ResultQuery() const { return m_query; }
    QString MatchFieldLabel() const;
    QString DisplayText() const;

signals:
    // The panel was left; the chosen row is stored by now.
    void Exit();
    void KeyDown(QKeyEvent *event);
    void KeyUp(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool Search();
    void BuildMatchMenu();
    void ChooseMatchField(const QString &field);
    void StepMatchField();
    void Place();
    void Leave();
    void StoreCurrentRow();
    void ShowCurrentRow();
    void FocusChanged(QWidget *old, QWidget *now);
    void ReturnToSender();
    void UpdateFocusTransferLabel();
    // Widens the panel to what its captions need.
    void WidenToLabels();

    QPointer<QWidget> m_sender;
    int m_item = -1;
    QPoint m_offset; // added to the control's position
    QString m_activeTable;
    QString m_currentIme;
    QStringList m_matchFields; // the fields used (the list, or the one chosen in the menu)
    bool m_placed = false;
    bool m_accepted = true;
    bool m_keyPreview = false;
    bool m_leaving = false;
    int m_richHeight = 50;
    QString m_text;
    QList<QPair<QString, QString>> m_chosen;

    QWidget *m_top = nullptr;
    QLineEdit *m_input = nullptr;
    QLabel *m_display = nullptr;
    DataGrid *m_grid = nullptr;
    Query *m_query = nullptr;
    QTextEdit *m_memo = nullptr;
    QWidget *m_bottom = nullptr;
    QRadioButton *m_always = nullptr;
    QRadioButton *m_space = nullptr;
    QLabel *m_matchLabel = nullptr;
    QLabel *m_focusLabel = nullptr;
    QMenu *m_matchMenu = nullptr;
    QPoint m_dragFrom;
};
