// Rows written back through their update statements: a row whose statement changes nothing (its
// row removed or posted by another workstation meanwhile, or refused by the statement's own
// condition) fails the save by name, and its unit of work keeps nothing of it. On both engines.
#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"
#include "TestDatabase.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <QtTest>

namespace {

const QString kNumberUsed = QStringLiteral("该单号已被其他单据使用，数据没有保存。");

// Three entered rows ("1") read into a cached query whose inserts are refused while any row is
// posted ("2"), and whose changes touch entered rows only.
struct Fixture
{
    TestDatabase t;
    UpdateSql update;
    Query rows;

    Fixture()
    {
        t.db().execScript(QStringLiteral("CREATE TABLE T_U(ID NUMERIC(10) PRIMARY KEY, NAME VARCHAR(20), "
                                         "STATUS VARCHAR(1));"
                                         "INSERT INTO T_U VALUES(1, 'a', '1');"
                                         "INSERT INTO T_U VALUES(2, 'b', '1');"
                                         "INSERT INTO T_U VALUES(3, 'c', '1');"));
        t.db().commit();
        update.InsertSQL =
            QStringLiteral("insert into T_U(ID, NAME, STATUS) select :ID, :NAME, '1' from dual "
                           "where not exists (select 1 from T_U where STATUS <> '1')");
        update.ModifySQL = QStringLiteral("update T_U set NAME = :NAME where ID = :OLD_ID and STATUS = '1'");
        update.DeleteSQL = QStringLiteral("delete from T_U where ID = :OLD_ID and STATUS = '1'");
        update.InsertRefusal = kNumberUsed;
        rows.setUpdateObject(&update);
    }

    void open(bool cached)
    {
        rows.setCachedUpdates(cached);
        rows.SetSQL(QStringLiteral("select ID, NAME, STATUS from T_U order by ID"));
        rows.Open();
    }

    // Another workstation's statement, committed.
    void meanwhile(const QString &sql)
    {
        if (sql.isEmpty())
            return;
        auto other = t.openSecond();
        other->exec(sql);
        other->commit();
    }

    QString stored()
    {
        QStringList all;
        Query q(&t.db());
        q.SetSQL(QStringLiteral("select ID, NAME, STATUS from T_U order by ID"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            all << QStringLiteral("%1%2%3").arg(q.Fields(0).AsString(), q.Fields(1).AsString(),
                                                q.Fields(2).AsString());
        return all.join(QLatin1Char(','));
    }
};

} // namespace

class TestCachedUpdates : public QObject
{
    Q_OBJECT
private slots:
    void aRowThatChangesNothingFailsTheSave_data();
    void aRowThatChangesNothingFailsTheSave();
    void aRowWrittenAtOnceThatChangesNothingFails();
};

void TestCachedUpdates::aRowThatChangesNothingFailsTheSave_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("refusal"); // empty: the save succeeds
    QTest::addColumn<QString>("stored");
    const QString someoneElse = QStringLiteral("已被其他工作站修改、删除或审核");
    QTest::newRow("nothing meanwhile") << QString() << QString() << "1A1,2B1,4d1";
    QTest::newRow("modified row removed") << "delete from T_U where ID = 2" << someoneElse << "1a1,3c1";
    QTest::newRow("modified row posted")
        << "update T_U set STATUS = '2' where ID = 1" << someoneElse << "1a2,2b1,3c1";
    QTest::newRow("deleted row removed") << "delete from T_U where ID = 3" << someoneElse << "1a1,2b1";
    QTest::newRow("insert refused by its condition")
        << "insert into T_U values(9, 'z', '2')" << kNumberUsed << "1a1,2b1,3c1,9z2";
}

// Two rows changed, one deleted and one added in one save: every row's statement must change its
// row, or nothing of the save stays and the rows wait in the cache for the next save.
void TestCachedUpdates::aRowThatChangesNothingFailsTheSave()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    Fixture f;
    f.open(true);
    f.rows.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("A"));
    f.rows.Next();
    f.rows.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("B"));
    f.rows.Next();
    f.rows.Delete();
    f.rows.Append();
    f.rows.FieldByName(QStringLiteral("ID")).SetValue(4);
    f.rows.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("d"));
    f.rows.Post();
    f.meanwhile(meanwhile);

    QString message;
    try {
        UnitOfWork unit(&f.t.db());
        f.rows.ApplyUpdates();
        unit.commit();
        f.rows.CommitUpdates();
    } catch (const DbError &e) {
        message = e.message();
    }
    QVERIFY2(refusal.isEmpty() ? message.isEmpty() : message.contains(refusal), qPrintable(message));
    QVERIFY(!f.t.db().inTransaction());
    QCOMPARE(f.stored(), stored);
    QCOMPARE(f.rows.UpdatesPending(), !refusal.isEmpty());
}

void TestCachedUpdates::aRowWrittenAtOnceThatChangesNothingFails()
{
    Fixture f;
    f.open(false);
    f.rows.Last();
    f.meanwhile(QStringLiteral("delete from T_U where ID = 3"));
    f.rows.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("C"));
    QVERIFY_THROWS_EXCEPTION(DbError, f.rows.Post());
    f.t.db().rollback();
    QCOMPARE(f.stored(), QStringLiteral("1a1,2b1"));
}

QTEST_MAIN(TestCachedUpdates)
#include "tst_cachedupdates.moc"
