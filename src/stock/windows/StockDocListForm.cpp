/*
 * Implements the shared list window for stock documents on a QueryWindow and its QueryView.
 * describe turns a Setup into the view's query description: either the entry-date layout (dates,
 * type, queries as the filter changes) or the number-first layout, which queries only on Enter or
 * the find button. The constructor hands the view the subclass's ListStatement and
 * DetailStatement, copies the view's widgets into the form's members and adds buttons ahead of
 * Exit. Static helpers build bound SQL conditions and grid column lists for subclasses.
 * StampCurrentDocument and CancelCurrentPosting run an ask, act, report and refresh sequence. A
 * keeper lookup opened over the list's BGYXM0 cell writes the chosen employee into the cached list
 * rows.
 */
#include "StockDocListForm.h"

#include "CellLookup.h"
#include "ColumnChooser.h"
#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

namespace {

// Dates are bound as eight-digit year-month-day text, which the SQL compares against DJRQ00 and
// RZRQ00.
const QString DateFormat = QStringLiteral("yyyyMMdd");

// The entry-date layout takes the date label, type label and type SQL from the setup, with "登记日期"
// as the date label when none is given. The other layout fixes the label to "审核日期" and switches
// off every automatic query except Enter in the number field.
QueryDescription describe(const StockDocListForm::Setup &setup)
{
    const bool entryDate = setup.layout == StockDocListForm::FilterLayout::EntryDate;
    QueryDescription description;
    description.keyField = setup.keyField;
    description.detail = true;
    description.numberLabel = setup.numberLabel;
    if (entryDate) {
        description.dateLabel = setup.dateLabel.isEmpty() ? QStringLiteral("登记日期") : setup.dateLabel;
        description.typeLabel = setup.typeLabel;
        description.typeSql = setup.typeSql;
        // A type label without SQL gets the type list of the kind's category from vw_SB_RCKLX0;
        // with no label there is no type list at all.
        if (description.typeSql.isEmpty() && !description.typeLabel.isEmpty())
            description.typeSql = QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='%1'")
                                      .arg(StockDoc::typeCategory(setup.kind));
        description.multiSelect = setup.multiSelect;
    } else {
        // The cancel windows: the number or the posting dates, asked for with Enter or "查找(&L)".
        description.dateLabel = QStringLiteral("审核日期");
        description.numberFirst = true;
        description.rowSelect = true;
        description.queryAtOpening = false;
        description.queryOnNumberEnter = true;
        description.queryOnNumberLeave = false;
        description.queryOnDateChange = false;
        description.queryAfterDateCorrection = false;
    }
    return description;
}

} // namespace

// Tints a line whose ZFBZ00 reads "1" (shown as "主件" by mainItemColumn) light blue with black
// text. A list without the field (index -1) or any other value keeps the grid's default colours.
void ColourMainItemRows(DataGrid *grid)
{
    grid->setRowColors([](const Query &query, int row) {
        const int column = query.fieldIndex(QStringLiteral("ZFBZ00"));
        if (column >= 0 && Field::valueText(query.value(row, column)) == QLatin1String("1"))
            return RowColors{QColor(232, 245, 255), QColor(Qt::black)};
        return RowColors{};
    });
}

