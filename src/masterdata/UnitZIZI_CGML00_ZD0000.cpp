/*
 * Keeps the purchase catalogue rows of VW_SB_CGMU00. Each row pairs an asset name, chosen through
 * a lookup over BM_SBBM00, with a purchase method picked from the names of VW_SB_CGLBZD. The
 * overrides serve DictionaryForm's cycle: ClearForAdd and ShowRow set FAssetId, CheckRequired and
 * CheckInput guard the save, and SetProcParams fills the procedure. FAssetId is taken from the
 * lookup's result list when the asset edit loses focus, and again just before the save check. The
 * method combo is filled once, on the first show.
 */
#include "UnitZIZI_CGML00_ZD0000.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QEvent>

using TextUtil::delphiTrim;

namespace {
constexpr int kAssetIdResult = 8; // SBID00 among the lookup's fields
}

TfrmZIZI_CGML00_ZD0000::TfrmZIZI_CGML00_ZD0000(QWidget *parent) : DictionaryForm(parent)
{
    setWindowTitle(QStringLiteral("采购品名字典表"));
    edCGFSMC = new TExpandComboBox(EditPanel);
    edCGFSMC->setObjectName(QStringLiteral("edCGFSMC"));
    edSBMC00 = new TInputEditBDE(EditPanel);
    edSBMC00->setObjectName(QStringLiteral("edSBMC00"));
    // In this field order SBID00 is at index 8: SBMC00 is 0, SBBH00 1, PYSM00 2, WBSM00 3, JLDW00
    // 4, SYLX00 5, SBLBID 6, TJLBID 7. TakeChosenAsset reads that index.
    LookupEdits::setUpLookup(edSBMC00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields({{"SBMC00", "名称", 150, true},
                                                        {"SBBH00", "编号", 90, true},
                                                        {"PYSM00", "拼音编码", 70, true},
                                                        {"WBSM00", "五笔编码", 70, true},
                                                        {"JLDW00", "单位", 40, true},
                                                        {"SYLX00", "使用年限", 60, true},
                                                        {"SBLBID", "类别", 40, false},
                                                        {"TJLBID", "统计类别", 40, false},
                                                        {"SBID00", "设备号", 50, false}}),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    // The lookup offers only asset names whose SFYX00 is 'Y'.
    edSBMC00->QueryOption.FilterStr = QStringLiteral("SFYX00='Y'");
    AddField(0, 0, QStringLiteral("采购方式"), edCGFSMC);
    AddField(0, 2, QStringLiteral("资产名称"), edSBMC00);
    AddEditable(edCGFSMC);
    AddEditable(edSBMC00);
    BindField(edCGFSMC, QStringLiteral("CGFSMC"));
    BindField(edSBMC00, QStringLiteral("SBMC00"));
    DBGridEh1->setColumns({GridColumn(QStringLiteral("CGFSMC"), QStringLiteral("采购方式"), 120),
                           GridColumn(QStringLiteral("SBBH00"), QStringLiteral("资产编码"), 100),
                           GridColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 200)});
    FinishLayout();
}

void TfrmZIZI_CGML00_ZD0000::showEvent(QShowEvent *event)
{
    // Both the method list and the lookup's user defaults are loaded only on the first show. A
    // read error is shown, and the combo stays as far as it got.
    if (!FMethodsLoaded) {
        FMethodsLoaded = true;
        edSBMC00->ApplyUserDefaults();
        try {
            Query &query = *frmDB->qryTmp;
            query.Close();
            query.SetSQL(QStringLiteral("select  *  from  VW_SB_CGLBZD  order by  BH0000"));
            query.Open();
            for (query.First(); !query.Eof(); query.Next()) {
                edCGFSMC->addItem(delphiTrim(query.FieldByName(QStringLiteral("MC0000")).AsString()));
                edCGFSMC->Values << query.FieldByName(QStringLiteral("ID0000")).AsString();
            }
            query.Close();
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        }
    }
    // The base class shows the form only after the method combo has been filled.
    DictionaryForm::showEvent(event);
}

