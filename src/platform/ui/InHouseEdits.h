#pragma once

#include "DateEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QStringList>

// Small input controls the windows use in place of the plain ones.

// The text a typed key makes of the edit's: the selection replaced, or the key put at the cursor.
QString TextAfterTyping(const QLineEdit *edit, const QString &typed);

// Character classes of a TUserMaskEdit.
enum TUserMaskValue {
    uvInt = 0x01,         // 0-9
    uvMinusInt = 0x02,    // -, 0-9
    uvFloat = 0x04,       // ., 0-9
    uvMinusFloat = 0x08,  // -, ., 0-9
    uvDate = 0x10,        // 0-9 under the date mask
    uvLetter = 0x20,      // A-Z, a-z
    uvLowerLetter = 0x40, // letters, made small
    uvUperLetter = 0x80,  // letters, made capital
};
Q_DECLARE_FLAGS(TUserMaskType, TUserMaskValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserMaskType)

// A masked edit that lets only the characters of its classes through (typed or pasted).
// Document-number edits use [uvInt] with MaxLength 10.
class TUserMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    static inline const QString DateMask = QStringLiteral("!0000\\-00\\-00;1;_");

    explicit TUserMaskEdit(QWidget *parent = nullptr);

    TUserMaskType UserMaskType() const { return m_types; }
    // Classes newly added push out the ones they exclude; uvDate stands alone and brings the date
    // mask, which goes again with it.
    void SetUserMaskType(TUserMaskType types);

    // The characters the classes let through; empty for no classes (anything goes).
    QString allowedChars() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TUserMaskType m_types;
};

// A combo box whose items each stand for a value: Values[i] belongs to the item at i.
class TExpandComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    QStringList Values;
    // Values[ItemIndex]; empty when no item is chosen (or it has no value).
    QString CurrentValue() const { return Values.value(currentIndex()); }
};

// Gives a field the keyboard as Enter moves it there from the field before: its text selected, so
// that what is typed replaces it, and its focus frame drawn. A window that moves the keyboard by
// code after a pick or a check (to 规格 after the asset code) goes through it too.
void FocusAsEnter(QWidget *field, bool forward = true);

// Makes an editable drop-down list whose value must be one of its items (the window checks it on
// saving): what is typed picks the item of that text and is never added to the list, and Enter goes
// on as in any field, never held back to take the completion shown.
void MustHoldAnItem(QComboBox *box);

enum MoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(MoveOptions, MoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(MoveOptions)

// Makes Enter (and Down) move to the next control of its window and Up to the previous one. One
// per window: a second raises std::runtime_error.
class TFormKey : public QObject
{
    Q_OBJECT
public:
    explicit TFormKey(QWidget *form);
    ~TFormKey() override;

    bool Active = false;
    MoveOptions Options = moEnter | moUpDn;
    bool EditNoBeep = true;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocus(bool forward);
    QPointer<QWidget> m_form;
};

// The template windows' edit: a plain text edit (its number settings act on no window), optionally
// limited to a set of characters.
class TCCAdvEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TCCAdvEdit(QWidget *parent = nullptr);

    bool ClearXsZero = true;
    bool ZeroToEmpty = true;
    int FixLength = 3;
    bool EnterToTab = false;
    bool AutoBmMc = false;
    QString Bm;
    QString Mc;

    // Only these characters can be typed or pasted; empty: any.
    void SetValidChars(const QString &chars);
    QString ValidChars() const { return m_validChars; }

private:
    QString m_validChars;
};

// The template windows' combo box: ItemsId[i] is the value behind item i.
class TCCAdvComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    QStringList ItemsId;
};

// The template windows' date picker: a date field like every other (its drop-down calendar in
// Chinese, the week from Monday, its days named "一" to "日").
class TCCAdvDatePicker : public DateEdit
{
    Q_OBJECT
public:
    explicit TCCAdvDatePicker(QWidget *parent = nullptr);
};
