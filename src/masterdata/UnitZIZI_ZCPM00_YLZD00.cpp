/*
 * Maintains the asset product-name dictionary: bound edits and combos over BM_SBBM00 rows, joined
 * to their category and statistics category, and stored through the base class's procedure with
 * the parameters built in SetProcParams. The category and statistics combos are filled on the
 * first show from views filtered by the login store. A hidden twin of the statistics combo holds
 * each category's service life in the same order, so a name match between the two gives the life.
 * When the user changes the statistics category, a code is proposed by one of three rules chosen
 * by system parameters. ShowRow sets FSettingRow around the row display so edTJLBMCChange leaves
 * the code alone while a row is shown.
 */
#include "UnitZIZI_ZCPM00_YLZD00.h"

#include "CatalogueRules.h"
#include "ColumnLengths.h"
#include "DataGrid.h"
#include "DbError.h"
#include "FieldSelection.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitPrintGrid.h"
#include "OracleFunctions.h"

#include <QDate>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>

using TextUtil::delphiTrim;

namespace {

// The typed amount as a number; an empty field is 0.
bool amountOf(const QLineEdit *edit, double *value)
{
    const QString text = delphiTrim(edit->text());
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

} // namespace

TfrmZIZI_ZCPM00_YLZD00::TfrmZIZI_ZCPM00_YLZD00(QWidget *parent) : DictionaryForm(parent)
{
    setWindowTitle(QStringLiteral("资产品名字典表"));
    auto edit = [this](const char *name, int maxLength = 0) {
        auto *e = new QLineEdit(EditPanel);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    // Only the statistics combo is created editable, which is why its line edit is connected
    // below.
    auto combo = [this](const char *name, bool editable) {
        auto *c = new TExpandComboBox(EditPanel);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        return c;
    };
    edSBBH00 = edit("edSBBH00", 10);
    edSBMC00 = edit("edSBMC00", ColumnLengths::kName);
    edPYBM00 = edit("edPYBM00");
    edWBBM00 = edit("edWBBM00");
    edLBMC00 = combo("edLBMC00", false);
    edTJLBMC = combo("edTJLBMC", true);
    // Hidden twin of the statistics combo: it has the same item names, but its Values hold the
    // service life (the first column of the statistics query) instead of the code.
    edTJLBMC_1 = combo("edTJLBMC_1", false);
    edTJLBMC_1->hide();
    edSBGFMC = edit("edSBGFMC");
    edGJBM00 = edit("edGJBM00", 10);
    edSYLX00 = edit("edSYLX00");
    // Only digits can be typed. An empty field is set back to 0 when editing ends, so leaving it
    // empty stores 0 rather than blank.
    edSYLX00->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edSYLX00));
    connect(edSYLX00, &QLineEdit::editingFinished, this, [this] {
        if (edSYLX00->text().isEmpty())
            edSYLX00->setText(QStringLiteral("0"));
    });
    edJLDW00 = edit("edJLDW00");
    edSBGG = edit("edSBGG");
    edSBXH = edit("edSBXH");
    edCKDJ00 = edit("edCKDJ00");
    eBZ0000 = edit("eBZ0000");
    eGDCB00 = edit("eGDCB00");
    eXYYC00 = edit("eXYYC00");
    eBDBL00 = edit("eBDBL00");
    eRGTZ00 = edit("eRGTZ00");
    edWXZCBZ = combo("edWXZCBZ", false);
    edWXZCBZ->addItems({QStringLiteral("否"), QStringLiteral("是")});
    // Values run parallel to the items: index 0 '否' maps to '0' and index 1 '是' maps to '1'.
    // ShowRow and SetProcParams rely on this order.
    edWXZCBZ->Values = {QStringLiteral("0"), QStringLiteral("1")};