QLineEdit *TfrmZIZI_CGML00_ZD0000::CodeEdit() const
{
    // The one asset lookup edit is returned as both the code edit and the name edit.
    return edSBMC00;
}

QWidget *TfrmZIZI_CGML00_ZD0000::NameEdit() const
{
    return edSBMC00;
}

QWidget *TfrmZIZI_CGML00_ZD0000::FocusOnAdd() const
{
    return edCGFSMC;
}

bool TfrmZIZI_CGML00_ZD0000::AskSaveBeforeAdd() const
{
    // Returns true only outside browse mode and with both fields filled; a half-filled form gives
    // false.
    return Operation() != OpBrowse && !edSBMC00->text().isEmpty() && !edCGFSMC->currentText().isEmpty();
}

void TfrmZIZI_CGML00_ZD0000::ShowRow()
{
    DictionaryForm::ShowRow();
    // The old lookup choice is cleared, so a later TakeChosenAsset cannot replace the shown row's
    // SBID00 with an earlier choice.
    edSBMC00->ResultList.clear();
    // An empty or non-numeric SBID00 gives 0.
    FAssetId = RowText(QStringLiteral("SBID00")).toLongLong();
}

void TfrmZIZI_CGML00_ZD0000::ClearForAdd()
{
    edSBMC00->clear();
    edSBMC00->ResultList.clear();
    edCGFSMC->setCurrentIndex(-1);
    // With the id at 0, CheckInput refuses the save until an asset has been chosen in the lookup.
    FAssetId = 0;
}

void TfrmZIZI_CGML00_ZD0000::TakeChosenAsset()
{
    // A result list of four or fewer entries counts as no choice, and FAssetId is left unchanged.
    // Otherwise entry 8 is trimmed and converted. A missing entry gives an empty string and so 0.
    if (edSBMC00->ResultList.size() > 4)
        FAssetId = delphiTrim(edSBMC00->ResultList.value(kAssetIdResult)).toLongLong();
}

bool TfrmZIZI_CGML00_ZD0000::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the asset edit takes the chosen asset. The event still goes on to the base filter.
    if (watched == edSBMC00 && event->type() == QEvent::FocusOut)
        TakeChosenAsset();
    return DictionaryForm::eventFilter(watched, event);
}

bool TfrmZIZI_CGML00_ZD0000::CheckRequired()
{
    if (delphiTrim(edCGFSMC->currentText()).isEmpty()) {
        Hint(QStringLiteral("采购方式内容不能为空,系统操作非法!"), edCGFSMC);
        return false;
    }
    if (delphiTrim(edSBMC00->text()).isEmpty()) {
        Hint(QStringLiteral("资产名称内容不能为空,系统操作非法!"), edSBMC00);
        return false;
    }
    return true;
}

bool TfrmZIZI_CGML00_ZD0000::CheckInput()
{
    // The id is taken again here, because a save can start while focus is still in the asset edit.
    TakeChosenAsset();
    if (FAssetId <= 0) {
        Hint(QStringLiteral("非法操作,请稍候再试!"), edSBMC00);
        return false;
    }
    return true;
}

void TfrmZIZI_CGML00_ZD0000::SetProcParams(StoredProc &proc)
{
    Query &query = *frmDB->qryTmp;
    query.Close();
    query.SetSQL(QStringLiteral("select  *  from  BM_CGFS00  where  CGFSMC = :CGFSMC"));
    query.setParam(QStringLiteral("CGFSMC"), edCGFSMC->currentText());
    query.Open();
    // The method id is found by its displayed name in BM_CGFS00; a name that is not found sends 0.
    const double method = query.IsEmpty() ? 0 : query.FieldByName(QStringLiteral("CGFS00")).AsFloat();
    query.Close();
    proc.setParam(QStringLiteral("AD_CGMUID"), RowText(IdField()).toDouble());
    proc.setParam(QStringLiteral("AD_SBID00"), double(FAssetId));
    proc.setParam(QStringLiteral("AD_CGFS00"), method);
    proc.setParam(QStringLiteral("AS_CZBZ00"), Operation());
}
