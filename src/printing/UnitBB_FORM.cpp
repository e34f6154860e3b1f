/*
 * Lists the reports a user may run in a tree grouped by type, builds one input per parameter of
 * the report picked, checks the inputs, runs the report on the report connection and shows the
 * result in a preview that can also export the rows as an xlsx workbook. FormShow fills the tree
 * once; choose and loadReport make the inputs inside GroupBox1, each tagged with its parameter's
 * number, and controlOf finds them again by that tag for checkInputs, resultOf and focusNext.
 * CurrentReport and Params hold the report picked and BitBtn1Click needs both, while preview keeps
 * the titles and rows that ExportRows writes.
 */
#include "UnitBB_FORM.h"

#include "CellLookup.h"
#include "DbError.h"
#include "F1BookFile.h"
#include "FileDialog.h"
#include "GridReport.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "PageModel.h"
#include "ReportDefinition.h"
#include "ReportLayout.h"
#include "ReportPreviewDialog.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "WindowKeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Warnings about a choice statement or the report connection, and the note that a report is shown
// as a plain table, go to this category.
Q_LOGGING_CATEGORY(lcIntegrated, "ostrel.printing.integrated")

using IntegratedReport::BoundValue;
using IntegratedReport::LabelText;
using IntegratedReport::LookupFromChoice;
using IntegratedReport::LookupSetup;
using IntegratedReport::ReadParams;
using IntegratedReport::ReadReport;
using IntegratedReport::ReadTree;
using IntegratedReport::ReportRow;
using IntegratedReport::Run;
using IntegratedReport::RunData;
using IntegratedReport::RunError;
using IntegratedReport::RunInput;
using IntegratedReport::TreeRow;
using IntegratedReport::Tresult;
using ReportParam = IntegratedReport::TSqlParam;
using TextUtil::delphiTrim;

namespace {

// The 9 point 宋体 font of every label and input the window makes for a parameter.
QFont songFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

// A plain table of the rows, when the report has no definition of ours.
ReportDocument plainTable(const QString &title, Query &rows)
{
    // An A4 page with 100-unit margins: the title centred in bold 14 point in a 120-high page
    // header, then a 70-high column header and a 60-high detail band.
    ReportLayout layout;
    layout.Page.paper = QPageSize(QPageSize::A4);
    layout.Page.margins = QMarginsF(100, 100, 100, 100);
    layout.Title = title;
    layout.PageHeader.height = 120;
    ReportElement caption;
    caption.kind = ReportElement::Kind::Label;
    caption.text = title;
    caption.rect = QRectF(0, 0, layout.bandWidth(), 100);
    caption.style.pointSize = 14;
    caption.style.bold = true;
    caption.style.alignment = Qt::AlignCenter;
    layout.PageHeader.add(caption);
    layout.ColumnHeader.height = 70;
    layout.Detail.height = 60;
    // bandWidth() is in report units; multiplying by 96 and dividing by perInch gives pixels at 96
    // per inch, so a band two inches wide (2 × perInch units) becomes 192.
    const int bandWidth = int(layout.bandWidth() * 96 / ReportUnits::perInch);
    // The columns come from the data set's fields, spread over that pixel width, and fill the
    // column header and detail bands.
    BuildGridReport(layout.ColumnHeader, layout.Detail,
                    LayoutGridReportColumns(DataSetReportColumns(rows), bandWidth, true), 9);
    BindReportToDataSet(layout, rows);
    return layout.build();
}

} // namespace