    AddField(0, 0, QStringLiteral("编    码"), edSBBH00);
    AddField(0, 2, QStringLiteral("名    称"), edSBMC00);
    AddField(0, 4, QStringLiteral("计量单位"), edJLDW00);
    AddField(0, 6, QStringLiteral("使用年限"), edSYLX00);
    AddField(1, 0, QStringLiteral("国家编码"), edGJBM00);
    AddField(1, 2, QStringLiteral("类别名称"), edLBMC00);
    AddField(1, 4, QStringLiteral("统计类别"), edTJLBMC);
    AddField(1, 6, QStringLiteral("参考单价"), edCKDJ00);
    AddField(2, 0, QStringLiteral("固定成本"), eGDCB00);
    AddField(2, 2, QStringLiteral("无形资产"), edWXZCBZ);
    AddField(2, 4, QStringLiteral("规    格"), edSBGG);
    AddField(2, 6, QStringLiteral("型    号"), edSBXH);
    AddField(3, 0, QStringLiteral("效益预测"), eXYYC00);
    AddField(3, 2, QStringLiteral("变动比例"), eBDBL00);
    AddField(3, 4, QStringLiteral("人工调整"), eRGTZ00);
    AddField(3, 6, QStringLiteral("规范名称"), edSBGFMC);
    AddField(4, 0, QStringLiteral("拼 音 码"), edPYBM00);
    AddField(4, 2, QStringLiteral("五 笔 码"), edWBBM00);
    AddField(4, 4, QStringLiteral("备    注"), eBZ0000, 3);

    // edWXZCBZ is editable but is left out of the bound list below; ShowRow sets it by hand from
    // the row's WXZCBZ.
    for (QWidget *w : std::initializer_list<QWidget *>{
             edSBBH00, edSBMC00, edPYBM00, edWBBM00, edLBMC00, edTJLBMC, edSBGFMC, edGJBM00, edSYLX00,
             edJLDW00, edSBGG, edSBXH, edCKDJ00, eBZ0000, eGDCB00, eXYYC00, eBDBL00, eRGTZ00, edWXZCBZ})
        AddEditable(w);
    const QList<QPair<QWidget *, const char *>> bound{
        {edSBBH00, "SBBH00"}, {edSBMC00, "SBMC00"}, {edPYBM00, "PYSM00"}, {edWBBM00, "WBSM00"},
        {edSBGFMC, "SBGFMC"}, {edGJBM00, "GJBM00"}, {edSYLX00, "SYLX00"}, {edJLDW00, "JLDW00"},
        {edSBGG, "GG0000"},   {edSBXH, "XH0000"},   {edCKDJ00, "CKDJ00"}, {eBZ0000, "BZ0000"},
        {eGDCB00, "GDCB00"},  {eXYYC00, "XYYC00"},  {eBDBL00, "BDBL00"},  {eRGTZ00, "RGTZ00"},
        {edLBMC00, "SBLBMC"}, {edTJLBMC, "TJLBMC"}};
    for (const auto &b : bound)
        BindField(b.first, QLatin1String(b.second));

    // The code is proposed when the user changes the statistics category (not when a row is shown).
    connect(edTJLBMC, &QComboBox::activated, this, [this] { edTJLBMCChange(); });
    connect(edTJLBMC->lineEdit(), &QLineEdit::textEdited, this, [this] { edTJLBMCChange(); });

