// The Enter road of every kind of window that adds or edits (the dictionaries, the asset names, an
// entry window's head, an event window's row), walked over a filled row as the user walks it: the
// mode's button by its Alt key, a new value typed into each field with key events (a person picked
// anew in a lookup), Enter, and the save by its Alt key; what was stored is read back from the
// database and is what was typed, never what the field held with the typing added to it. (The
// record window has no Enter road: Tab goes through it, and Tab selects by itself.)
#include "../assets/AssetFixture.h"
#include "AssetWindows.h"
#include "HisPublic.h"
#include "MasterDataWindows.h"
#include "MessageDialogs.h"
#include "RegisterInvariants.h"
#include "ShellServices.h"
#include "StockWindows.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "UnitMain.h"
#include "Query.h"
#include "UnitSB_BFDSR.h"
#include "UnitSB_CGJHSQ.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_DBDLR.h"
#include "UnitSB_KCPD.h"
#include "UnitSB_KSWDDSQ.h"
#include "UnitSB_THDSQ.h"
#include "UnitSB_TKDSQ.h"
#include "UnitSB_RKDSR.h"
#include "UnitZIZI_CJ0000_ZD0000.h"
#include "UnitZIZI_DAXX00_SYQK00.h"
#include "UnitZIZI_DAXX00_TYQK00.h"
#include "UnitZIZI_DAXX00_WX0000.h"
#include "UnitZIZI_DAXX00_XGKSBG.h"
#include "UnitZIZI_WDDW00_ZD0000.h"
#include "UnitZIZI_ZCLB00_ZD0000.h"
#include "UnitZIZI_ZCPM00_YLZD00.h"
#include "RawSession.h"
#include "TestServer.h"
#include "WindowDriver.h"
#include "WindowSystemKeys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace {

// One field of the road: the focus must be there; the text is typed and Enter pressed, or a row
// picked in the lookup by the text (its Enter takes the row and moves on), or the next item of a
// list chosen by Down, or the field passed with Enter. `stored` is what the database must then hold for a
// typed or picked field (null: the text typed), and for a field passed, what it held (null: not read).
struct Step
{
    enum Kind { Type, Pick, Down, Pass };
    Step(const char *control, const QString &typed, Kind kind = Type, const QString &stored = QString())
        : control(control), typed(typed), kind(kind), stored(stored)
    {
    }
    const char *control;
    QString typed;
    Kind kind;
    QString stored;
};

// The demo store with its asset records, the keeper logged in, and the main window with the
// windows of master data, stock and assets.
struct Site : AssetFixture, WindowDriver, Boxes
{
    std::unique_ptr<TfrmMain> main;
    qint64 document = 0;
    QString card; // what "{card}" stands for among the stored values: known once the site is made

    Site()
    {
        Param_SB_RKDQR_List.fill(QStringLiteral("N"));
        Param_SB_RYGSCS_List.fill(QStringLiteral("N"));
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterMasterDataWindows(registry);
            RegisterStockWindows(registry);
            RegisterAssetWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
        QVERIFY(WindowWait::activate(main.get()));
    }
    ~Site()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }

    // A child window of the main window, as its menu entry opens it.
    template <typename T> T *child(T *window)
    {
        main->ShowChild(window);
        setWindow(window);
        QTest::qWait(0);
        return window;
    }

    // Walks the road from the field the keyboard is in; returns the fields it met.
    QStringList walk(const QList<Step> &road)
    {
        QStringList met;
        for (const Step &step : road) {
            met << focusedName();
            if (step.kind == Step::Pick) {
                const QString failed = pick(nullptr, step.typed);
                if (!failed.isEmpty())
                    met << failed;
                continue;
            }
            if (step.kind == Step::Type)
                type(step.typed);
            if (step.kind == Step::Down)
                key(Qt::Key_Down);
            enter();
        }
        return met;
    }

    // A record of a posted receipt in use in the ward, 100 %.
    qint64 inUse()
    {
        const qint64 record = records(postedReceipt()).first();
        issued(record);
        return record;
    }

    QStringList storedRow(const QString &sql, const QVariantHash &params = {})
    {
        const QStringList row = rows(sql, params);
        return row.isEmpty() ? QStringList() : row.first().split(QLatin1Char('|'));
    }
};

QStringList controls(const QList<Step> &road)
{
    QStringList names;
    for (const Step &step : road)
        names << QLatin1String(step.control);
    return names;
}

QStringList expectedRow(const QList<Step> &road)
{
    QStringList values;
    for (const Step &step : road) {
        if (step.kind == Step::Pass && step.stored.isNull())
            continue;
        values << (step.stored.isNull() ? step.typed : step.stored);
    }
    return values;
}

// Columns joined with '|' in one text, as `rows` returns a row.
QString joined(const QStringList &columns)
{
    return columns.join(QStringLiteral("||'|'||"));
}

struct Road
{
    // Opens the window, brings it into its mode over a filled row, calls `walk` with the
    // keyboard where the mode puts it, and saves.
    std::function<void(Site &, const std::function<void()> &walk)> run;
    QList<Step> road;
    // The stored values of the fields typed or picked, in the road's order.
    std::function<QStringList(Site &)> stored;
    bool changesRegister = false;
};

TfrmZIZI_ZCLB00_ZD0000 *codeList(Site &site, const QString &kind)
{
    auto *window = new TfrmZIZI_ZCLB00_ZD0000;
    window->SetDictKind(kind);
    return site.child(window);
}

// Alt and the letter of a button of the window: the button is pressed once its press has shown
// (or the window that closed itself is gone).
void pressByAlt(Site &site, Qt::Key letter)
{
    const QPointer<QWidget> window = site.window();
    site.altKey(letter, false);
    if (!window) { // a window that closes itself on its save
        QCoreApplication::processEvents();
        return;
    }
    const auto buttons = window->findChildren<QAbstractButton *>();
    (void)WindowWait::until(
        [&buttons] {
            return std::none_of(buttons.cbegin(), buttons.cend(), [](auto *b) { return b->isDown(); });
        },
        QStringLiteral("the pressed button to be let go"));
    QCoreApplication::processEvents();
}

// The mode by its button's letter, the walk, then 保存 by Alt+S.
void modeWalkSave(Site &site, Qt::Key mode, const std::function<void()> &walk)
{
    pressByAlt(site, mode);
    walk();
    pressByAlt(site, Qt::Key_S);
}

QList<Step> supplierRoad(bool codeTyped)
{
    QList<Step> road;
    if (codeTyped)
        road << Step{"edBH0000", QStringLiteral("0009")};
    road << Step{"edMC0000", QStringLiteral("Acme")} << Step{"cbGJMC00", QStringLiteral("JP")}
         << Step{"edLXRXM0", QStringLiteral("Li")} << Step{"edLXDH00", QStringLiteral("0531-99999999")}
         << Step{"edKHYH00", QStringLiteral("Bank")} << Step{"edYHZH00", QStringLiteral("6222")}
         << Step{"edLXDZ00", QStringLiteral("Road 1")} << Step{"edSZDQMC", QStringLiteral("East")}
         << Step{"edPYBM00", QStringLiteral("ac")} << Step{"edWBBM00", QStringLiteral("aw")};
    return road;
}