StockDocListForm::StockDocListForm(const Setup &setup, QWidget *parent)
    : QueryWindow(setup.windowName, setup.caption, describe(setup), parent), m_setup(setup)
{
    QueryView *view = View();
    // The statements come from the window: the list for the filter, the lines of the document.
    view->SetStatements([this](const QueryFilter &) { return ListStatement(Filter()); },
                        [this](const QVariant &key) { return DetailStatement(key); });

    // These members only point at the view's widgets; the view owns them.
    DtpQSRQ = view->DtpQSRQ;
    DtpZZRQ = view->DtpZZRQ;
    CmbLX = view->CmbLX;
    EdtDH = view->EdtDH;
    DBGridDJ = view->Grid;
    QueryDJ = view->List;
    DBGridMX = view->DetailGrid;
    QueryMX = view->Detail;
    StatusBar1 = view->StatusBar1;
    // The keeper chosen in the list stays in the window until the posting writes it.
    QueryDJ->setCachedUpdates(true);
    ColourMainItemRows(DBGridMX);

    // The number-first layout makes BtnRefresh act as the find button ("BtnFind", "查找(&L)") and
    // leaves BtnFind null. The entry-date layout adds the optional BtnFind, then the action, then
    // refresh and options. Exit comes last in both layouts.
    const bool entryDate = setup.layout == FilterLayout::EntryDate;
    if (!entryDate)
        BtnRefresh = view->AddButton(QStringLiteral("BtnFind"), QStringLiteral("查找(&L)"));
    if (entryDate && setup.findButton)
        BtnFind =
            view->AddButton(QStringLiteral("BtnFind"),
                            setup.findCaption.isEmpty() ? QStringLiteral("查询(&L)") : setup.findCaption);
    if (!setup.actionName.isEmpty())
        BtnAction = view->AddButton(setup.actionName, setup.actionCaption);
    if (entryDate) {
        BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新(&R)"));
        if (setup.optionButton) {
            BtnOption = view->AddButton(QStringLiteral("BtnOption"), QStringLiteral("选项(&O)"));
            connect(BtnOption, &QPushButton::clicked, this, &StockDocListForm::BtnOptionClick);
        }
    }
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));

    // The action goes through actionPressed, which first commits an open keeper lookup and ignores
    // a closed or empty list.
    if (BtnAction)
        connect(BtnAction, &QPushButton::clicked, this, [this] { actionPressed(); });
    // BtnRefresh exists in both layouts, so it is connected without a check.
    connect(BtnRefresh, &QPushButton::clicked, this, &StockDocListForm::RefreshList);
    if (BtnFind)
        connect(BtnFind, &QPushButton::clicked, this, &StockDocListForm::RefreshList);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // A refresh closes an open keeper lookup without taking its choice, since the row it would
    // write into is about to be replaced.
    connect(view, &QueryView::aboutToRefresh, this, [this] { finishKeeperLookup(false); });
    connect(view, &QueryView::rowMoved, this, [this] { currentRowChanged(); });

    // The applicant edit refreshes the list when editing finishes; NumberedListFilter turns its
    // chosen person into the applicant filter.
    if (setup.applicantFilter) {
        EditDJR = new TInputEditBDE(this);
        EditDJR->setObjectName(QStringLiteral("EditDJR"));
        LookupEdits::setUpEmployeeLookup(EditDJR);
        EditDJR->ApplyUserDefaults();
        view->AddFilterControl(QStringLiteral("申请人"), EditDJR);
        connect(EditDJR, &QLineEdit::editingFinished, this, &StockDocListForm::RefreshList);
    }

    // Space on a column whose field is BGYXM0 (any case) opens the keeper lookup; any other key,
    // or no current column, goes to the grid as usual.
    if (setup.keeperLookup) {
        DBGridDJ->setKeyHook([this](QKeyEvent *event) {
            const int column = DBGridDJ->currentColumn();
            if (event->key() != Qt::Key_Space || column < 0 ||
                DBGridDJ->column(column).fieldName.compare(QLatin1String("BGYXM0"), Qt::CaseInsensitive) != 0)
                return false;
            openKeeperLookup();
            return true;
        });
    }
}

// Inserts before BtnExit, so buttons added by subclasses after construction still come before
// Exit.
QPushButton *StockDocListForm::AddButton(const QString &name, const QString &caption)
{
    return View()->AddButton(name, caption, BtnExit);
}

// Returns an empty string when the list is closed or has no rows, rather than reading a field.
QString StockDocListForm::CurrentText(const QString &field) const
{
    if (!QueryDJ->Active() || QueryDJ->IsEmpty())
        return QString();
    return QueryDJ->FieldByName(field).AsString();
}