    GridColumn category(QStringLiteral("SBLBMC"), QStringLiteral("类别名称"), 100);
    category.footerKind = FooterKind::Text;
    category.footerText = QStringLiteral("合计:");
    GridColumn code(QStringLiteral("SBBH00"), QStringLiteral("编码"), 90);
    code.footerKind = FooterKind::Count;
    DBGridEh1->setColumns({category, code, GridColumn(QStringLiteral("SBMC00"), QStringLiteral("名称"), 150),
                           GridColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 60),
                           GridColumn(QStringLiteral("SYLX00"), QStringLiteral("使用年限"), 60),
                           GridColumn(QStringLiteral("SBGFMC"), QStringLiteral("规范名称"), 120),
                           GridColumn(QStringLiteral("CKDJ00"), QStringLiteral("参考单价"), 80),
                           GridColumn(QStringLiteral("GG0000"), QStringLiteral("规  格"), 80),
                           GridColumn(QStringLiteral("XH0000"), QStringLiteral("型  号"), 80),
                           GridColumn(QStringLiteral("GJBM00"), QStringLiteral("国家编码"), 80),
                           GridColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音编码"), 80),
                           GridColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔编码"), 80),
                           GridColumn(QStringLiteral("TJLBMC"), QStringLiteral("统计类别"), 100)});
    StatusBar1->show();

    // Enter: some steps move only from a filled field.
    EnterStep fromCode;
    fromCode.from = edSBBH00;
    fromCode.to = [this] { return edSBMC00; };
    // When automatic code generation is anything but 'Y', Enter leaves the code only from a filled
    // field; when it is 'Y', an empty code may be passed.
    fromCode.onlyWhenFilled = Param_SB_SBBM_SFZDSC != QLatin1String("Y");
    SetEnterStep(fromCode);
    EnterStep fromName;
    fromName.from = edSBMC00;
    fromName.to = [this] { return edJLDW00; };
    fromName.before = [this] {
        if (Editing())
            FillInputCodes(edPYBM00, edWBBM00);
    };
    SetEnterStep(fromName);
    SetEnterStep(edJLDW00, edSYLX00);
    SetEnterStep(edSYLX00, edGJBM00);
    SetEnterStep(edGJBM00, edLBMC00);
    SetEnterStep(edLBMC00, edTJLBMC);
    SetEnterStep(edTJLBMC, edCKDJ00);
    SetEnterStep(edCKDJ00, eGDCB00, false);
    SetEnterStep(eGDCB00, edWXZCBZ, false);
    SetEnterStep(edWXZCBZ, edSBGG, false);
    SetEnterStep(edSBGG, edSBXH);
    SetEnterStep(edSBXH, eXYYC00);
    SetEnterStep(eXYYC00, eBDBL00, false);
    SetEnterStep(eBDBL00, eRGTZ00, false);
    SetEnterStep(eRGTZ00, edPYBM00, false);
    SetEnterStep(edPYBM00, edWBBM00, false);
    SetEnterStep(edWBBM00, eBZ0000, false);
    SetEnterStep(edSBGFMC, edPYBM00);
    FinishLayout();
}

void TfrmZIZI_ZCPM00_YLZD00::showEvent(QShowEvent *event)
{
    // The flag is set before the fill, so the combos are filled at most once per window even if
    // that fill fails; a database error is reported and the show goes on.
    if (!FCombosFilled) {
        FCombosFilled = true;
        try {
            FillCombos();
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        }
    }
    DictionaryForm::showEvent(event);
}

void TfrmZIZI_ZCPM00_YLZD00::FillCombos()
{
    // The shared temporary query is closed before each SetSQL, and each result is read into the
    // combos before the query is reused.
    Query &query = *frmDB->qryTmp;
    query.Close();
    // Lists the login store's categories together with those whose store is 0, ordered by category
    // code.
    query.SetSQL(QStringLiteral(
        " select  *  from  VW_SB_SBLB00  where (CKBH00 = :CKBH00 or CKBH00 = 0) order by  SBLBBH "));
    query.setParam(QStringLiteral("CKBH00"), MasterData::LoginStore());
    query.Open();
    edLBMC00->clear();
    edLBMC00->Values.clear();
    // Items and Values are appended in step, so Values[i] is the code of item i.
    for (query.First(); !query.Eof(); query.Next()) {
        edLBMC00->addItem(delphiTrim(query.FieldByName(QStringLiteral("SBLBMC")).AsString()));
        edLBMC00->Values << delphiTrim(query.FieldByName(QStringLiteral("SBLBBH")).AsString());
    }
    query.Close();
    query.SetSQL(
        QStringLiteral(" select  nvl(a.SYNX00,0) SYNX00,a.*  from  VW_SB_SBTJLB a where (a.CKBH00 = :CKBH00 "
                       "or CKBH00=0) order by  TJLBBH "));
    query.setParam(QStringLiteral("CKBH00"), MasterData::LoginStore());
    query.Open();
    for (TExpandComboBox *c : {edTJLBMC, edTJLBMC_1}) {
        c->clear();
        c->Values.clear();
    }
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = delphiTrim(query.FieldByName(QStringLiteral("TJLBMC")).AsString());
        edTJLBMC->addItem(name);
        edTJLBMC->Values << delphiTrim(query.FieldByName(QStringLiteral("TJLBBH")).AsString());
        edTJLBMC_1->addItem(name);
        edTJLBMC_1->Values << delphiTrim(query.Fields(0).AsString());
    }
    query.Close();
    // No preselection: index -1 leaves both combos empty, so edTJLBMCChange proposes no code until
    // the user picks both.
    edLBMC00->setCurrentIndex(-1);
    edTJLBMC->setCurrentIndex(-1);
}

