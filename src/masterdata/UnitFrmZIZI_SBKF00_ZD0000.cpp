/*
 * A window that keeps the store rooms of bm_sbkfb0. The grid lists them read-only, and a bottom
 * panel with the sequence number, a department lookup and the review check box is where rows are
 * added and changed. While browsing, ShowCurrent copies the current row into the panel.
 * BtnSaveClick and BtnDeleteClick read the panel or the row, ask StoreRoom for refusals inside one
 * unit of work, then write and reload. SetMode decides through ModeChanged which fields take
 * input.
 */
#include "UnitFrmZIZI_SBKF00_ZD0000.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MasterDataSupport.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StoreRoomRules.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using TextUtil::delphiTrim;

TFrmZIZI_SBKF00_ZD0000::TFrmZIZI_SBKF00_ZD0000(QWidget *parent) : GridMaintenanceForm(parent)
{
    setWindowTitle(QStringLiteral("设备库房"));
    for (QToolButton *b : {BtnFind, BtnRefresh, BtnOption, BtnPrint})
        SetButtonShown(b, false);
    DBNavigator1->hide();

    GridColumn number(QStringLiteral("SXH000"), QStringLiteral("序号"), 60);
    number.footerKind = FooterKind::Text;
    number.footerText = QStringLiteral("合计:");
    GridColumn store(QStringLiteral("KFBMBH"), QStringLiteral("库房编号"), 80);
    store.footerKind = FooterKind::Count;
    // The column shows TSQLSH as a check box, "1" checked and "0" unchecked, the values valuesOf
    // writes.
    GridColumn review(QStringLiteral("TSQLSH"), QStringLiteral("特殊请领审核"), 90);
    review.checkBox = true;
    review.keyList = {QStringLiteral("1"), QStringLiteral("0")};
    DBGridEh1->setColumns(
        {number, store, GridColumn(QStringLiteral("KFBMMC"), QStringLiteral("库房名称"), 160), review});

    auto *fields = new QGridLayout(BottomPanel);
    edSXH000 = new QLineEdit(BottomPanel);
    edSXH000->setObjectName(QStringLiteral("edSXH000"));
    edSXH000->setMaxLength(10);
    InpEdtKF = new TInputEditBDE(BottomPanel);
    InpEdtKF->setObjectName(QStringLiteral("InpEdtKF"));
    // The lookup searches BM_BMBM00 for the department. ShowCurrent and BtnSaveClick treat
    // ResultList as the name at index 0 and the number at index 1.
    LookupEdits::setUpLookup(InpEdtKF, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields({{"bmmc00", "科室", 120, true},
                                                        {"bmbh00", "编号", 60, true},
                                                        {"PYSM00", "拼音码", 60, true},
                                                        {"WBSM00", "五笔码", 60, true}}),
                             QStringLiteral("bmbh00"), QStringLiteral("bmmc00"));
    InpEdtKF->InputFieldIndex = svPYM;
    chkTSQLSH = new QCheckBox(QStringLiteral("特殊请领审核"), BottomPanel);
    chkTSQLSH->setObjectName(QStringLiteral("chkTSQLSH"));
    fields->addWidget(new QLabel(QStringLiteral("序号"), BottomPanel), 0, 0);
    fields->addWidget(edSXH000, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("库房"), BottomPanel), 0, 2);
    fields->addWidget(InpEdtKF, 0, 3);
    fields->addWidget(chkTSQLSH, 0, 4);
    fields->setColumnStretch(5, 1);
    // Both edits pass their key presses through eventFilter, which moves the focus on Enter or
    // Down.
    for (QWidget *w : std::initializer_list<QWidget *>{edSXH000, InpEdtKF})
        w->installEventFilter(this);
    connect(Query1, &Query::currentChanged, this, [this] { ShowCurrent(); });
    connect(Query1, &Query::opened, this, [this] { ShowCurrent(); });
    FinishLayout();
    SetMode(ModeBrowse);
}

void TFrmZIZI_SBKF00_ZD0000::ModeChanged(int mode)
{
    DBGridEh1->setReadOnly(true);
    // The number is the row's key, which Update never changes, so it takes input only in add mode.
    // The grid stays read-only in every mode because the panel does the editing.
    MasterData::SetEditable(edSXH000, mode == ModeAdd);
    MasterData::SetEditable(InpEdtKF, mode != ModeBrowse);
    chkTSQLSH->setEnabled(mode != ModeBrowse);
}

void TFrmZIZI_SBKF00_ZD0000::ShowCurrent()
{
    // Outside browse mode the panel holds the user's input, which a row change or a reload must
    // not overwrite.
    if (Mode() != ModeBrowse)
        return;
    edSXH000->setText(RowText(QStringLiteral("SXH000")));
    InpEdtKF->setText(RowText(QStringLiteral("KFBMMC")));
    // With no current row, ResultList is emptied, so a save from that state finds no department.
    InpEdtKF->ResultList = Query1->RecNo() >= 0 ? QStringList{RowText(QStringLiteral("KFBMMC")),
                                                              RowText(QStringLiteral("KFBMBH"))}
                                                : QStringList();
    chkTSQLSH->setChecked(RowText(QStringLiteral("TSQLSH")) == QLatin1String("1"));
}

void TFrmZIZI_SBKF00_ZD0000::showEvent(QShowEvent *event)
{
    GridMaintenanceForm::showEvent(event);
    // The sequence number where it takes keys; in browse mode, where it is read-only, the list.
    (edSXH000->isReadOnly() ? static_cast<QWidget *>(DBGridEh1) : edSXH000)->setFocus(Qt::OtherFocusReason);
}

