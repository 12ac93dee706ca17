// Grids read their rows a screen at a time by key: every screen holds the rows the plain ordered
// query gives at that place (the page the same as LIMIT/OFFSET would give), whatever the order,
// its direction, its ties and NULLs, and however the screen is reached (next, previous, far
// jumps before and after the keys are gathered); no row comes twice or never.
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

#include "monitoring/Board.h"
#include "records/History.h"
#include "records/IndividualRecord.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "shared/Db.h"
#include "shared/KeyPager.h"
#include "shared/KeyedRows.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Fixture.h"

namespace {

constexpr int kPage = 25;

// The first column of every row of a statement.
QVariantList firstColumn(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = gConn.exec(sql, binds);
    QVariantList out;
    while (Next(q)) out << q.value(0);
    return out;
}

QVariantList readPage(Key_Pager& pager, qint64 first, qint64 count) {
    QVariantList out;
    pager.read(first, count, [&](const QVariantList& r) { out << r.value(0); });
    return out;
}

// Compares the pages read by key with the plain query's rows (`all`, in order): forward, backward,
// by far jumps before the keys are known, and after they are all gathered.
void checkPages(const Keyed_Query& k, const QVariantList& all) {
    const qint64 total = all.size();
    const qint64 pages = (total + kPage - 1) / kPage;
    const auto expected = [&](qint64 page) { return all.mid(int(page * kPage), kPage); };
    {
        Key_Pager pager(k, total);
        QVariantList seen;
        for (qint64 p = 0; p < pages; ++p) {
            const QVariantList got = readPage(pager, p * kPage, kPage);
            QCOMPARE(got, expected(p));
            seen << got;
        }
        QCOMPARE(seen, all);  // no row twice, none left out
        QCOMPARE(readPage(pager, total - 1, 5), all.mid(int(total - 1)));
    }
    {
        Key_Pager pager(k, total);
        for (qint64 p = pages - 1; p >= 0; --p) QCOMPARE(readPage(pager, p * kPage, kPage), expected(p));
    }
    for (bool gathered : {false, true}) {
        Key_Pager pager(k, total);
        if (gathered) {
            while (pager.gather(300)) {
            }
            QVERIFY(pager.complete());
            QVERIFY(pager.keysKept() >= total / kKey_Stride - 2);
            QVERIFY(pager.keysKept() <= total / kKey_Stride + 2);
        }
        // Jumps all over the result, also starting off a page's edge.
        for (qint64 i = 0; i < 2 * pages; ++i) {
            const qint64 first = (i * 7919 + (i % 3) * 11) % total;
            QCOMPARE(readPage(pager, first, kPage), all.mid(int(first), kPage));
        }
        // A jump halfway lands near a key once they are gathered.
        if (gathered) QVERIFY(pager.distance(total / 2, kPage) <= kKey_Stride);
    }
}

// History rows with many ties and NULLs in every column a search orders by, some of them in
// letter cases the order does not tell apart.
void addHistoryRows(Fixture& fx, int rows) {
    fx.sql("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
           "insert into kv_history(auto_serial, serial_no, install_region, application, equipment_no, "
           "cause_of_issues, maintain_properly, description, maintenance_date, maintenance, active_setting, "
           "grease_capacity_after, index_of_cause, index_of_maintain) "
           "select 3*i, case i%5 when 0 then 'A' when 1 then 'b' when 2 then 'C' when 3 then 'd' else 'a' end, "
           "case i%7 when 0 then null when 1 then '' when 2 then 'hall' when 3 then 'Hall' when 4 then 'HALL 2' "
           "else 'x' || (i%3) end, "
           "case when i%4=0 then null else 'App' || (i%11) end, "
           "case when i%6=0 then null else 'EQ' || (i%4) end, "
           "case i%5 when 0 then null when 1 then 'Nil' when 2 then 'nil' else 'Feed' || (i%2) end, "
           "case i%3 when 0 then null when 1 then 'Refill' else 'refill' end, "
           "case i%4 when 0 then null when 1 then '' when 2 then 'x' else 'X' end, "
           "case i%8 when 0 then null when 1 then '' else '2026/01/' || printf('%02d', i%20+1) || ' 10:00:00' end, "
           "case when i%5=0 then null else 'P' || (i%3) end, i%12+1, (i%7)*10, 20, 20 from n",
           {rows});
}

}  // namespace

class TestPaging : public QObject {
    Q_OBJECT
private slots:
    void keyedReadsFollowTheOrder_data();
    void keyedReadsFollowTheOrder();
    void historyPagesFollowTheSearch_data();
    void historyPagesFollowTheSearch();
    void historyGridFarRows();
    void individualGridFarRows();
    void boardPagesFollowTheOrder_data();
    void boardPagesFollowTheOrder();
};