QString TfrmZIZI_ZCPM00_YLZD00::ListSql() const
{
    // The (+) outer joins keep names that have no statistics category. The B.SFYX00 = 'Y' filter
    // on the outer-joined category table keeps only names whose category row exists and is active.
    QString sql = QStringLiteral(" select  B.SBLBID,B.SBLBMC,C.TJLBMC,A.*\n"
                                 " from  BM_SBBM00 A,BM_SBLB00 B,BM_SBTJLB C\n"
                                 " where  A.SBLBID = B.SBLBID(+)\n"
                                 " and  B.SFYX00 = 'Y'\n"
                                 " and  A.TJLBID = C.TJLBID(+)\n"
                                 " and  A.SFYX00 = 'Y'\n"
                                 " and  (A.CKBH00=:CKBH00 or nvl(A.CKBH00,0)=0) \n");
    // Under the customer-rule hospital setting, rows whose FLAG00 is neither null nor '0' are
    // hidden; ListOpened applies the same flag rule to its count.
    if (MasterData::IsCustomerRuleHospital())
        sql += QStringLiteral(" and  decode(a.FLAG00,NULL,'0',a.FLAG00)='0'\n");
    return sql + QStringLiteral(" order by  B.SBLBID,A.SBBH00 ");
}

QVariantHash TfrmZIZI_ZCPM00_YLZD00::ListParams() const
{
    return {{QStringLiteral("CKBH00"), MasterData::LoginStore()}};
}

