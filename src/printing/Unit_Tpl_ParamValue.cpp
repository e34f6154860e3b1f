/*
 * Builds and runs the dialog that asks for a print template's parameter values. AskTemplateParams
 * creates the dialog and has BuildControls lay out one control per askable parameter, in columns
 * inside PnlCtrl. FillOtherSqls then lists the alternative SQL texts, and the dialog runs modally.
 * On OK, WriteValues copies each control's text and value back into the parameter list. The
 * Control records in m_controls tie each control to its list entry, so BuildControls must run
 * before WriteValues, over the same list. Choice lists and lookups read their rows from the
 * database while the controls are built.
 */
#include "Unit_Tpl_ParamValue.h"

#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "TextUtil.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>

namespace {

// Layout in pixels: each control is 21 by 140, rows are 36 apart and columns 240 apart. The first
// control sits at left 100, so its 94-wide label fits at left - 98.
constexpr int kControlHeight = 21;
constexpr int kControlWidth = 140;
constexpr int kRowStep = 36;
constexpr int kColumnStep = 240;
constexpr int kFirstTop = 15;
constexpr int kFirstLeft = 100;

// Shown when a choice text fails to open; the control it was meant for is still added, left empty.
void showInvalidChoiceSql(const QString &sql)
{
    MessageDialogs::Message m;
    m.caption = QStringLiteral("下拉框编辑");
    m.text = QStringLiteral("无效的SQL语句：") + sql;
    MessageDialogs::ask(m);
}

// The table a lookup's choice text reads: the text after its first "from", up to the next blank.
QString lookupTable(const QString &sql)
{
    // A lowercase "from" is tried first, then any case. For "select a from T_X where b" the result
    // is "T_X"; with no "from", the table name is empty.
    int from = int(sql.indexOf(QLatin1String("from")));
    if (from < 0)
        from = int(sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive));
    if (from < 0)
        return QString();
    const QString rest = TextUtil::delphiTrim(sql.mid(from + 4));
    const int blank = int(rest.indexOf(QRegularExpression(QStringLiteral("\\s"))));
    return blank < 0 ? rest : rest.left(blank);
}

} // namespace