// Orders of every kind over one table: mixed directions, NULLs in every key column, ties that
// differ only in letter case, numbers and texts in one column.
void TestPaging::keyedReadsFollowTheOrder_data() {
    QTest::addColumn<QString>("order");
    QTest::newRow("text ascending") << "a asc, id asc";
    QTest::newRow("text descending") << "a desc, id desc";
    QTest::newRow("text up, number down") << "a asc, b desc, id asc";
    QTest::newRow("text down, number up, real down") << "a desc, b asc, c desc, id desc";
    QTest::newRow("number down, row up") << "b desc, id asc";
    QTest::newRow("mixed kinds of values") << "m asc, id desc";
    QTest::newRow("row only, descending") << "id desc";
}

void TestPaging::keyedReadsFollowTheOrder() {
    QFETCH(QString, order);
    Fixture fx;
    fx.start();
    gConn.exec("create table t(id integer primary key, a text collate nocase, b integer, c real, m)");
    gConn.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<1000) "
               "insert into t(id, a, b, c, m) select 2*i, case i%6 when 0 then null when 1 then 'k' when 2 then 'K' "
               "when 3 then '' else 'q' || (i%5) end, case when i%4=0 then null else i%3 end, "
               "case when i%9=0 then null else (i%5)/2.0 end, "
               "case i%4 when 0 then null when 1 then i%3 when 2 then 'w' || (i%2) else (i%4)/3.0 end from n");
    Keyed_Query k;
    k.select = "select t.id";
    k.from = " from t";
    k.where = " where t.id > ?";
    k.binds = {10};
    for (const QString& part : order.split(", ")) {
        const QStringList words = part.split(' ');
        k.key.append({"t." + words[0], words[1] == "desc"});
    }
    QString plain = " order by ";
    for (const Key_Column& c : k.key) plain += c.column + (c.descending ? " desc, " : " asc, ");
    plain.chop(2);
    const QVariantList all = firstColumn(k.select + k.from + k.where + plain, k.binds);
    QCOMPARE(all.size(), 995);
    checkPages(k, all);
}

void TestPaging::historyPagesFollowTheSearch_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    for (int field = 0; field < kSearchFieldCount; ++field)
        for (const char* dir : {"asc", "desc"})
            QTest::addRow("%s %s", qPrintable(Search_Field_Caption(field)), dir) << field << QString() << QString(dir);
    QTest::newRow("install region from hall") << int(History_Field::Install_Region) << "hall" << "asc";
    QTest::newRow("record date bounds") << int(History_Field::Record_Date) << "2026/01/05" << "desc";
    QTest::newRow("setting from 3") << int(History_Field::Active_Setting) << "3" << "desc";
}

// The general record's searches, over a history whose every lubricator is registered (the keys
// are then found in the history alone), then over one that also holds rows of a deleted
// lubricator, then also with a serial no. registered twice.
void TestPaging::historyPagesFollowTheSearch() {
    QFETCH(int, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Fixture fx;
    fx.addSiteRecord();
    for (const char* s : {"A", "B", "C", "D"}) fx.addLubricator(s, s[0]);
    addHistoryRows(fx, 900);
    fx.start();
    for (int stage : {0, 1, 2}) {
        if (stage == 1) {
            gConn.exec("update kv_history set serial_no = 'Gone' where auto_serial % 7 = 0");
            gConn.exec("update kv_history set serial_no = null where auto_serial % 11 = 0");
        }
        if (stage == 2) gConn.exec("insert into kv_ref(serial_no, auto_id) values('c', 99)");
        const Record_Query q = Rows_Present_Now(Build_Record_Query(field, from, "", to));
        const Keyed_Query k = Keyed_Record_Query(q);
        // The keys are passed over in the history alone only while every row joins one lubricator.
        QCOMPARE(!k.keyFrom.isEmpty() && (!k.keyFromHolds || k.keyFromHolds()), stage == 0);
        QCOMPARE(k.key.size(), q.key.size() + (stage == 2 ? 1 : 0));
        // The plain query, ordered as the grid's own order with the register's row last.
        const QVariantList all = firstColumn(
            "select history.auto_serial" + k.from + q.where + q.order + ", kv.rowid" +
                (q.key.last().descending ? " desc" : " asc"),
            q.binds);
        QCOMPARE(qint64(all.size()), Count_Records(q));
        QVERIFY(all.size() > 3 * kKey_Stride || field == History_Field::Last_One);
        checkPages(k, all);
    }
}

// The general record grid shows a far row (the scroll bar dragged halfway) without reading the
// rows before it one screen after another, and the rows it shows are the search's.
void TestPaging::historyGridFarRows() {
    Fixture fx;
    fx.addSiteRecord();
    for (const char* s : {"A", "B", "C", "D"}) fx.addLubricator(s, s[0]);
    addHistoryRows(fx, 3000);
    fx.start();
    auto* s = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    const Record_Query q = Build_Record_Query(History_Field::Install_Region, "", "", "desc");
    s->fGrid1Model->setQuery(q);
    const QVariantList all = firstColumn("select history.auto_serial" +
                                             QString(" from kv_history history inner join kv_ref kv on "
                                                     "history.serial_no = kv.serial_no") +
                                             q.where + q.order,
                                         q.binds);
    QCOMPARE(s->fGrid1Model->total(), qint64(all.size()));
    // Asked for while painting, a far row is not waited for: it comes right after.
    QModelIndex far = s->fGrid1Model->index(1700, 1);
    QCOMPARE(s->fGrid1Model->data(far, Qt::DisplayRole).toString(), QString());
    QSignalSpy ready(s->fGrid1Model, &QAbstractItemModel::dataChanged);
    QTRY_VERIFY(!ready.isEmpty());
    QCOMPARE(s->fGrid1Model->data(far, Qt::DisplayRole).toString(), all[1700].toString());
    // Asked for by a click, it is read at once; the rows passed to find it are passed at database
    // speed, not read screen by screen.
    QCOMPARE(s->fGrid1Model->cell(2400, 1), all[2400].toString());
    QCOMPARE(s->fGrid1Model->cell(2400, 0), QString("2401"));
    QVERIFY(s->fGrid1Model->pagesRead() <= 3);
    // The keys gathered while the program is idle bring every row near.
    QTRY_VERIFY(s->fGrid1Model->rows().pager()->complete());
    for (int r : {0, 999, 1500, 2999}) QCOMPARE(s->fGrid1Model->cell(r, 1), all[r].toString());
}

// The individual record of a lubricator with many rows, open records among them.
void TestPaging::individualGridFarRows() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("A", 1);
    fx.sql("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
           "insert into kv_history(auto_serial, serial_no, maintenance_date, description) "
           "select i, case when i%3=0 then 'a' else 'A' end, case i%9 when 0 then null when 1 then '' "
           "else '2026/02/' || printf('%02d', i%25+1) || ' 08:00:00' end, 'row ' || i from n");
    fx.start();
    Individual_History_Model model;
    model.setRecords("A", Count_Individual_History("A"));
    const QVector<Individual_History_Row> all = Read_Individual_History("A");
    QCOMPARE(all.size(), 2000);
    for (int r : {1999, 0, 1000, 1001, 1999, 1300, 100, 1899})
        QCOMPARE(model.cell(r, 4), all[r].column4);
    model.rows().gatherAll();
    for (int r = 0; r < 2000; r += 37) QCOMPARE(model.cell(r, 1), all[r].recordDate);
}

