/*
 * Maintains manufacturers directly in the grid. Rows of Query1 are added and edited in place and
 * stored through UpdateSQL1, which is set up by Manufacturer::SetUpUpdateSql. Adding appends a row
 * with the next code. Pressing Enter past the last editable column in add mode stores the rows and
 * appends the following code. The country cell is filled through a lookup over VW_SB_GJBM00, and a
 * typed name fills its pinyin and wubi codes. Saving drops an unfinished last row, checks and
 * stores the rows, reloads them, and returns to browse mode; there is no delete button.
 */
#include "UnitZIZI_SCCJWH.h"

#include "AssetNumbers.h"
#include "CellLookup.h"
#include "ColumnChooser.h"
#include "ColumnLengths.h"
#include "DataGrid.h"
#include "DateRoutines.h"
#include "DbError.h"
#include "GridFilter.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "ManufacturerRules.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "ReportLayout.h"
#include "ReportPreviewDialog.h"
#include "MessageDialogs.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QKeyEvent>

using TextUtil::delphiTrim;

namespace {

// This pair is written into GJBH00 and GJMC00 whenever a country is left empty or the lookup
// closes with nothing chosen.
constexpr int kDefaultCountryId = 156;
const QString kDefaultCountry = QStringLiteral("中国");
constexpr int kCountryIdResult = 4; // GJID00 among the lookup's fields

} // namespace

TfrmZIZI_SCCJWH::TfrmZIZI_SCCJWH(QWidget *parent) : GridMaintenanceForm(parent)
{
    setWindowTitle(QStringLiteral("生产厂家维护"));
    CodeSeries = QStringLiteral("BM_SBSCCJ");
    SetButtonShown(BtnDelete, false);
    Manufacturer::SetUpUpdateSql(*UpdateSQL1);

    GridColumn voided(QStringLiteral("ZFBZ00"), QStringLiteral("作废"), 40);
    voided.checkBox = true;
    voided.keyList = {QStringLiteral("1"), QStringLiteral("0")};
    GridColumn code(QStringLiteral("SCCJBH"), QStringLiteral("编号"), 60);
    GridColumn name(QStringLiteral("SCCJZW"), QStringLiteral("名称"), 220);
    name.maxLength = ColumnLengths::kName;
    name.footerKind = FooterKind::Text;
    name.footerText = QStringLiteral("合 计");
    GridColumn country(QStringLiteral("GJMC00"), QStringLiteral("国家名称"), 90);
    GridColumn pinyin(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 90);
    pinyin.footerKind = FooterKind::Count;
    GridColumn english(QStringLiteral("SCCJYW"), QStringLiteral("名称(英文)"), 200);
    DBGridEh1->setColumns({voided, code, name, country, pinyin,
                           GridColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 90), english});

    InputEditBDE1 = new TInputEditBDE(DBGridEh1);
    InputEditBDE1->setObjectName(QStringLiteral("InputEditBDE1"));
    // In this field order GJMC00 is at 0 and GJID00 at 4; the write callback below reads these two
    // indices.
    LookupEdits::setUpLookup(InputEditBDE1, QStringLiteral("VW_SB_GJBM00"),
                             LookupEdits::lookupFields({{"GJMC00", "国家名称", 100, true},
                                                        {"GJBH00", "国家编号", 60, true},
                                                        {"PYSM00", "拼音首码", 60, true},
                                                        {"WBSM00", "五笔首码", 60, true},
                                                        {"GJID00", "国家号", 40, false}}),
                             QStringLiteral("GJBH00"), QStringLiteral("GJMC00"));
    GridCellLookups::Lookup lookup;
    lookup.field = QStringLiteral("GJMC00");
    lookup.edit = InputEditBDE1;
    lookup.opens = LookupEdits::opensOnSpace;
    lookup.enterField = QStringLiteral("PYSM00");
    lookup.emptyWhenNotChosen = true;
    // If nothing was chosen, the default pair is written. Otherwise entry 4 (GJID00) goes into
    // GJBH00, and entry 0 (the name) goes into GJMC00.
    lookup.write = [this](const QStringList &chosen) {
        if (chosen.isEmpty()) {
            Query1->FieldByName(QStringLiteral("GJBH00")).SetValue(kDefaultCountryId);
            Query1->FieldByName(QStringLiteral("GJMC00")).SetValue(kDefaultCountry);
        } else {
            Query1->FieldByName(QStringLiteral("GJBH00")).SetValue(chosen.value(kCountryIdResult));
            Query1->FieldByName(QStringLiteral("GJMC00")).SetValue(chosen.value(0));
        }
    };
    CellLookups->add(lookup);

    // A name typed: its pinyin and wubi follow it.
    new MasterData::InputCodesFollower(Query1, QStringLiteral("SCCJZW"), QStringLiteral("PYSM00"),
                                       QStringLiteral("WBSM00"), this);
    // The agent wraps the grid's columns; BtnOptionClick opens its options.
    FColumnChooser = new TDBgridEhAgent(this);
    FColumnChooser->setSource(DBGridEh1);
    FColumnChooser->AgentCreate();
    FinishLayout();
    // The form starts in browse mode.
    SetMode(ModeBrowse);
}