// The store is always the login department. The closed-period switch ZIZI_SFXZYJHBYXDRSH,
// defaulting to "N", is read again on each call.
StockListFilter StockDocListForm::Filter() const
{
    const QueryFilter shown = View()->Filter();
    StockListFilter filter;
    filter.store = LoginState.CurDeptID;
    filter.from = shown.from;
    filter.to = shown.to;
    filter.typeId = shown.typeId;
    filter.number = shown.number;
    filter.closedPeriodRule = StockDoc::closedPeriodRuleOn(
        StockWindow::systemSwitch(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"), QStringLiteral("N")));
    return filter;
}

TransferScrapLists::Filter StockDocListForm::NumberedListFilter() const
{
    const StockListFilter shown = Filter();
    TransferScrapLists::Filter filter;
    filter.store = shown.store;
    // The store rule is on only when Param_SB_KCDWSFFK is exactly "Y".
    filter.storeRule = Param_SB_KCDWSFFK == QLatin1String("Y");
    filter.closedPeriod = shown.closedPeriodRule;
    filter.from = shown.from;
    filter.to = shown.to;
    filter.number = shown.number;
    filter.confirmStepOn = StockDoc::confirmStepOn(DocumentKind(), Param_SB_RKDQR);
    // A name typed without choosing it filters nobody.
    if (EditDJR && !TextUtil::delphiTrim(EditDJR->text()).isEmpty() && EditDJR->ResultList.size() > 3)
        filter.applicant = StockWindow::idOrNull(EditDJR->ResultList.at(3));
    return filter;
}

// Builds the where clause for the entry-date lists. The kind code is spliced into the text; store,
// dates, type and number are bound. Dates are inclusive at both ends. With no type and no number,
// only the kind, the store and the date range restrict the list.
QString StockDocListForm::entryDateConditions(const QString &kindCode, const StockListFilter &filter,
                                              QVariantHash &params)
{
    QString sql = QStringLiteral(" where DJLX00='%1' and CKBH00=:CKBH00").arg(kindCode) +
                  QStringLiteral(" and DJRQ00>=:QSRQ and DJRQ00<=:ZZRQ");
    params.insert(QStringLiteral("CKBH00"), filter.store);
    params.insert(QStringLiteral("QSRQ"), filter.from.toString(DateFormat));
    params.insert(QStringLiteral("ZZRQ"), filter.to.toString(DateFormat));
    if (!filter.typeId.isEmpty()) {
        sql += QStringLiteral(" and LXID00=:LXID00");
        // The type id is bound as a number; text that is not a number converts to 0.
        params.insert(QStringLiteral("LXID00"), filter.typeId.toLongLong());
    }
    if (!filter.number.isEmpty()) {
        sql += QStringLiteral(" and RCKDH0=:RCKDH0");
        params.insert(QStringLiteral("RCKDH0"), filter.number);
    }
    return sql;
}

// The kinds argument is spliced as-is, so it must already be a parenthesised SQL list. A number
// replaces the posting-date range rather than narrowing it, and only posted rows (SHBZ00 '2')
// match either way.
QString StockDocListForm::postedConditions(const QString &kinds, const StockListFilter &filter,
                                           QVariantHash &params)
{
    QString sql = QStringLiteral(" where DJLX00 in %1 and CKBH00=:CKBH00").arg(kinds);
    params.insert(QStringLiteral("CKBH00"), filter.store);
    if (filter.number.isEmpty()) {
        sql += QStringLiteral(" and RZRQ00 between :QSRQ and :ZZRQ");
        params.insert(QStringLiteral("QSRQ"), filter.from.toString(DateFormat));
        params.insert(QStringLiteral("ZZRQ"), filter.to.toString(DateFormat));
    } else {
        sql += QStringLiteral(" and RCKDH0=:RCKDH0");
        params.insert(QStringLiteral("RCKDH0"), filter.number);
    }
    return sql + QStringLiteral(" and SHBZ00='2'");
}

// Lists posted documents of one kind that have no QRRQ00 yet, with SFZFCG shown as "是" for 'Y' and
// "否" otherwise. The status name column follows confirmStepOn.
BoundStatement StockDocListForm::unstampedList(StockDoc::Kind kind, const StockListFilter &filter,
                                               bool confirmStepOn)
{
    BoundStatement statement;
    statement.sql = QStringLiteral("select decode(a.SFZFCG,'Y','是','否') SFZFCG,a.*,") +
                    StockDoc::statusNameSql(confirmStepOn) + QStringLiteral(" from vw_SB_RCK000 a") +
                    entryDateConditions(StockDoc::kindCode(kind), filter, statement.params) +
                    QStringLiteral(" and SHBZ00='2' and QRRQ00 is NULL") + listEnd(filter, statement.params);
    return statement;
}

// Sorting by RCMXID then ZFBZ00 puts each line's main item ("1") before its attachments ("2").
QString StockDocListForm::DetailSql() const
{
    return QStringLiteral("select * from vw_SB_RCKJFJ where RCKID0=:RCKID0 order by RCMXID,ZFBZ00");
}

// Binds the key under the setup's key field name.
BoundStatement StockDocListForm::DetailStatement(const QVariant &key) const
{
    return BoundStatement{DetailSql(), {{m_setup.keyField, key}}};
}

// A null key from the view becomes an empty string, which callers treat as no current document.
QString StockDocListForm::CurrentKey() const
{
    const QVariant key = View()->CurrentKey();
    return key.isNull() ? QString() : key.toString();
}

// Finds the lines through SB_RCKMX0: each line whose RCMXID belongs to the document's RCKID0, in
// the same order as DetailSql.
QString StockDocListForm::LinesThroughLineTableSql()
{
    return QStringLiteral("select * from vw_SB_RCKJFJ where RCMXID in (select RCMXID from SB_RCKMX0"
                          " where RCKID0=:RCKID0) order by RCMXID,ZFBZ00");
}

// With the closed-period rule on, adds its condition on a.DJRQ00 and binds YJ_CKBH00 to the login
// store. Every list ends ordered by RCKID0.
QString StockDocListForm::listEnd(const StockListFilter &filter, QVariantHash &params)
{
    QString sql;
    if (filter.closedPeriodRule) {
        sql += StockDoc::closedPeriodCondition(QStringLiteral("a.DJRQ00"));
        params.insert(QStringLiteral("YJ_CKBH00"), filter.store);
    }
    return sql + QStringLiteral(" order by RCKID0");
}

void StockDocListForm::SetColumns(const QList<GridColumn> &documents, const QList<GridColumn> &lines)
{
    DBGridDJ->setColumns(documents);
    DBGridMX->setColumns(lines);
    // The government-procurement column, where a list has it, is shown at the one site using it.
    const int procurement = DBGridDJ->columnIndexByField(QStringLiteral("SFZFCG"));
    if (procurement >= 0)
        DBGridDJ->setColumnVisible(procurement, LoginState.HospitalID == QLatin1String("990042"));
}

// ZIZI_SFQYXCWHS "N" hides all four columns. "Y" shows the three fund columns but hides WXZCBZ.
// Any other value shows all four. Columns missing from the line grid are skipped.
void StockDocListForm::ApplyPriceSplitColumns()
{
    const QString mode = StockWindow::systemSwitch(QStringLiteral("ZIZI_SFQYXCWHS"), QStringLiteral("N"));
    const bool split = mode != QLatin1String("N");
    const bool intangible = split && mode != QLatin1String("Y");
    for (const char *field : {"DJCZZJ", "DJKJXM", "DJQTZJ", "WXZCBZ"}) {
        const int column = DBGridMX->columnIndexByField(QLatin1String(field));
        if (column >= 0)
            DBGridMX->setColumnVisible(column, qstrcmp(field, "WXZCBZ") == 0 ? intangible : split);
    }
}

void StockDocListForm::SetStatusText(const QString &text)
{
    View()->SetStatusText(text);
}

// Strips the accelerator: "审核(&A)" gives "审核". A caption without "(&" is returned whole, and no
// action button gives an empty string.
QString StockDocListForm::ActionVerb() const
{
    if (!BtnAction)
        return QString();
    const QString caption = BtnAction->text();
    const int at = caption.indexOf(QLatin1String("(&"));
    return at < 0 ? caption : caption.left(at);
}

// Only std::exception is caught and shown as "打印出错！"; other exceptions pass to the caller.
void StockDocListForm::PrintAfterWork(const std::function<void()> &print)
{
    try {
        print();
    } catch (const std::exception &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"),
                         QString::fromUtf8(error.what()));
    }
}

// Focus starts on the start date in the entry-date layout and on the number field otherwise.
void StockDocListForm::Opened()
{
    if (m_setup.layout == FilterLayout::EntryDate)
        DtpQSRQ->setFocus();
    else if (EdtDH)
        EdtDH->setFocus();
}

void StockDocListForm::RefreshList()
{
    View()->Refresh();
}

void StockDocListForm::currentRowChanged()
{
    // Number-keyed windows keep CurrentId at 0. Others convert the key, where a key that is not
    // numeric also gives 0, before the subclass's RowMoved runs.
    m_currentId = m_setup.numberKey ? 0 : View()->CurrentKey().toLongLong();
    RowMoved();
}

void StockDocListForm::actionPressed()
{
    // Committing the lookup first writes a pending keeper choice into the row before the action
    // reads it.
    finishKeeperLookup(true);
    if (!QueryDJ->Active() || QueryDJ->IsEmpty())
        return;
    ActionClick();
}

// The date close-ups and the option button hand straight on to the view.
void StockDocListForm::DtpQSRQCloseUp()
{
    View()->DtpQSRQCloseUp();
}

void StockDocListForm::DtpZZRQCloseUp()
{
    View()->DtpZZRQCloseUp();
}

void StockDocListForm::BtnOptionClick()
{
    View()->ChooseColumns();
}

bool StockDocListForm::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the keeper edit cancels it. Losing focus to anything but the lookup's popup
    // commits it, queued so the commit runs after the focus change has finished.
    if (m_keeperEdit && watched == m_keeperEdit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            finishKeeperLookup(false);
            return true;
        }
        if (event->type() == QEvent::FocusOut &&
            !LookupEdits::focusGoesToPopup(m_keeperEdit, static_cast<QFocusEvent *>(event))) {
            // Focus that goes to the lookup's own popup does not leave the lookup.
            QMetaObject::invokeMethod(
                this, [this] { finishKeeperLookup(true); }, Qt::QueuedConnection);
        }
    }
    return QueryWindow::eventFilter(watched, event);
}

