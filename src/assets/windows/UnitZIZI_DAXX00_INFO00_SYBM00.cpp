/*
 * Edits how a new asset's quantity is split over using departments. The caller sets edZSL000 (the
 * total) and AreaCategory, fills the grid with SetRows, runs the dialog and, on OK, takes Rows.
 * All editing goes through the grid's event filter. Insert appends a row, Delete removes or blanks
 * one, and Enter commits the cell so DirectCreation::splitEnter can check and complete the rows
 * before the cursor moves. Typing in the name column opens a department lookup laid over the cell,
 * whose pick fills the name and number. Confirm commits what is pending, drops the last (free
 * input) row and accepts only when DirectCreation::checkSplit finds no problem.
 */
#include "UnitZIZI_DAXX00_INFO00_SYBM00.h"

#include "AssetFormKit.h"
#include "CellLookup.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "TextUtil.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These are the department lookup columns. lookupLeft reads index 0 (BMMC00) as the name and index
// 4 (BMBH00) as the department number.
const QList<LookupEdits::LookupColumn> kSplitDepartmentFields = {
    {"BMMC00", "部门名称", 120, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"BMBH00", "部门编号", 40, false},
};

void showHint(const QString &text)
{
    MessageDialogs::showMessage(QStringLiteral("提示"), text, QMessageBox::Information);
}

} // namespace