const QStringList kPartyColumns = {
    QStringLiteral("GJMC00"), QStringLiteral("LXRXM0"), QStringLiteral("LXDH00"),
    QStringLiteral("KHYH00"), QStringLiteral("YHZH00"), QStringLiteral("LXDZ00"),
    QStringLiteral("SZDQMC"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00")};

// The flat asset-name editor's road from the code to the remark.
QList<Step> assetNameRoad(const QString &code, const QString &stored = QString())
{
    return {{"edSBBH00", code, Step::Type, stored}, {"edSBMC00", QStringLiteral("Pump")},
            {"edJLDW00", QStringLiteral("set")},    {"edSYLX00", QStringLiteral("8")},
            {"edGJBM00", QStringLiteral("020100")}, {"edLBMC00", QString(), Step::Pass},
            {"edTJLBMC", QString(), Step::Pass},    {"edCKDJ00", QStringLiteral("900")},
            {"eGDCB00", QStringLiteral("3000")},    {"edWXZCBZ", QString(), Step::Pass},
            {"edSBGG", QStringLiteral("G1")},       {"edSBXH", QStringLiteral("X1")},
            {"eXYYC00", QStringLiteral("10")},      {"eBDBL00", QStringLiteral("2")},
            {"eRGTZ00", QStringLiteral("5")},       {"edPYBM00", QStringLiteral("pp")},
            {"edWBBM00", QStringLiteral("pw")},     {"eBZ0000", QStringLiteral("note")}};
}

QStringList assetNameRow(Site &site, const QString &code)
{
    return site.storedRow(
        QStringLiteral("select ") +
            joined({"SBBH00", "SBMC00", "JLDW00", "SYLX00", "GJBM00", "CKDJ00", "GDCB00", "GG0000", "XH0000",
                    "XYYC00", "BDBL00", "RGTZ00", "PYSM00", "WBSM00", "BZ0000"}) +
            QStringLiteral(" from BM_SBBM00 where SBBH00=:BH and SFYX00='Y'"),
        {{QStringLiteral("BH"), code}});
}

// A new receipt with the buyer and keeper the site gives every new one: the date typed, the buyer
// and the keeper passed with Enter as they stand, the acceptor picked, the type (chosen as the mode
// begins) passed; then the line from its invoice number on.
const QList<Step> kReceiptRoad = {
    {"DtpDJRQ", QStringLiteral("20260107")},
    {"EditCGR", QString(), Step::Pass, QStringLiteral("1011")},
    {"EditYSR", QStringLiteral("kgy"), Step::Pick, QStringLiteral("1002")},
    {"CmbRKLX", QString(), Step::Pass, QStringLiteral("1")},
    {"EditBGR", QString(), Step::Pass, QStringLiteral("1002")},
    {"DbgEhZSB", QStringLiteral("FP001")},
    {"DbgEhZSB", QStringLiteral("20260105")},
    {"DbgEhZSB", QStringLiteral("xdjhy"), Step::Pick, QStringLiteral("心电监护仪")},
    {"DbgEhZSB", QStringLiteral("G2")},
    {"DbgEhZSB", QStringLiteral("X2")},
    {"DbgEhZSB", QStringLiteral("2")},
    {"DbgEhZSB", QStringLiteral("100")}};

QStringList newestReceipt(Site &site)
{
    return site.storedRow(QStringLiteral("select ") +
                          joined({"h.DJRQ00", "h.CBR000", "h.YSR000", "h.LXID00", "h.BGY000", "l.FPH000",
                                  "l.FPRQ00", "l.ZWPM00", "l.GG0000", "l.XH0000", "l.SL0000", "l.DJ0000"}) +
                          QStringLiteral(" from SB_RCK000 h, SB_RCKMX0 l where l.RCKID0=h.RCKID0 and "
                                         "h.RCKID0=(select max(RCKID0) from SB_RCK000)"));
}

// The site's people for every new receipt, people and asset names found by their initials; the
// receipt window.
void receiptSite(Site &site)
{
    site.exec(QStringLiteral("update BM_SBBM00 set PYSM00='xdjhy' where SBID00=1001"));
    site.commit();
    Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
    FillMainParamValues();
    Param_SB_RYGSCS_List = {QStringLiteral("CG01"), QStringLiteral("N"), QStringLiteral("KG01")};
    site.child(new TfrmSB_RKDSR);
}

// 增加, the first type chosen, the walk, 保存.
void newReceipt(Site &site, const std::function<void()> &walk)
{
    pressByAlt(site, Qt::Key_A);
    site.find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    walk();
    pressByAlt(site, Qt::Key_S);
}

// A dialog that a click in another window opens, walked from where it puts the keyboard and saved
// by Alt+S, or by a click on `saveButton` where 保存 shares its letter; the boxes its save asks are
// answered in turn.
void walkOpenedDialog(Site &site, const std::function<void()> &walk,
                      const QList<QMessageBox::StandardButton> &boxes = {}, const char *saveButton = nullptr)
{
    site.script.handleDialog([&site, walk, saveButton](QDialog &dialog) {
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        site.setWindow(&dialog);
        walk();
        if (saveButton)
            QTest::mouseClick(site.find<QPushButton>(saveButton), Qt::LeftButton);
        else
            pressByAlt(site, Qt::Key_S);
    });
    for (QMessageBox::StandardButton answer : boxes)
        site.script.answer(answer);
}

// The event window of the hub's mode for a record in use, opened as the hub opens it from the
// record's row.
void hubEvent(Site &site, const QString &mode, const std::function<void()> &walk,
              const QList<QMessageBox::StandardButton> &boxes = {}, const char *saveButton = nullptr)
{
    const qint64 record = site.inUse();
    Query row;
    row.SetSQL(QStringLiteral("select * from SB_DA0000 where DAXXID=:ID"));
    row.setParam(QStringLiteral("ID"), record);
    row.Open();
    AssetEventRecord event;
    const QStringList names = row.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        event.row.insert(names.at(c), row.value(0, c));
    row.Close();
    walkOpenedDialog(site, walk, boxes, saveButton);
    ShowAssetEvent(mode, event, site.main.get());
}

// A day from today, as typed into a date field and stored.
QString daysOn(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyyMMdd"));
}

// A document of the record's card (a return's line a reversal, as the return windows save it),
// opened in 修改 with the cursor put into its date by a click, walked and saved.
void cardDocumentInModify(Site &site, StockDoc::Kind kind, int type, qint64 record,
                          const QVariant &department, QWidget *window, const std::function<void()> &walk)
{
    StockDocSetup::Header header;
    header.kind = kind;
    header.type = type;
    header.store = kStore;
    header.keeper = kKeeper;
    header.responsible = 2001;
    header.department = department;
    header.date = QStringLiteral("20260105");
    Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
    FillMainParamValues();
    site.document = StockDocSetup::insertHeader(header);
    if (kind == StockDoc::Kind::ReturnToStore || kind == StockDoc::Kind::ReturnToSupplier) {
        site.exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, SBID00, SBMC00, "
                           "-1, DJ0000, -DJ0000, '-' from SB_DA0000 where DAXXID = :RECORD"),
            {{QStringLiteral("ID"), site.document}, {QStringLiteral("RECORD"), record}});
        site.commit();
    } else {
        StockDocSetup::insertIssueLines(site.document,
                                        {site.AssetFixture::column(record, QStringLiteral("DAH000"))});
    }
    site.child(window);
    pressByAlt(site, Qt::Key_E);
    site.focus("DtpDJRQ");
    walk();
    pressByAlt(site, Qt::Key_S);
}

