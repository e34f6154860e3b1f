// The in-house edits: character classes of the mask edit, the value combo, the Enter focus mover,
// the template date picker.

#include "InHouseEdits.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// Needed so that QTest data columns and QFETCH can carry TUserMaskType.
Q_DECLARE_METATYPE(TUserMaskType)

class TestInHouseEdits : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void classRules_data();
    void classRules();
    void expandComboBox();
    void formKey();
    void datePicker();
};

void TestInHouseEdits::typing_data()
{
    QTest::addColumn<TUserMaskType>("types");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Only digits are accepted and the length is capped at 10. The digits of "12a-.345678901" are
    // 12345678901, so the eleventh digit, the last 1, is dropped.
    QTest::newRow("document number") << TUserMaskType(uvInt) << "12a-.345678901"
                                     << "1234567890";
    // The minus sign and the decimal point are kept; the x is dropped.
    QTest::newRow("signed decimal") << TUserMaskType(uvMinusFloat) << "-1.5x"
                                    << "-1.5";
    // Typed capitals are turned into small letters, and the digit is dropped. The capitals row
    // works the other way round.
    QTest::newRow("small letters") << TUserMaskType(uvLowerLetter) << "AbC1"
                                   << "abc";
    QTest::newRow("capitals") << TUserMaskType(uvUperLetter) << "aBc"
                              << "ABC";
    QTest::newRow("no classes: anything") << TUserMaskType() << "a-1"
                                          << "a-1";
}

void TestInHouseEdits::typing()
{
    QFETCH(TUserMaskType, types);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TUserMaskEdit edit;
    // The cap of 10 only matters for the document-number row.
    edit.setMaxLength(10);
    edit.SetUserMaskType(types);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), expected);
    if (types == TUserMaskType(uvInt)) {
        QTest::keyClick(&edit, Qt::Key_Backspace); // Backspace works at the limit
        QCOMPARE(edit.text(), QStringLiteral("123456789"));
        edit.clear();
        // The check expects the whole inserted text to be refused, not reduced to "123", when any
        // character does not fit.
        edit.insert(QStringLiteral("12'3")); // pasted text is filtered too
        QCOMPARE(edit.text(), QString());
    }
    // A key event with key 0 and only text, as an input method sends it. It is accepted only when
    // the set of classes is empty.
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("张"));
    QCoreApplication::sendEvent(&edit, &chinese);
    QCOMPARE(edit.text().contains(QStringLiteral("张")), !types);
}

void TestInHouseEdits::classRules_data()
{
    QTest::addColumn<TUserMaskType>("before");
    QTest::addColumn<TUserMaskType>("after");
    QTest::addColumn<TUserMaskType>("expected");

    // Each row sets before and then after; the expected set shows which class the new one removes.
    QTest::newRow("date stands alone") << TUserMaskType(uvInt) << (uvInt | uvDate) << TUserMaskType(uvDate);
    QTest::newRow("a number class removes date")
        << TUserMaskType(uvDate) << (uvDate | uvFloat) << TUserMaskType(uvFloat);
    QTest::newRow("letter removes the case classes")
        << (uvInt | uvLowerLetter) << (uvInt | uvLowerLetter | uvLetter) << (uvInt | uvLetter);
    QTest::newRow("capitals remove small letters")
        << TUserMaskType(uvLowerLetter) << (uvLowerLetter | uvUperLetter) << TUserMaskType(uvUperLetter);
}

void TestInHouseEdits::classRules()
{
    QFETCH(TUserMaskType, before);
    QFETCH(TUserMaskType, after);
    QFETCH(TUserMaskType, expected);
    TUserMaskEdit edit;
    edit.SetUserMaskType(before);
    edit.SetUserMaskType(after);
    QCOMPARE(edit.UserMaskType(), expected);
    // An input mask is used only for the date class.
    QCOMPARE(edit.inputMask().isEmpty(), !(expected & uvDate));
    if (expected & uvDate) {
        // Eight typed digits fill the date mask, and the mask supplies the separators.
        QTest::keyClicks(&edit, QStringLiteral("20240305"));
        QCOMPARE(edit.text(), QStringLiteral("2024-03-05"));
    }
}

void TestInHouseEdits::expandComboBox()
{
    // Values runs parallel to the items: CurrentValue is the value at the current index, and it is
    // empty when nothing is selected.
    TExpandComboBox combo;
    combo.addItems({"在用", "停用"});
    combo.Values = QStringList{"1", "0"};
    combo.setCurrentIndex(1);
    QCOMPARE(combo.CurrentValue(), QStringLiteral("0"));
    combo.setCurrentIndex(-1);
    QCOMPARE(combo.CurrentValue(), QString());
}

void TestInHouseEdits::formKey()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    // A second TFormKey on the same form must throw std::runtime_error with this exact message.
    auto *formKey = new TFormKey(&form);
    try {
        new TFormKey(&form);
        QFAIL("a second TFormKey was accepted");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("TFormKey can have only one instance per form"));
    }
    form.show();
    form.activateWindow();
    // The window must be active for the key presses to reach the focused edit.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    // A new TFormKey is not active, so Enter moves nothing until Active is set.
    QTest::keyClick(first, Qt::Key_Return); // not active: nothing moves
    QVERIFY(first->hasFocus());
    formKey->Active = true;
    formKey->Options = moEnter;
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Up); // Up/Down only with moUpDn
    QVERIFY(second->hasFocus());
    formKey->Options = moEnter | moUpDn;
    QTest::keyClick(second, Qt::Key_Up);
    QVERIFY(first->hasFocus());
}

// The template windows' picker is a date field like every other: its calendar (F4) in Chinese.
void TestInHouseEdits::datePicker()
{
    TCCAdvDatePicker picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // F4 opens the calendar as a popup, which is then found as the active popup widget.
    QTest::keyClick(&picker, Qt::Key_F4);
    QWidget *popup = QApplication::activePopupWidget();
    QCalendarWidget *calendar = popup ? popup->findChild<QCalendarWidget *>() : nullptr;
    QVERIFY(calendar);
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    auto *view = calendar->findChild<QTableView *>();
    QVERIFY(view);
    QStringList names;
    for (int column = 1; column <= 7; ++column) // column 0 holds the week numbers
        names << view->model()->index(0, column).data().toString();
    // The header row must show the Chinese short day names, starting on Monday.
    QCOMPARE(names, (QStringList{"一", "二", "三", "四", "五", "六", "日"}));
    popup->close();
}

QTEST_MAIN(TestInHouseEdits)
#include "tst_inhouseedits.moc"