TfrmZIZI_DAXX00_INFO00_SYBM00::TfrmZIZI_DAXX00_INFO00_SYBM00(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_INFO00_SYBM00"));
    setWindowTitle(QStringLiteral("使用部门列表"));
    // The caller creates the dialog on the stack and reads Rows after exec, so closing must not
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(460, 360);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("总数量"), this));
    edZSL000 = new QLineEdit(this);
    edZSL000->setObjectName(QStringLiteral("edZSL000"));
    edZSL000->setReadOnly(true);
    edZSL000->setFocusPolicy(Qt::NoFocus);
    top->addWidget(edZSL000);
    top->addStretch(1);
    outer->addLayout(top);

    // Column 0 is the department number (narrow, no header), 1 the name, 2 the percent and 3 the
    // quantity; Rows and writeRows use this order.
    SGridKS = new QTableWidget(1, 4, this);
    SGridKS->setObjectName(QStringLiteral("SGridKS"));
    SGridKS->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("科室名称"), QStringLiteral("百分比(%)"), QStringLiteral("数量")});
    SGridKS->setColumnWidth(0, 12);
    SGridKS->setColumnWidth(1, 180);
    SGridKS->horizontalHeader()->setStretchLastSection(true);
    // Grid keys reach eventFilter first, which handles Insert, Delete, Enter and the keys that
    // open the lookup.
    SGridKS->installEventFilter(this);
    outer->addWidget(SGridKS, 1);

    // A child of the grid's viewport, so openLookup can place it using the cell's visualRect
    // coordinates directly.
    edBMMC00 = new TInputEditBDE(SGridKS->viewport());
    edBMMC00->setObjectName(QStringLiteral("edBMMC00"));
    LookupEdits::setUpLookup(edBMMC00, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kSplitDepartmentFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    edBMMC00->hide();
    edBMMC00->installEventFilter(this);
    // Leaving the lookup writes its pick into the current row.
    AssetFormKit::onLeave(edBMMC00, [this] { lookupLeft(); });

    auto *bottom = new QHBoxLayout;
    StatusBar1 = new QLabel(QStringLiteral("提示    Ins键:添加新行,在科室名称按下空格输入新科室"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    bottom->addWidget(StatusBar1, 1);
    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button : {BtnConfirm, BtnCancel}) {
        // Neither button is auto default, so Enter in the grid never presses one.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    outer->addLayout(bottom);
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_INFO00_SYBM00::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_INFO00_SYBM00::BtnCancelClick);
    // Entry starts in the name column of the first row.
    SGridKS->setCurrentCell(0, 1);
}

QString TfrmZIZI_DAXX00_INFO00_SYBM00::cell(int row, int column) const
{
    // A cell never created reads as empty.
    const QTableWidgetItem *item = SGridKS->item(row, column);
    return item ? item->text() : QString();
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::setCell(int row, int column, const QString &text)
{
    // Cells are created on first write; an existing item is reused so its flags are kept.
    if (QTableWidgetItem *item = SGridKS->item(row, column))
        item->setText(text);
    else
        SGridKS->setItem(row, column, new QTableWidgetItem(text));
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::SetRows(const QList<DirectCreation::DepartmentRow> &rows)
{
    // The grid always keeps at least one row: an empty list gives a single blank row. Every row is
    // blanked before writing, so nothing from an earlier call remains.
    SGridKS->setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < SGridKS->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            setCell(r, c, QString());
    writeRows(rows);
    SGridKS->setCurrentCell(0, 1);
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::writeRows(const QList<DirectCreation::DepartmentRow> &rows)
{
    // Writes as many rows as both the list and the grid have; grid rows beyond the list keep their
    // text.
    for (int r = 0; r < rows.size() && r < SGridKS->rowCount(); ++r) {
        setCell(r, 0, rows.at(r).number);
        setCell(r, 1, rows.at(r).name);
        setCell(r, 2, rows.at(r).percent);
        setCell(r, 3, rows.at(r).quantity);
    }
}

QList<DirectCreation::DepartmentRow> TfrmZIZI_DAXX00_INFO00_SYBM00::Rows() const
{
    QList<DirectCreation::DepartmentRow> rows;
    // Every grid row is returned, blank ones included; the caller and BtnConfirmClick decide which
    // to drop.
    for (int r = 0; r < SGridKS->rowCount(); ++r)
        rows << DirectCreation::DepartmentRow{cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3)};
    return rows;
}

double TfrmZIZI_DAXX00_INFO00_SYBM00::total() const
{
    return TextUtil::delphiTrim(edZSL000->text()).toDouble();
}

bool TfrmZIZI_DAXX00_INFO00_SYBM00::addRow()
{
    // With kMaxRows (100) rows present, the hint is shown and nothing is added.
    if (SGridKS->rowCount() >= kMaxRows) {
        showHint(QStringLiteral("您所输入的网格的行数已超出!"));
        return false;
    }
    SGridKS->insertRow(SGridKS->rowCount());
    for (int c = 0; c < 4; ++c)
        setCell(SGridKS->rowCount() - 1, c, QString());
    return true;
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::deleteRow()
{
    const int row = SGridKS->currentRow();
    // A row without a name is not deleted. The only remaining row is blanked instead of removed,
    // so the grid is never empty.
    if (row < 0 || TextUtil::delphiTrim(cell(row, 1)).isEmpty())
        return;
    if (SGridKS->rowCount() == 1) {
        for (int c = 0; c < 4; ++c)
            setCell(row, c, QString());
        return;
    }
    SGridKS->removeRow(row);
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::enterKey()
{
    // Enter typed in the cell editor reaches the grid before the editor has handed its text
    // over: the cell takes it first, so that the sums see what was typed.
    CommitCellEditor(SGridKS);
    const int row = SGridKS->currentRow();
    const int column = SGridKS->currentColumn();
    if (row < 0)
        return;
    QList<DirectCreation::DepartmentRow> rows = Rows();
    // splitEnter gets the rows, the cursor and the total. A non-empty result is a message to show,
    // and the cursor then stays put.
    const QString problem = DirectCreation::splitEnter(rows, row, column, total());
    if (!problem.isEmpty()) {
        showHint(problem);
        return;
    }
    // The rows, as splitEnter leaves them, go back into the grid.
    writeRows(rows);
    // An empty cell keeps the cursor where it is.
    if (TextUtil::delphiTrim(cell(row, column)).isEmpty())
        return;
    // From the quantity the cursor goes to the next row's name, adding a row first when on the
    // last one; at the row limit it stays.
    if (column == 3) {
        if (row == SGridKS->rowCount() - 1 && !addRow())
            return;
        SGridKS->setCurrentCell(row + 1, 1);
    } else {
        // Otherwise it moves one column right, never past the quantity column.
        SGridKS->setCurrentCell(row, qMin(column + 1, 3));
    }
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::openLookup(const QString &typed)
{
    // The lookup is laid over the current name cell, 3 pixels wider. Its result list is emptied so
    // a pick from an earlier opening is not taken again.
    const QRect rect = SGridKS->visualRect(SGridKS->model()->index(SGridKS->currentRow(), 1));
    edBMMC00->setGeometry(rect.x(), rect.y(), rect.width() + 3, rect.height());
    edBMMC00->ResultList.clear();
    edBMMC00->ApplyUserDefaults();
    // The key that opened the lookup becomes its first text.
    edBMMC00->setText(typed);
    edBMMC00->show();
    edBMMC00->setFocus();
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::lookupLeft()
{
    // Only a shown lookup is taken, so a second leave does nothing.
    if (!edBMMC00->isVisible())
        return;
    const int row = SGridKS->currentRow();
    // A pick is taken only when the result list has at least 5 entries (name at 0, number at 4).
    // Otherwise the cell keeps its text and the lookup just closes.
    if (row >= 0 && edBMMC00->ResultList.size() > 4) {
        setCell(row, 1, edBMMC00->ResultList.value(0));
        setCell(row, 0, TextUtil::delphiTrim(edBMMC00->ResultList.value(4)));
    }
    edBMMC00->hide();
}

bool TfrmZIZI_DAXX00_INFO00_SYBM00::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == edBMMC00) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = SGridKS->currentRow();
            SGridKS->setFocus(); // leaving writes the choice
            // If the leave already took the pick and hid the edit, this call returns at once;
            // otherwise it takes the pick here.
            lookupLeft();
            // The cursor then goes to the percent column of the same row.
            SGridKS->setCurrentCell(row, 2);
            return true;
        }
        // Other keys go on to the lookup edit itself.
        return false;
    }
    if (watched != SGridKS)
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Insert:
        // Insert adds a row only from the last row, and the key is consumed either way.
        if (SGridKS->currentRow() == SGridKS->rowCount() - 1 && addRow())
            SGridKS->setCurrentCell(SGridKS->rowCount() - 1, 1);
        return true;
    case Qt::Key_Delete:
        deleteRow();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterKey();
        return true;
    default:
        break;
    }
    // In the name column a space, letter or digit opens the lookup with that key's text, trimmed,
    // so a space starts it empty.
    if (SGridKS->currentColumn() == 1 && LookupEdits::opensOnSpaceLetterDigit(key)) {
        openLookup(key->text().trimmed());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::keyPressEvent(QKeyEvent *event)
{
    // Enter works in the grid; it must not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmZIZI_DAXX00_INFO00_SYBM00::BtnConfirmClick()
{
    CommitCellEditor(SGridKS); // what is typed in a cell counts without Enter
    // A lookup still open is taken before the rows are read.
    lookupLeft();
    const int row = SGridKS->currentRow();
    const int column = SGridKS->currentColumn();
    // A filled current cell is moved past as Enter on the quantity would, so the last row is the
    // blank input row that removeLast drops. At the row limit the dialog stays open.
    if (row >= 0 && column >= 0 && !TextUtil::delphiTrim(cell(row, column)).isEmpty()) {
        if (row == SGridKS->rowCount() - 1 && !addRow())
            return;
        SGridKS->setCurrentCell(row + 1, 1);
    }
    // The last row is the free input row.
    QList<DirectCreation::DepartmentRow> rows = Rows();
    // Rows is never empty here, since the grid keeps at least one row.
    rows.removeLast();
    // checkSplit judges the rows against the total, with AreaCategory passed along. A problem row
    // of 0 or more names the cell to return to.
    const DirectCreation::SplitProblem problem = DirectCreation::checkSplit(rows, total(), AreaCategory);
    // The rows are written back before the result is looked at, so the grid shows them as
    // checkSplit left them.
    writeRows(rows);
    if (problem.row >= 0) {
        showHint(problem.message);
        SGridKS->setCurrentCell(problem.row, problem.column);
        return;
    }
    accept();
}
