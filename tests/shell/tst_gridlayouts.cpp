// Grid layouts: saved per user and department, loaded back onto the window's grids.

#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisConnection.h"
#include "Query.h"
#include "SysLogin.h"
#include "TestDatabase.h"

#include <QtTest>

class TestGridLayouts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip();
    void perUserAndDepartment();
    void rowsThatNoLongerFit();
    void columnIndexByField();

private:
    QString arrangement(DataGrid *grid) const;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QWidget> m_window;
    DataGrid *m_grid = nullptr;
};

void TestGridLayouts::init()
{
    m_db = std::make_unique<TestDatabase>();
    LoginState.CurUserID = 7;
    LoginState.CurDeptID = 101;
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("frmSB_RKDSR"));
    m_grid = new DataGrid(m_window.get());
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setColumns({GridColumn("SBMC00", "名称", 150), GridColumn("GG0000", "规格", 80),
                        GridColumn("SL0000", "数量", 60), GridColumn("DJ0000", "单价", 70)});
}

void TestGridLayouts::cleanup()
{
    m_window.reset();
    m_db.reset();
}

// "field:width" per column in order, "-" before a hidden one.
QString TestGridLayouts::arrangement(DataGrid *grid) const
{
    QStringList parts;
    for (const GridColumn &c : grid->columns())
        parts << (c.visible ? QString() : QStringLiteral("-")) + c.fieldName + ':' + QString::number(c.width);
    return parts.join(' ');
}

void TestGridLayouts::roundTrip()
{
    const QString designed = arrangement(m_grid);
    LoadGridLayouts(QStringLiteral("Ostrel"), m_window.get()); // nothing stored: as designed
    QCOMPARE(arrangement(m_grid), designed);

    m_grid->moveColumn(3, 0);
    m_grid->setColumnWidth(1, 222);
    m_grid->setColumnVisible(2, false);
    const QString saved = arrangement(m_grid);
    QCOMPARE(saved, QStringLiteral("DJ0000:70 SBMC00:222 -GG0000:80 SL0000:60"));
    SaveGridLayout(m_grid, QStringLiteral("Ostrel"), m_window->objectName());
    SaveGridLayout(m_grid, QStringLiteral("Ostrel"), m_window->objectName()); // replaces, not adds

    m_grid->setColumns({GridColumn("SBMC00", "名称", 150), GridColumn("GG0000", "规格", 80),
                        GridColumn("SL0000", "数量", 60), GridColumn("DJ0000", "单价", 70)});
    LoadGridLayouts(QStringLiteral("Ostrel"), m_window.get());
    QCOMPARE(arrangement(m_grid), saved);
    // The user's saved widths stand even where a figure of the rows is wider: the grid widens only
    // the widths the user left to it.
    Query rows(&m_db->db());
    rows.SetSQL(
        QStringLiteral("select '监护仪' SBMC00, 'A' GG0000, 2 SL0000, 10000063401.5 DJ0000 from dual"));
    m_grid->setQuery(&rows);
    rows.Open();
    QCOMPARE(arrangement(m_grid), saved);

    // The layout is written as a unit of work of its own: the shared connection has nothing pending.
    QVERIFY(!m_db->db().inTransaction());
    auto other = m_db->openSecond();
    QCOMPARE(other->exec(QStringLiteral("update XT_ZDYLXS set CPTNNE=CPTNNE")), 4);
    other->rollback();
}

void TestGridLayouts::perUserAndDepartment()
{
    m_grid->setColumnVisible(0, false);
    SaveGridLayout(m_grid, QStringLiteral("Ostrel"), m_window->objectName());
    m_grid->setColumnVisible(0, true);

    LoginState.CurDeptID = 201; // another department: the designed layout
    LoadGridLayouts(QStringLiteral("Ostrel"), m_window.get());
    QVERIFY(m_grid->column(0).visible);

    LoginState.CurDeptID = 101;
    LoadGridLayouts(QStringLiteral("Ostrel"), m_window.get());
    QVERIFY(!m_grid->column(0).visible);
    QCOMPARE(m_grid->column(0).fieldName, QStringLiteral("SBMC00"));
    QCOMPARE(m_grid->column(0).width, 150);
}

void TestGridLayouts::rowsThatNoLongerFit()
{
    SaveGridLayout(m_grid, QStringLiteral("Ostrel"), m_window->objectName());
    HisConnection &db = m_db->db();
    // A column the grid no longer has, a position beyond its last column, a renamed grid.
    db.exec(QStringLiteral("update XT_ZDYLXS set FLDNME='OLD000', WIDTH00=5 where LS0000=0"));
    db.exec(QStringLiteral("update XT_ZDYLXS set LS0000=9, SFXS00='N' where LS0000=3"));
    db.exec(QStringLiteral(
        "insert into XT_ZDYLXS(YGBH00,BMBH00,DLXTMC,CTMC00,DBGRIN,LS0000,SFXS00,FLDNME,CPTNNE,WIDTH00) "
        "values(7,101,'Ostrel','frmSB_RKDSR','DBGridOld',0,'N','SBMC00','x',1)"));
    db.exec(QStringLiteral("Commit"));
    const QString designed = arrangement(m_grid);
    LoadGridLayouts(QStringLiteral("Ostrel"), m_window.get());
    QCOMPARE(arrangement(m_grid), designed);
}

void TestGridLayouts::columnIndexByField()
{
    QCOMPARE(GetColumnIndexByField(m_grid, QStringLiteral("sl0000")), 2);
    QCOMPARE(GetColumnIndexByField(m_grid, QStringLiteral("NONE00")), 0);
}

QTEST_MAIN(TestGridLayouts)
#include "tst_gridlayouts.moc"