// --- the keeper lookup over the list ---------------------------------------------------------

void StockDocListForm::openKeeperLookup()
{
    // Only one lookup at a time, and none on a closed or empty list; the edit starts with the
    // current keeper's name.
    if (m_keeperEdit || !QueryDJ->Active() || QueryDJ->IsEmpty())
        return;
    auto *edit = new TInputEditBDE(DBGridDJ);
    edit->setObjectName(QStringLiteral("EdtBGY"));
    LookupEdits::setUpEmployeeLookup(edit);
    edit->ApplyUserDefaults();
    edit->setText(CurrentText(QStringLiteral("BGYXM0")));
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, [this] { finishKeeperLookup(true); });
    m_keeperEdit = edit;
    LookupEdits::showOverCell(edit, DBGridDJ);
}

void StockDocListForm::finishKeeperLookup(bool take)
{
    TInputEditBDE *edit = m_keeperEdit;
    if (!edit)
        return;
    // The member is cleared first, so a second call from a later event, or the queued focus-out
    // call, finds nothing and returns.
    m_keeperEdit = nullptr;
    // Needs at least four result entries. The fourth goes into BGY000 as a number, the first into
    // BGYXM0. Post writes to the list's cached rows only, not to the database.
    if (take && edit->ResultList.size() >= 4 && QueryDJ->Active() && !QueryDJ->IsEmpty()) {
        // The decoded name comes first in the list's columns: that is the one shown.
        QueryDJ->FieldByName(QStringLiteral("BGY000")).SetValue(edit->ResultList.at(3).toLongLong());
        QueryDJ->FieldByName(QStringLiteral("BGYXM0")).SetValue(edit->ResultList.at(0));
        QueryDJ->Post();
    }
    edit->removeEventFilter(this);
    edit->hide();
    edit->deleteLater();
    DBGridDJ->setFocus();
}