void TestPaging::boardPagesFollowTheOrder_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("descending");
    for (int f = 0; f < Board_Search_Field_Count(); ++f)
        for (bool d : {false, true}) QTest::addRow("%d %s", f, d ? "desc" : "asc") << f << d;
}

// Every page of the board, reached by its number in any order, holds the rows of the plain
// ordered query at that page, also with a serial no. registered twice.
void TestPaging::boardPagesFollowTheOrder() {
    QFETCH(int, field);
    QFETCH(bool, descending);
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("with recursive n(i) as (select 1 union all select i+1 from n where i<700) "
           "insert into kv_ref(serial_no, auto_id, install_region, application, equipment_no, etr, balance) "
           "select 'S' || printf('%04d', i), i, case i%5 when 0 then null when 1 then 'hall' when 2 then 'Hall' "
           "else 'x' || (i%3) end, 'App' || (i%4), case when i%6=0 then null else 'EQ' end, "
           "case when i%7=0 then null else '2026/03/' || printf('%02d', i%9+1) end, i%13 from n");
    fx.sql("insert into kv_ref(serial_no, auto_id, install_region) values('s0005', 900, 'hall')");
    fx.sql("insert into connect_status(serial_no, auto_id, warning_type1) select serial_no, auto_id, auto_id%2 from kv_ref");
    fx.start();
    Board_Filter filter;
    filter.field = field;
    filter.descending = descending;
    filter.warningsOnly = false;
    const Board_Query q = Compose_Board_Query(filter);
    const qint64 total = Count_Board_Rows(q);
    QVERIFY(total > 700);
    const QVariantList all = firstColumn(
        "select kv.serial_no || '/' || conn.rowid || '/' || kv.rowid from connect_status conn inner join kv_ref kv on "
        "kv.serial_no = conn.serial_no" + q.where + q.order,
        q.binds);
    QCOMPARE(qint64(all.size()), total);
    const qint64 pages = Board_Page_Count(total);
    for (qint64 i = 0; i < pages; ++i) {
        const qint64 page = (i * 17) % pages + 1;  // every page once, in jumps
        const QVector<Board_Row> rows = Read_Board_Page(q, page);
        const QVariantList offsetPage = all.mid(int((page - 1) * kBoard_Page_Rows), kBoard_Page_Rows);
        QCOMPARE(rows.size(), offsetPage.size());
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(rows[r].serialNo, offsetPage[r].toString().section('/', 0, 0));
            QCOMPARE(rows[r].number, (page - 1) * kBoard_Page_Rows + r + 1);
        }
    }
}

QTEST_MAIN(TestPaging)
#include "tst_paging.moc"
