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

const QString DateFormat = QStringLiteral("yyyyMMdd");

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    return picker;
}

} // namespace

GridColumn ListColumn(const QString &field, const QString &title, int width, bool visible)
{
    GridColumn column(field, title, width);
    column.visible = visible;
    column.readOnly = true;
    return column;
}

GridColumn CodedColumn(const QString &field, const QString &title, const QStringList &keys,
                       const QStringList &texts, int width)
{
    GridColumn column = ListColumn(field, title, width);
    column.keyList = keys;
    column.pickList = texts;
    return column;
}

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
    : TfrmOperateModel(parent), m_setup(setup)
{
    setObjectName(setup.windowName);
    setWindowTitle(setup.caption);

    QueryDJ = new Query(nullptr, this);
    QueryDJ->setObjectName(QStringLiteral("QueryDJ"));
    // The keeper chosen in the list stays in the window until the posting writes it.
    QueryDJ->setCachedUpdates(true);
    QueryMX = new Query(nullptr, this);
    QueryMX->setObjectName(QStringLiteral("QueryMX"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("PanelTool"));
    buildToolBar(toolBar);
    layout->addWidget(toolBar);

    auto *filter = new QFrame(this);
    filter->setObjectName(QStringLiteral("PanelFilter"));
    filter->setFrameShape(QFrame::StyledPanel);
    buildFilterPanel(filter);
    layout->addWidget(filter);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    DBGridDJ = new DataGrid(splitter);
    DBGridDJ->setObjectName(QStringLiteral("DBGridDJ"));
    DBGridDJ->setReadOnly(true);
    DBGridDJ->setQuery(QueryDJ);
    if (setup.layout == FilterLayout::PostingDate)
        DBGridDJ->setRowSelect(true);
    DBGridMX = new DataGrid(splitter);
    DBGridMX->setObjectName(QStringLiteral("DBGridMX"));
    DBGridMX->setReadOnly(true);
    DBGridMX->setQuery(QueryMX);
    ColourMainItemRows(DBGridMX);
    splitter->addWidget(DBGridDJ);
    splitter->addWidget(DBGridMX);
    layout->addWidget(splitter, 1);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(StatusBar1);

    connect(QueryDJ, &Query::currentChanged, this, [this] { currentRowChanged(); });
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

void StockDocListForm::buildToolBar(QWidget *bar)
{
    auto *row = new QHBoxLayout(bar);
    auto button = [bar, row](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    const bool entryDate = m_setup.layout == FilterLayout::EntryDate;
    if (!entryDate)
        BtnRefresh = button(QStringLiteral("BtnFind"), QStringLiteral("查找(L)"));
    BtnAction = button(m_setup.actionName, m_setup.actionCaption);
    if (entryDate) {
        BtnRefresh = button(QStringLiteral("BtnRefresh"), QStringLiteral("刷新(R)"));
        BtnOption = button(QStringLiteral("BtnOption"), QStringLiteral("选项(&O)"));
        connect(BtnOption, &QPushButton::clicked, this, &StockDocListForm::BtnOptionClick);
    }
    BtnExit = button(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    row->addStretch(1);

    connect(BtnAction, &QPushButton::clicked, this, [this] { actionPressed(); });
    connect(BtnRefresh, &QPushButton::clicked, this, &StockDocListForm::RefreshList);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void StockDocListForm::buildFilterPanel(QWidget *panel)
{
    auto *row = new QHBoxLayout(panel);
    DtpQSRQ = datePicker(QStringLiteral("DtpQSRQ"), panel);
    DtpZZRQ = datePicker(QStringLiteral("DtpZZRQ"), panel);
    EdtDH = new TUserMaskEdit(panel);
    EdtDH->setObjectName(QStringLiteral("EdtDH"));
    EdtDH->SetUserMaskType(uvInt);
    EdtDH->setMaxLength(10);

    if (m_setup.layout == FilterLayout::EntryDate) {
        CmbLX = new TExpandComboBox(panel);
        CmbLX->setObjectName(QStringLiteral("CmbLX"));
        row->addWidget(label(QStringLiteral("登记日期"), panel));
        row->addWidget(DtpQSRQ);
        row->addWidget(label(QStringLiteral("至"), panel));
        row->addWidget(DtpZZRQ);
        row->addWidget(label(m_setup.typeLabel, panel));
        row->addWidget(CmbLX);
        row->addWidget(label(m_setup.numberLabel, panel));
        row->addWidget(EdtDH);
        for (QWidget *control : {static_cast<QWidget *>(DtpQSRQ), static_cast<QWidget *>(DtpZZRQ),
                                 static_cast<QWidget *>(CmbLX), static_cast<QWidget *>(EdtDH)})
            control->installEventFilter(this);
        connect(DtpQSRQ, &QDateEdit::editingFinished, this, &StockDocListForm::DtpQSRQCloseUp);
        connect(DtpZZRQ, &QDateEdit::editingFinished, this, &StockDocListForm::DtpZZRQCloseUp);
        connect(DtpQSRQ->calendarWidget(), &QCalendarWidget::clicked, this,
                &StockDocListForm::DtpQSRQCloseUp);
        connect(DtpZZRQ->calendarWidget(), &QCalendarWidget::clicked, this,
                &StockDocListForm::DtpZZRQCloseUp);
        connect(CmbLX, &QComboBox::activated, this, &StockDocListForm::RefreshList);
    } else {
        row->addWidget(label(m_setup.numberLabel, panel));
        row->addWidget(EdtDH);
        row->addWidget(label(QStringLiteral("审核日期"), panel));
        row->addWidget(DtpQSRQ);
        row->addWidget(label(QStringLiteral("至"), panel));
        row->addWidget(DtpZZRQ);
        EdtDH->installEventFilter(this);
    }
    row->addStretch(1);
}

QString StockDocListForm::CurrentText(const QString &field) const
{
    if (!QueryDJ->Active() || QueryDJ->IsEmpty())
        return QString();
    return QueryDJ->FieldByName(field).AsString();
}

StockListFilter StockDocListForm::Filter() const
{
    StockListFilter filter;
    filter.store = LoginState.CurDeptID;
    filter.from = DtpQSRQ->date();
    filter.to = DtpZZRQ->date();
    if (CmbLX)
        filter.typeId = CmbLX->CurrentValue();
    filter.number = TextUtil::delphiTrim(EdtDH->text());
    filter.closedPeriodRule = StockDoc::closedPeriodRuleOn(
        StockWindow::systemSwitch(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"), QStringLiteral("N")));
    return filter;
}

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
        params.insert(QStringLiteral("LXID00"), filter.typeId.toLongLong());
    }
    if (!filter.number.isEmpty()) {
        sql += QStringLiteral(" and RCKDH0=:RCKDH0");
        params.insert(QStringLiteral("RCKDH0"), filter.number);
    }
    return sql;
}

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

StockListStatement StockDocListForm::unstampedList(StockDoc::Kind kind, const StockListFilter &filter,
                                                   bool confirmStepOn)
{
    StockListStatement statement;
    statement.sql = QStringLiteral("select decode(a.SFZFCG,'Y','是','否') SFZFCG,a.*,") +
                    StockDoc::statusNameSql(confirmStepOn) + QStringLiteral(" from vw_SB_RCK000 a") +
                    entryDateConditions(StockDoc::kindCode(kind), filter, statement.params) +
                    QStringLiteral(" and SHBZ00='2' and QRRQ00 is NULL") + listEnd(filter, statement.params);
    return statement;
}

QString StockDocListForm::DetailSql() const
{
    return QStringLiteral("select * from vw_SB_RCKJFJ where RCKID0=:RCKID0 order by RCMXID,ZFBZ00");
}

QString StockDocListForm::LinesThroughLineTableSql()
{
    return QStringLiteral("select * from vw_SB_RCKJFJ where RCMXID in (select RCMXID from SB_RCKMX0"
                          " where RCKID0=:RCKID0) order by RCMXID,ZFBZ00");
}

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
}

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
    StatusBar1->setText(text);
}

QString StockDocListForm::ActionVerb() const
{
    const QString caption = BtnAction->text();
    const int at = caption.indexOf(QLatin1String("(&"));
    return at < 0 ? caption : caption.left(at);
}

void StockDocListForm::PrintAfterWork(const std::function<void()> &print)
{
    try {
        print();
    } catch (const std::exception &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"),
                         QString::fromUtf8(error.what()));
    }
}

void StockDocListForm::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void StockDocListForm::FormShow()
{
    const QDate today = OracleFunctions::serverNow().date();
    DtpQSRQ->setDate(today);
    DtpZZRQ->setDate(today);
    m_lastFrom = today;
    m_lastTo = today;
    const bool entryDate = m_setup.layout == FilterLayout::EntryDate;
    if (entryDate)
        fillTypeList();
    // The government-procurement column, where a list has it, is shown at the one site using it.
    const int procurement = DBGridDJ->columnIndexByField(QStringLiteral("SFZFCG"));
    if (procurement >= 0)
        DBGridDJ->setColumnVisible(procurement, LoginState.HospitalID == QLatin1String("990042"));
    PrepareOpening();
    if (entryDate) {
        try {
            LoadGridLayouts(SystemTitle(), this);
        } catch (const DbError &error) {
            ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
        }
        RefreshList();
        DtpQSRQ->setFocus();
    } else {
        SetStatusText(QStringLiteral("浏览"));
        EdtDH->setFocus();
    }
}

void StockDocListForm::fillTypeList()
{
    CmbLX->clear();
    CmbLX->Values.clear();
    try {
        Query types;
        types.SetSQL(QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0=:RCKBZ0"));
        types.setParam(QStringLiteral("RCKBZ0"), StockDoc::typeCategory(m_setup.kind));
        types.Open();
        for (types.First(); !types.Eof(); types.Next()) {
            CmbLX->addItem(types.Fields(1).AsString());
            CmbLX->Values << types.Fields(0).AsString();
        }
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
    CmbLX->setCurrentIndex(-1);
}

void StockDocListForm::RefreshList()
{
    finishKeeperLookup(false);
    const StockListStatement statement = ListStatement(Filter());
    m_loading = true;
    try {
        QueryMX->Close();
        QueryDJ->Close();
        QueryDJ->SetSQL(statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            QueryDJ->setParam(it.key(), it.value());
        QueryDJ->Open();
        if (m_rememberedId != 0)
            QueryDJ->Locate(QStringLiteral("RCKID0"), m_rememberedId);
    } catch (const DbError &error) {
        m_loading = false;
        currentRowChanged();
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
        return;
    }
    m_loading = false;
    currentRowChanged();
    SetStatusText(QStringLiteral("浏览"));
}

void StockDocListForm::currentRowChanged()
{
    if (m_loading)
        return;
    m_currentId = 0;
    if (QueryDJ->Active() && !QueryDJ->IsEmpty()) {
        m_currentId = QueryDJ->FieldByName(QStringLiteral("RCKID0")).AsInteger();
        m_rememberedId = m_currentId;
    }
    RowMoved();
    openLines();
}

void StockDocListForm::openLines()
{
    QueryMX->Close();
    if (m_currentId == 0)
        return;
    try {
        QueryMX->SetSQL(DetailSql());
        QueryMX->setParam(QStringLiteral("RCKID0"), m_currentId);
        QueryMX->Open();
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
}

void StockDocListForm::actionPressed()
{
    finishKeeperLookup(true);
    if (!QueryDJ->Active() || QueryDJ->IsEmpty())
        return;
    ActionClick();
}

void StockDocListForm::DtpQSRQCloseUp()
{
    if (DtpQSRQ->date() == m_lastFrom)
        return;
    if (DtpQSRQ->date() > DtpZZRQ->date()) {
        ShowInfo(QStringLiteral("起始日期不能大于终止日期!"));
        DtpQSRQ->setDate(DtpZZRQ->date());
    }
    m_lastFrom = DtpQSRQ->date();
    RefreshList();
}

void StockDocListForm::DtpZZRQCloseUp()
{
    if (DtpZZRQ->date() == m_lastTo)
        return;
    if (DtpZZRQ->date() < DtpQSRQ->date()) {
        ShowInfo(QStringLiteral("终止日期不能小于起始日期!"));
        DtpZZRQ->setDate(DtpQSRQ->date());
    }
    m_lastTo = DtpZZRQ->date();
    RefreshList();
}

void StockDocListForm::BtnOptionClick()
{
    if (!m_columnChooser) {
        m_columnChooser = new TDBgridEhAgent(this);
        m_columnChooser->setSource(DBGridMX);
        m_columnChooser->AgentCreate();
    }
    m_columnChooser->ShowOptions();
    try {
        SaveGridLayout(DBGridMX, SystemTitle(), objectName());
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
}

bool StockDocListForm::eventFilter(QObject *watched, QEvent *event)
{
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
        return TfrmOperateModel::eventFilter(watched, event);
    }

    const bool entryDate = m_setup.layout == FilterLayout::EntryDate;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == EdtDH && isEnter(key)) {
            if (entryDate)
                DBGridDJ->setFocus();
            else
                RefreshList();
            return true;
        }
        if (entryDate && isEnter(key)) {
            if (watched == DtpQSRQ) {
                DtpQSRQCloseUp();
                DtpZZRQ->setFocus();
                return true;
            }
            if (watched == DtpZZRQ) {
                DtpZZRQCloseUp();
                CmbLX->setFocus();
                return true;
            }
            if (watched == CmbLX) {
                EdtDH->setFocus();
                return true;
            }
        }
        if (watched == CmbLX && key->key() == Qt::Key_Delete) {
            CmbLX->setCurrentIndex(-1);
            RefreshList();
            return true;
        }
        if (watched == CmbLX && key->key() == Qt::Key_Space) {
            if (CmbLX->count() > 0)
                CmbLX->setCurrentIndex(0);
            CmbLX->showPopup();
            return true;
        }
    }
    if (entryDate && watched == EdtDH && event->type() == QEvent::FocusOut) {
        // Leaving the edit, not the window.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            RefreshList();
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// --- the keeper lookup over the list ---------------------------------------------------------

void StockDocListForm::openKeeperLookup()
{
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
    m_keeperEdit = nullptr;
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
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

void StockDocListForm::CancelCurrentPosting(StockDoc::Kind kind, const QString &statusText,
                                            const QString &question, const QString &failure,
                                            const QString &success)
{
    const qint64 id = CurrentId();
    SetStatusText(statusText);
    if (AskYesNo(question, QStringLiteral("询问"))) {
        try {
            // The procedure reverses only a posted document whose items have not moved on.
            StockDoc::cancelPosting(kind, id, LoginState.CurUserID);
        } catch (const std::exception &error) {
            ShowWarning(failure + ErrorText(error));
            return;
        }
        ShowInfo(success);
    }
    RefreshList();
}

void StockDocListForm::StampCurrentDocument(const std::function<void(const QString &)> &print,
                                            const std::function<void(const QString &)> &reportFailure)
{
    const qint64 id = CurrentId();
    SetStatusText(QStringLiteral("审核"));
    if (AskYesNo(QStringLiteral("是否对该单据进行审核操作?"), QStringLiteral("询问"))) {
        int stamped = 0;
        try {
            stamped = StockDoc::stampDocument(DocumentKind(), id, LoginState.CurUserID);
        } catch (const std::exception &error) {
            reportFailure(ErrorText(error));
            return;
        }
        if (stamped == 0) {
            // Stamped by another user meanwhile, or no longer posted: the first stamp stays.
            ShowWarning(QStringLiteral("该单据已审核或未入账，不能再审核！"));
        } else if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问"))) {
            PrintAfterWork([&] { print(QString::number(id)); });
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
    amount.footerKind = FooterKind::Sum;
    QList<GridColumn> columns{
        mainItemColumn(mainItemTitle),
        ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 110),
        ListColumn(QStringLiteral("HTH000"), QStringLiteral("合同号")),
        ListColumn(QStringLiteral("FPH000"), QStringLiteral("发票号")),
    };
    columns << assetColumns() << amount << ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120)
            << ListColumn(QStringLiteral("SCRQ00"), QStringLiteral("生产日期"), 80, false)
            << ListColumn(QStringLiteral("ZCZH00"), QStringLiteral("注册证号"), 80, false);
    return columns;
}

QList<GridColumn> CancelDocumentColumns(const QString &typeTitle, const QString &numberTitle)
{
    return LeadingDocumentColumns(typeTitle, numberTitle)
           << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
           << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人"))
           << ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人"))
           << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
           << CodedColumn(QStringLiteral("SHBZ00"), QStringLiteral("审核标志"), {"1", "2", "3"},
                          {"未审核", "已审核", "已作废"})
           << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称"));
}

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