// The dialog has a fixed size: PnlCtrl holds the parameter controls above a 41-pixel bottom strip,
// Panel2, which holds the alternative SQL list and the buttons.
TFrm_Tpl_ParamValue::TFrm_Tpl_ParamValue(QWidget *parent)
    : QDialog(parent), PnlCtrl(new QFrame(this)), Panel2(new QFrame(this)),
      EcmbOtherSQLs(new TExpandComboBox(Panel2)), BtnOk(new QPushButton(QStringLiteral("确定(&O)"), Panel2)),
      BtnCancel(new QPushButton(QStringLiteral("取消(&C)"), Panel2)), FormKey1(new TFormKey(this))
{
    setWindowTitle(QStringLiteral("自定义参数"));
    setFixedSize(467, 316);
    PnlCtrl->setObjectName(QStringLiteral("PnlCtrl"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    EcmbOtherSQLs->setObjectName(QStringLiteral("EcmbOtherSQLs"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    FormKey1->setObjectName(QStringLiteral("FormKey1"));
    FormKey1->Options = moEnter;
    FormKey1->Active = true;

    PnlCtrl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PnlCtrl->setLineWidth(2);
    // PnlCtrl's height, 316 - 41 = 275, is the limit BuildControls wraps its columns against.
    PnlCtrl->setGeometry(0, 0, width(), height() - 41);
    // Text, number and date inputs show where the focus is.
    PnlCtrl->setStyleSheet(
        QStringLiteral("QLineEdit:focus, QDateEdit:focus, QTimeEdit:focus { background: aqua; }"));
    Panel2->setGeometry(0, height() - 41, width(), 41);
    EcmbOtherSQLs->setGeometry(8, 10, 220, kControlHeight);
    EcmbOtherSQLs->setVisible(false);
    BtnOk->setGeometry(width() - 180, 8, 80, 25);
    BtnCancel->setGeometry(width() - 92, 8, 80, 25);
    // With auto-default off, neither button becomes the default just by taking focus.
    BtnOk->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_Tpl_ParamValue::~TFrm_Tpl_ParamValue() = default;

// Returns the label so that a caller can change its alignment, as the lookup case does.
QLabel *TFrm_Tpl_ParamValue::addLabel(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(9);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

// A drop-down list of the rows of a choice text: the second column shown, the first behind it.
void TFrm_Tpl_ParamValue::fillChoices(TCCAdvComboBox *combo, const QString &sql)
{
    Query q;
    q.SetSQL(sql);
    try {
        q.Open();
    } catch (const DbError &) {
        showInvalidChoiceSql(sql);
        return;
    }
    // A row with only one column gives an empty display text. Each item's index matches its
    // ItemsId entry, which WriteValues relies on when it reads the chosen value.
    for (q.First(); !q.Eof(); q.Next()) {
        combo->addItem(q.FieldCount() > 1 ? q.Fields(1).AsString() : QString());
        combo->ItemsId << (q.FieldCount() > 0 ? q.Fields(0).AsString() : QString());
    }
}

// A lookup over the rows of a choice text: its first columns are the name, code, pinyin and wubi
// columns the typed text is matched against.
void TFrm_Tpl_ParamValue::setUpLookup(TInputEditBDE *lookup, const QString &sql)
{
    Query q;
    q.SetSQL(sql);
    try {
        q.Open();
    } catch (const DbError &) {
        showInvalidChoiceSql(sql);
        return;
    }
    // When the choice text fails to open, the lookup is left as it was.
    const QStringList columns = q.fieldNames();
    TQueryOption &option = lookup->QueryOption;
    option.TableName = lookupTable(sql);
    option.InputFieldMC = columns.value(0);
    option.InputFieldBM = columns.value(1);
    option.InputFieldPYM = columns.value(2);
    option.InputFieldWBM = columns.value(3);
    // FieldNumber counts every column of the result, including any beyond the four matched ones.
    option.FieldNumber = int(columns.size());
    option.FieldList.clear();
    const QStringList captions = {QStringLiteral("名称"), QStringLiteral("编码"), QStringLiteral("拼音码"),
                                  QStringLiteral("五笔码")};
    // FieldList takes four entries per column: the column name, a caption, a width and a flag. The
    // caption is one of the fixed captions for the first four columns and the column name after
    // that. The width is 180 for the first column and 80 for the rest, and the flag differs only
    // for the fifth column.
    for (int i = 0; i < columns.size(); ++i) {
        option.FieldList << columns.at(i) << captions.value(i, columns.at(i))
                         << (i == 0 ? QStringLiteral("180") : QStringLiteral("80"))
                         << (i == 4 ? QStringLiteral("否") : QStringLiteral("是"));
    }
    lookup->SetDataBaseName(QStringLiteral("His_DB"));
    lookup->DataBaseType = dvOther;
}

// The date is yesterday's server date when the system parameter's comma-separated list holds the
// login's system code directly followed by the template id; otherwise it is today. With the list
// "A12,B7", system code "A" and template 12, the padded list ",A12,B7," contains ",A12,". Template
// 1 gives ",A1,", which is not in the list. Without SysParams, the default "-1" is used.
QDate TFrm_Tpl_ParamValue::initialDate(int templateId)
{
    const QDate today = OracleFunctions::serverNow().date();
    const QString list =
        SysParams ? SysParams->GetCS(QStringLiteral("XT_ZDYBBMRRQWQYTDDBBID"), QStringLiteral("-1"))
                  : QStringLiteral("-1");
    const QString entry =
        QLatin1Char(',') + LoginState.SystemCode + QString::number(templateId) + QLatin1Char(',');
    const bool yesterday = (QLatin1Char(',') + list + QLatin1Char(',')).contains(entry);
    return yesterday ? today.addDays(-1) : today;
}

// Walks entries 0 to lastIndex, capped at the list's size, and skips system parameters and edit
// types above 6. Edit type 0 is text, 1 is number characters, 2 is a list read by SQL, 3 is a
// fixed list, 4 is a date, 5 is date and time, and 6 is a lookup.
void TFrm_Tpl_ParamValue::BuildControls(const SqlParams &params, int lastIndex, int templateId)
{
    int top = kFirstTop;
    int left = kFirstLeft;
    // Each picker calls initialDate, so every date control reads the server time and the system
    // parameter on its own.
    const auto datePicker = [&](QWidget *parent, const QRect &geometry) {
        auto *picker = new TCCAdvDatePicker(parent);
        picker->setDate(initialDate(templateId));
        picker->setGeometry(geometry);
        return picker;
    };

    for (int i = 0; i <= lastIndex && i < params.size(); ++i) {
        const TSqlParam &param = params.at(i).Param;
        if (IsSystemParamName(param.Name) || param.EditType > 6)
            continue;
        Control control;
        control.index = i;
        int step = kRowStep;
        const QRect box(left, top, kControlWidth, kControlHeight);
        // The label sits 4 pixels left of the control and is right-aligned by addLabel.
        const QRect labelBox(left - 98, top, 94, kControlHeight);
        switch (param.EditType) {
        case 0:
        case 1: {
            addLabel(param.Name, PnlCtrl, labelBox);
            auto *edit = new TCCAdvEdit(PnlCtrl);
            if (param.EditType == 1)
                edit->SetValidChars(QStringLiteral("0123456789.-"));
            control.edit = edit;
            control.edit->setGeometry(box);
            control.edit->setObjectName(param.Name);
            break;
        }
        case 2:
        case 3: {
            addLabel(param.Name, PnlCtrl, labelBox);
            control.combo = new TCCAdvComboBox(PnlCtrl);
            control.combo->setGeometry(box);
            if (param.EditType == 2) {
                fillChoices(control.combo, param.ComboStr);
            } else {
                // A fixed list is written as values, then "||", then display texts, each part
                // split on "|". "1|2||Male|Female" gives the items Male and Female with ids 1 and
                // 2. Without "||" there are no texts and the list stays empty; texts beyond the
                // values get empty ids.
                const int sep = int(param.ComboStr.indexOf(QStringLiteral("||")));
                const QStringList values =
                    (sep < 0 ? param.ComboStr : param.ComboStr.left(sep)).split(QLatin1Char('|'));
                const QStringList texts =
                    sep < 0 ? QStringList() : param.ComboStr.mid(sep + 2).split(QLatin1Char('|'));
                for (int k = 0; k < texts.size(); ++k) {
                    control.combo->addItem(texts.at(k));
                    control.combo->ItemsId << values.value(k);
                }
            }
            // Shows every item without scrolling and preselects the first, so a list is never left
            // unchosen when it has items.
            if (control.combo->count() > 0) {
                control.combo->setMaxVisibleItems(control.combo->count());
                control.combo->setCurrentIndex(0);
            }
            control.combo->setObjectName(param.Name);
            break;
        }
        case 4:
            addLabel(param.Name, PnlCtrl, labelBox);
            control.date = datePicker(PnlCtrl, box);
            control.date->setObjectName(param.Name);
            break;
        // The date and the time share a 240 by 57 panel whose origin is the label box. The time
        // sits one control-height below the date, and the next control moves down 72 instead of
        // 36.
        case 5: {
            auto *panel = new QWidget(PnlCtrl);
            panel->setObjectName(param.Name + QStringLiteral("Panel"));
            panel->setGeometry(left - 98, top, 240, 57);
            addLabel(param.Name, panel, QRect(0, 0, 94, kControlHeight));
            control.date = datePicker(panel, QRect(98, 0, kControlWidth, kControlHeight));
            control.date->setObjectName(param.Name);
            control.time = new QTimeEdit(QTime(0, 0, 0), panel);
            control.time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            control.time->setGeometry(98, 21, kControlWidth, kControlHeight);
            control.time->setObjectName(param.Name + QStringLiteral("Time"));
            step = 57 + 15;
            break;
        }
        // A 40-wide, left-aligned label goes 8 pixels left of the lookup. Without a choice text,
        // the lookup is left unconfigured.
        case 6: {
            addLabel(param.Name, PnlCtrl, QRect(left - 48, top + 3, 40, kControlHeight))
                ->setAlignment(Qt::AlignLeft);
            control.lookup = new TInputEditBDE(PnlCtrl);
            control.lookup->setGeometry(box);
            control.lookup->setObjectName(param.Name);
            if (!param.ComboStr.isEmpty())
                setUpLookup(control.lookup, param.ComboStr);
            break;
        }
        }
        m_controls << control;

        // A new column starts 240 to the right when the next control's bottom would pass PnlCtrl's
        // height of 275. Tops 15, 51, … 231 fit; after that the top becomes 267, and 267 + 21 =
        // 288 > 275, so seven controls fill a column and the eighth starts the next.
        top += step;
        if (PnlCtrl->height() < top + kControlHeight) {
            top = kFirstTop;
            left += kColumnStep;
        }
    }
}

// Each row's F_NAMECN is shown and its F_SQL kept as the value. A blank first entry is added only
// once there is a row; it stands for keeping the grids' own SQL. With a closed or empty query, the
// list stays hidden.
void TFrm_Tpl_ParamValue::FillOtherSqls(Query &sqlList)
{
    EcmbOtherSQLs->clear();
    EcmbOtherSQLs->Values.clear();
    if (sqlList.Active()) {
        for (sqlList.First(); !sqlList.Eof(); sqlList.Next()) {
            if (EcmbOtherSQLs->count() == 0) {
                EcmbOtherSQLs->addItem(QString());
                EcmbOtherSQLs->Values << QString();
            }
            EcmbOtherSQLs->addItem(sqlList.FieldByName(QStringLiteral("F_NAMECN")).AsString());
            EcmbOtherSQLs->Values << sqlList.FieldByName(QStringLiteral("F_SQL")).AsString();
        }
    }
    EcmbOtherSQLs->setVisible(EcmbOtherSQLs->count() > 0);
    if (EcmbOtherSQLs->count() > 0)
        EcmbOtherSQLs->setCurrentIndex(0);
}

QString TFrm_Tpl_ParamValue::WriteValues(SqlParams &params) const
{
    for (const Control &control : m_controls) {
        TSqlParam &param = params[control.index].Param;
        if (control.edit) {
            param.DisplayText = control.edit->text();
            param.Value = control.edit->text();
        } else if (control.combo) {
            // With nothing selected the index is -1, so both the display text and
            // ItemsId.value(-1) come out empty.
            const int chosen = control.combo->currentIndex();
            param.DisplayText = chosen < 0 ? QString() : control.combo->itemText(chosen);
            param.Value = control.combo->ItemsId.value(chosen);
        } else if (control.lookup) {
            // The chosen row's first column shown, its second given; "0" when nothing was chosen.
            const QStringList &row = control.lookup->ResultList;
            param.DisplayText = row.value(0);
            param.Value = row.isEmpty() ? QStringLiteral("0") : row.value(1);
        } else if (control.date) {
            // The display uses a written date form, while the value keeps only digits. With a
            // time, the value joins the date digits and the time without a separator, and the
            // display puts a space between them.
            const QDate day = control.date->date();
            param.DisplayText = day.toString(QStringLiteral("yyyy年MM月dd日"));
            param.Value = day.toString(QStringLiteral("yyyyMMdd"));
            if (control.time) {
                const QString time = control.time->time().toString(QStringLiteral("HH:mm:ss"));
                param.DisplayText += QLatin1Char(' ') + time;
                param.Value += time;
            }
        }
    }
    // An alternative is returned only when the list is shown and an entry other than the blank
    // first one is chosen.
    if (!EcmbOtherSQLs->isHidden() && EcmbOtherSQLs->currentIndex() > 0)
        return EcmbOtherSQLs->CurrentValue();
    return QString();
}

bool AskTemplateParams(const QString &templateName, SqlParams &params, int lastIndex, int templateId,
                       QString &otherSql, Query &sqlList)
{
    // A new dialog is built on each call, so no control or choice carries over from an earlier
    // ask.
    TFrm_Tpl_ParamValue dialog;
    dialog.setWindowTitle(templateName + QStringLiteral("_参数"));
    dialog.BuildControls(params, lastIndex, templateId);
    dialog.FillOtherSqls(sqlList);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return false;
    otherSql = dialog.WriteValues(params);
    return true;
}