QStringList documentHead(Site &site, const QStringList &columns)
{
    return site.storedRow(QStringLiteral("select ") + joined(columns) +
                              QStringLiteral(" from SB_RCK000 where RCKID0=:ID"),
                          {{QStringLiteral("ID"), site.document}});
}

// Lookups' first searches made late, as on a database server that a client just started meets:
// sessions of another workstation hold the tables the searches read, and once a search waits for
// its table, the keys typed meanwhile come (another program types them through the display), and
// the table is let go. Keys typed before a lookup's list came are read before it, those typed
// while its search waited after it, whatever the machine's speed.
class LateSearches
{
public:
    struct Search
    {
        QString view;                          // the lookup's view
        QString table;                         // the table under it that is held
        QList<QKeyCombination> typedMeanwhile; // typed once it waits
    };
    // The searches wait one after the other, in this order.
    LateSearches(const QString &service, const QList<Search> &searches)
        : m_thread([this, service, searches] {
              std::vector<std::unique_ptr<RawSession>> holders;
              for (const Search &search : searches) {
                  holders.push_back(std::make_unique<RawSession>(service));
                  holders.back()->exec(QStringLiteral("BEGIN"));
                  holders.back()->exec(
                      QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(search.table));
                  if (m_failure.isEmpty())
                      m_failure = holders.back()->error();
              }
              m_holding = true;
              for (std::size_t i = 0; i < holders.size(); ++i) {
                  RawSession &holder = *holders.at(i);
                  if (m_failure.isEmpty() &&
                      !holder.someoneWaitsFor(searches.at(i).table, searches.at(i).view,
                                              WindowWait::kCeilingMs))
                      m_failure = holder.error();
                  if (m_failure.isEmpty() &&
                      !WindowSystemKeys::typeAsAnotherProgram(searches.at(i).typedMeanwhile))
                      m_failure = QStringLiteral("the keys typed meanwhile did not go through the display");
                  holder.exec(QStringLiteral("ROLLBACK"));
              }
              m_done = true;
          })
    {
        (void)WindowWait::until([this] { return m_holding || m_done; }, QStringLiteral("the tables held"));
    }
    ~LateSearches() { m_thread.join(); }
    bool done() const { return m_done; }
    // Why a search was not held, or the keys not typed while it waited; empty when they were.
    QString failure() const { return m_done ? m_failure : QStringLiteral("still holding"); }

private:
    std::atomic<bool> m_holding = false;
    std::atomic<bool> m_done = false;
    QString m_failure;
    std::thread m_thread;
};

// What reaches a list that is closed: a key the window system's keyboard gave it, or the keyboard
// itself. A closed list holds no field, so what goes there is lost to the field the typist meant,
// and the field that had the keyboard is left as if the user had gone to another window.
class ClosedLists : public QObject
{
public:
    ClosedLists() { qApp->installEventFilter(this); }
    QStringList reached() const { return m_reached; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::FocusIn)
            return false;
        const QWidget *widget = nullptr;
        if (watched->isWidgetType())
            widget = static_cast<QWidget *>(watched);
        else if (watched->isWindowType())
            widget = QWidget::find(static_cast<QWindow *>(watched)->winId());
        if (widget && widget->window()->windowType() == Qt::Popup && !widget->window()->isVisible())
            m_reached << QStringLiteral("%1 to %2 of the closed %3")
                             .arg(type == QEvent::FocusIn
                                      ? QStringLiteral("the keyboard")
                                      : QKeySequence(static_cast<QKeyEvent *>(event)->key()).toString(),
                                  watched->objectName(), widget->window()->objectName());
        return false;
    }

private:
    QStringList m_reached;
};

} // namespace

Q_DECLARE_METATYPE(Road)

