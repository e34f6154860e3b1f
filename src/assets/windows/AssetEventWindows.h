#pragma once

#include <functional>

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantHash>

class DataGrid;
class Query;
struct GridColumn;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StoredProc;

// The event windows of an asset record: a modal list of one record's rows (accessories, payments,
// uses, suspensions, ...) with buttons that open a modal dialog on one row. The dialog's mode text
// ("添加", "修改", "删除"; "增加" for payments) follows its caption after " -> " and becomes the
// operation code of the record procedure's as_CZBZ00; the dialog returns OK only after its
// procedure accepted the change (which is then committed), and the list refreshes then.

// The list half: a read-only header of the record, a titled grid over the rows and a row of
// buttons. Buttons that act on the current row are enabled exactly while the list has rows.
class AssetEventList : public QDialog
{
    Q_OBJECT
public:
    DataGrid *DBGridEh1 = nullptr;
    Query *query() const { return m_query; }

    // Reopens the list (the statement and values of the last open); a database error is shown.
    void reopen();
    bool hasRows() const;

protected:
    AssetEventList(const QString &objectName, const QString &caption, const QString &listTitle,
                   QWidget *parent);

    // A read-only header field, laid out in rows of `columns` fields.
    QLineEdit *addHeaderField(const QString &name, const QString &caption, const QString &unit = QString());
    // A hidden header field (numbers the list's buttons pass on).
    QLineEdit *addHiddenField(const QString &name);
    void setHeaderColumns(int columns) { m_headerColumns = columns; }
    QPushButton *addButton(const QString &name, const QString &caption);
    // The buttons enabled exactly while the list has rows.
    void setRowButtons(const QList<QPushButton *> &buttons) { m_rowButtons = buttons; }

    // Opens the list with the statement (values bound).
    void openList(const QString &sql, const QVariantHash &params);
    // Runs a dialog modally; when it returns OK the list is refreshed. Returns its result.
    int runDialog(QDialog &dialog);
    // The current row's value of a field (null when the list is empty).
    QVariant currentValue(const QString &field) const;

    // After the list was opened or refreshed.
    virtual void listOpened() {}

private:
    void updateButtons();

    Query *m_query = nullptr;
    QString m_sql;
    QVariantHash m_params;
    QGridLayout *m_header = nullptr;
    int m_headerColumns = 3;
    int m_headerCount = 0;
    QWidget *m_buttonBar = nullptr;
    QList<QPushButton *> m_rowButtons;
};

// The dialog half: a caption with the mode after " -> ", the operation code of the mode, a save
// button that the dialog enables when its fields are complete, and the save through the record
// procedure as one unit of work.
class AssetEventDialog : public QDialog
{
    Q_OBJECT
public:
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnCancel = nullptr;

    // Sets the mode: the caption becomes the base caption + " -> " + mode, and the operation code
    // the one of the mode; a mode the dialog does not know keeps code "".
    virtual void SetMode(const QString &mode);
    QString Mode() const { return m_mode; }
    QString OperationCode() const { return m_code; }

    // A field with its caption in the dialog's form of `columns` fields a row (set before the
    // first field); returns the field.
    template <class W> W *addField(const QString &name, const QString &caption, W *field)
    {
        placeField(name, caption, field);
        return field;
    }
    // A read-only field of the record the caller fills.
    QLineEdit *addHeaderLine(const QString &name, const QString &caption);

protected:
    AssetEventDialog(const QString &objectName, const QString &caption, QWidget *parent);

    // The modes the dialog takes and their codes (by default 添加 and 增加 "1", 修改 "2", 删除 "3").
    void setModes(const QList<QPair<QString, QString>> &modes) { m_modes = modes; }
    // The body of the dialog, above its buttons.
    QVBoxLayout *body() const { return m_body; }
    void setFieldColumns(int columns) { m_fieldColumns = columns; }
    // A hidden field.
    QLineEdit *addHiddenField(const QString &name);

    // Calls the procedure (its parameters set, as_CZBZ00 included) in a unit of work: commits and
    // closes the dialog with OK when it accepts; otherwise rolls back, shows "操作失败" with its
    // message and detail, and enables BtnSave again. Returns whether it accepted. `beforeClosing`
    // runs after an accepted save while the dialog is still shown (a question about what was saved);
    // `withCall` in the call's unit of work (RunMaintenanceProc), what is written with the call.
    bool saveThrough(StoredProc &proc, const std::function<void()> &beforeClosing = {},
                     const std::function<void()> &withCall = {});

    // The first field takes the keyboard when the dialog shows; Enter that no field takes moves on
    // to the next field.
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_caption;
    QString m_mode;
    QString m_code;
    QList<QPair<QString, QString>> m_modes;
    QVBoxLayout *m_body = nullptr;
    QGridLayout *m_form = nullptr;
    int m_fieldColumns = 1;
    int m_fieldCount = 0;

    void placeField(const QString &name, const QString &caption, QWidget *field);
};

// A column of an event list: field, title, width in pixels and display format.
GridColumn AssetEventColumn(const char *field, const char *title, int width, const char *format = "");
