/*
 * Runs the report designer window. A tree lists systems and their reports from the database.
 * Choosing a report opens its row and parameter rows, loads its template into the sheet and fills
 * the read-only info page; saving writes the sheet back with the four layout numbers. Edit1 is an
 * editor laid over a double-clicked cell: its text goes back to EditRow/EditCol, and its context
 * menu inserts placeholders. A hidden advanced page edits report and parameter rows in
 * cached-update queries, gated by Mode (BROWSE, ADD or EDIT). Those edits reach the database only
 * through SaveReportAndParams or the delete helpers.
 */
#include "UnitReportBuild.h"

#include "DataGrid.h"
#include "DbError.h"
#include "F1Book.h"
#include "F1BookFile.h"
#include "FileDialog.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "RecordNavigator.h"
#include "ReportBuildRules.h"
#include "SheetReport.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitSheetCommands.h"
#include "UnitShowReport.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ReportBuild;
using TextUtil::delphiTrim;

namespace {

// Tooltip of the design sheet.
const QString kHint =
    QStringLiteral("双击单元格可以设置报表参数......\n详细操作请参阅《报表参数信息》页面的说明。");

// Offered first in Edit1's context menu on every rebuild, ahead of the chosen report's own
// parameter names.
const QStringList kFixedPlaceholders = {QStringLiteral("[医院名称]"), QStringLiteral("[报表日期]"),
                                        QStringLiteral("[报表时间]"), QStringLiteral("[制表人]"),
                                        QStringLiteral("{起始注脚}"), QStringLiteral("{结束注脚}")};

// Joined with newlines into the note label at the foot of the info page.
const QStringList kNote = {
    QStringLiteral("说明："),
    QStringLiteral(
        "（1）在报表头可以输入带参数的标题或注脚。参数用[]引起来。参数的情况请双击单元格，然后看右键弹"),
    QStringLiteral("     出的菜单。[]内的内容只能为指定的参数名称。"),
    QStringLiteral(
        "（2）注脚的内容请另外做标志。注脚标志的为：{起始注脚}和{结束注脚}，注脚内容在{起始注脚}和{结束"),
    QStringLiteral("     注脚}之间。该标志最好另起一行。"),
    QStringLiteral(
        "（3）请在数据显示区的第一行（标题的下一行）设置各个列的对齐方式、字体、高度、以及边框。")};

// The report row's fields on the advanced page: caption and column.
const struct
{
    // Read with QString::fromUtf8 for the form label.
    const char *caption;
    // Read as Latin-1; it names the column in qryReports and also forms the edit's object name
    // ("edt" plus the field).
    const char *field;
} kReportFields[] = {{"报表序号", "BBXH00"},     {"报表名称", "BBMC00"},     {"报表类型", "BBLX00"},
                     {"模板名称", "MBMC00"},     {"数据来源", "SJLY00"},     {"排序字段", "PXZD00"},
                     {"数据起始行数", "QSHS00"}, {"数据起始列数", "QSLS00"}, {"使用标志", "SYBZ00"},
                     {"标题起始行数", "QSBT00"}, {"显示列数", "XSLS00"}};

// The fields of the report row that hold whole numbers, with their captions.
const QHash<QString, QString> kNumberFields = {{QStringLiteral("BBXH00"), QStringLiteral("报表序号")},
                                               {QStringLiteral("QSHS00"), QStringLiteral("数据起始行数")},
                                               {QStringLiteral("QSLS00"), QStringLiteral("数据起始列数")},
                                               {QStringLiteral("QSBT00"), QStringLiteral("标题起始行数")},
                                               {QStringLiteral("XSLS00"), QStringLiteral("显示列数")}};

// Every layout number field shares the range 1 to 99. QSpinBox clamps values outside it, so a
// stored 0 shows as 1 unless the minimum is lowered afterwards, as it is for speXSLS00.
QSpinBox *numberField(const char *name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 99);
    return box;
}

// The field's integer value narrowed to int, for the spin boxes.
int numberOf(Query &query, const char *field)
{
    return int(query.FieldByName(QLatin1String(field)).AsInteger());
}

} // namespace

// The four queries are created in the initializer list because buildAdvancedPage binds qryReports
// and qryParams to the navigator and the grid while the pages are built.
TfrmReportBuild::TfrmReportBuild(QWidget *parent)
    : TfrmOperateModel(parent), TreeView1(new QTreeWidget(this)), PageControl1(new QTabWidget(this)),
      qryReports(std::make_unique<Query>()), qryParams(std::make_unique<Query>()),
      m_report(std::make_unique<Query>()), m_reportParams(std::make_unique<Query>())
{
    setObjectName(QStringLiteral("frmReportBuild"));
    setWindowTitle(QStringLiteral("报表设计"));
    // Filled only once, with a trailing slash, because template paths are formed by appending
    // "Templet/..." straight onto it.
    if (AppPath.isEmpty()) {
        AppPath = WorkstationFolder();
        if (!AppPath.endsWith(QLatin1Char('/')))
            AppPath += QLatin1Char('/');
    }

    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The design page comes first: it creates F1Book1, which buildCommands passes to SheetCommands
    // and whose headings it reads.
    TabSheet1 = buildDesignPage();
    TabSheet2 = buildInfoPage();
    TabSheet3 = buildAdvancedPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("报表设计"));
    PageControl1->addTab(TabSheet2, QStringLiteral("报表参数信息"));
    PageControl1->addTab(TabSheet3, QStringLiteral("高级参数设置"));
    // Tab 2 is the advanced page; only BtnAdvancedClick shows it.
    PageControl1->setTabVisible(2, false);
    // Commands must exist before the layout below takes its menu bar and toolbar.
    buildCommands();

    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 800});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(Commands->menuBar());
    layout->addWidget(Commands->toolBar());
    layout->addWidget(splitter, 1);

    // A node is chosen by the arrows (it becomes the current one), by Enter or by a click; a click
    // on the node already chosen reads it again, as Enter does. (The click that makes a node the
    // current one has read it already.)
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            TreeView1Click(current);
    });
    // m_currentAtPress is the current item as eventFilter recorded it at the mouse press. If they
    // match, the click did not change the current item, so currentItemChanged did not fire and the
    // node is read here instead.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item == m_currentAtPress)
            TreeView1Click(item);
    });
    // Enter on the tree and mouse presses on its viewport both go through eventFilter; the press
    // is what sets m_currentAtPress.
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The info page rebuilds the placeholder menu each time it is shown, so the menu lists the
        // parameters of the report now open.
        if (index == 1)
            rebuildPlaceholderMenu();
        // Leaving the advanced page hides it again.
        if (index != 2 && PageControl1->isTabVisible(2))
            PageControl1->setTabVisible(2, false);
    });
}

// Defaulted here, where Query is a complete type, so the unique_ptr members can be destroyed.
TfrmReportBuild::~TfrmReportBuild() = default;

// --- pages ---------------------------------------------------------------------------------------