class TestEnterRoads : public QObject
{
    Q_OBJECT

private slots:
    void storedIsTyped_data()
    {
        QTest::addColumn<Road>("road");

        QTest::newRow("统计分类字典表 修改")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        codeList(site, QStringLiteral("1"));
                        modeWalkSave(site, Qt::Key_E, walk);
                    },
                    {{"edSBLBBH", QStringLiteral("11")},
                     {"edSYNX00", QStringLiteral("7")},
                     {"edSBLBMC", QStringLiteral("Xray")},
                     {"edPYBM00", QStringLiteral("xr")},
                     {"edWBBM00", QStringLiteral("xw")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                              joined({"TJLBBH", "SYNX00", "TJLBMC", "PYSM00", "WBSM00"}) +
                                              QStringLiteral(" from BM_SBTJLB where TJLBID=1"));
                    }};
        // 增加 keeps the current row's service life (6): 12.5 typed replaces it.
        QTest::newRow("统计分类字典表 增加")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        codeList(site, QStringLiteral("1"));
                        modeWalkSave(site, Qt::Key_A, walk);
                    },
                    {{"edSBLBBH", QStringLiteral("07")},
                     {"edSYNX00", QStringLiteral("12.5")},
                     {"edSBLBMC", QStringLiteral("Yak")},
                     {"edPYBM00", QStringLiteral("yk")},
                     {"edWBBM00", QStringLiteral("yw")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                              joined({"TJLBBH", "SYNX00", "TJLBMC", "PYSM00", "WBSM00"}) +
                                              QStringLiteral(" from BM_SBTJLB where TJLBBH='07'"));
                    }};
        QTest::newRow("国家字典表 修改")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        codeList(site, QStringLiteral("2"));
                        modeWalkSave(site, Qt::Key_E, walk);
                    },
                    {{"edSBLBBH", QStringLiteral("157")},
                     {"edSBLBMC", QStringLiteral("Cn")},
                     {"edPYBM00", QStringLiteral("c")},
                     {"edWBBM00", QStringLiteral("w")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                              joined({"GJBH00", "GJMC00", "PYSM00", "WBSM00"}) +
                                              QStringLiteral(" from BM_GJBM00 where GJID00=156"));
                    }};
        QTest::newRow("供货单位字典表 修改")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.child(new TfrmZIZI_CJ0000_ZD0000);
                        modeWalkSave(site, Qt::Key_E, walk);
                    },
                    supplierRoad(true),
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                              joined(QStringList{"CJBH00", "CJMC00"} + kPartyColumns) +
                                              QStringLiteral(" from BM_CJ0000 where CJID00=1"));
                    }};
        QTest::newRow("外调单位字典表 修改")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.child(new TfrmZIZI_WDDW00_ZD0000);
                        modeWalkSave(site, Qt::Key_E, walk);
                    },
                    supplierRoad(false),
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                              joined(QStringList{"WDDWMC"} + kPartyColumns) +
                                              QStringLiteral(" from SB_WDDW00 where WDDWID=1"));
                    }};
        // 增加 on 02010001 keeps its category, statistics category and amounts, and proposes the
        // statistics code 01 for the code, which the user completes.
        QTest::newRow("资产品名编码 增加")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        auto *window = site.child(new TfrmZIZI_ZCPM00_YLZD00);
                        QVERIFY(window->List()->Locate(QStringLiteral("SBBH00"), QStringLiteral("02010001")));
                        modeWalkSave(site, Qt::Key_A, walk);
                    },
                    assetNameRoad(QStringLiteral("020009"), QStringLiteral("01020009")),
                    [](Site &site) { return assetNameRow(site, QStringLiteral("01020009")); }};
        QTest::newRow("资产品名编码 修改")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        auto *window = site.child(new TfrmZIZI_ZCPM00_YLZD00);
                        QVERIFY(window->List()->Locate(QStringLiteral("SBBH00"), QStringLiteral("02010001")));
                        modeWalkSave(site, Qt::Key_E, walk);
                    },
                    assetNameRoad(QStringLiteral("02010008")),
                    [](Site &site) { return assetNameRow(site, QStringLiteral("02010008")); }};
        // An entry window's head in 修改: the cursor put into the date by a click, the people picked
        // anew over the names shown.
        QTest::newRow("入库单输入 修改, the head")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        StockDocSetup::Header header;
                        header.type = 1;
                        header.store = kStore;
                        header.keeper = kKeeper;
                        header.responsible = kBuyer;
                        header.acceptor = kBuyer;
                        header.date = QStringLiteral("20260105");
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码"); // people found by their initials
                        FillMainParamValues();
                        site.document = StockDocSetup::insertHeader(header);
                        StockDocSetup::insertLines(site.document, {{1001, 1.0, 100.0, {}}});
                        site.child(new TfrmSB_RKDSR);
                        pressByAlt(site, Qt::Key_E);
                        site.focus("DtpDJRQ");
                        walk();
                        pressByAlt(site, Qt::Key_S);
                    },
                    {{"DtpDJRQ", QStringLiteral("20260107")},
                     {"EditCGR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
                     {"EditYSR", QStringLiteral("kgy"), Step::Pick, QStringLiteral("1002")},
                     {"CmbRKLX", QString(), Step::Pass},
                     {"EditBGR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                                  joined({"DJRQ00", "CBR000", "YSR000", "BGY000"}) +
                                                  QStringLiteral(" from SB_RCK000 where RCKID0=:ID"),
                                              {{QStringLiteral("ID"), site.document}});
                    }};
        // An event window's row in 修改 (a use row of a record in use).
        QTest::newRow("资产使用情况 修改") << Road{
            [](Site &site, const std::function<void()> &walk) {
                const qint64 record = site.inUse();
                site.exec(
                    QStringLiteral("insert into SB_SY0000 (SYID00, DAXXID, TJRQ00, SYKS00, SYCS00, BZCS00, "
                                   "SYSJ00, BZSJ00, SJXS00, JFJE00) values (1, :ID, '20260101', :WARD, 3, 4, "
                                   "1.5, 2, '月', 100)"),
                    {{QStringLiteral("ID"), record}, {QStringLiteral("WARD"), kWard}});
                site.commit();
                TfrmZIZI_DAXX00_SYQK00 list;
                list.edSYBMBM->setText(QString::number(kWard));
                list.edSYBMMC->setText(QStringLiteral("心内科"));
                list.SetRecord(record);
                site.script.handleDialog([&site, &walk](QDialog &dialog) {
                    WAIT_COMPARE(QApplication::activeWindow(), &dialog);
                    site.setWindow(&dialog);
                    walk();
                    pressByAlt(site, Qt::Key_S);
                });
                QTest::mouseClick(list.BtnEdit, Qt::LeftButton);
            },
            {{"edTJRQ00", QStringLiteral("20260110")},
             {"edBMMC00", QString(), Step::Pass},
             {"edSYCS00", QStringLiteral("12")},
             {"edBZCS00", QStringLiteral("20")},
             {"edSYSJ00", QStringLiteral("5.5")},
             {"edBZSJ00", QStringLiteral("8")},
             {"edSJXS00", QString(), Step::Pass},
             {"edJFJE00", QStringLiteral("360.5")}},
            [](Site &site) {
                return site.storedRow(QStringLiteral("select ") +
                                      joined({"TJRQ00", "SYCS00", "BZCS00", "SYSJ00", "BZSJ00", "JFJE00"}) +
                                      QStringLiteral(" from SB_SY0000 where SYID00=1"));
            },
            true};
        // The event windows the hub opens: their fields from the first on, Enter to the next.
        QTest::newRow("质量等级调整") << Road{
            [](Site &site, const std::function<void()> &walk) {
                hubEvent(site, QStringLiteral("质量等级调整"), walk);
            },
            {{"edXYZLDJ", QStringLiteral("A2")},
             {"edTZYY00", QStringLiteral("wear")},
             {"edBZ0000", QStringLiteral("note")}},
            [](Site &site) {
                return site.storedRow(QStringLiteral("select ") + joined({"XZLDJ0", "TZYY00", "BZ0000"}) +
                                      QStringLiteral(" from SB_ZLDJTZ"));
            },
            true};
        QTest::newRow("折旧方法调整")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        hubEvent(site, QStringLiteral("折旧方法调整"), walk);
                    },
                    {{"edXZJFF0", QString(), Step::Pass},
                     {"edXNZJL0", QString(), Step::Pass}, // the rate it computes, read-only
                     {"edXGYY00", QStringLiteral("wear")},
                     {"edBZ0000", QStringLiteral("note")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") + joined({"XGYY00", "BZ0000"}) +
                                              QStringLiteral(" from SB_ZJTZ00"));
                    },
                    true};
        // The value change with a catch-up: a new life typed, the value kept; the print is declined.
        QTest::newRow("增值、销减处理") << Road{
            [](Site &site, const std::function<void()> &walk) {
                hubEvent(site, QStringLiteral("增值、销减处理"), walk, {QMessageBox::No}); // 是否打印?
            },
            {{"edZJLBMC", QString(), Step::Down, QStringLiteral("41")}, // 购入
             {"edSYNX01", QStringLiteral("8")},
             {"edYZ0001", QString(), Step::Pass}, // (the rate it computes is no stop)
             {"edBDYY00", QStringLiteral("wear")},
             {"edBZ0000", QStringLiteral("note")}},
            [](Site &site) {
                return site.storedRow(QStringLiteral("select ") +
                                      joined({"JDLB00", "XGNX00", "XGYY00", "BZ0000"}) +
                                      QStringLiteral(" from SB_ZCZJTZ"));
            },
            true};
        // A suspension period added in the record's list: the start and end typed, date and time.
        QTest::newRow("资产停用处理 增加") << Road{
            [](Site &site, const std::function<void()> &walk) {
                const qint64 record = site.inUse();
                TfrmZIZI_DAXX00_TYQK00 list;
                list.edSYBMBM->setText(QString::number(kWard));
                list.edSYBMMC->setText(QStringLiteral("心内科"));
                list.SetRecord(record);
                walkOpenedDialog(site, walk);
                QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
            },
            {{"edTYKSRQ", daysOn(10)},
             {"edTYKSSJ", QStringLiteral("083000"), Step::Type, QStringLiteral("08:30:00")},
             {"edTYJSRQ", daysOn(20)},
             {"edTYJSSJ", QStringLiteral("173000"), Step::Type, QStringLiteral("17:30:00")},
             {"edTYYY00", QStringLiteral("broken")},
             {"edBZ0000", QStringLiteral("note")}},
            [](Site &site) {
                return site.storedRow(QStringLiteral("select ") +
                                      joined({"TYKSRQ", "TYKSSJ", "TYJSRQ", "TYJSSJ", "TYYY00", "BZ0000"}) +
                                      QStringLiteral(" from SB_TY0000"));
            },
            true};
        // A repair added in the record's list: sent and repaired, by whom and where, at what cost.
        QTest::newRow("资产维修处理 增加")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        const qint64 record = site.inUse();
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                        FillMainParamValues();
                        TfrmZIZI_DAXX00_WX0000 list;
                        list.edSYBMBM->setText(QString::number(kWard));
                        list.edSYBMMC->setText(QStringLiteral("心内科"));
                        list.SetRecord(record);
                        walkOpenedDialog(site, walk);
                        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
                    },
                    {{"edSXRQ00", daysOn(-2)},
                     {"edSXSJ00", QStringLiteral("083000"), Step::Type, QStringLiteral("08:30:00")},
                     {"edSXYY00", QStringLiteral("noise")},
                     {"edXFRQ00", daysOn(-1)},
                     {"edXFSJ00", QStringLiteral("173000"), Step::Type, QStringLiteral("17:30:00")},
                     {"edXFQK00", QStringLiteral("fixed")},
                     {"edWXR000", QStringLiteral("wys"), Step::Pick, QStringLiteral("王验收")},
                     {"edZXJE00", QStringLiteral("12.5")},
                     {"edZXKS00", QStringLiteral("sbk"), Step::Pick, QStringLiteral("101")},
                     {"edWXJE00", QStringLiteral("30")},
                     {"edWXCJ00", QStringLiteral("bfbg"), Step::Pick, QStringLiteral("2")},
                     {"edFXCS00", QStringLiteral("1")},
                     {"edBZ0000", QStringLiteral("note")}},
                    [](Site &site) {
                        return site.storedRow(
                            QStringLiteral("select ") +
                            joined({"SXRQ00", "SXSJ00", "SXYY00", "XFRQ00", "XFSJ00", "WXQK00", "WXR000",
                                    "ZXJE00", "ZXKS00", "WXJE00", "WXDWID", "HXCS00", "BZ0000"}) +
                            QStringLiteral(" from SB_WX0000"));
                    },
                    true};
        // A payment added to a contract's instalments, in the list the record windows open.
        QTest::newRow("分期付款情况处理 增加")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.postedReceipt(QStringLiteral("HT-FK"));
                        site.script.handleDialog([&site, walk](QDialog &list) {
                            QTRY_COMPARE(QApplication::activeWindow(), &list);
                            walkOpenedDialog(site, walk);
                            QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("BtnAdd")),
                                              Qt::LeftButton);
                            QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("BtnExit")),
                                              Qt::LeftButton);
                        });
                        ShowContractPayments(QStringLiteral("HT-FK"), site.main.get());
                    },
                    {{"edFKFSMC", QString(), Step::Down, QStringLiteral("现金")},
                     {"edFKJE00", QStringLiteral("100")},
                     {"edFKRQ00", daysOn(0)},
                     {"edBZ0000", QStringLiteral("first")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                              joined({"FKFSMC", "FKJE00", "FKRQ00", "BZ0000"}) +
                                              QStringLiteral(" from SB_FK0000 where HTH000='HT-FK'"));
                    }};
        // An issue's head in 修改: the receiver, the department and the keeper picked anew.
        QTest::newRow("出库单输入 修改, the head")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        const qint64 record = site.records(site.postedReceipt()).first();
                        StockDocSetup::Header header;
                        header.kind = StockDoc::Kind::Issue;
                        header.type = 3;
                        header.store = kStore;
                        header.keeper = kKeeper;
                        header.responsible = 2001;
                        header.department = kWard;
                        header.date = QStringLiteral("20260105");
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                        FillMainParamValues();
                        site.document = StockDocSetup::insertHeader(header);
                        StockDocSetup::insertIssueLines(
                            site.document, {site.AssetFixture::column(record, QStringLiteral("DAH000"))});
                        site.child(new TfrmSB_CKDSR);
                        pressByAlt(site, Qt::Key_E);
                        site.focus("DtpDJRQ");
                        walk();
                        pressByAlt(site, Qt::Key_S);
                    },
                    {{"DtpDJRQ", QStringLiteral("20260107")},
                     {"EditLYR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
                     {"EditLYKS", QStringLiteral("xnk"), Step::Pick, QString::number(kWard)},
                     {"CmbCKLX", QString(), Step::Pass},
                     {"EditBGR", QStringLiteral("kgy"), Step::Pick, QStringLiteral("1002")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") +
                                                  joined({"DJRQ00", "CBR000", "SYBM00", "BGY000"}) +
                                                  QStringLiteral(" from SB_RCK000 where RCKID0=:ID"),
                                              {{QStringLiteral("ID"), site.document}});
                    }};
        // A return to store in 修改: its department holds lines, so Enter from the receiver is told
        // so and goes on to the lines.
        QTest::newRow("退库单输入 修改, the head")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.script.answer(QMessageBox::Ok); // 已有该科室的退库记录,删除后更改！
                        cardDocumentInModify(site, StockDoc::Kind::ReturnToStore, 5, site.inUse(), kWard,
                                             new TfrmSB_TKDSQ, [&site, &walk] {
                                                 walk();
                                                 QTRY_COMPARE(site.focusedName(), QStringLiteral("DbgEhZSB"));
                                             });
                    },
                    {{"DtpDJRQ", QStringLiteral("20260107")},
                     {"EditLYR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")}},
                    [](Site &site) {
                        return documentHead(site, {"DJRQ00", "CBR000"});
                    }};
        QTest::newRow("退货单输入 修改, the head")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        const qint64 record = site.records(site.postedReceipt()).first();
                        // A site that names the supplier a return goes to.
                        const QString site6 = std::exchange(Param_WZ_YYGXH, QStringLiteral("6"));
                        const auto restore = qScopeGuard([site6] { Param_WZ_YYGXH = site6; });
                        cardDocumentInModify(site, StockDoc::Kind::ReturnToSupplier, 4, record, kWard,
                                             new TfrmSB_THDSQ, walk);
                    },
                    {{"DtpDJRQ", QStringLiteral("20260107")},
                     {"CmbCKLX", QString(), Step::Pass},
                     {"EditBGR", QStringLiteral("kgy"), Step::Pick, QStringLiteral("1002")},
                     {"IEdtGHDW", QStringLiteral("bfbg"), Step::Pick, QStringLiteral("2")}},
                    [](Site &site) {
                        return documentHead(site, {"DJRQ00", "BGY000", "CJID00"});
                    }};
        // An external transfer in 修改: the unit typed by its name, which the save adds.
        QTest::newRow("外调单输入 修改, the head")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        const qint64 record = site.records(site.postedReceipt()).first();
                        cardDocumentInModify(site, StockDoc::Kind::ExternalTransfer, 9, record, kStore,
                                             new TfrmSB_KSWDDSQ, walk);
                    },
                    {{"DtpDJRQ", QStringLiteral("20260107")},
                     {"CmbCKLX", QString(), Step::Pass},
                     {"EditLYKS", QString(), Step::Pass},
                     {"EditLYR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
                     {"EcmbCKDW", QStringLiteral("Acme Co")},
                     {"EditBGR", QStringLiteral("kgy"), Step::Pick, QStringLiteral("1002")},
                     {"EdtCWYJ", QStringLiteral("agreed")}},
                    [](Site &site) {
                        return documentHead(site, {"DJRQ00", "CBR000",
                                                   "(select WDDWMC from SB_WDDW00 where WDDWID=CJID00)",
                                                   "BGY000", "BZ0000"});
                    }};
        // A new scrap document: its head, then the ward's monitor picked in the line by its name's
        // initials.
        QTest::newRow("报废单输入 增加, the head and a card")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.card = site.AssetFixture::column(site.inUse(), QStringLiteral("DAH000"));
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                        FillMainParamValues();
                        site.child(new TfrmSB_BFDSR);
                        site.script.answer(QMessageBox::Ok); // 报废设备输入成功！
                        modeWalkSave(site, Qt::Key_A, walk);
                    },
                    {{"DtpDJRQ", daysOn(0)},
                     {"EditFZR", QStringLiteral("zly"), Step::Pick, QStringLiteral("2001")},
                     {"EditBFKS", QStringLiteral("xnk"), Step::Pick, QString::number(kWard)},
                     {"EditBMYJ", QStringLiteral("old")},
                     {"EditYSR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
                     {"EditCWYJ", QStringLiteral("fine")},
                     {"DbgEhZSB", QStringLiteral("xdjhy"), Step::Pick, QStringLiteral("{card}")}},
                    [](Site &site) {
                        return site.storedRow(
                            QStringLiteral("select ") +
                            joined({"b.BFRQ00", "b.JBR000", "b.SYKSBH", "b.SYBMYJ", "b.CZY000", "b.CWBM00",
                                    "d.DAH000"}) +
                            QStringLiteral(" from SB_BF0000 b, SB_DA0000 d where d.DAXXID=b.DAXXID"));
                    }};
        // A new transfer: from the ward to 骨科, then the ward's monitor picked in the line.
        QTest::newRow("调拨单输入 增加, the head and a card")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.card = site.AssetFixture::column(site.inUse(), QStringLiteral("DAH000"));
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                        FillMainParamValues();
                        site.child(new TfrmSB_DBDLR);
                        site.script.answer(QMessageBox::Ok); // 设备调拨输入成功！
                        modeWalkSave(site, Qt::Key_A, walk);
                    },
                    {{"DtpDJRQ", daysOn(0)},
                     {"EditDCKS", QStringLiteral("xnk"), Step::Pick, QString::number(kWard)},
                     {"EditDCFZ", QStringLiteral("zly"), Step::Pick, QStringLiteral("2001")},
                     {"EditDBYY", QStringLiteral("needed")},
                     {"EditDRKS", QStringLiteral("gk"), Step::Pick, QStringLiteral("302")},
                     {"EditDRFZ", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
                     {"EditBGR", QStringLiteral("kgy"), Step::Pick, QStringLiteral("1002")},
                     {"DbgEhZSB", QStringLiteral("xdjhy"), Step::Pick, QStringLiteral("{card}")}},
                    [](Site &site) {
                        return site.storedRow(
                            QStringLiteral("select ") +
                            joined({"b.DBLRRQ", "b.YKSBH0", "b.YKSFZR", "b.DBYY00", "b.XKSBH0", "b.XKSFZR",
                                    "b.XBGR00", "d.DAH000"}) +
                            QStringLiteral(" from SB_DB0000 b, SB_DA0000 d where d.DAXXID=b.DAXXID"));
                    }};
        // A new purchase plan: its head with the people and the department picked and the first
        // type chosen, then a line from its asset name to its telephone.
        QTest::newRow("采购计划申请 增加, the head and a line")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                        FillMainParamValues();
                        site.child(new TfrmSB_CGJHSQ);
                        modeWalkSave(site, Qt::Key_A, walk);
                    },
                    {{"DtpDJRQ", QStringLiteral("20260107")},
                     {"EditCGR", QStringLiteral("lcg"), Step::Pick, QStringLiteral("1011")},
                     {"EditCGKS", QStringLiteral("xnk"), Step::Pick, QString::number(kWard)},
                     {"CmbCGLX", QString(), Step::Down, QStringLiteral("1")},
                     {"EditYSR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
                     {"DbgEhZSB", QStringLiteral("xdjhy"), Step::Pick, QStringLiteral("心电监护仪")},
                     {"DbgEhZSB", QStringLiteral("G2")},
                     {"DbgEhZSB", QStringLiteral("X2")},
                     {"DbgEhZSB", QStringLiteral("2")},
                     {"DbgEhZSB", QStringLiteral("100")},
                     {"DbgEhZSB", QStringLiteral("Acme")},
                     {"DbgEhZSB", QString(), Step::Pass, QStringLiteral("2")}, // 医疗, as the name gave it
                     {"DbgEhZSB", QStringLiteral("ward")},
                     {"DbgEhZSB", QStringLiteral("xnk"), Step::Pick, QStringLiteral("心内科")},
                     {"DbgEhZSB", QStringLiteral("Li")},
                     {"DbgEhZSB", QStringLiteral("0531-1")}},
                    [](Site &site) {
                        return site.storedRow(
                            QStringLiteral("select ") +
                            joined({"h.CGJHRQ", "h.CGJHR0", "h.CGKSBH", "h.CGLXID", "h.CGQRR0", "l.SBMC00",
                                    "l.GG0000", "l.XH0000", "l.SL0000", "l.DJ0000", "l.CJMC00", "l.YTID00",
                                    "l.XXYT00", "l.DHBMMC", "l.LXR000", "l.LXDH00"}) +
                            QStringLiteral(" from SB_CGJH00 h, vw_SB_CGJHMX l where l.CGJHID=h.CGJHID and "
                                           "h.CGJHID=(select max(CGJHID) from SB_CGJH00)"));
                    }};
        // A new receipt: the keeper the site gives it is passed with Enter into the line's invoice
        // number, never past it.
        QTest::newRow("入库单输入 增加, the head and a line")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        receiptSite(site);
                        newReceipt(site, walk);
                    },
                    kReceiptRoad, newestReceipt};
        // The third receipt in a row, its head typed over the one saved before.
        QTest::newRow("入库单输入 增加, three in a row") << Road{
            [](Site &site, const std::function<void()> &walk) {
                receiptSite(site);
                for (int i = 0; i < 3; ++i)
                    newReceipt(site, walk);
                QCOMPARE(
                    site.value(QStringLiteral("select count(*) from SB_RCKMX0 where FPH000='FP001'")).toInt(),
                    3);
            },
            kReceiptRoad, newestReceipt};
        // A count goes down the lines: from 实际金额 to the next line's 实际数量, past its number.
        QTest::newRow("盘点登记 增加, two lines counted") << Road{
            [](Site &site, const std::function<void()> &walk) {
                site.inUse();
                site.inUse();
                const TSRMValue inputField = DefaultLookupInputField;
                DefaultLookupInputField = svBM;
                site.child(new TfrmSB_KCPD);
                DefaultLookupInputField = inputField;
                modeWalkSave(site, Qt::Key_A, walk);
            },
            {{"EditLYKS", QStringLiteral("0301"), Step::Pick, QStringLiteral("301")},
             {"DbgEhZSB", QString(), Step::Pass, QStringLiteral("1")}, // 序号
             {"DbgEhZSB", QString(), Step::Pass},                      // 资产名称
             {"DbgEhZSB", QStringLiteral("0")},                        // 实际数量
             {"DbgEhZSB", QString(), Step::Pass},                      // 实际金额
             {"DbgEhZSB", QStringLiteral("0")}},                       // the next line's 实际数量
            [](Site &site) {
                const QStringList lines = site.rows(
                    QStringLiteral("select nvl(PDXH00,'-')||'|'||SJSL00 from SB_KCPDMX order by PDMXID"));
                QStringList row{site.value(QStringLiteral("select CKBH00 from SB_KCPD00")).toString()};
                for (const QString &line : lines.mid(0, 2))
                    row << line.split(QLatin1Char('|'));
                // the number of each line and its count, the first number passed as it stood
                return QStringList{row.value(0), row.value(1), row.value(2), row.value(4)};
            }};
        // A record created directly, from the menu: the asset code picked, then every field of the
        // card that Enter reaches, to the contract number; the save confirmed, no next asset.
        QTest::newRow("直接建档处理, the card") << Road{
            [](Site &site, const std::function<void()> &walk) {
                Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                FillMainParamValues();
                walkOpenedDialog(site, walk, {QMessageBox::Yes, QMessageBox::No});
                site.main->OpenModal(QStringLiteral("TfrmZIZI_DAXX00_INFO01"));
            },
            {{"edZCDM00", QStringLiteral("02020001"), Step::Pick},
             {"edGG0000", QStringLiteral("G3")},
             {"edXH0000", QStringLiteral("X3")},
             {"edJLDW00", QStringLiteral("set")},
             {"edSYLX00", QStringLiteral("8")},
             {"edSL0000", QStringLiteral("1")},
             {"edGRJ000", QStringLiteral("1200")},
             {"edAZFY00", QStringLiteral("30")},
             {"edFJFY00", QStringLiteral("20")},
             {"edQCZJ00", QStringLiteral("10")},
             {"edJCZ000", QStringLiteral("50")},
             {"edXBJF00", QStringLiteral("600")},
             {"edZCJF00", QStringLiteral("400")},
             {"edQTJF00", QStringLiteral("250")},
             {"edSFJT00", QString(), Step::Pass},
             {"edZJFF00", QString(), Step::Down, QStringLiteral("32")}, // the second method
             {"edWHZT00", QString(), Step::Down, QStringLiteral("2")},
             {"edJDLB00", QString(), Step::Down, QStringLiteral("42")},
             {"edJGR000", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
             {"edRZRQ00", QStringLiteral("20260105")},
             {"rbInUse", QString(), Step::Pass},
             {"edQYRQ00", QStringLiteral("20260106")},
             {"edBMMC00", QStringLiteral("xnk"), Step::Pick, QString::number(kWard)},
             {"edFPH000", QStringLiteral("FP9")},
             {"edFPRQ00", QStringLiteral("20260104")},
             {"edJJYT00", QString(), Step::Down, QStringLiteral("教学")},
             {"edCGFS00", QString(), Step::Down, QStringLiteral("2")},
             {"edCCBH00", QStringLiteral("SN1")},
             {"edCCRQ00", QStringLiteral("20260101")},
             {"edCJGB00", QString(), Step::Pass}, // kept only with a maker typed anew
             {"edCSCJ01", QStringLiteral("sfyldz"), Step::Pick, QStringLiteral("示范医疗电子")},
             {"edZLDJ00", QString(), Step::Down, QStringLiteral("二级品")},
             {"edGHCJ00", QStringLiteral("bfbg"), Step::Pick, QStringLiteral("2")},
             {"edHTH000", QStringLiteral("HT9")}},
            [](Site &site) {
                return site.storedRow(
                    QStringLiteral("select ") +
                    joined({"b.SBBH00",
                            "d.GG0000",
                            "d.XH0000",
                            "d.JLDW00",
                            "d.SYNX00",
                            "d.SL0000",
                            "d.DJ0000",
                            "d.AZFY00",
                            "d.FJFY00",
                            "d.QCZJ00",
                            "cast(round(d.JCZL00*d.YZ0000/100) as integer)", // the residue, kept as a rate
                            "d.XBJE00",
                            "d.ZCJE00",
                            "d.QTJFJE",
                            "d.ZJFF00",
                            "d.WHQK00",
                            "d.JDLB00",
                            "d.BGR000",
                            "d.RZRQ00",
                            "d.QYRQ00",
                            "d.SSBM00",
                            "d.FPH000",
                            "d.FPRQ00",
                            "d.JJYT00",
                            "d.CGFS00",
                            "d.CCBH00",
                            "d.CCRQ00",
                            "m.SCCJZW",
                            "d.ZLDJ00",
                            "d.GHDWID",
                            "d.HTH000"}) +
                    QStringLiteral(" from SB_DA0000 d, BM_SBBM00 b, BM_SBSCCJ m where b.SBID00=d.SBID00 "
                                   "and m.CJID00=d.CJID00"));
            },
            true};
        // A disposal, as the hub opens it for a record in use: its result, then each opinion with
        // its signature and date.
        QTest::newRow("资产处置处理") << Road{
            [](Site &site, const std::function<void()> &walk) {
                Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                FillMainParamValues();
                // 确定…处置处理吗? and 是否要打印处置申报表吗?; 保存 shares its letter with the
                // declaration group, so it is clicked
                hubEvent(site, QStringLiteral("资产处置处理"), walk, {QMessageBox::Yes, QMessageBox::No},
                         "BtnSave");
            },
            {{"edBFRQ00", daysOn(0)},
             {"edBFSJ00", QStringLiteral("083000"), Step::Type, QStringLiteral("08:30:00")},
             {"edBFQX00", QStringLiteral("yard")},
             {"edJBR000", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")},
             {"edBFHYE0", QStringLiteral("10")},
             {"edHSJE00", QStringLiteral("5")},
             {"edCZFSMC", QString(), Step::Down, QStringLiteral("报废")},
             {"edBFDH00", QStringLiteral("CZ01")},
             {"edCZYY00", QStringLiteral("o1")},
             {"edCZR000", QStringLiteral("s1")},
             {"edCZRQ00", daysOn(-1)},
             {"edSYBM00", QStringLiteral("o2")},
             {"edSYBMQZ", QStringLiteral("s2")},
             {"edSYBMRQ", daysOn(-2)},
             {"edGLBM00", QStringLiteral("o3")},
             {"edGLBMQZ", QStringLiteral("s3")},
             {"edGLBMRQ", daysOn(-3)},
             {"edCWBM00", QStringLiteral("o4")},
             {"edCWBMQZ", QStringLiteral("s4")},
             {"edCWBMRQ", daysOn(-4)},
             {"edLDSB00", QStringLiteral("o5")},
             {"edDWLDQZ", QStringLiteral("s5")},
             {"edLDSBRQ", daysOn(-5)},
             {"edJDWY00", QStringLiteral("o6")},
             {"edJDWYQZ", QStringLiteral("s6")},
             {"edJDWYRQ", daysOn(-6)},
             {"edWST000", QStringLiteral("o7")},
             {"edWST0QZ", QStringLiteral("s7")},
             {"edWST0RQ", daysOn(-7)},
             {"edGLJ000", QStringLiteral("o8")},
             {"edGLJ0QZ", QStringLiteral("s8")},
             {"edGLJ0RQ", daysOn(-8)}},
            [](Site &site) {
                return site.storedRow(
                    QStringLiteral("select ") +
                    joined({"BFRQ00", "BFSJ00", "BFQX00", "JBR000", "BFHYE0", "HSJE00", "BFFS00", "BFDH00",
                            "CZLY00", "CZLYQZ", "CZLYRQ", "SYBMYJ", "SYBMQZ", "SYBMRQ", "GLBM00", "GLBMQZ",
                            "GLBMRQ", "CWBM00", "CWBMQZ", "CWBMRQ", "DWLD00", "DWLDQZ", "DWLDRQ", "JDWY00",
                            "JDWYQZ", "JDWYRQ", "SWST00", "SWSTQZ", "SWSTRQ", "GLJ000", "GLJ0QZ", "GLJ0RQ"}) +
                    QStringLiteral(" from SB_BF0000"));
            },
            true};
        // A new custodian for the records at a storage place: the place picked (Enter lists its
        // records), the custodian picked; 保存 shares its letter with the query group, so it is clicked.
        QTest::newRow("修改科室保管人")
            << Road{[](Site &site, const std::function<void()> &walk) {
                        site.document = site.inUse();
                        site.exec(QStringLiteral("update SB_DA0000 set CFDD00=:WARD where DAXXID=:ID"),
                                  {{QStringLiteral("WARD"), kWard}, {QStringLiteral("ID"), site.document}});
                        site.commit();
                        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
                        FillMainParamValues();
                        site.child(new TfrmZIZI_DAXX00_XGKSBG);
                        site.focus("edCFBMMC");
                        walk();
                        site.script.answer(QMessageBox::Ok); // 保管人修改成功！
                        QTest::mouseClick(site.find<QPushButton>("BtnSave"), Qt::LeftButton);
                    },
                    {{"edCFBMMC", QStringLiteral("xnk"), Step::Pick, QString::number(kWard)},
                     {"EditBGR", QStringLiteral("wys"), Step::Pick, QStringLiteral("1012")}},
                    [](Site &site) {
                        return site.storedRow(QStringLiteral("select ") + joined({"CFDD00", "BGR000"}) +
                                                  QStringLiteral(" from SB_DA0000 where DAXXID=:ID"),
                                              {{QStringLiteral("ID"), site.document}});
                    },
                    true};
    }

    // The receipt's head and a line typed at 0 ms by its Enter road (Enter from the date, the three
    // people by their initials, the type by Home, the invoice, its date, the asset by its initials,
    // its quantity and price, 保存 by its letter), three receipts in a row, each while the first
    // searches of its lookups wait on the server as a client just started meets them: Enter and the
    // buyer's first letter typed before his list came, the rest up to the asset's first letters
    // while the buyer's search waited, the rest while the asset's search waited. Every key goes
    // where the typist meant it, none to a list closed meanwhile, and each receipt stored is the one
    // typed. (增加 is pressed first: the new document draws its number from tables the searches read.)
    void storedIsTypedAheadWhileTheFirstSearchWaits()
    {
        if (!WindowSystemKeys::available())
            QSKIP("keys typed ahead go through the window system (the display lane)");
        if (!TestServer::serverChosen())
            QSKIP("the searches are held by the database server (OSTREL_TEST_ENGINE=server)");
        Site site;
        site.exec(QStringLiteral("update BM_SBBM00 set PYSM00='xdjhy' where SBID00=1001"));
        site.commit();
        Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
        FillMainParamValues();
        auto *window = site.child(new TfrmSB_RKDSR);
        const auto receipts = [&site] {
            return site.value(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='1'")).toInt();
        };
        const ClosedLists closedLists;
        for (int round = 1; round <= 3; ++round) {
            const int before = receipts();
            QString caption, detail, message;
            site.expectErrorDialog(&caption, &detail, &message); // (none may come)
            site.focus("EditRKDH");
            pressByAlt(site, Qt::Key_A);
            WAIT_COMPARE(window->Mode(), int(StockEntryForm::ModeAdd));
            WAIT_COMPARE(site.focusedName(), QStringLiteral("DtpDJRQ"));
            WindowWait::settle();
            const QString invoice = QStringLiteral("FP00%1").arg(round);
            LateSearches late(
                site.path(),
                {{QStringLiteral("vw_SB_YGBM00"), QStringLiteral("BM_YGBM00"),
                  WindowSystemKeys::keysOf(QStringLiteral("cg\rwys\r"))
                      << QKeyCombination(Qt::Key_Home)
                      << WindowSystemKeys::keysOf(QStringLiteral("\rkgy\r%1\r20260105\rxd").arg(invoice))},
                 {QStringLiteral("vw_SB_SBBM00"), QStringLiteral("BM_SBBM00"),
                  WindowSystemKeys::keysOf(QStringLiteral("jhy\r\r\r2\r100\r"))
                      << QKeyCombination(Qt::AltModifier, Qt::Key_S)}});
            site.typeAhead(QStringLiteral("\rl"));
            WAIT_VERIFY(late.done());
            QCOMPARE(late.failure(), QString());
            WAIT_VERIFY(receipts() > before || !site.shown().isEmpty() || !caption.isEmpty());
            QCOMPARE(caption + message + detail, QString());
            QCOMPARE(site.lastText(), QString());
            QCOMPARE(closedLists.reached(), QStringList());
            WAIT_COMPARE(window->Mode(), int(StockEntryForm::ModeBrowse));
            QCOMPARE(
                site.storedRow(QStringLiteral("select ") +
                                   joined({"h.CBR000", "h.YSR000", "h.LXID00", "h.BGY000", "l.FPH000",
                                           "l.FPRQ00", "l.ZWPM00", "l.SL0000", "l.DJ0000"}) +
                                   QStringLiteral(" from SB_RCK000 h, SB_RCKMX0 l where l.RCKID0=h.RCKID0 "
                                                  "and h.RCKID0=:ID"),
                               {{QStringLiteral("ID"), window->CurrentId()}}),
                (QStringList{"1011", "1012", "1", "1002", invoice, "20260105", "心电监护仪", "2", "100"}));
        }
    }

    void storedIsTyped()
    {
        QFETCH(Road, road);
        Site site;
        QStringList met;
        road.run(site, [&] { met = site.walk(road.road); });
        QCOMPARE(met, controls(road.road));
        QCOMPARE(road.stored(site),
                 expectedRow(road.road).replaceInStrings(QStringLiteral("{card}"), site.card));
        if (road.changesRegister)
            QCOMPARE(RegisterInvariants::check(site.db()), QStringList());
    }
};

QTEST_MAIN(TestEnterRoads)
#include "tst_enterroads.moc"