QString TfrmZIZI_SCCJWH::ListSql() const
{
    return Manufacturer::ListSql();
}

void TfrmZIZI_SCCJWH::ShowCountryLookup(const QString &typed)
{
    // A Space press, carrying the typed text, is passed to the cell lookups as if it came from the
    // grid. Space is the key the country lookup opens on.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, typed);
    CellLookups->handleGridKey(&key);
}

QString TfrmZIZI_SCCJWH::NewCode() const
{
    // Codes are read from every row loaded in Query1, including appended rows not yet stored, and
    // Manufacturer::NextCode derives the next one from them.
    QStringList codes;
    const int column = Query1->fieldIndex(QStringLiteral("SCCJBH"));
    for (int r = 0; r < Query1->RecordCount(); ++r)
        codes << Field::valueText(Query1->value(r, column));
    return Manufacturer::NextCode(codes);
}

void TfrmZIZI_SCCJWH::AppendRow(const QString &code)
{
    // The new row is not voided ("0"), and the cursor is placed on the name column.
    Query1->Append();
    Query1->FieldByName(QStringLiteral("SCCJBH")).SetValue(code);
    Query1->FieldByName(QStringLiteral("ZFBZ00")).SetValue(QStringLiteral("0"));
    SetCurrentField(QStringLiteral("SCCJZW"));
}

void TfrmZIZI_SCCJWH::BtnAddClick()
{
    // Adding does nothing while the list is closed.
    if (!Query1->Active())
        return;
    SetMode(ModeAdd);
    AppendRow(NewCode());
}

void TfrmZIZI_SCCJWH::BtnEditClick()
{
    // The edited row's CJID00 is kept, so BtnRefreshClick can return to that row after reloading.
    FBookmark = RowText(QStringLiteral("CJID00"));
    GridMaintenanceForm::BtnEditClick();
}

void TfrmZIZI_SCCJWH::SetDefaultCountry()
{
    // Nothing is done without a current row or when a country is already filled.
    if (Query1->RecNo() < 0 || !RowText(QStringLiteral("GJMC00")).isEmpty())
        return;
    Query1->FieldByName(QStringLiteral("GJBH00")).SetValue(kDefaultCountryId);
    Query1->FieldByName(QStringLiteral("GJMC00")).SetValue(kDefaultCountry);
}

bool TfrmZIZI_SCCJWH::CheckRows()
{
    // A problem row below 0 means every row passed. Otherwise that row and field become current
    // before the warning appears.
    const Manufacturer::RowProblem problem = Manufacturer::CheckRows(*Query1);
    if (problem.row < 0)
        return true;
    Query1->MoveTo(problem.row);
    SetCurrentField(problem.field);
    ShowWarning(problem.message);
    return false;
}

bool TfrmZIZI_SCCJWH::StoreRows()
{
    // Any value still in the cell editor is written into Query1 before the rows are checked.
    CommitGridEditor();
    if (!CheckRows())
        return false;
    try {
        // On a DbError the message is kept in LastUpdateError, shown as the detail, and false is
        // returned, so the rows stay for correction.
        ApplyInUnitOfWork([this](HisConnection &db) { Manufacturer::CheckCodesFree(db, *Query1); });
    } catch (const DbError &e) {
        LastUpdateError = e.message();
        ShowErrorMessage(QStringLiteral("错误"), QStringLiteral("数据出错,可能是数据重复.*"),
                         LastUpdateError);
        return false;
    }
    return true;
}