QWidget *TfrmReportBuild::buildDesignPage()
{
    // The sheet fills the page. Edit1 is a hidden sibling that F1Book1DblClick places over a cell,
    // and PopupMenu1 is owned by Edit1.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    F1Book1 = new TF1Book(page);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->setToolTip(kHint);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(F1Book1);
    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    // A custom context menu replaces the line edit's standard one, so a right-click shows the
    // placeholder menu.
    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Focus leaving Edit1 is caught in eventFilter, which writes its text back to the cell.
    Edit1->installEventFilter(this);
    PopupMenu1 = new QMenu(Edit1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(Edit1, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Edit1->mapToGlobal(at)); });
    connect(F1Book1, &TF1Book::OnDblClick, this, &TfrmReportBuild::F1Book1DblClick);
    // Built once now so the menu has its fixed entries before any report is chosen.
    rebuildPlaceholderMenu();
    return page;
}

QWidget *TfrmReportBuild::buildInfoPage()
{
    // Shows the chosen report's row. Only the four number fields can be edited; SaveClick stores
    // their values with the template.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    edtReportName = new QLineEdit(page);
    edtReportName->setObjectName(QStringLiteral("edtReportName"));
    edtProc = new QLineEdit(page);
    edtProc->setObjectName(QStringLiteral("edtProc"));
    memSQL = new QPlainTextEdit(page);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    // Both line edits are made read-only by this loop; memSQL follows.
    for (QWidget *w : {static_cast<QWidget *>(edtReportName), static_cast<QWidget *>(edtProc)})
        static_cast<QLineEdit *>(w)->setReadOnly(true);
    memSQL->setReadOnly(true);
    lstParams = new QListWidget(page);
    lstParams->setObjectName(QStringLiteral("lstParams"));
    // Filled from QSBT00, QSHS00, QSLS00 and XSLS00 by fillInfoPage, and passed to SaveTemplate in
    // that order.
    speQSBT00 = numberField("speQSBT00", page);
    speQSHS00 = numberField("speQSHS00", page);
    speQSLS00 = numberField("speQSLS00", page);
    speXSLS00 = numberField("speXSLS00", page);
    // 0 columns shown means every field of the statement: a save must not turn it into 1.
    speXSLS00->setMinimum(0);
    BtnAdvanced = new QPushButton(QStringLiteral("高级设置..."), page);
    BtnAdvanced->setObjectName(QStringLiteral("BtnAdvanced"));
    connect(BtnAdvanced, &QPushButton::clicked, this, &TfrmReportBuild::BtnAdvancedClick);
    // Enter moves to the next number field.
    for (QSpinBox *box : {speQSBT00, speQSHS00, speQSLS00, speXSLS00})
        box->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称："), edtReportName);
    form->addRow(QStringLiteral("调用过程："), edtProc);
    form->addRow(QStringLiteral("显示数据源：\n（SQL语句）"), memSQL);
    form->addRow(QStringLiteral("参数列表："), lstParams);
    form->addRow(QStringLiteral("标题起始行："), speQSBT00);
    form->addRow(QStringLiteral("数据起始行："), speQSHS00);
    form->addRow(QStringLiteral("数据起始列："), speQSLS00);
    form->addRow(QStringLiteral("显示列列数："), speXSLS00);
    // The fixed note lines, shown under the form.
    auto *note = new QLabel(kNote.join(QLatin1Char('\n')), page);
    note->setObjectName(QStringLiteral("lblNote"));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(BtnAdvanced, 0, Qt::AlignLeft);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

// Both queries hold their edits as cached updates until SaveReportAndParams, a delete helper or
// CancelUpdates runs. Each query gets the address of its member update object.
QWidget *TfrmReportBuild::buildAdvancedPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet3"));
    UpdateReports = ReportUpdateSql();
    UpdateParams = ParamUpdateSql();
    qryReports->setCachedUpdates(true);
    qryReports->setUpdateObject(&UpdateReports);
    qryParams->setCachedUpdates(true);
    qryParams->setUpdateObject(&UpdateParams);

    auto *basics = new QWidget(page);
    auto *form = new QFormLayout(basics);
    // One line edit per kReportFields entry, in array order. ReportFields.first() is therefore the
    // BBXH00 edit, which BtnAddClick focuses.
    for (const auto &f : kReportFields) {
        auto *edit = new QLineEdit(basics);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(f.field));
        edit->installEventFilter(this);
        const QString field = QLatin1String(f.field);
        // textEdited fires only on the user's typing. The typed text goes into the current
        // qryReports row, but not in BROWSE mode or when there is no row.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (m_loadingFields || Mode == QLatin1String("BROWSE") || qryReports->IsEmpty())
                return;
            qryReports->FieldByName(field).SetValue(text);
        });
        ReportFields << qMakePair(edit, field);
        form->addRow(QString::fromUtf8(f.caption), edit);
        // The SQL text editor for XSSJY0 is placed straight after the SJLY00 row.
        if (field == QLatin1String("SJLY00")) {
            memXSSJY0 = new QPlainTextEdit(basics);
            memXSSJY0->setObjectName(QStringLiteral("memXSSJY0"));
            memXSSJY0->installEventFilter(this);
            // textChanged also fires on setPlainText. m_loadingFields keeps showReportFields from
            // writing the text it loads back into the row.
            connect(memXSSJY0, &QPlainTextEdit::textChanged, this, [this] {
                if (m_loadingFields || Mode == QLatin1String("BROWSE") || qryReports->IsEmpty())
                    return;
                qryReports->FieldByName(QStringLiteral("XSSJY0")).SetValue(memXSSJY0->toPlainText());
            });
            form->addRow(QStringLiteral("显示数据源\n（SQL语句）"), memXSSJY0);
        }
    }
    // Moving to another report row shows its fields and reopens its parameters.
    DBNavigator1 = new RecordNavigator(basics);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(qryReports.get());
    connect(DBNavigator1, &RecordNavigator::moved, this, [this] {
        showReportFields();
        openParams();
    });
    form->addRow(QString(), DBNavigator1);
    auto *basicsBox = new QWidget(page);
    auto *basicsLayout = new QVBoxLayout(basicsBox);
    basicsLayout->addWidget(new QLabel(QStringLiteral("报表基本信息"), basicsBox));
    basicsLayout->addWidget(basics);

    // The grid shows qryParams. Its first column, BBXH00, is hidden; it is the link that
    // BtnAddClick fills for a new parameter row.
    DBGrid1 = new DataGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->installEventFilter(this);
    DBGrid1->setQuery(qryParams.get());
    GridColumn hiddenNumber(QStringLiteral("BBXH00"), QStringLiteral("报表序号"), 60);
    hiddenNumber.visible = false;
    QList<GridColumn> columns = {
        hiddenNumber,
        GridColumn(QStringLiteral("BBCSXH"), QStringLiteral("报表参数序号"), 80),
        GridColumn(QStringLiteral("GCCSXH"), QStringLiteral("过程参数序号"), 80),
        GridColumn(QStringLiteral("CSMC00"), QStringLiteral("参数名称"), 100),
        GridColumn(QStringLiteral("ZDDM00"), QStringLiteral("参数字段代码"), 90),
        GridColumn(QStringLiteral("CSLX00"), QStringLiteral("参数类型"), 80),
        GridColumn(QStringLiteral("SFGL00"), QStringLiteral("是否关联"), 60),
        GridColumn(QStringLiteral("XSZDDM"), QStringLiteral("显示字段代码"), 90),
        GridColumn(QStringLiteral("XSZDMC"), QStringLiteral("显示字段名称"), 90),
        GridColumn(QStringLiteral("SJLY00"), QStringLiteral("数据来源（SQL语句）"), 240)};
    // Only the two sequence columns are Integer kind, and checkParamCell checks only Integer-kind
    // columns.
    for (GridColumn &c : columns) {
        if (c.fieldName == QLatin1String("BBCSXH") || c.fieldName == QLatin1String("GCCSXH"))
            c.kind = FieldKind::Integer;
        else
            c.kind = FieldKind::String;
    }
    DBGrid1->setColumns(columns);
    // Read-only until setMode leaves BROWSE.
    DBGrid1->setReadOnly(true);
    EditRules rules = DBGrid1->editRules();
    // Ctrl+Delete does nothing in the grid, so parameter rows go only through BtnDeleteClick.
    rules.ctrlDeleteDeletes = false;
    DBGrid1->setEditRules(rules);
    // Enter and Tab go to the next column, from the last back to the first.
    DBGrid1->setKeyHook([this](QKeyEvent *event) {
        const int key = event->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
            return false;
        QList<int> shown;
        for (int c = 0; c < DBGrid1->columnCount(); ++c) {
            if (DBGrid1->column(c).visible)
                shown << c;
        }
        // With no visible column or no current row, the key is still consumed.
        if (shown.isEmpty() || DBGrid1->currentRow() < 0)
            return true;
        // indexOf gives -1 when the current column is hidden, so the cell moves to the first shown
        // column. For shown columns 1 to 9, leaving column 9 (index 8) gives (8+1)%9 = 0, which is
        // column 1.
        const int at = int(shown.indexOf(DBGrid1->currentColumn()));
        DBGrid1->setCurrentCell(DBGrid1->currentRow(), shown.at((at + 1) % shown.size()));
        return true;
    });
    // Leaving a cell validates its integer text.
    connect(DBGrid1, &DataGrid::columnExited, this, &TfrmReportBuild::checkParamCell);
    auto *paramsBox = new QWidget(page);
    auto *paramsLayout = new QVBoxLayout(paramsBox);
    paramsLayout->addWidget(new QLabel(QStringLiteral("报表参数信息"), paramsBox));
    paramsLayout->addWidget(DBGrid1);

    // Buttons of the advanced page. autoDefault is off, so they never become default buttons.
    auto button = [page](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), page);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnAdd = button("BtnAdd", "增加(&A)");
    BtnEdit = button("BtnEdit", "修改(&E)");
    BtnSave = button("BtnSave", "保存(&S)");
    BtnCancel = button("BtnCancel", "取消(&C)");
    BtnDelete = button("BtnDelete", "删除(&D)");
    BtnRefresh = button("BtnRefresh", "刷新(&R)");
    connect(BtnAdd, &QPushButton::clicked, this, &TfrmReportBuild::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmReportBuild::BtnEditClick);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmReportBuild::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmReportBuild::BtnCancelClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmReportBuild::BtnDeleteClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmReportBuild::BtnRefreshClick);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnAdd, BtnEdit, BtnSave, BtnCancel, BtnDelete, BtnRefresh})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    auto *split = new QSplitter(Qt::Vertical, page);
    split->addWidget(basicsBox);
    split->addWidget(paramsBox);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    // Called last because it touches the buttons, the grid, the navigator and the field edits
    // built above.
    setMode(QStringLiteral("BROWSE"));
    return page;
}