void TfrmZIZI_ZCPM00_YLZD00::ListOpened()
{
    // The count comes from BM_SBBM00 alone, without the category and statistics joins, and is
    // shown in the status bar after the list opens.
    QString sql =
        QStringLiteral(" select  count(*) NUM  from  bm_sbbm00 where SFYX00 = 'Y' and (CKBH00=:CKBH00 or "
                       "nvl(CKBH00,0)=0)");
    if (MasterData::IsCustomerRuleHospital())
        sql += QStringLiteral("\n and  decode(FLAG00,NULL,'0',FLAG00)='0'");
    try {
        Query &query = *frmDB->qryTmp;
        query.Close();
        query.SetSQL(sql);
        query.setParam(QStringLiteral("CKBH00"), MasterData::LoginStore());
        query.Open();
        const QString count = query.Fields(0).AsString();
        query.Close();
        StatusBar1->showMessage(QStringLiteral("品名名称共有: ") + count + QStringLiteral(" 个"));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}

void TfrmZIZI_ZCPM00_YLZD00::ShowRow()
{
    FSettingRow = true;
    DictionaryForm::ShowRow();
    // The flag is not bound: '1' selects 是 (index 1), and any other value, null included, selects
    // 否.
    edWXZCBZ->setCurrentIndex(RowText(QStringLiteral("WXZCBZ")) == QLatin1String("1") ? 1 : 0);
    FSettingRow = false;
}

bool TfrmZIZI_ZCPM00_YLZD00::LifeOfStatistics(QString *life) const
{
    // Matches by name because the twin shares the statistics combo's item names; a typed name that
    // is not in the list gives -1 and no life. An empty stored life is read as '0'.
    const int index = edTJLBMC_1->findText(edTJLBMC->currentText());
    if (index < 0)
        return false;
    *life = edTJLBMC_1->Values.value(index);
    if (life->isEmpty())
        *life = QStringLiteral("0");
    return true;
}

void TfrmZIZI_ZCPM00_YLZD00::edTJLBMCChange()
{
    if (FSettingRow)
        return;
    // Both combos need a selection, and the statistics text must exactly match an item, since the
    // editable combo can hold typed text that is not in its list.
    const bool bothChosen = edLBMC00->currentIndex() >= 0 && edTJLBMC->currentIndex() >= 0 &&
                            edTJLBMC->findText(edTJLBMC->currentText()) >= 0;
    if (bothChosen) {
        HisConnection &db = *frmDB->DBHis;
        const QString category = edLBMC00->CurrentValue();
        const QString statistics = edTJLBMC->Values.value(edTJLBMC->findText(edTJLBMC->currentText()));
        try {
            // Three rules: if SFZDSCLX is 'Y', a code is built from the category and statistics
            // codes for the store, and an empty result keeps the current code. Otherwise, if
            // SFZDSC is not 'N', the next sequence code for the statistics code is used. With 'N',
            // the statistics code is put in as the start of the code and offered for completion.
            if (Param_SB_SBBM_SFZDSCLX == QLatin1String("Y")) {
                const QString code = Catalogue::NewCodeByCategory(
                    db, category, statistics, Param_SB_SBBM_LENGTH, MasterData::LoginStore());
                if (!code.isEmpty())
                    edSBBH00->setText(code);
            } else if (Param_SB_SBBM_SFZDSC != QLatin1String("N")) {
                edSBBH00->setText(Catalogue::NewCodeBySequence(db, statistics, Param_SB_SBBM_LENGTH));
            } else {
                edSBBH00->setText(statistics);
                FieldSelection::proposeToComplete(edSBBH00);
            }
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        }
    }
    // The life follows the statistics category even when no code was proposed, for example while
    // the category combo is still empty.
    QString life;
    if (LifeOfStatistics(&life))
        edSYLX00->setText(life);
}

void TfrmZIZI_ZCPM00_YLZD00::ClearForAdd()
{
    for (QLineEdit *e :
         {edSBBH00, edSBMC00, edJLDW00, edGJBM00, edPYBM00, edWBBM00, edSBGFMC, edSBGG, edSBXH, edCKDJ00})
        e->clear();
    // The life resets to 0 unless the current statistics category supplies one below.
    edSYLX00->setText(QStringLiteral("0"));
    const QString category = edLBMC00->currentText();
    const QString statistics = edTJLBMC->currentText();
    // Keeps the last category and statistics for the new row and runs the code proposal again, so
    // consecutive adds in one category get new codes. Typed statistics text that is not in the
    // list makes findText return -1 and clears that combo.
    if (!category.isEmpty() && !statistics.isEmpty()) {
        edLBMC00->setCurrentIndex(edLBMC00->findText(category));
        edTJLBMC->setCurrentIndex(edTJLBMC->findText(statistics));
        edTJLBMCChange();
    }
    QString life;
    // The life is looked up again after the proposal, so the new row takes its life from the
    // statistics category.
    if (!edTJLBMC->currentText().isEmpty() && LifeOfStatistics(&life))
        edSYLX00->setText(life);
}

bool TfrmZIZI_ZCPM00_YLZD00::CheckInput()
{
    // Each amount field is paired with its label for the message; an empty field counts as 0, and
    // the first field that fails is focused.
    const QList<QPair<QLineEdit *, const char *>> amounts{{edCKDJ00, "参考单价"},
                                                          {eGDCB00, "固定成本"},
                                                          {eXYYC00, "效益预测"},
                                                          {eBDBL00, "变动比例"},
                                                          {eRGTZ00, "人工调整"}};
    for (const auto &a : amounts) {
        double value = 0;
        if (!amountOf(a.first, &value)) {
            ShowError(QString::fromUtf8(a.second) + QStringLiteral("不是有效的数字！"));
            a.first->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // A blank standard name is filled from the name before the row is stored.
    if (delphiTrim(edSBGFMC->text()).isEmpty())
        edSBGFMC->setText(edSBMC00->text());
    return true;
}

void TfrmZIZI_ZCPM00_YLZD00::SetProcParams(StoredProc &proc)
{
    FillInputCodes(edPYBM00, edWBBM00);
    // CheckInput has already rejected bad amounts, so amountOf's result is ignored here and blank
    // fields go as 0.
    auto amount = [](const QLineEdit *edit) {
        double value = 0;
        amountOf(edit, &value);
        return value;
    };
    // An add sends id 0; an edit sends the current row's id.
    proc.setParam(QStringLiteral("AD_SBID00"), Operation() == OpAdd ? 0.0 : CurrentId());
    proc.setParam(QStringLiteral("AS_SBBH00"), edSBBH00->text());
    proc.setParam(QStringLiteral("AS_SBMC00"), edSBMC00->text());
    proc.setParam(QStringLiteral("AS_SBGFMC"), edSBGFMC->text());
    proc.setParam(QStringLiteral("AS_GJBM00"), edGJBM00->text());
    proc.setParam(QStringLiteral("AS_JLDW00"), edJLDW00->text());
    proc.setParam(QStringLiteral("AS_GG0000"), edSBGG->text());
    proc.setParam(QStringLiteral("AS_XH0000"), edSBXH->text());
    // The service life is sent as its text, unlike the amounts, which go as numbers.
    proc.setParam(QStringLiteral("AD_SYLX00"), edSYLX00->text());
    proc.setParam(QStringLiteral("AS_CKDJ00"), amount(edCKDJ00));
    // The category and the statistics category are sent by their displayed names, not by their
    // codes.
    proc.setParam(QStringLiteral("AS_SBLBMC"), edLBMC00->currentText());
    proc.setParam(QStringLiteral("AS_TJLBMC"), edTJLBMC->currentText());
    proc.setParam(QStringLiteral("AS_PYSM00"), edPYBM00->text());
    proc.setParam(QStringLiteral("AS_WBSM00"), edWBBM00->text());
    proc.setParam(QStringLiteral("AS_CKBH00"), double(MasterData::LoginStore()));
    proc.setParam(QStringLiteral("AS_CZBZ00"), Operation());
    proc.setParam(QStringLiteral("as_XYYC00"), amount(eXYYC00));
    proc.setParam(QStringLiteral("as_GDCB00"), amount(eGDCB00));
    proc.setParam(QStringLiteral("as_BDBL00"), amount(eBDBL00));
    // The remark is text: it goes as text.
    proc.setParam(QStringLiteral("as_BZ0000"), eBZ0000->text());
    proc.setParam(QStringLiteral("as_RGTZ00"), amount(eRGTZ00));
    // Sends '0' or '1' from the Values that run parallel to the items.
    proc.setParam(QStringLiteral("as_WXZCBZ"), edWXZCBZ->CurrentValue());
}

void TfrmZIZI_ZCPM00_YLZD00::DBGridEh1DblClick()
{
    const int column = DBGridEh1->currentColumn();
    // A double-click on the name column opens the asset record window for the code in the edit; in
    // any other column the base handling runs.
    if (column >= 0 && DBGridEh1->column(column).fieldName == QLatin1String("SBMC00")) {
        MasterData::OpenAssetRecordWindow(edSBBH00->text());
        return;
    }
    DictionaryForm::DBGridEh1DblClick();
}

void TfrmZIZI_ZCPM00_YLZD00::PrintList()
{
    // The print date comes from the server clock rather than the local one, formatted as
    // yyyy-MM-dd.
    PrintGrid(DBGridEh1, QStringLiteral("资产品名字典表"),
              QStringLiteral("制表人:") + LoginState.CurUserName + QStringLiteral("         "),
              QStringLiteral("                             制表时间:") +
                  OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")),
              QString());
}