void TFrmZIZI_SBKF00_ZD0000::Reload()
{
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}

// Clearing ResultList as well as the text keeps the previous row's department from being saved
// with the new row.
void TFrmZIZI_SBKF00_ZD0000::BtnAddClick()
{
    SetMode(ModeAdd);
    edSXH000->clear();
    InpEdtKF->clear();
    InpEdtKF->ResultList.clear();
    chkTSQLSH->setChecked(false);
    edSXH000->setFocus(Qt::OtherFocusReason);
}

void TFrmZIZI_SBKF00_ZD0000::BtnEditClick()
{
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    SetMode(ModeEdit);
    InpEdtKF->setFocus(Qt::OtherFocusReason);
}

void TFrmZIZI_SBKF00_ZD0000::BtnCancelClick()
{
    SetMode(ModeBrowse);
    // Reloading drops whatever the panel held and shows the stored rows again.
    Reload();
}

QString TFrmZIZI_SBKF00_ZD0000::ListSql() const
{
    return StoreRoom::ListSql();
}

void TFrmZIZI_SBKF00_ZD0000::BtnSaveClick()
{
    StoreRoom::Row row;
    row.number = delphiTrim(edSXH000->text());
    // The store is the department chosen in the lookup (its name shown, its number kept).
    if (!delphiTrim(InpEdtKF->text()).isEmpty() && InpEdtKF->ResultList.size() >= 2) {
        row.department = delphiTrim(InpEdtKF->ResultList.value(1));
        row.departmentName = delphiTrim(InpEdtKF->ResultList.value(0));
    }
    row.reviewed = chkTSQLSH->isChecked();
    const QString problem = StoreRoom::Check(row);
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        edSXH000->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        UnitOfWork unit;
        // the write lock first: what the checks find is still so when the row is written
        HisConnection::defaultConnection()->startTransaction();
        const QString key = RowText(QStringLiteral("SXH000"));
        // In add mode there is no old department, so any chosen one differs and goes through
        // InUseAt. In edit mode the checks run only on a change, e.g. from "12" to "15": first
        // UsesOf of the key with "12", then InUseAt of "15".
        const QString department = Mode() == ModeAdd ? QString() : RowText(QStringLiteral("KFBMBH"));
        if (row.department != department) {
            // another department would leave the cards and documents of this one without their
            // store; a department with assets in use would count them as its stock
            QString refusal;
            if (Mode() != ModeAdd)
                refusal = StoreRoom::Refusal(StoreRoom::UsesOf(key, department),
                                             RowText(QStringLiteral("KFBMMC")), true);
            // The second check runs only when the first found nothing, so at most one refusal is
            // shown.
            if (refusal.isEmpty())
                refusal = StoreRoom::Refusal(StoreRoom::InUseAt(row.department), row.departmentName);
            if (!refusal.isEmpty()) {
                unit.rollback();
                ShowWarning(refusal);
                InpEdtKF->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (Mode() == ModeAdd) {
            StoreRoom::Insert(row);
        } else if (StoreRoom::Update(key, row) == 0) {
            unit.rollback();
            ShowWarning(StoreRoom::GoneMeanwhile());
            return;
        }
        unit.commit();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        return;
    }
    // Back in browse mode, the reload shows the stored row and Locate puts the cursor on the saved
    // number.
    SetMode(ModeBrowse);
    Reload();
    Query1->Locate(QStringLiteral("SXH000"), row.number);
}

void TFrmZIZI_SBKF00_ZD0000::BtnDeleteClick()
{
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    MessageDialogs::Message box;
    box.caption = QStringLiteral("删除警告");
    box.text = QStringLiteral("确定删除吗？");
    box.icon = QMessageBox::Warning;
    box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if (MessageDialogs::ask(box) != QMessageBox::Ok)
        return;
    try {
        UnitOfWork unit;
        // Number and department are taken from the grid row, so Remove also finds nothing when
        // another workstation changed the department.
        const QString number = RowText(QStringLiteral("SXH000"));
        const QString department = RowText(QStringLiteral("KFBMBH"));
        // cards in store and documents would be left in a room that no longer exists
        const QString refusal =
            StoreRoom::Refusal(StoreRoom::UsesOf(number, department), RowText(QStringLiteral("KFBMMC")));
        if (!refusal.isEmpty()) {
            unit.rollback();
            ShowWarning(refusal);
            return;
        }
        if (StoreRoom::Remove(number, department) == 0) {
            unit.rollback();
            ShowWarning(StoreRoom::GoneMeanwhile());
            // The reload shows the rows as they now stand.
            Reload();
            return;
        }
        unit.commit();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        return;
    }
    Reload();
    ShowWarning(QStringLiteral("删除成功!"));
}

bool TFrmZIZI_SBKF00_ZD0000::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return, Enter and Down in the number field move on to the lookup and are consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            if (watched == edSXH000) {
                InpEdtKF->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // In the lookup, Down with the popup open is left to the popup. Otherwise the focus
            // moves to the check box, and returning false lets the key still reach the lookup.
            if (watched == InpEdtKF && (key != Qt::Key_Down || !InpEdtKF->popup()->isVisible())) {
                chkTSQLSH->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
    }
    return GridMaintenanceForm::eventFilter(watched, event);
}