// --- shared parts of the windows -------------------------------------------------------------

QString StockDocListForm::ErrorText(const std::exception &error)
{
    // A database error's own message is preferred over what().
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

void StockDocListForm::CancelCurrentPosting(StockDoc::Kind kind, const QString &statusText,
                                            const QString &question, const QString &failure,
                                            const QString &success)
{
    // The id is read before asking, so it is the row current when the question appears;
    // number-keyed windows pass 0.
    const qint64 id = CurrentId();
    SetStatusText(statusText);
    if (AskYesNo(question, QStringLiteral("询问"))) {
        try {
            // The procedure reverses only a posted document whose items have not moved on.
            StockDoc::cancelPosting(kind, id, LoginState.CurUserID);
        } catch (const std::exception &error) {
            ShowWarning(failure + ErrorText(error));
            // another workstation may have cancelled or changed the document meanwhile: show it as it stands
            RefreshList();
            return;
        }
        ShowInfo(success);
    }
    // The list is refreshed after a success and after a "No" answer alike.
    RefreshList();
}

void StockDocListForm::StampCurrentDocument(const std::function<void(const QString &)> &print,
                                            const std::function<void(const QString &)> &reportFailure)
{
    // Uses a generic question and no success text, so after a stamp only the print question
    // appears.
    StampCurrentDocument(QStringLiteral("是否对该单据进行审核操作?"), QString(), print, reportFailure);
}

void StockDocListForm::StampCurrentDocument(const QString &question, const QString &stampedText,
                                            const std::function<void(const QString &)> &print,
                                            const std::function<void(const QString &)> &reportFailure)
{
    // The key is taken before the question, and the same key is stamped and printed.
    const QString key = CurrentKey();
    SetStatusText(QStringLiteral("审核"));
    if (AskYesNo(question, QStringLiteral("询问"))) {
        int stamped = 0;
        try {
            stamped = StockDoc::stampDocument(DocumentKind(), key, LoginState.CurUserID);
        } catch (const std::exception &error) {
            // A failed stamp returns without refreshing the list; only the caller's handler
            // reports it.
            reportFailure(ErrorText(error));
            return;
        }
        if (stamped == 0) {
            // Stamped by another user meanwhile, or no longer posted: the first stamp stays.
            ShowWarning(QStringLiteral("该单据已审核或未入账，不能再审核！"));
        } else {
            if (!stampedText.isEmpty())
                ShowInfo(stampedText);
            // Printing is offered only after a stamp that changed rows.
            if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
                PrintAfterWork([&] { print(key); });
        }
    }
    RefreshList();
}

QList<GridColumn> LeadingDocumentColumns(const QString &typeTitle, const QString &numberTitle)
{
    return {
        ListColumn(QStringLiteral("DJRQ00"), QStringLiteral("登记日期")),
        ListColumn(QStringLiteral("DJSJ00"), QStringLiteral("登记时间")),
        ListColumn(QStringLiteral("RCLXMC"), typeTitle),
        ListColumn(QStringLiteral("RCKDH0"), numberTitle, 100),
    };
}

namespace {

// Codes "1" as "主件" and "2" as "附件"; other values have no name in the column.
GridColumn mainItemColumn(const QString &title)
{
    return CodedColumn(QStringLiteral("ZFBZ00"), title, {"1", "2"}, {"主件", "附件"});
}

// The asset of a line, from its name to its unit price.
QList<GridColumn> assetColumns()
{
    return {
        ListColumn(QStringLiteral("ZWPM00"), QStringLiteral("资产名称"), 120),
        ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格")),
        ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号")),
        ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 60),
        ListColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
        ListColumn(QStringLiteral("DJ0000"), QStringLiteral("单价")),
    };
}

// These three fields, with WXZCBZ, are the columns ApplyPriceSplitColumns shows or hides.
QList<GridColumn> priceSplitColumns()
{
    return {
        ListColumn(QStringLiteral("DJCZZJ"), QStringLiteral("财政资金")),
        ListColumn(QStringLiteral("DJKJXM"), QStringLiteral("科教项目")),
        ListColumn(QStringLiteral("DJQTZJ"), QStringLiteral("其他资金")),
    };
}

// Intangible, years of use and depreciation of a received asset.
QList<GridColumn> receivedAssetColumns()
{
    return {
        CodedColumn(QStringLiteral("WXZCBZ"), QStringLiteral("无形资产"), {"0", "1"}, {"否", "是"}),
        ListColumn(QStringLiteral("SYNX00"), QStringLiteral("使用年限"), 60),
        CodedColumn(QStringLiteral("SHJSZJ"), QStringLiteral("是否折旧"), {"2", "1"}, {"否", "是"}),
    };
}

} // namespace

