#pragma once

// What the censuses say of a window's controls.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>

// The name a finding gives a control: its objectName, else its class.
inline QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// A caption or a menu entry's text as the user reads it: without the marks of its letter.
inline QString plainCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// Whether what is typed into the control goes in: none into a control disabled or hidden, and a
// field shown read-only (a card number that no mode lets the user change) takes the keyboard but
// drops every key.
inline bool takesKeys(const QWidget *control)
{
    if (!control->isEnabled() || !control->isVisible())
        return false;
    // (The line edit inside a date, number or editable list field answers for that field.)
    if (control->parentWidget() && (qobject_cast<const QAbstractSpinBox *>(control->parentWidget()) ||
                                    qobject_cast<const QComboBox *>(control->parentWidget())))
        control = control->parentWidget();
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return !line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return !spin->isReadOnly();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return !box->isEditable() || !box->lineEdit() || !box->lineEdit()->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return !plain->isReadOnly();
    return true;
}