void TfrmReportBuild::buildCommands()
{
    // SheetCommands supplies the standard toolbar and menus; some of them are rewired below for
    // the designer.
    Commands = new SheetCommands(F1Book1, this);
    // The refresh command reloads the report tree.
    Commands->setRefresh([this] { FormShow(); });
    QToolBar *bar = Commands->toolBar();
    QMenuBar *menus = Commands->menuBar();

    // Open and save act on the report's template here.
    auto rewireButton = [this, bar](const char *name, void (TfrmReportBuild::*slot)()) {
        auto *b = bar->findChild<QToolButton *>(QLatin1String(name));
        QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
        connect(b, &QToolButton::clicked, this, slot);
    };
    auto rewireEntry = [this, menus](const char *name, void (TfrmReportBuild::*slot)()) {
        auto *a = menus->findChild<QAction *>(QLatin1String(name));
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    rewireButton("ToolBtnOpen", &TfrmReportBuild::mnuOpenClick);
    rewireButton("ToolBtnSave", &TfrmReportBuild::SaveClick);
    rewireEntry("mnuOpen", &TfrmReportBuild::mnuOpenClick);
    QAction *save = rewireEntry("MnuSave", &TfrmReportBuild::SaveClick);
    auto *saveAs = new QAction(QStringLiteral("另存为(&A)"), this);
    saveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    connect(saveAs, &QAction::triggered, this, &TfrmReportBuild::SaveAsClick);
    // Save As goes straight after Save in whichever menu holds Save. If Save is last, value()
    // yields null and insertAction appends.
    for (QAction *top : menus->actions()) {
        if (top->menu() && top->menu()->actions().contains(save)) {
            const QList<QAction *> entries = top->menu()->actions();
            top->menu()->insertAction(entries.value(entries.indexOf(save) + 1), saveAs);
        }
    }

    // The designer's outer border draws the four edges too, and its alignment buttons keep the
    // word wrap and vertical alignment read.
    auto *outer = bar->findChild<QToolButton *>(QStringLiteral("ToolBtnBorder"));
    QObject::disconnect(outer, &QToolButton::clicked, nullptr, nullptr);
    connect(outer, &QToolButton::clicked, this, [this] { Commands->BorderCommand(1, 1, 0); });
    for (const auto &align : {qMakePair(QStringLiteral("ToolBtnLeft"), int(F1HAlignLeft)),
                              qMakePair(QStringLiteral("ToolBtnCenter"), int(F1HAlignCenter)),
                              qMakePair(QStringLiteral("ToolBtnRight"), int(F1HAlignRight))}) {
        auto *b = bar->findChild<QToolButton *>(align.first);
        QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
        const int horizontal = align.second;
        connect(b, &QToolButton::clicked, this, [this, horizontal] {
            // The current alignment is read so its word wrap and vertical alignment are kept; only
            // the horizontal part changes.
            const F1Alignment read = F1Book1->ReadAlignment();
            F1Book1->ApplyAlignment(horizontal, read.WordWrap, read.Vertical, 0);
        });
    }

    // Appends a new button to the toolbar and connects it to its handler.
    auto tool = [this, bar](const char *name, const QString &text, const QString &hint,
                            const std::function<void()> &handler) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    bar->addSeparator();
    // The edge numbers follow singleEdge: 1 left, 2 right, 3 top, any other bottom.
    tool("ToolButton6", QStringLiteral("左线"), QStringLiteral("左边框"), [this] { singleEdge(1); });
    tool("ToolButton7", QStringLiteral("右线"), QStringLiteral("右边框"), [this] { singleEdge(2); });
    tool("ToolButton5", QStringLiteral("上线"), QStringLiteral("上边框"), [this] { singleEdge(3); });
    tool("ToolButton2", QStringLiteral("下线"), QStringLiteral("下边框"), [this] { singleEdge(4); });
    // edgeCombination takes left, right, top and bottom, so (0, 0, 1, 1) sets top and bottom and
    // clears the sides.
    tool("ToolButton9", QStringLiteral("上下"), QStringLiteral("上下边框"),
         [this] { edgeCombination(0, 0, 1, 1); });
    tool("ToolButton10", QStringLiteral("左上下"), QStringLiteral("左上下边框"),
         [this] { edgeCombination(1, 0, 1, 1); });
    tool("ToolButton11", QStringLiteral("右上下"), QStringLiteral("右上下边框"),
         [this] { edgeCombination(0, 1, 1, 1); });
    bar->addSeparator();
    // Merging and splitting differ only in the Merged flag of the format applied to the selection.
    tool("ToolBtnUnion", QStringLiteral("合并"), QStringLiteral("合并单元格"), [this] {
        F1CellFormat f;
        f.Merged = true;
        F1Book1->ApplyCellFormat(f);
    });
    tool("ToolBtnSplite", QStringLiteral("拆分"), QStringLiteral("拆分单元格"), [this] {
        F1CellFormat f;
        f.Merged = false;
        F1Book1->ApplyCellFormat(f);
    });
    tool("ToolBtnInsRow", QStringLiteral("插入一行"), QStringLiteral("插入一行"),
         [this] { InsertRowClick(); });
    tool("ToolBtnDelRow", QStringLiteral("删除一行"), QStringLiteral("删除一行"),
         [this] { DeleteRowClick(); });
    tool("ToolBtnInsCol", QStringLiteral("插入一列"), QStringLiteral("插入一列"),
         [this] { InsertColClick(); });
    tool("ToolBtnDelCol", QStringLiteral("删除一列"), QStringLiteral("删除一列"),
         [this] { DeleteColClick(); });
    // Reselects the current selection, then applies one fill pair and sets Marked for shown
    // columns, or the other fill pair with Marked cleared for hidden ones.
    auto showColumns = [this](bool show) {
        const F1Range selection = F1Book1->SelectionRange();
        F1Book1->SetSelection(selection.Row1, selection.Col1, selection.Row2, selection.Col2);
        F1CellFormat f;
        f.FillColor = show ? 0xFFFFFF : 0x999E9E;
        f.FillStyle = show ? 0 : 17;
        f.Marked = show;
        F1Book1->ApplyCellFormat(f);
    };
    tool("BtnSetColShow", QStringLiteral("显示"), QStringLiteral("显示列数"),
         [showColumns] { showColumns(true); });
    tool("BtnSetColFalse", QStringLiteral("隐藏"), QStringLiteral("隐藏列"),
         [showColumns] { showColumns(false); });
    tool("ToolBtnPreview", QStringLiteral("报表预览"), QStringLiteral("报表预览"),
         [this] { PreviewClick(); });

    QMenu *design = menus->addMenu(QStringLiteral("设计(&D)"));
    auto entry = [this, design](const char *name, const QString &text, const std::function<void()> &handler) {
        QAction *a = design->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    entry("mnuInsRow", QStringLiteral("插入行(&R)"), [this] { InsertRowClick(); });
    entry("mnuDelRow", QStringLiteral("删除行(&R)"), [this] { DeleteRowClick(); });
    entry("mnuInsCol", QStringLiteral("插入列(&C)"), [this] { InsertColClick(); });
    entry("mnuDelCol", QStringLiteral("删除列(&C)"), [this] { DeleteColClick(); });
    design->addSeparator();
    entry("mnuPageSetup", QStringLiteral("设置打印纸张"), [this] { F1Book1->PageSetupDialog(); });
    entry("mnuSetPrintTitles", QStringLiteral("设置打印标题"), [this] { SetPrintTitlesClick(); });
    entry("mnuClearPrintTitles", QStringLiteral("清除打印标题"), [this] { ClearPrintTitlesClick(); });
    design->addSeparator();
    // Toggles the sheet's row heading and sets the check from the sheet's state, not from the
    // action's.
    m_rowHeading = entry("mnuRowHeading", QStringLiteral("显示行标题"), [this] {
        F1Book1->SetShowRowHeading(!F1Book1->ShowRowHeading());
        m_rowHeading->setChecked(F1Book1->ShowRowHeading());
    });
    m_colHeading = entry("mnuColHeading", QStringLiteral("显示列标题"), [this] {
        F1Book1->SetShowColHeading(!F1Book1->ShowColHeading());
        m_colHeading->setChecked(F1Book1->ShowColHeading());
    });
    // The entries become checkable only after they are made. loadTemplate syncs their checks again
    // after each read.
    m_rowHeading->setCheckable(true);
    m_colHeading->setCheckable(true);
    m_rowHeading->setChecked(F1Book1->ShowRowHeading());
    m_colHeading->setChecked(F1Book1->ShowColHeading());
    design->addSeparator();
    entry("mnuPreview", QStringLiteral("报表预览"), [this] { PreviewClick(); });
}

// --- the tree --------------------------------------------------------------------------------------

void TfrmReportBuild::showEvent(QShowEvent *event)
{
    // FormShow runs on the first show only. After that the tree is reloaded only by the refresh
    // command.
    TfrmOperateModel::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmReportBuild::setMark(QTreeWidgetItem *node, int mark)
{
    // PreviewClick reads this mark to reject group nodes.
    node->setData(0, MarkRole, mark);
    // Groups get a folder icon, MarkFile a file link icon, and any other mark a plain file icon.
    const QStyle::StandardPixmap icon = mark == MarkGroup  ? QStyle::SP_DirIcon
                                        : mark == MarkFile ? QStyle::SP_FileLinkIcon
                                                           : QStyle::SP_FileIcon;
    node->setIcon(0, style()->standardIcon(icon));
}

void TfrmReportBuild::FormShow()
{
    QList<SystemNode> systems;
    try {
        // The tree is read before anything is cleared, so a DbError leaves the old tree as it was.
        systems = ReadReportTree();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
        return;
    }
    TreeView1->clear();
    // Cleared with the tree because the items they point to have just been deleted.
    m_reportNode = nullptr;
    m_currentAtPress = nullptr;
    // Three levels (root, system, report). TreeView1Click tells a report node by its having a
    // grandparent.
    auto *root = new QTreeWidgetItem(TreeView1, {LoginState.HospitalName + QStringLiteral("--报表一览表")});
    setMark(root, MarkGroup);
    for (const SystemNode &system : std::as_const(systems)) {
        auto *systemNode = new QTreeWidgetItem(root, {system.name});
        setMark(systemNode, MarkGroup);
        for (const ReportNode &report : system.reports) {
            auto *node = new QTreeWidgetItem(systemNode, {report.name});
            setMark(node, report.mark);
            // NumberRole carries the report's number for the queries and for SaveTemplate.
            node->setData(0, NumberRole, report.number);
        }
    }
    root->setExpanded(true);
    // F1Book1DblClick first writes Edit1's text into EditRow/EditCol, so these are reset together
    // with the sheet's selection.
    EditRow = 100;
    EditCol = 1;
    F1Book1->SetSelection(EditRow, EditCol, EditRow, EditCol);
}

QTreeWidgetItem *TfrmReportBuild::currentReportNode() const
{
    // Null while no report node has been chosen since the last FormShow, or after a root or system
    // node was chosen.
    return m_reportNode;
}

void TfrmReportBuild::TreeView1Click(QTreeWidgetItem *item)
{
    // The editor covers the sheet, which is cleared or reloaded below, so it is hidden first.
    Edit1->hide();
    if (!item)
        return;
    TemplateFilePath(QStringLiteral("F1Book1.VTS"), nullptr); // makes the Templet folder
    const bool isReport = item->parent() && item->parent()->parent();
    if (!isReport) {
        m_reportNode = nullptr;
        try {
            // Clears the sheet for the root and system nodes; an F1Error here is ignored.
            F1Book1->ClearRange(1, 1, 50, 100, F1ClearAll);
        } catch (const F1Error &) {
            // nothing to clear
        }
        clearInfoPage();
        F1Book1->SetShowEditBar(false);
        F1Book1->SetShowTabs(0);
        return;
    }
    // Set before the queries open, so it stays set even if they fail and the method returns early.
    m_reportNode = item;
    try {
        // The report row is found by the node's text. Its parameters are found by the node's
        // number, ordered by GCCSXH.
        m_report->SetSQL(QStringLiteral(" Select * from XT_BBMC00 where BBMC00=:BBMC00"));
        m_report->setParam(QStringLiteral("BBMC00"), item->text(0));
        m_report->Open();
        m_reportParams->SetSQL(
            QStringLiteral(" Select * from XT_BBCS00 where BBXH00=:BBXH00 Order By GCCSXH"));
        m_reportParams->setParam(QStringLiteral("BBXH00"), item->data(0, NumberRole));
        m_reportParams->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
        return;
    }
    // Order matters: rebuildPlaceholderMenu lists the parameter rows opened above.
    loadTemplate(item);
    fillInfoPage();
    rebuildPlaceholderMenu();
}

void TfrmReportBuild::loadTemplate(QTreeWidgetItem *node)
{
    if (m_report->IsEmpty())
        return;
    const QString name = m_report->FieldByName(QStringLiteral("MBMC00")).AsString();
    // SYBZ00 of "1" means the template bytes in BBMB00 are written to the file before it is read.
    // Otherwise the file on disk is read as it is.
    const bool stored = m_report->FieldByName(QStringLiteral("SYBZ00")).AsString() == QLatin1String("1");
    QString reason;
    const QString path = TemplateFilePath(name, &reason);
    try {
        // An empty path carries TemplateFilePath's reason into the same error message as a failed
        // read.
        if (path.isEmpty())
            throw F1Error(reason);
        if (stored)
            WriteTemplateFile(m_report->FieldByName(QStringLiteral("BBMB00")).Value().toByteArray(), path);
        F1Book1->ReadBook(path);
        // The mark changes only on success, to MarkStored or MarkFile.
        setMark(node, stored ? MarkStored : MarkFile);
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("请设置并保存模板！"),
                         QStringLiteral("模板文件: ") + (path.isEmpty() ? name : path) +
                             QStringLiteral("\r\n") + e.message());
    }
    // Applied whether the read worked or not. The heading checks then follow the book now loaded.
    F1Book1->SetShowEditBar(false);
    F1Book1->SetShowTabs(0);
    m_rowHeading->setChecked(F1Book1->ShowRowHeading());
    m_colHeading->setChecked(F1Book1->ShowColHeading());
}

void TfrmReportBuild::fillInfoPage()
{
    // With no report row, the page is blanked instead.
    if (m_report->IsEmpty()) {
        clearInfoPage();
        return;
    }
    edtReportName->setText(m_report->FieldByName(QStringLiteral("BBMC00")).AsString());
    edtProc->setText(m_report->FieldByName(QStringLiteral("SJLY00")).AsString());
    memSQL->setPlainText(m_report->FieldByName(QStringLiteral("XSSJY0")).AsString());
    lstParams->clear();
    for (m_reportParams->First(); !m_reportParams->Eof(); m_reportParams->Next())
        lstParams->addItem(m_reportParams->FieldByName(QStringLiteral("CSMC00")).AsString());
    // The first parameter is selected when there is one.
    if (lstParams->count() > 0)
        lstParams->setCurrentRow(0);
    // Values are clamped to the spin ranges: a stored QSHS00 of 0 shows as 1, and a save would
    // store 1.
    speQSBT00->setValue(numberOf(*m_report, "QSBT00"));
    speQSHS00->setValue(numberOf(*m_report, "QSHS00"));
    speQSLS00->setValue(numberOf(*m_report, "QSLS00"));
    speXSLS00->setValue(numberOf(*m_report, "XSLS00"));
}

void TfrmReportBuild::clearInfoPage()
{
    edtReportName->clear();
    edtProc->clear();
    memSQL->clear();
    lstParams->clear();
    for (QSpinBox *box : {speQSBT00, speQSHS00, speQSLS00, speXSLS00})
        box->setValue(box->minimum());
}

void TfrmReportBuild::rebuildPlaceholderMenu()
{
    // Rebuilt from scratch each time; each action captures its own caption for InsertPlaceholder.
    PopupMenu1->clear();
    auto add = [this](const QString &caption) {
        QAction *a = PopupMenu1->addAction(caption);
        connect(a, &QAction::triggered, this, [this, caption] { InsertPlaceholder(caption); });
    };
    for (const QString &caption : kFixedPlaceholders)
        add(caption);
    PopupMenu1->addSeparator();
    // Parameter entries come only for a chosen report, one per row of m_reportParams in GCCSXH
    // order, each name in brackets. A query left open from an earlier report is ignored once
    // m_reportNode is null.
    if (m_reportNode && m_reportParams->Active()) {
        for (int row = 0; row < m_reportParams->RecordCount(); ++row)
            add(QLatin1Char('[') +
                Field::valueText(
                    m_reportParams->value(row, m_reportParams->fieldIndex(QStringLiteral("CSMC00")))) +
                QLatin1Char(']'));
    }
}

// --- the template --------------------------------------------------------------------------------

bool TfrmReportBuild::checkRight()
{
    // A DbError counts as no right. The warning appears only when the check ran and said no.
    bool may = false;
    try {
        may = MayEditReports();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
        return false;
    }
    if (!may)
        ShowWarning(NoRightMessage());
    return may;
}

void TfrmReportBuild::mnuOpenClick()
{
    // With no report chosen, an error is shown and then the blank sheet is tried, if it exists.
    if (!m_reportNode) {
        ShowError(QStringLiteral("请选中您要打开的报表名称，然后点击该按钮！"));
        try {
            F1Book1->ReadBook(AppPath + QStringLiteral("Templet/F1Book1.VTS"));
        } catch (const F1Error &) {
            // the blank sheet is optional
        }
    } else {
        // The dialog opens in the Templet folder with the report's template name preselected.
        FileDialog dialog(this, QStringLiteral("请选择正确的报表模板"), QStringLiteral("*.VTS"),
                          AppPath + QStringLiteral("Templet"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectFile(m_report->IsEmpty() ? QString()
                                              : m_report->FieldByName(QStringLiteral("MBMC00")).AsString());
        if (MessageDialogs::execDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            try {
                F1Book1->ReadBook(dialog.selectedFiles().first());
            } catch (const F1Error &e) {
                ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("找不到模板！"), e.message());
            }
        } else {
            // A closed dialog, or one with no file chosen, reloads the report's own template and
            // discards what is in the sheet.
            loadTemplate(m_reportNode);
        }
    }
    F1Book1->SetShowEditBar(false);
    F1Book1->SetShowTabs(0);
}

void TfrmReportBuild::SaveClick()
{
    // A report node and its row are both needed, because the template name and number come from
    // them.
    if (!m_reportNode || m_report->IsEmpty()) {
        ShowError(QStringLiteral("请选中您要保存的报表名称，然后点击该按钮！"));
        return;
    }
    if (!checkRight())
        return;
    // Writes any text still in the cell editor into the sheet before the sheet is saved.
    Edit1Exit();
    F1Book1->SetSelection(1, 1, 1, 1);
    QString reason;
    const QString path =
        TemplateFilePath(m_report->FieldByName(QStringLiteral("MBMC00")).AsString(), &reason);
    try {
        if (path.isEmpty())
            throw F1Error(reason);
        // The sheet is stored under the node's number, together with the four layout numbers from
        // the info page.
        SaveTemplate(m_reportNode->data(0, NumberRole), path, F1Book1->sheet(), speQSBT00->value(),
                     speQSHS00->value(), speQSLS00->value(), speXSLS00->value());
        setMark(m_reportNode, MarkStored);
        // Reopened so that SYBZ00 and BBMB00, which loadTemplate reads next time, reflect the
        // save.
        m_report->Open(); // the row as stored now
    } catch (const std::exception &e) {
        setMark(m_reportNode, MarkFile);
        // The message takes the text of a DbError or F1Error, or what() for any other
        // std::exception.
        const auto *db = dynamic_cast<const DbError *>(&e);
        const auto *sheet = dynamic_cast<const F1Error *>(&e);
        ShowErrorMessage(QString(),
                         QStringLiteral("保存模板时失败!") + (db      ? db->message()
                                                              : sheet ? sheet->message()
                                                                      : QString::fromUtf8(e.what())));
    }
}

void TfrmReportBuild::SaveAsClick()
{
    QString path;
    // The dialog starts on the template file type and returns the path and type chosen. The
    // report's stored template is not touched.
    int fileType = F1FileBookTemplate;
    if (!F1Book1->SaveBookDialog(QString(), path, fileType))
        return;
    Commands->saveTo(path, fileType);
}

void TfrmReportBuild::PreviewClick()
{
    // Uses the tree's current item, not m_reportNode. Any report node passes, since only the root
    // and system nodes are groups, and the report is opened by the node's text.
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || node->data(0, MarkRole).toInt() == MarkGroup) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("请您选择您要显示的报表"));
        return;
    }
    try {
        OpenReportByName(node->text(0));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
}

// --- the in-cell editor -----------------------------------------------------------------------------

void TfrmReportBuild::F1Book1DblClick(int, int)
{
    // First writes the editor's text into the cell it last covered.
    F1Book1->SetCellText(EditRow, EditCol, Edit1->text());
    const F1Range range = F1Book1->SelectionObject();
    F1Book1->SetSelection(range.Row1, range.Col1, range.Row2, range.Col2);
    // The editor takes the text of the top-left cell of the selection.
    Edit1->setText(F1Book1->CellText(range.Row1, range.Col1));
    const QRect rect = F1Book1->RangeRect(range);
    // If the range has no rectangle, the editor stays hidden and EditRow/EditCol keep the previous
    // cell.
    if (rect.isNull())
        return;
    // The range rectangle is offset by the sheet's position on the page, since Edit1 is placed in
    // the page's coordinates.
    Edit1->setGeometry(rect.left() + F1Book1->x() + 1, rect.top() + F1Book1->y() + 1, rect.width() + 2,
                       rect.height() + 1);
    const F1Font font = F1Book1->ReadFont();
    QFont editorFont(font.Name);
    // The cell font size is divided by 20, so a Size of 240 gives 12 points.
    editorFont.setPointSizeF(font.Size / 20.0);
    editorFont.setBold(font.Bold);
    Edit1->setFont(editorFont);
    Edit1->show();
    Edit1->raise();
    Edit1->setFocus();
    // The cell that the next Edit1Exit or double-click writes back to.
    EditRow = range.Row1;
    EditCol = range.Col1;
}

void TfrmReportBuild::Edit1Exit()
{
    // Open while not hidden itself: another page shown over the sheet hides it with its page, and
    // the text typed still goes into the cell.
    if (Edit1->isHidden())
        return;
    // Runs only while the editor is shown, so a hidden editor never overwrites its cell.
    F1Book1->SetCellText(EditRow, EditCol, Edit1->text());
    Edit1->hide();
}

void TfrmReportBuild::InsertPlaceholder(const QString &caption)
{
    // Inserts the placeholder at the cursor position, keeping the text on both sides.
    const QString text = Edit1->text();
    const int at = Edit1->cursorPosition();
    const QString before = text.left(at);
    Edit1->setText(before + caption + text.mid(at));
    Edit1->setCursorPosition(int(before.size() + caption.size() + 2));
}

// --- sheet commands of the designer -----------------------------------------------------------------

void TfrmReportBuild::singleEdge(int edge)
{
    // Reads the current borders and sets only the chosen edge to 1. The other edges, the shade and
    // the colors are kept.
    const F1Borders b = F1Book1->ReadBorders();
    int left = b.Left;
    int right = b.Right;
    int top = b.Top;
    int bottom = b.Bottom;
    (edge == 1 ? left : edge == 2 ? right : edge == 3 ? top : bottom) = 1;
    F1Book1->ApplyBorders(-1, left, right, top, bottom, b.Shade, 0, b.LeftColor, b.RightColor, b.TopColor,
                          b.BottomColor);
}

void TfrmReportBuild::edgeCombination(int left, int right, int top, int bottom)
{
    // Sets all four edges to the given values, keeping the shade and colors read from the
    // selection.
    const F1Borders b = F1Book1->ReadBorders();
    F1Book1->ApplyBorders(-1, left, right, top, bottom, b.Shade, 0, b.LeftColor, b.RightColor, b.TopColor,
                          b.BottomColor);
}

void TfrmReportBuild::InsertRowClick()
{
    // The layout numbers do not follow the shift, so the notice asks the user to fix them on the
    // info page; the same holds for the three methods below.
    F1Book1->InsertCells(F1ShiftRows);
    ShowErrorMessage(QStringLiteral("提示"),
                     QStringLiteral("插入行将引起数据起始行数的变化，\n请在报表参数设置页中对它进行修改！"));
}

void TfrmReportBuild::DeleteRowClick()
{
    F1Book1->DeleteCells(F1ShiftRows);
    ShowErrorMessage(QStringLiteral("提示"),
                     QStringLiteral("删除行将引起数据起始行数的变化，\n请在报表参数设置页中对它进行修改！"));
}

void TfrmReportBuild::InsertColClick()
{
    F1Book1->InsertCells(F1ShiftCols);
    ShowErrorMessage(QStringLiteral("提示"),
                     QStringLiteral("插入列将引起数据起始列数的变化，\n请在报表参数设置页中对它进行修改！"));
}

void TfrmReportBuild::DeleteColClick()
{
    F1Book1->DeleteCells(F1ShiftCols);
    ShowErrorMessage(QStringLiteral("提示"),
                     QStringLiteral("删除列将引起数据起始列数的变化，\n请在报表参数设置页中对它进行修改！"));
}

void TfrmReportBuild::SetPrintTitlesClick()
{
    // The selection is read before MarkPrintTitles runs.
    const F1Range selection = F1Book1->SelectionRange();
    F1Book1->MarkPrintTitles();
    // Title rows run down to the row above the selection's last row, plus column A: a selection
    // ending on row 5 gives "A1:IV4,A1:A65536". A selection ending on row 1 sets no string.
    if (selection.Row2 > 1)
        F1Book1->SetPrintTitles(QStringLiteral("A1:IV%1,A1:A65536").arg(selection.Row2 - 1));
}

void TfrmReportBuild::ClearPrintTitlesClick()
{
    // Selects A1 before marking, then sets the titles to an empty string.
    F1Book1->SetSelection(1, 1, 1, 1);
    F1Book1->MarkPrintTitles();
    F1Book1->SetPrintTitles(QString());
}

// --- the advanced page -------------------------------------------------------------------------------

void TfrmReportBuild::BtnAdvancedClick()
{
    // Shows the hidden tab and switches to it; leaving it hides it again.
    PageControl1->setTabVisible(2, true);
    PageControl1->setCurrentIndex(2);
    // The list is positioned on the chosen report when there is one; with no report node, no
    // number is passed.
    openReports(m_reportNode ? m_reportNode->data(0, NumberRole) : QVariant());
    setMode(QStringLiteral("BROWSE"));
}

void TfrmReportBuild::openReports(const QVariant &number)
{
    try {
        qryReports->SetSQL(ReportListSql());
        qryReports->Open();
        // Locate runs only for a valid number. The fields and parameters are then shown for
        // whatever row is current.
        if (number.isValid())
            qryReports->Locate(QStringLiteral("BBXH00"), number);
        showReportFields();
        openParams();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
}

void TfrmReportBuild::openParams()
{
    try {
        qryParams->SetSQL(ParamListSql());
        // With no report row, the parameter statement gets a null number.
        qryParams->setParam(
            QStringLiteral("BBXH00"),
            qryReports->IsEmpty() ? QVariant() : qryReports->FieldByName(QStringLiteral("BBXH00")).Value());
        qryParams->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
}

void TfrmReportBuild::showReportFields()
{
    // Set for the loading so memXSSJY0's textChanged does not write into qryReports.
    m_loadingFields = true;
    // With no open query or no row, every field is blanked.
    const bool row = qryReports->Active() && !qryReports->IsEmpty();
    for (const auto &field : std::as_const(ReportFields))
        field.first->setText(row ? qryReports->FieldByName(field.second).AsString() : QString());
    memXSSJY0->setPlainText(row ? qryReports->FieldByName(QStringLiteral("XSSJY0")).AsString() : QString());
    m_loadingFields = false;
}

void TfrmReportBuild::setMode(const QString &mode)
{
    Mode = mode;
    const bool browse = mode == QLatin1String("BROWSE");
    // BROWSE enables Add, Edit, Refresh and the navigator, and leaves Save, Cancel, the grid and
    // the fields locked; ADD and EDIT do the reverse. Delete is never touched.
    BtnAdd->setEnabled(browse);
    BtnEdit->setEnabled(browse);
    BtnRefresh->setEnabled(browse);
    BtnSave->setEnabled(!browse);
    BtnCancel->setEnabled(!browse);
    DBGrid1->setReadOnly(browse);
    DBNavigator1->setEnabled(browse);
    for (const auto &field : std::as_const(ReportFields))
        field.first->setReadOnly(browse);
    memXSSJY0->setReadOnly(browse);
}

bool TfrmReportBuild::onParamsSide() const
{
    // m_lastWatched is set when focus leaves the grid, the SQL editor or a field edit. Pressing a
    // button moves focus away from the grid, so the grid side is still recorded.
    return m_lastWatched == DBGrid1;
}

void TfrmReportBuild::BtnAddClick()
{
    if (!checkRight())
        return;
    try {
        // If the advanced page has not been opened yet, the report list is opened first.
        if (!qryReports->Active())
            openReports(QVariant());
        // On the parameter side, the report row goes into edit, its parameters are reopened, and a
        // parameter row is appended carrying the report's number. The cursor then goes to the new
        // last row at column 1, the first visible column.
        if (onParamsSide() && !qryReports->IsEmpty()) {
            qryReports->Edit();
            openParams();
            const QVariant number = qryReports->FieldByName(QStringLiteral("BBXH00")).Value();
            qryParams->Append();
            qryParams->FieldByName(QStringLiteral("BBXH00")).SetValue(number);
            setMode(QStringLiteral("EDIT"));
            DBGrid1->setFocus();
            DBGrid1->setCurrentCell(DBGrid1->rowCount() - 1, 1);
            return;
        }
        // Otherwise a new report row gets these defaults, BBXH00 excepted, which the user types
        // into the focused number edit.
        qryReports->Append();
        const QList<QPair<const char *, QVariant>> defaults = {
            {"BBMC00", QStringLiteral("新报表")},
            {"BBLX00", QStringLiteral("0")},
            {"MBMC00", QStringLiteral("TEST.VTS")},
            {"SJLY00", QStringLiteral("TEST")},
            {"QSBT00", QStringLiteral("3")},
            {"QSHS00", QStringLiteral("6")},
            {"QSLS00", QStringLiteral("1")},
            {"SYBZ00", QStringLiteral("1")},
            {"XSSJY0", QStringLiteral("Select * from XT_XTZB00")}};
        for (const auto &d : defaults)
            qryReports->FieldByName(QLatin1String(d.first)).SetValue(d.second);
        showReportFields();
        openParams();
        setMode(QStringLiteral("ADD"));
        QLineEdit *number = ReportFields.first().first;
        number->setFocus();
        number->selectAll();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("    添加失败！   ") + e.message());
        // Any pending appends or edits are dropped again.
        BtnCancelClick();
    }
}

void TfrmReportBuild::BtnEditClick()
{
    if (!checkRight())
        return;
    try {
        // An empty list raises a DbError so it takes the same message and cancel path as a failed
        // Edit.
        if (qryReports->IsEmpty())
            throw DbError(QStringLiteral("无记录"));
        qryReports->Edit();
        setMode(QStringLiteral("EDIT"));
    } catch (const DbError &e) {
        ShowError(QStringLiteral("修改失败！") + e.message());
        BtnCancelClick();
    }
}

void TfrmReportBuild::BtnSaveClick()
{
    // BBXH00 must be non-blank after trimming.
    if (qryReports->IsEmpty() ||
        delphiTrim(qryReports->FieldByName(QStringLiteral("BBXH00")).AsString()).isEmpty()) {
        MessageDialogs::Message m;
        m.caption = QStringLiteral("提示");
        m.text = QStringLiteral("请输入报表序号。");
        m.icon = QMessageBox::Information;
        MessageDialogs::ask(m);
        return;
    }
    // The number fields of the report row take whole numbers only: a text would be stored into
    // the report's number (its key) or into the rows and columns the report is laid out by.
    for (const auto &[edit, field] : std::as_const(ReportFields)) {
        if (!kNumberFields.contains(field))
            continue;
        const QString text = delphiTrim(qryReports->FieldByName(field).AsString());
        bool whole = true;
        if (!text.isEmpty())
            text.toLongLong(&whole);
        if (!whole) {
            MessageDialogs::Message m;
            m.caption = QStringLiteral("提示");
            m.text = QStringLiteral("%1必须是整数。").arg(kNumberFields.value(field));
            m.icon = QMessageBox::Information;
            MessageDialogs::ask(m);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // Rights are checked only after the values pass.
    if (!checkRight())
        return;
    // Kept before the save so that openReports can locate the same row after reopening.
    const QVariant number = qryReports->FieldByName(QStringLiteral("BBXH00")).Value();
    try {
        SaveReportAndParams(*qryReports, *qryParams);
    } catch (const DbError &e) {
        // On failure the mode and the pending changes stay, so the user can correct them and save
        // again.
        ShowErrorMessage(QStringLiteral("出错"), QStringLiteral("存盘时出错!"), e.message());
        return;
    }
    setMode(QStringLiteral("BROWSE"));
    openReports(number);
}

void TfrmReportBuild::BtnCancelClick()
{
    // The old number is taken before CancelUpdates, so a report whose number was edited is found
    // again by its stored number.
    const QVariant number = qryReports->Active() && !qryReports->IsEmpty()
                                ? qryReports->FieldByName(QStringLiteral("BBXH00")).OldValue()
                                : QVariant();
    qryReports->CancelUpdates();
    qryParams->CancelUpdates();
    if (qryReports->Active() && number.isValid())
        qryReports->Locate(QStringLiteral("BBXH00"), number);
    // Only the fields are shown again; the parameter query is not reopened.
    showReportFields();
    setMode(QStringLiteral("BROWSE"));
}

void TfrmReportBuild::BtnDeleteClick()
{
    const bool params = onParamsSide();
    // The side that had focus last decides whether a parameter row or a whole report is deleted.
    Query &query = params ? *qryParams : *qryReports;
    if (!query.Active() || query.IsEmpty()) {
        ShowInfo(QStringLiteral("无记录可删除！"));
        return;
    }
    if (!checkRight())
        return;
    if (!AskQuestion(params ? QStringLiteral("真得要删除报表参数信息吗?")
                            : QStringLiteral("真得要删除整个报表(包括参数信息)吗?"),
                     QStringLiteral("确认")))
        return;
    if (params && Mode != QLatin1String("BROWSE")) {
        qryParams->Delete(); // only from the pending changes
        return;
    }
    try {
        if (params)
            DeleteParam(*qryParams);
        else
            DeleteReport(*qryReports, *qryParams);
    } catch (const DbError &e) {
        // On failure every pending change on both queries is dropped.
        qryReports->CancelUpdates();
        qryParams->CancelUpdates();
        ShowError(QStringLiteral("    保存失败！    ") + e.message());
    }
    // Reloads the list even after a failure.
    BtnRefreshClick();
}

void TfrmReportBuild::BtnRefreshClick()
{
    // Keeps the current report's number so the reloaded list returns to it.
    const QVariant number = qryReports->Active() && !qryReports->IsEmpty()
                                ? qryReports->FieldByName(QStringLiteral("BBXH00")).Value()
                                : QVariant();
    openReports(number);
}

void TfrmReportBuild::checkParamCell(int column)
{
    // Acts only while the grid can be edited and has rows, and only on Integer-kind columns.
    if (column < 0 || column >= DBGrid1->columnCount() || DBGrid1->isReadOnly() || qryParams->IsEmpty())
        return;
    const GridColumn &c = DBGrid1->column(column);
    if (c.kind != FieldKind::Integer)
        return;
    const int field = qryParams->fieldIndex(c.fieldName);
    // Reads the current record's value. Empty text passes and "3" passes, but "3.5" gives a
    // warning and the field is cleared.
    const QString text = Field::valueText(qryParams->value(qryParams->RecNo(), field)).trimmed();
    bool ok = true;
    if (!text.isEmpty())
        text.toLongLong(&ok);
    if (!ok) {
        ShowWarning(c.caption() + QStringLiteral("输入有误!"));
        qryParams->Fields(field).Clear();
    }
}

bool TfrmReportBuild::eventFilter(QObject *watched, QEvent *event)
{
    // Recorded at the press, before the click can change the current item; the itemClicked handler
    // compares against it.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_currentAtPress = TreeView1->currentItem();
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter reads the current node again and is consumed.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TreeView1->currentItem()) {
            TreeView1Click(TreeView1->currentItem());
            return true;
        }
    }
    // Edit1's events go straight to the base filter after the focus check; they take no part in
    // the side tracking below.
    if (watched == Edit1) {
        // Left for another field of the window; its context menu or another window taking the
        // activation (a tooltip, another program) leave it open.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Edit1Exit();
        }
        return TfrmOperateModel::eventFilter(watched, event);
    }
    // Tracks which of the grid, the SQL editor or a field edit lost focus last, for onParamsSide.
    if (event->type() == QEvent::FocusOut) {
        if (watched == DBGrid1)
            m_lastWatched = DBGrid1;
        else if (watched == memXSSJY0)
            m_lastWatched = memXSSJY0;
        else {
            for (const auto &field : std::as_const(ReportFields)) {
                if (watched == field.first)
                    m_lastWatched = field.first;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the SQL editor moves focus to the grid and inserts no line break.
            if (watched == memXSSJY0) {
                DBGrid1->setFocus();
                return true;
            }
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && (qobject_cast<QSpinBox *>(widget) || qobject_cast<QLineEdit *>(widget))) {
                // The next field in the tab order (a number field's own edit is no field of its own).
                focusNextChild();
                return true;
            }
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}
