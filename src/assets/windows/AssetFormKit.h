#pragma once

#include <QDateEdit>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// Small pieces the asset windows share: running a handler when the user leaves a field, the key
// filter of number fields, and a date field that may stay empty.
namespace AssetFormKit {

// Runs the handler when the field loses the focus (a lookup edit handing the focus to its own
// popup list is still in use: no handler then).
void onLeave(QWidget *field, const std::function<void()> &handler);

// Number fields: only digits (and the decimal point when decimals are allowed), Backspace and
// Enter are taken; after each key a text that is no number (CheckNumeric, which warns) is emptied.
void acceptNumbers(QLineEdit *edit, bool decimals, bool checkAfterKey = true);

} // namespace AssetFormKit

// A date field that shows and keeps an empty date as empty (its lowest date stands for none): the
// record's dates are "YYYYMMDD" texts, and an empty one stays empty when saved. Delete empties it.
class RecordDateEdit : public QDateEdit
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