QList<GridColumn> ReceiptLineColumns(bool serialNumber)
{
    QList<GridColumn> columns{
        mainItemColumn(QStringLiteral("主附标志")),
        ListColumn(QStringLiteral("HTH000"), QStringLiteral("合同号")),
        ListColumn(QStringLiteral("FPH000"), QStringLiteral("发票号")),
        ListColumn(QStringLiteral("FPRQ00"), QStringLiteral("发票日期")),
    };
    columns << assetColumns() << priceSplitColumns()
            << ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"))
            << ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120)
            << ListColumn(QStringLiteral("BZ0000"), QStringLiteral("备注"));
    // The serial number column, when asked for, sits between the remark and the maker.
    if (serialNumber)
        columns << ListColumn(QStringLiteral("CCBH00"), QStringLiteral("出厂编号"));
    columns << ListColumn(QStringLiteral("SCCJMC"), QStringLiteral("生产厂家"), 120)
            << ListColumn(QStringLiteral("QGKSMC"), QStringLiteral("请购科室"))
            << ListColumn(QStringLiteral("SCRQ00"), QStringLiteral("生产日期"), 80, false)
            << ListColumn(QStringLiteral("ZCZH00"), QStringLiteral("注册证号"), 80, false)
            << receivedAssetColumns();
    return columns;
}