// Every widget gets this window or Panel2 as parent, so Qt deletes them with it; the filters on
// the tree and Panel2 let eventFilter take the tree's keys and the panel's resizes.
TFrmBB_FORM::TFrmBB_FORM(QWidget *parent)
    : TfrmOperateModel(parent), Treereport(new QTreeWidget(this)),
      GroupBox1(new QGroupBox(QStringLiteral("报表参数"), this)), Panel2(new QWidget(this)),
      BitBtn1(new QPushButton(QStringLiteral("确定"), Panel2)),
      BitBtn2(new QPushButton(QStringLiteral("取消"), Panel2))
{
    setObjectName(QStringLiteral("FrmBB_FORM"));
    setWindowTitle(QStringLiteral("集成报表"));
    Treereport->setObjectName(QStringLiteral("Treereport"));
    Treereport->setHeaderHidden(true);
    Treereport->setSelectionBehavior(QAbstractItemView::SelectRows);
    Treereport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Treereport->installEventFilter(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setMinimumSize(330, 300);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(44);
    Panel2->installEventFilter(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // 确定 stays off until choose picks a report node; picking a type node turns it off again.
    BitBtn1->setEnabled(false);
    // Neither button takes Return as an automatic default; Return in the tree and in the inputs is
    // handled by eventFilter.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    WindowKeys::setCancelButton(this, BitBtn2);

    auto *right = new QVBoxLayout;
    right->addWidget(GroupBox1, 1);
    right->addWidget(Panel2);
    // Stretch 1 against 2: the tree gets a third of the width, the parameter box and buttons two
    // thirds.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Treereport, 1);
    layout->addLayout(right, 2);

    // A click chooses without toggling a type node; Return on the tree (eventFilter) toggles it.
    connect(Treereport, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { choose(item, false); });
    connect(Treereport, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { setIcon(item, IconTypeOpen); });
    connect(Treereport, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { setIcon(item, IconTypeClosed); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBB_FORM::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmBB_FORM::BitBtn2Click);
}

TFrmBB_FORM::~TFrmBB_FORM() = default;

// FormShow runs on the first show only; later shows keep the tree, the chosen report and its
// inputs.
void TFrmBB_FORM::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmBB_FORM::resizeEvent(QResizeEvent *event)
{
    TfrmOperateModel::resizeEvent(event);
    placeButtons();
}

// On a panel 600 pixels wide 确定 goes to x 370 and 取消 to x 480, both 8 pixels from the top; the
// window's and Panel2's resizes call this again.
void TFrmBB_FORM::placeButtons()
{
    // The buttons keep their distance from the panel's right edge.
    BitBtn1->move(Panel2->width() - 230, 8);
    BitBtn2->move(Panel2->width() - 120, 8);
}

// The kind is kept in IconRole and shown as a standard style icon: open and closed folders for
// type nodes, the apply mark for the chosen report, the file icon for any other kind.
void TFrmBB_FORM::setIcon(QTreeWidgetItem *item, int icon)
{
    if (!item)
        return;
    item->setData(0, IconRole, icon);
    const QStyle::StandardPixmap pixmap = icon == IconTypeOpen     ? QStyle::SP_DirOpenIcon
                                          : icon == IconTypeClosed ? QStyle::SP_DirClosedIcon
                                          : icon == IconChosen     ? QStyle::SP_DialogApplyButton
                                                                   : QStyle::SP_FileIcon;
    item->setIcon(0, style()->standardIcon(pixmap));
}

// A failed read shows the error and leaves the tree as it was; otherwise the tree is rebuilt from
// scratch and nothing is chosen.
void TFrmBB_FORM::FormShow()
{
    QList<TreeRow> rows;
    try {
        rows = ReadTree(LoginState.DllSessionParams.DllUserID);
    } catch (const DbError &e) {
        ShowErrorMessage(QString(), e.message(), e.sql());
        return;
    }
    Treereport->clear();
    m_chosen = nullptr;
    QTreeWidgetItem *type = nullptr;
    QVariant lastType;
    for (const TreeRow &row : std::as_const(rows)) {
        // A type whose reports follow one another shares one node.
        if (!type || Field::valueText(row.type) != Field::valueText(lastType)) {
            type = new QTreeWidgetItem(Treereport, {row.typeName});
            // Number 0 marks a type node; choose and BitBtn1Click take it as no report.
            type->setData(0, NumberRole, 0);
            setIcon(type, IconTypeClosed);
        }
        lastType = row.type;
        auto *report = new QTreeWidgetItem(type, {row.name});
        // The report's id, which choose reads back to load its parameters.
        report->setData(0, NumberRole, row.report);
        setIcon(report, IconReport);
    }
    // With no report current, BitBtn1Click returns at once.
    CurrentReport = 0;
}

void TFrmBB_FORM::TreereportClick(QTreeWidgetItem *item)
{
    choose(item, false);
}

// Leaving the previous choice comes first: its mark goes and its inputs and Params are removed,
// whatever the new item is.
void TFrmBB_FORM::choose(QTreeWidgetItem *item, bool byEnter)
{
    if (!item)
        return;
    if (m_chosen)
        setIcon(m_chosen, IconReport);
    m_chosen = nullptr;
    removeControls();
    CurrentReport = item->data(0, NumberRole).toLongLong();
    // A type node: Return toggles it, while a click only sets its icon from whether it is
    // expanded.
    if (CurrentReport == 0) {
        if (byEnter)
            item->setExpanded(!item->isExpanded());
        else
            setIcon(item, item->isExpanded() ? IconTypeOpen : IconTypeClosed);
        BitBtn1->setEnabled(false);
        return;
    }
    BitBtn1->setEnabled(true);
    // The item is marked chosen only when its inputs were made.
    if (loadReport(CurrentReport)) {
        m_chosen = item;
        setIcon(item, IconChosen);
    }
}

// Labels and inputs are all direct children of GroupBox1, so this removes every input of the
// report along with Params and leaves the box empty.
void TFrmBB_FORM::removeControls()
{
    const QList<QWidget *> children =
        GroupBox1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
    Params.clear();
}

// Reads the report and its parameters and lays out one label and input per parameter that names a
// control; false, after a message, when the report is gone or a read fails.
bool TFrmBB_FORM::loadReport(qint64 id)
{
    std::optional<ReportRow> report;
    try {
        report = ReadReport(id);
        if (!report) {
            ShowMsgBox(QStringLiteral("自定义报表不存在!"), 3);
            return false;
        }
        GroupBox1->setTitle(report->name);
        Params = ReadParams(id);
    } catch (const DbError &e) {
        ShowErrorMessage(QString(), e.message(), e.sql());
        return false;
    }

    // Rows are 30 pixels apart from y 30: the label sits at x 50, its input at x 125, 5 pixels
    // higher and 161 wide, so the third input's top is at 85.
    int y = 30;
    QWidget *first = nullptr;
    QWidget *last = nullptr;
    for (const ReportParam &p : std::as_const(Params)) {
        // A parameter without a control name gets neither label nor input; controlOf then finds
        // nothing for it and checkInputs passes over it.
        if (p.ControlName.isEmpty())
            continue;
        auto *label = new QLabel(LabelText(p.Label), GroupBox1);
        label->setFont(songFont());
        label->move(50, y);
        label->show();
        QWidget *control = nullptr;
        switch (p.EditKind) {
        case 1:
        case 2:
            control = new QLineEdit(GroupBox1);
            break;
        case 3: {
            auto *date = new TCCAdvDatePicker(GroupBox1);
            // A date input starts at the server's date, not the workstation's.
            date->setDate(OracleFunctions::serverNow().date());
            control = date;
            break;
        }
        case 4: {
            auto *combo = new TExpandComboBox(GroupBox1);
            combo->setEditable(true);
            try {
                Query choices;
                choices.SetSQL(p.Choice); // the report's own statement, as stored
                choices.Open();
                // Column 0 of each row is the value kept in Values; the text shown is column 1, or
                // column 0 again when the statement returns one column.
                for (int row = 0; row < choices.RecordCount(); ++row) {
                    combo->Values << Field::valueText(choices.value(row, 0));
                    combo->addItem(Field::valueText(choices.value(row, choices.FieldCount() > 1 ? 1 : 0)));
                }
            } catch (const DbError &e) {
                // A failed statement drops the combo and stops the load; labels and inputs already
                // made stay in the box.
                delete combo;
                ShowErrorMessage(QString(), e.message(), e.sql());
                return false;
            }
            // Nothing is picked at first, so checkInputs refuses the combo until the user chooses
            // an entry.
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
            control = combo;
            break;
        }
        case 5: {
            auto *lookup = new TInputEditBDE(GroupBox1);
            lookup->setFrame(false);
            lookup->SetDataBaseName(QStringLiteral("HIS_DB"));
            lookup->ApplyUserDefaults();
            // The choice text gives the probe statement, the table and the filter of the lookup.
            const LookupSetup setup = LookupFromChoice(p.Choice);
            try {
                Query probe;
                probe.SetSQL(setup.probe);
                // The probe is opened only to learn its field names and count.
                probe.Open();
                TQueryOption &option = lookup->QueryOption;
                option.TableName = setup.table;
                option.FilterStr = setup.filter;
                option.FieldNumber = probe.FieldCount();
                const QStringList captions = {QStringLiteral("名称"), QStringLiteral("编码"),
                                              QStringLiteral("拼音"), QStringLiteral("五笔")};
                // Each field adds four entries: its name, a caption (名称, 编码, 拼音, 五笔 for the first
                // four fields, the field name after them), "50" and "是".
                for (int column = 0; column < probe.FieldCount(); ++column) {
                    const QString name = probe.fieldNames().at(column);
                    option.FieldList << name << captions.value(column, name) << QStringLiteral("50")
                                     << QStringLiteral("是");
                }
                // The first four fields serve as the name, code, 拼音 and 五笔 inputs; value() gives
                // an empty name for any the probe lacks.
                option.InputFieldMC = probe.fieldNames().value(0);
                option.InputFieldBM = probe.fieldNames().value(1);
                option.InputFieldPYM = probe.fieldNames().value(2);
                option.InputFieldWBM = probe.fieldNames().value(3);
            } catch (const DbError &e) {
                // A bad statement only warns: the lookup is still added, without its table, filter
                // and fields.
                qCWarning(lcIntegrated) << "choice statement of" << p.Name << e.message();
                MessageDialogs::Message m;
                m.caption = QStringLiteral("辅助框编辑");
                m.text = QStringLiteral("无效的SQL语句：") + p.Choice;
                MessageDialogs::ask(m);
            }
            control = lookup;
            break;
        }
        default:
            break;
        }
        if (!control)
            continue;
        // The tag is the parameter's number; controlOf, focusNext and inputBefore all find the
        // input by it, and with two equal numbers controlOf returns the first input.
        control->setObjectName(p.ControlName);
        control->setProperty("tag", p.Number);
        control->setFont(songFont());
        control->setGeometry(125, y - 5, 161, control->sizeHint().height());
        control->installEventFilter(this);
        control->show();
        if (!first)
            first = control;
        last = control;
        y += 30;
    }
    // Tab goes from the tree through the inputs to 确定 and 取消, as the window reads (the inputs
    // are made after the buttons).
    if (last) {
        setTabOrder(last, BitBtn1);
        setTabOrder(BitBtn1, BitBtn2);
    }
    if (first)
        first->setFocus();
    return true;
}

// Scans the box's direct children and returns the first non-label whose tag equals the parameter's
// number, or null when the parameter got no input.
QWidget *TFrmBB_FORM::controlOf(const ReportParam &param) const
{
    const QList<QWidget *> children =
        GroupBox1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!qobject_cast<QLabel *>(child) && child->property("tag").isValid() &&
            child->property("tag").toInt() == param.Number)
            return child;
    }
    return nullptr;
}

// Gives the value handed to the run and a second text per input: for a lookup its results 1 and 0,
// for a combo the chosen entry's value and its text, for a date yyyyMMdd and yyyy.MM.dd, for a
// line edit its text twice; any other control, or none, gives an empty result.
Tresult TFrmBB_FORM::resultOf(const ReportParam &param) const
{
    QWidget *control = controlOf(param);
    if (auto *lookup = qobject_cast<TInputEditBDE *>(control))
        return {lookup->ResultList.value(1), lookup->ResultList.value(0)};
    if (auto *combo = qobject_cast<TExpandComboBox *>(control))
        return {combo->CurrentValue(), combo->currentText()};
    if (auto *date = qobject_cast<TCCAdvDatePicker *>(control))
        return {date->date().toString(QStringLiteral("yyyyMMdd")),
                date->date().toString(QStringLiteral("yyyy.MM.dd"))};
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return {edit->text(), edit->text()};
    return {};
}

// The first control whose value is missing or not what its parameter takes.
QWidget *TFrmBB_FORM::checkInputs() const
{
    // Parameters are checked in Params order, so the first bad input in the window's order is
    // returned; a date input always passes the first test.
    for (const ReportParam &p : Params) {
        QWidget *control = controlOf(p);
        if (!control)
            continue;
        bool ok = true;
        if (auto *lookup = qobject_cast<TInputEditBDE *>(control)) {
            // A lookup counts as filled only when it holds four results or more.
            ok = lookup->ResultList.size() >= 4;
        } else if (auto *combo = qobject_cast<TExpandComboBox *>(control)) {
            // A text that is none of the entries chooses nothing.
            ok = !delphiTrim(combo->currentText()).isEmpty() && combo->findText(combo->currentText()) >= 0 &&
                 combo->currentIndex() == combo->findText(combo->currentText());
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            ok = !delphiTrim(edit->text()).isEmpty();
        }
        // Parameters of value type 2 must also pass BoundValue with the value resultOf gives.
        if (ok && p.ValueType == 2) {
            QVariant value;
            ok = BoundValue(p, resultOf(p).Value, &value);
        }
        if (!ok)
            return control;
    }
    return nullptr;
}

// Return on an input moves to the next parameter's input; after the last one, or when the next
// parameter has no input, 确定 gets the keyboard.
void TFrmBB_FORM::focusNext(QWidget *from)
{
    const int tag = from->property("tag").toInt();
    bool after = false;
    for (const ReportParam &p : std::as_const(Params)) {
        if (after) {
            if (QWidget *next = controlOf(p)) {
                next->setFocus();
                return;
            }
            break;
        }
        after = p.Number == tag;
    }
    BitBtn1->setFocus();
}

// Whether the control (or the input it lies in) is the input of a parameter before the lookup's.
bool TFrmBB_FORM::inputBefore(QWidget *control, const QWidget *lookup) const
{
    // Climbs from an inner widget, such as a picker's own editor, to the direct child of GroupBox1
    // that holds it.
    while (control && control->parentWidget() != GroupBox1)
        control = control->parentWidget();
    if (!control || !control->property("tag").isValid())
        return false;
    const int tag = control->property("tag").toInt();
    const int lookupTag = lookup->property("tag").toInt();
    // Whichever of the two tags comes first in Params decides: with parameters 1, 2, 3 and the
    // lookup at 3, an input tagged 1 or 2 lies before it, and the lookup itself does not.
    for (const ReportParam &p : std::as_const(Params)) {
        if (p.Number == lookupTag)
            return false;
        if (p.Number == tag)
            return true;
    }
    return false;
}

void TFrmBB_FORM::lookupLeft(QWidget *lookup)
{
    // Going back to an input before it (to mend a date typed there) leaves it as it is: only going
    // on needs its row, and 确定 checks every input anyway.
    // Only a move to another control of this window leaves it: not the keyboard on its way to the
    // lookup's own popup (a letter typed opens it), to a menu or to another window.
    QWidget *to = QApplication::focusWidget();
    // Runs from a zero timer after the focus left, so focusWidget is already where it went;
    // m_checkingLookup makes a call that arrives while the message is up return at once.
    if (m_checkingLookup || !to || to == lookup || !isAncestorOf(to) || to == BitBtn2 || to == Treereport ||
        inputBefore(to, lookup) || !lookup->isVisible())
        return;
    auto *edit = qobject_cast<TInputEditBDE *>(lookup);
    // A lookup with four results is filled; an open or pending popup means the user is still
    // choosing.
    if (!edit || edit->ResultList.size() >= 4 || edit->popup()->isVisible() || edit->popup()->Pending())
        return;
    m_checkingLookup = true;
    ShowMsgBox(QStringLiteral("请输入正确的值!"), 3);
    // Focus goes back to the lookup, so the user must fill it before going on.
    lookup->setFocus();
    m_checkingLookup = false;
}

bool TFrmBB_FORM::eventFilter(QObject *watched, QEvent *event)
{
    // Panel2 is resized by the layout, so its own resizes also place the buttons.
    if (watched == Panel2 && event->type() == QEvent::Resize)
        placeButtons();
    if (watched == Treereport && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return on a type node toggles it and on a report node loads its inputs; the key is eaten
        // so the tree does not act on it too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(Treereport->currentItem(), true);
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The chosen report stays current; its inputs go until a report is chosen again.
            if (m_chosen)
                setIcon(m_chosen, IconReport);
            m_chosen = nullptr;
            // removeControls empties Params; the copy puts them back, so CurrentReport and Params
            // still belong to the same report for 确定.
            const QList<ReportParam> kept = Params;
            removeControls();
            Params = kept;
        }
        return TfrmOperateModel::eventFilter(watched, event);
    }
    // Only direct children of GroupBox1 are handled here. A lookup's focus loss is checked from a
    // zero timer with the lookup as context, so the check is dropped if the lookup is deleted
    // first, and it sees where the focus went.
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && control->parentWidget() == GroupBox1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Return in an input moves on instead of reaching the input or a button.
                focusNext(control);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A lookup handing the keyboard to its own popup list is still being typed in.
            if (auto *lookup = qobject_cast<TInputEditBDE *>(control);
                lookup && !LookupEdits::focusGoesToPopup(lookup, static_cast<QFocusEvent *>(event)))
                QTimer::singleShot(0, control, [this, control] { lookupLeft(control); });
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// 确定: checks the inputs, reads the report again so one removed since it was chosen is not run,
// gathers one result per parameter in Params order and runs it on the report connection.
void TFrmBB_FORM::BitBtn1Click()
{
    if (CurrentReport == 0)
        return;
    if (QWidget *wrong = checkInputs()) {
        ShowMsgBox(QStringLiteral("请输入正确的值!"), 3);
        wrong->setFocus();
        return;
    }
    std::optional<ReportRow> report;
    try {
        report = ReadReport(CurrentReport);
    } catch (const DbError &e) {
        ShowErrorMessage(QString(), e.message(), e.sql());
        return;
    }
    if (!report) {
        ShowMsgBox(QStringLiteral("自定义报表不存在!"), 3);
        return;
    }
    RunInput input;
    input.params = Params;
    for (const ReportParam &p : std::as_const(Params))
        input.results << resultOf(p);

    // A DbError while connecting is logged and counts as no connection.
    bool connected = false;
    try {
        connected = ConnectReportADO();
    } catch (const DbError &e) {
        qCWarning(lcIntegrated) << "report connection:" << e.message();
    }
    if (!connected) {
        ShowMsgBox(QStringLiteral("ADO连接不成功"), 3);
        return;
    }
    HisConnection &connection = *frmDB->his_ADOConnect;
    {
        // RunData lives in this block, so it is gone before the connection closes.
        RunData data;
        const std::optional<RunError> error = Run(connection, *report, input, data);
        if (error)
            ShowErrorMessage(error->caption, error->message, error->detail);
        else
            preview(data, *report);
    }
    // The run's work (its work tables) ends with the connection.
    connection.close();
    // Cleared so the next run connects again.
    ReportADOConnected = false;
}

// Renders the run with the report's own definition, or as a plain table when it has none, keeps
// the titles, rows and document for export, and shows the preview; both result queries are closed
// when it is dismissed.
void TFrmBB_FORM::preview(RunData &data, const ReportRow &report)
{
    // The rows as read, for the workbook export.
    m_lastRows.clear();
    m_lastTitles = data.data->fieldNames();
    ReportDocument document;
    try {
        ReportDefinition definition =
            ReportDefinition::fromBytes(report.definition, QStringLiteral("报表定义"));
        // Titles take the definition's caption for their field where it has one, and keep the
        // field name otherwise.
        for (QString &title : m_lastTitles) {
            const QString caption = definition.ColumnCaption(title);
            if (!caption.isEmpty())
                title = caption;
        }
        // MemoYYMC gets the hospital's name before render.
        definition.SetMemoText(QStringLiteral("MemoYYMC"), LoginState.HospitalName);
        document = definition.render(*data.title, *data.data);
    } catch (const ReportDefinitionError &e) {
        // No definition of ours: the rows as a plain table.
        qCInfo(lcIntegrated) << "report" << report.id << "shown as a table:" << e.message();
        document = plainTable(report.name, *data.data);
    }
    // A copy is kept; the original moves into the dialog.
    m_lastDocument = std::make_unique<ReportDocument>(document);

    ReportPreviewDialog dialog(this);
    dialog.setDocument(std::move(document));
    QToolBar *bar = dialog.findChild<QToolBar *>(QStringLiteral("toolBar"));
    // The export action is added only when the preview has a toolbar named toolBar.
    if (bar) {
        QAction *xlsx = bar->addAction(QStringLiteral("导出工作簿"));
        xlsx->setObjectName(QStringLiteral("exportXlsxAction"));
        // The lambda holds the dialog by reference; with the dialog as context the connection ends
        // when the dialog is destroyed.
        connect(xlsx, &QAction::triggered, &dialog, [this, &dialog] {
            QString path = FileDialog::saveFileName(&dialog, QStringLiteral("导出工作簿"), QString(),
                                                    QStringLiteral("xlsx 工作簿 (*.xlsx)"));
            if (path.isEmpty())
                return;
            // A name without the extension gets it: report becomes report.xlsx, while report.XLSX
            // is kept as it is.
            if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
                path += QStringLiteral(".xlsx");
            QString error;
            if (!ExportRows(path, &error))
                ShowErrorMessage(QStringLiteral("导出工作簿"), QStringLiteral("导出失败！"), error);
        });
    }
    // The rows are copied before the dialog runs, since the export action reads m_lastRows while
    // it is open.
    for (int row = 0; row < data.data->RecordCount(); ++row) {
        QVariantList line;
        for (int column = 0; column < data.data->FieldCount(); ++column)
            line << data.data->value(row, column);
        m_lastRows << line;
    }
    MessageDialogs::execDialog(dialog);
    data.data->Close();
    data.title->Close();
}

// Writes the titles in row 1 and each record below, so record 0 lands in row 2 and record 5 in row
// 7; columns past F1::MaxCols are dropped. Ints, long longs and doubles go in as numbers, every
// other value as its text; false with the message when the sheet or file raises F1Error.
bool TFrmBB_FORM::ExportRows(const QString &path, QString *error) const
{
    F1Sheet sheet;
    try {
        for (int column = 0; column < m_lastTitles.size() && column < F1::MaxCols; ++column)
            sheet.setText(1, column + 1, m_lastTitles.at(column));
        for (int row = 0; row < m_lastRows.size(); ++row) {
            const QVariantList &line = m_lastRows.at(row);
            for (int column = 0; column < line.size() && column < F1::MaxCols; ++column) {
                const QVariant &value = line.at(column);
                const int type = value.typeId();
                if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
                    sheet.setNumber(row + 2, column + 1, value.toDouble());
                else
                    sheet.setText(row + 2, column + 1, Field::valueText(value));
            }
        }
        F1BookFile::writeXlsx(sheet, path);
    } catch (const F1Error &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

void TFrmBB_FORM::BitBtn2Click()
{
    close();
}
