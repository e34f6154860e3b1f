#pragma once

// Drives a window through its controls as a store keeper would: controls are found by their
// objectName, values typed into the cells of its grid (the entry windows' DbgEhZSB unless another
// is named), rows chosen in lookups through their popups or as a popup leaves them, and the
// message boxes answered from a script (Boxes) that the test fills before the box is shown.
#include "DataGrid.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class WindowDriver
{
public:
    explicit WindowDriver(QWidget *window = nullptr, const char *gridName = "DbgEhZSB")
        : m_window(window), m_gridName(QLatin1String(gridName))
    {
    }

    void setWindow(QWidget *window) { m_window = window; }
    QWidget *window() const { return m_window; }

    // The control of that name; the test stops when the window has none.
    template <typename T = QWidget> T *find(const char *name) const
    {
        T *child = m_window ? m_window->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    void click(const char *button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }

    // --- the grid ---------------------------------------------------------------------------------
    DataGrid *grid() const { return find<DataGrid>(qPrintable(m_gridName)); }
    int column(const char *field) const { return grid()->columnIndexByField(QLatin1String(field)); }
    int rowCount() const { return grid()->rowCount(); }
    QVariant cell(int row, const char *field) const { return grid()->cellValue(row, column(field)); }
    QString cellText(int row, const char *field) const { return grid()->cellText(row, column(field)); }
    // Writes the value into the cell as the cell editor does when it closes; false when refused.
    bool setCell(int row, const char *field, const QVariant &value) const
    {
        QAbstractItemModel *model = grid()->model();
        return model->setData(model->index(row < 0 ? rowCount() - 1 : row, column(field)), value,
                              Qt::EditRole);
    }
    // Puts the cursor on the cell (row -1: the last line) and types the key there.
    void typeInCell(int row, const char *field, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        grid()->setCurrentCell(row < 0 ? rowCount() - 1 : row, column(field));
        grid()->setFocus();
        QTest::keyClick(grid(), key, modifiers);
    }
    // Enter on the last line's last column: the line is checked and, when it passes, a line
    // appended. False when no line was appended.
    bool nextLine() const
    {
        DataGrid *g = grid();
        g->setCurrentCell(g->rowCount() - 1, g->columnCount() - 1);
        const int before = g->rowCount();
        QTest::keyClick(g, Qt::Key_Return);
        return g->rowCount() == before + 1;
    }

    // --- lookups ----------------------------------------------------------------------------------

    // Chooses a row in the lookup laid over a grid cell (row -1: the last line): the first
    // character typed in the cell opens the lookup, the rest goes into the popup's input line and
    // Enter takes the first row listed. The values of listedField of the rows the popup listed go
    // into *listed. Returns "" when chosen, else what went wrong.
    QString chooseInCell(int row, const char *field, const char *lookupName, const QString &text,
                         const char *listedField = nullptr, QStringList *listed = nullptr) const
    {
        DataGrid *g = grid();
        g->setCurrentCell(row < 0 ? g->rowCount() - 1 : row, column(field));
        g->setFocus();
        // The key goes down in the grid and comes up in the lookup laid over the cell.
        const char first = text.at(0).toLatin1();
        QTest::keyPress(g, first);
        auto *lookup = find<TInputEditBDE>(lookupName);
        if (!lookup->isVisible())
            return QStringLiteral("lookup not opened");
        QTest::keyRelease(lookup, first);
        if (!QTest::qWaitFor([lookup] { return lookup->popup()->isVisible(); }, 2000))
            return QStringLiteral("popup not shown");
        auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        QTest::keyClicks(input, text.mid(1));
        DataGrid *shown = lookup->popup()->grid();
        if (!QTest::qWaitFor([shown] { return shown->rowCount() > 0; }, 2000))
            return QStringLiteral("nothing listed for ") + input->text();
        if (listed) {
            const int c = shown->columnIndexByField(QLatin1String(listedField));
            for (int r = 0; r < shown->rowCount(); ++r)
                *listed << shown->cellText(r, c);
        }
        QTest::keyClick(input, Qt::Key_Return);
        if (!QTest::qWaitFor([lookup] { return !lookup->isVisible(); }, 2000))
            return QStringLiteral("lookup not closed");
        return QString();
    }

    // A lookup of the window as its popup leaves it when the row was chosen: the first value shown,
    // the row as its result.
    void choose(const char *lookupName, const QStringList &row) const
    {
        auto *lookup = find<TInputEditBDE>(lookupName);
        lookup->setText(row.value(0));
        lookup->ResultList = row;
    }

private:
    QPointer<QWidget> m_window;
    QString m_gridName;
};

// The answers to the boxes and dialogs of one test: every box must have its answer queued before
// it is shown (a box without one fails the test).
struct Boxes
{
    MessageDialogs::Script script;

    void answer(QMessageBox::StandardButton button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            script.answer(button);
    }
    void ok(int times = 1) { answer(QMessageBox::Ok, times); }
    void yes() { answer(QMessageBox::Yes); }
    void no() { answer(QMessageBox::No); }
    int pending() const { return script.pending(); }
    QList<MessageDialogs::Message> shown() const { return script.messages(); }

    // The text, caption and icon of the last box shown ("" / NoIcon when none was).
    QString lastText() const { return shown().isEmpty() ? QString() : shown().last().text; }
    QString lastCaption() const { return shown().isEmpty() ? QString() : shown().last().caption; }
    QMessageBox::Icon lastIcon() const
    {
        return shown().isEmpty() ? QMessageBox::NoIcon : shown().last().icon;
    }

    // The next dialog is the error dialog: its caption and detail are kept, and it is closed with
    // OK.
    void expectErrorDialog(QString *caption, QString *detail)
    {
        script.handleDialog([caption, detail](QDialog &dialog) {
            *caption = dialog.windowTitle();
            *detail = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
    }
};