QList<GridColumn> IssueLineColumns(const QString &mainItemTitle)
{
    GridColumn amount = ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"));
    // The amount column shows its sum in the footer.
    amount.footerKind = FooterKind::Sum;
    QList<GridColumn> columns{
        mainItemColumn(mainItemTitle),
        ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 110),
        ListColumn(QStringLiteral("HTH000"), QStringLiteral("合同号")),
        ListColumn(QStringLiteral("FPH000"), QStringLiteral("发票号")),
    };
    // The card number is second, so SecondConfirmForm's insert at index 1 puts its document number
    // before it.
    columns << assetColumns() << amount << ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120)
            << ListColumn(QStringLiteral("SCRQ00"), QStringLiteral("生产日期"), 80, false)
            << ListColumn(QStringLiteral("ZCZH00"), QStringLiteral("注册证号"), 80, false);
    return columns;
}

// Names the three status codes, open, posted and void, as statusName does for the given
// confirm-step setting.
GridColumn StatusColumn(const QString &field, const QString &title, bool confirmStepOn)
{
    const QStringList keys{StockDoc::StatusOpen, StockDoc::StatusPosted, StockDoc::StatusVoid};
    QStringList names;
    for (const QString &key : keys)
        names << StockDoc::statusName(key, QString(), confirmStepOn);
    return CodedColumn(field, title, keys, names);
}

// The status column here always uses the names without the confirm step.
QList<GridColumn> CancelDocumentColumns(const QString &typeTitle, const QString &numberTitle)
{
    return LeadingDocumentColumns(typeTitle, numberTitle)
           << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
           << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
           << ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人"))
           << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
           << StatusColumn(QStringLiteral("SHBZ00"), QStringLiteral("审核标志"), false)
           << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称"));
}