// Enter: a country left empty becomes 中国; past the last column the rows are stored and, in
// mode 1, the next code's row appended.
bool TfrmZIZI_SCCJWH::GridKey(QKeyEvent *event)
{
    // Only Return or Enter in an editable grid with a current row is handled; all else returns
    // false for normal handling.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || DBGridEh1->isReadOnly() ||
        DBGridEh1->currentRow() < 0)
        return false;
    const int column = DBGridEh1->currentColumn();
    if (DBGridEh1->column(column).fieldName == QLatin1String("GJMC00"))
        SetDefaultCountry();
    // last is the index of the last visible, writable column. With all seven columns visible and
    // none read-only, last is 6, the English name.
    int last = -1;
    for (int c = 0; c < DBGridEh1->columnCount(); ++c)
        if (DBGridEh1->column(c).visible && !DBGridEh1->column(c).readOnly)
            last = c;
    if (column != last)
        return false;
    if (Mode() == ModeAdd) {
        // The code is read before storing and reloading replace the rows.
        const QString code = RowText(QStringLiteral("SCCJBH"));
        if (!StoreRows())
            return true;
        try {
            LoadList();
            Query1->Last();
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
            return true;
        }
        // If IncNumStr returns the trimmed code unchanged, NewCode scans the reloaded rows;
        // otherwise the incremented code is used.
        AppendRow(IncNumStr(delphiTrim(code)) == delphiTrim(code) ? NewCode() : IncNumStr(delphiTrim(code)));
        return true;
    }
    // Outside add mode nothing is stored, and the cursor goes back to the name column.
    SetCurrentField(QStringLiteral("SCCJZW"));
    return true;
}

void TfrmZIZI_SCCJWH::BtnSaveClick()
{
    CommitGridEditor();
    CellLookups->close();
    // An unfinished last row (no name yet) is dropped.
    const int kept = Query1->RecNo();
    if (Query1->RecordCount() > 0) {
        Query1->Last();
        if (delphiTrim(RowText(QStringLiteral("SCCJZW"))).isEmpty()) {
            Query1->Delete();
            // Only in edit mode, and only if that position still exists after the delete, does the
            // earlier row become current again.
            if (Mode() == ModeEdit && kept >= 0 && kept < Query1->RecordCount())
                Query1->MoveTo(kept);
        } else if (kept >= 0) {
            Query1->MoveTo(kept);
        }
    }
    SetCurrentField(QStringLiteral("SCCJBH"));
    if (!StoreRows())
        return;
    // Reached only after a successful store.
    BtnRefreshClick();
}

void TfrmZIZI_SCCJWH::BtnRefreshClick()
{
    // The mode is read before SetMode(ModeBrowse). After the reload, add mode goes to the last row
    // and edit mode goes to the bookmarked CJID00.
    const int mode = Mode();
    // The filter is cleared, so the reload shows every row.
    Filter->ClearFilter();
    FFiltered = false;
    try {
        LoadList();
        if (mode == ModeAdd)
            Query1->Last();
        else if (mode == ModeEdit && FBookmark.isValid())
            Query1->Locate(QStringLiteral("CJID00"), FBookmark);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void TfrmZIZI_SCCJWH::BtnFindClick()
{
    FFiltered = true;
    GridMaintenanceForm::BtnFindClick();
}

void TfrmZIZI_SCCJWH::BtnOptionClick()
{
    FColumnChooser->ShowOptions();
}

void TfrmZIZI_SCCJWH::BtnPrintClick()
{
    // An inactive or empty list prints nothing.
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    QString serverDate;
    try {
        // The server date is fetched first; if that fails, no preview opens.
        serverDate = GetServerDateStr();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        return;
    }
    ReportLayout layout;
    // The layout is built from the grid, titled with the hospital name followed by "生产厂家".
    Manufacturer::LayOutPrint(layout, *DBGridEh1, LoginState.HospitalName + QStringLiteral("生产厂家"),
                              LoginState.CurUserName, serverDate);
    ReportPreviewDialog preview(this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(layout.Title);
    preview.setDocument(layout.build());
    MessageDialogs::execDialog(preview);
}

bool TfrmZIZI_SCCJWH::FormCloseQuery()
{
    // In browse mode the form closes without asking; otherwise the user's answer decides.
    if (Mode() == ModeBrowse)
        return true;
    return AskQuestion(QStringLiteral("还未保存,您真的要退出吗？"), QStringLiteral("询问"));
}