// Receipts add the fund columns after the asset columns and the received-asset columns at the end;
// issues get neither.
QList<GridColumn> CancelLineColumns(bool receipt)
{
    QList<GridColumn> columns{
        mainItemColumn(QStringLiteral("主附标志")),
        ListColumn(QStringLiteral("HTH000"), QStringLiteral("合同号")),
        ListColumn(QStringLiteral("FPH000"), QStringLiteral("发票号")),
    };
    columns << assetColumns();
    if (receipt)
        columns << priceSplitColumns();
    columns << ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"))
            << ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120)
            << ListColumn(QStringLiteral("BZ0000"), QStringLiteral("备注"))
            << ListColumn(QStringLiteral("SCCJMC"), QStringLiteral("生产厂家"), 120)
            << ListColumn(QStringLiteral("QGKSMC"), QStringLiteral("请购科室"));
    if (receipt)
        columns << receivedAssetColumns();
    return columns;
}

QList<GridColumn> TransferDocumentColumns(bool confirmTitles)
{
    // SecondConfirmForm passes true, titling the approver columns "确认人", "确认日期" and "确认时间" instead
    // of "审核…".
    const QString who = confirmTitles ? QStringLiteral("确认") : QStringLiteral("审核");
    return {ListColumn(QStringLiteral("DBDH00"), QStringLiteral("调拨单号"), 100),
            ListColumn(QStringLiteral("YKSMC0"), QStringLiteral("调出科室")),
            ListColumn(QStringLiteral("XKSMC0"), QStringLiteral("调入科室")),
            ListColumn(QStringLiteral("DBYY00"), QStringLiteral("调拨原因"), 120),
            ListColumn(QStringLiteral("LRRXM0"), QStringLiteral("申请人")),
            ListColumn(QStringLiteral("DBLRRQ"), QStringLiteral("日    期")),
            ListColumn(QStringLiteral("DBLRSJ"), QStringLiteral("时    间")),
            ListColumn(QStringLiteral("SPRXM0"), who + QStringLiteral("人")),
            ListColumn(QStringLiteral("DBSPRQ"), who + QStringLiteral("日期")),
            ListColumn(QStringLiteral("DBSPSJ"), who + QStringLiteral("时间")),
            // the name the list selects: it knows the confirm step and the stamp
            ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("状态"))};
}

QList<GridColumn> ScrapDocumentColumns()
{
    return {ListColumn(QStringLiteral("BFRQ00"), QStringLiteral("报废日期")),
            ListColumn(QStringLiteral("BFDH00"), QStringLiteral("报废单号"), 100),
            ListColumn(QStringLiteral("BFKSMC"), QStringLiteral("报废科室")),
            ListColumn(QStringLiteral("SYBMQZ"), QStringLiteral("科室负责人")),
            ListColumn(QStringLiteral("CWBMQZ"), QStringLiteral("会计经手人")),
            ListColumn(QStringLiteral("CWBM00"), QStringLiteral("财务部门意见"), 120)};
}

namespace {

// The asset of a transfer or scrap row.
QList<GridColumn> rowAssetColumns()
{
    GridColumn amount = ListColumn(QStringLiteral("SBJE00"), QStringLiteral("金额"));
    amount.footerKind = FooterKind::Sum;
    return {ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 120),
            ListColumn(QStringLiteral("SBGG00"), QStringLiteral("规格")),
            ListColumn(QStringLiteral("SBXH00"), QStringLiteral("型号")),
            ListColumn(QStringLiteral("SBSL00"), QStringLiteral("数量"), 60),
            ListColumn(QStringLiteral("SBDW00"), QStringLiteral("单位"), 40),
            ListColumn(QStringLiteral("SBDJ00"), QStringLiteral("单价")),
            amount};
}

} // namespace

QList<GridColumn> TransferRowColumns()
{
    return QList<GridColumn>{ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 110)}
           << rowAssetColumns() << ListColumn(QStringLiteral("SBRKRQ"), QStringLiteral("入库时间"));
}

// Scrap rows also show their document number, and title SBRKRQ "入库日期" where transfers use "入库时间".
QList<GridColumn> ScrapRowColumns()
{
    return QList<GridColumn>{ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 110),
                             ListColumn(QStringLiteral("BFDH00"), QStringLiteral("报废单号"), 100)}
           << rowAssetColumns() << ListColumn(QStringLiteral("SBRKRQ"), QStringLiteral("入库日期"));
}
