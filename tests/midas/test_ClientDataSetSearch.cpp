/*
 * Exercises how a dataset orders, finds, filters and totals its rows: indexes, Locate and Lookup,
 * index ranges, filters, and aggregates kept either as fields or in a collection. The tests load
 * small packets in which IMPORTE equals ID, so expected sums can be worked out by hand. Several of
 * them change rows through the cursor and then check both the view and the cursor's position. Kept
 * aggregates are compared with a fresh fold over a cloned cursor, which gives a second road to the
 * same value. Master and detail cases repeat the checks where the rows in view depend on the
 * current master row.
 */
#include "midas/ClientDataSet.h"

#include "DataSetFixtures.h"
#include "common/Exceptions.h"
#include "midas/DataExpression.h"

#include <gtest/gtest.h>

#include <functional>

namespace ClientDataSetSearchTest {

// Leaves the cursor on the edited row. A missing id fails the test, but ASSERT_TRUE returns from
// this helper alone, so the calling test goes on with the row unchanged.
void setImporte(TClientDataSet& ds, int id, const Variant& importe)
{
    ASSERT_TRUE(ds.Locate("ID", id));
    ds.Edit();
    ds.FieldByName("IMPORTE")->SetValue(importe);
    ds.Post();
}

// The aggregate over the rows the dataset shows, read one by one through a cursor of their own.
Variant foldedByWalking(TClientDataSet& ds, const QString& text)
{
    TClientDataSet walk;
    // The clone has to show the same rows as the source, its filter included, or the fold would
    // cover rows that the kept aggregate leaves out. Walking the clone leaves the caller's cursor
    // where it was, which matters to steps that act on the current row.
    walk.CloneCursor(&ds, false);
    DataExpression::Accumulator accumulator = DataExpression::parseAggregate(text).newAccumulator();
    for (walk.First(); !walk.Eof(); walk.Next())
        accumulator.add([&walk](const QString& name) { return walk.FieldByName(name)->Value(); });
    return accumulator.result();
}

// NOMBRE is left unset. The cursor ends on the new row, and callers rely on it: one deletes right
// after appending.
void append(TClientDataSet& ds, int id, int importe)
{
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(id);
    ds.FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(importe));
    ds.Post();
}

} // namespace ClientDataSetSearchTest

// Five names picked for collation: an accent, an ñ, and a pair that differs in case alone. IDs
// follow the load order, so a list of IDs shows whether an index is in force. Each test gets its
// own freshly loaded dataset.
struct SpanishWords : ::testing::Test
{
    TClientDataSet ds;
    void SetUp() override
    {
        ds.LoadFromPacket(SimplePacket({{1, "Zeta"}, {2, "ñandú"}, {3, "ábaco"}, {4, "Nube"}, {5, "nube"}}));
    }
};

// Spanish order puts ábaco among the a's and ñ as a letter of its own after n, where plain code
// point order would send both past Zeta.
TEST_F(SpanishWords, CaseInsensitiveIndexesOrderAsASpanishReaderExpects)
{
    ds.AddIndex("porNombre", "NOMBRE", ixCaseInsensitive);
    ds.AddIndex("porNombreDesc", "NOMBRE", ixCaseInsensitive | ixDescending);
    ds.SetIndexName("porNombre");
    EXPECT_EQ(ColumnValues(ds, "NOMBRE"), "ábaco,Nube,nube,ñandú,Zeta");
    ds.SetIndexName("porNombreDesc");
    // Descending reverses the keys but not the ties: Nube and nube are equal without case, and
    // they keep their load order (4 before 5) in both directions.
    EXPECT_EQ(ColumnValues(ds, "NOMBRE"), "Zeta,ñandú,Nube,nube,ábaco");
    EXPECT_THROW(ds.SetIndexName("noExiste"), EDatabaseError);
    // An empty name drops the index, and the rows return to load order.
    ds.SetIndexName("");
    EXPECT_EQ(ColumnValues(ds, "ID"), "1,2,3,4,5");
}

// The cursor belongs to a row and not to a position: setting an index or posting a new key may
// move the row, and the cursor goes with it.
TEST_F(SpanishWords, AnIndexKeepsTheCurrentRowAndPlacesPostedRows)
{
    ds.SetRecNo(2);
    ds.SetIndexFieldNames("NOMBRE");
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(6);
    ds.FieldByName("NOMBRE")->SetAsString("Mar");
    ds.Post();
    // Mar sorts between ábaco and the two nubes, so the posted row does not stay at the end where
    // it was appended; the cursor is still on it.
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Mar");
    ds.First();
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("zzz");
    ds.Post();
    // The first row, ábaco, becomes zzz and sorts after Zeta, so it moves from position 1 to
    // position 6, with the cursor on it.
    EXPECT_EQ(ds.RecNo(), ds.RecordCount());
    EXPECT_THROW(ds.SetIndexFieldNames("NOMBRE;NADA"), EDatabaseError);
    ds.SetIndexFieldNames("ID");
    EXPECT_EQ(ColumnValues(ds, "ID"), "1,2,3,4,5,6");
}

// Each case runs with and without an index on NOMBRE, since an index may change how a row is found
// but not which one is.
TEST_F(SpanishWords, LocateAndLookupWithTheirOptions)
{
    struct Case
    {
        const char* fields;
        Variant key;
        TLocateOptions options;
        int foundId; // 0: not found
    };
    // Without options a text must match whole and in its case, so "nube" finds row 5 and passes
    // over Nube in row 4. The two options combine: "ZE" finds Zeta only when both are given. A key
    // over several fields is an array with one value per field, and all of them must match. A null
    // key finds nothing here, as no row has a null name.
    const QList<Case> cases{
        {"NOMBRE", "nube", 0, 5},
        {"NOMBRE", "ZETA", loCaseInsensitive, 1},
        {"NOMBRE", "ZETA", 0, 0},
        {"NOMBRE", "ña", loPartialKey, 2},
        {"NOMBRE", "ZE", loPartialKey, 0},
        {"NOMBRE", "ZE", loPartialKey | loCaseInsensitive, 1},
        {"ID;NOMBRE", Variant::arrayOf({3, "ábaco"}), 0, 3},
        {"ID;NOMBRE", Variant::arrayOf({3, "otro"}), 0, 0},
        {"NOMBRE", Variant::null(), 0, 0},
    };
    for (const bool indexed : {false, true}) {
        ds.SetIndexFieldNames(indexed ? "NOMBRE" : "");
        for (const Case& c : cases) {
            // Starts from the second row, so that a search that fails can be told from one that
            // moves to the first row.
            ds.First();
            ds.Next();
            const int before = ds.FieldByName("ID")->AsInteger();
            const bool found = ds.Locate(c.fields, c.key, c.options);
            EXPECT_EQ(found, c.foundId != 0) << c.key.debugText().toStdString() << " indexed " << indexed;
            // A failed Locate must leave the cursor on the row it started from.
            EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), found ? c.foundId : before);
        }
    }
    // Lookup reads from another row without going there, so this position must still hold after
    // the calls below, whether they find a row or not.
    const int current = ds.RecNo();
    EXPECT_EQ(ds.Lookup("ID", 3, "NOMBRE"), Variant("ábaco"));
    // One result field gives a plain value, several give an array in the order asked for.
    EXPECT_EQ(ds.Lookup("ID", 3, "NOMBRE;IMPORTE"), Variant::arrayOf({"ábaco", Currency::fromInt(3)}));
    EXPECT_TRUE(ds.Lookup("ID", 99, "NOMBRE").isNull());
    EXPECT_EQ(ds.RecNo(), current);
    // Two fields need two key values; a single value is refused instead of being matched against
    // the first field.
    EXPECT_THROW(ds.Locate("ID;NOMBRE", 3, 0), EDatabaseError);
    EXPECT_THROW(ds.Locate("NADA", 3, 0), EDatabaseError);
}

// Fields are declared before loading because GRANDE is calculated and no packet carries it. The
// filter therefore depends on OnCalcFields having run for the row under test.
TEST(Filters, AFilterCanReadCalculatedFieldsAndOnFilterRecord)
{
    TClientDataSet ds;
    ds.AddField("ID", ftInteger);
    ds.AddField("NOMBRE", ftString, 30);
    ds.AddField("IMPORTE", ftCurrency);
    ds.AddField("GRANDE", ftString, 1, fkCalculated);
    // The limit is strict: of the amounts 1 to 4, only 3 and 4 give 'S'.
    ds.OnCalcFields = [](TClientDataSet& d) {
        d.FieldByName("GRANDE")->SetAsString(d.FieldByName("IMPORTE")->AsCurrency() > Currency::fromInt(2) ? "S" : "N");
    };
    ds.LoadFromPacket(SimplePacket({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    ds.SetFilter("GRANDE = 'S'");
    ds.SetFiltered(true);
    EXPECT_EQ(ColumnValues(ds, "ID"), "3,4");
    ds.OnFilterRecord = [](TClientDataSet& d, bool& accept) { accept = d.FieldByName("ID")->AsInteger() != 4; };
    // Setting the same text again has the rows tested with the handler just assigned. A row must
    // pass both: the text accepts 3 and 4, and the handler then drops 4.
    ds.SetFilter("GRANDE = 'S'");
    EXPECT_EQ(ColumnValues(ds, "ID"), "3");
    // A posted row that stops matching leaves the view.
    ds.Edit();
    // The cursor is on row 3, the only one left. An amount of 1 turns GRANDE into 'N' when it is
    // recalculated, and that takes the row out of the view.
    ds.FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(1));
    ds.Post();
    EXPECT_TRUE(ds.IsEmpty());
    ds.SetFiltered(false);
    // Rows that left the view are hidden, not deleted, so all four come back.
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_THROW(ds.SetFilter("GRANDE = "), EDatabaseError);
    // The refused text did not replace the filter that was there.
    EXPECT_EQ(ds.Filter(), "GRANDE = 'S'");
    // An unknown field is refused when the text is set, even with filtering off.
    EXPECT_THROW(ds.SetFilter("NADA = 1"), EDatabaseError);
}

// Aggregate fields follow the detail rows of the current master row, and are null when there are
// no rows or when aggregates are switched off.
TEST(Aggregates, NullOverNoRowsAndScopedToTheMasterRow)
{
    TClientDataSet master;
    TDataSetField* details = nullptr;
    // The master's fields are declared by hand, so each type is taken from the sample packet to
    // agree with the data loaded later.
    for (const char* name : {"CBTE_ID", "NOMBRE", "LETRA", "WIDE", "CHICO", "PALABRA", "GRANDE", "AUTO", "ACTIVO",
                             "COEF", "IMPORTE", "TASA", "FECHA", "HORA", "MOMENTO", "BYTES", "VARBYTES", "BLOB",
                             "MEMO", "FMTMEMO", "GRAFICO"})
        master.AddField(name, SampleMasterDetailPacket().levels[0].store.field(
                                  SampleMasterDetailPacket().levels[0].store.indexOf(QString::fromLatin1(name))).type);
    details = master.AddDataSetField("qrDet");
    TClientDataSet detail;
    detail.AddField("DET_ID", ftInteger);
    detail.AddField("IMPORTE", ftCurrency);
    detail.AddField("DESCRIPCION", ftString, 40);
    detail.AddAggregate("NextID", "MAX(DET_ID)");
    detail.AddAggregate("Total", "SUM(importe)");
    // The last argument creates the aggregate inactive, so it reads null even while there are rows
    // to fold.
    detail.AddAggregate("Apagado", "MAX(DET_ID)", false);
    // The link is made before the master has data; loading the master is what opens the detail.
    detail.SetDataSetField(details);
    master.LoadFromPacket(SampleMasterDetailPacket());
    ASSERT_TRUE(detail.Active());
    EXPECT_EQ(detail.FieldByName("NextID")->AsInteger(), 11);
    master.Last();
    // The last master row has details 31, 32 and 33, so the maximum changes from 11 to 33 just by
    // moving the master.
    EXPECT_EQ(detail.FieldByName("NextID")->AsInteger(), 33);
    EXPECT_EQ(detail.FieldByName("Total")->AsCurrency(), Currency::fromInt(6));
    EXPECT_TRUE(detail.FieldByName("Apagado")->IsNull());
    while (!detail.IsEmpty())
        detail.Delete();
    EXPECT_TRUE(detail.FieldByName("NextID")->IsNull());
    // A sum over no rows is null and not zero.
    EXPECT_TRUE(detail.FieldByName("Total")->IsNull());
    detail.SetAggregatesActive(false);
    master.First();
    // The first master row does have a detail, 11, so the null comes from the switch and not from
    // an empty view.
    EXPECT_TRUE(detail.FieldByName("NextID")->IsNull());
    EXPECT_THROW(detail.FieldByName("NextID")->SetAsInteger(1), EDatabaseError);
}

// An index set on the nested dataset stays in force as the master moves, while searches see only
// the details of the current master row.
TEST(NestedSearch, IndexesAndLocateWorkWithinTheCurrentMasterRow)
{
    TClientDataSet master;
    master.LoadFromPacket(SampleMasterDetailPacket());
    TClientDataSet* detail = static_cast<TDataSetField*>(master.FieldByName("qrDet"))->NestedDataSet();
    detail->AddIndex("desc", "DET_ID", ixDescending);
    detail->SetIndexName("desc");
    master.Last();
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "33,32,31");
    EXPECT_TRUE(detail->Locate("DET_ID", 32));
    // Under the descending index the order is 33, 32, 31, which puts 32 second.
    EXPECT_EQ(detail->RecNo(), 2);
    EXPECT_FALSE(detail->Locate("DET_ID", 11)); // a detail of another master
    master.First();
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "11");
}

// IndexRange gives the positions of a key as a half-open pair, the end being one past the last
// match. It needs an active index.
TEST(IndexRange, AKeysRowsUnderTheIndexWithoutMovingTheCursor)
{
    using namespace ClientDataSetSearchTest;
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{3, "c"}, {1, "a"}, {2, "b"}}));
    EXPECT_THROW(ds.IndexRange(1), EDatabaseError); // no order to search
    // The extra rows give ID 2 three amounts, 2, 30 and 10, so a key on ID alone covers several
    // rows.
    for (const auto& [id, importe] : {std::pair{2, 30}, std::pair{2, 10}, std::pair{5, 1}})
        append(ds, id, importe);
    ds.AddIndex("porId", "ID;IMPORTE", ixDescending);
    ds.SetIndexName("porId");
    ASSERT_EQ(ColumnValues(ds, "ID"), "5,3,2,2,2,1");
    ds.Last();
    // Each key's positions, its rows read in place; the cursor stays on the last row.
    const auto rowsOf = [&ds](const Variant& key) {
        // A key may give just the leading fields of the index. For 2 the range spans three
        // positions, ordered by IMPORTE downwards: 30, 10, 2. A key with no rows gives first equal
        // to end, so the loop does not run and the text is empty.
        const auto [first, end] = ds.IndexRange(key);
        QStringList rows;
        for (int position = first; position < end; ++position)
            rows << ds.withRecord(position, [&ds] { return ds.FieldByName("IMPORTE")->AsString(); });
        return rows.join(u',');
    };
    EXPECT_EQ(rowsOf(2), "30,10,2");
    EXPECT_EQ(rowsOf(4), "");
    // A second value narrows the range to the one row with that amount.
    EXPECT_EQ(rowsOf(VariantArray{Variant(2), Variant(Currency::fromInt(10))}), "10");
    EXPECT_EQ(ds.RecNo(), 6);
    // A filter leaves its rows out of the range.
    ds.SetFilter("IMPORTE > 5");
    ds.SetFiltered(true);
    EXPECT_EQ(rowsOf(2), "30,10");
    // The index has two fields, so three values cannot be a key for it.
    EXPECT_THROW(ds.IndexRange(VariantArray{Variant(1), Variant(1), Variant(1)}), EDatabaseError);
}

TEST(Aggregates, TheCollectionComputesOverTheRowsShown)
{
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "a"}, {2, "b"}, {5, "c"}}));
    // The reference is used after a second Add, so adding an aggregate must not move those already
    // in the collection.
    TAggregate& total = ds.Aggregates().Add();
    total.AggregateName = "Total";
    total.Expression = "SUM(IMPORTE)";
    TAggregate& count = ds.Aggregates().Add();
    count.Expression = "COUNT(*)";
    // Names are found without regard to case, and the sum is 1 + 2 + 5 = 8. The filter below
    // leaves 2 + 5 = 7.
    EXPECT_EQ(ds.Aggregates().Find("total")->Value(), Variant(Currency::fromInt(8)));
    ds.SetFilter("ID > 1");
    ds.SetFiltered(true);
    EXPECT_EQ(total.Value(), Variant(Currency::fromInt(7)));
    EXPECT_EQ(count.Value().toInt(), 2);
    total.Active = false;
    EXPECT_TRUE(total.Value().isNull());
    EXPECT_EQ(ds.Aggregates().Find("nada"), nullptr);
}

// After each kind of change the kept value must equal a fold from scratch, in value and in type.
TEST(Aggregates, FollowEveryChangeAsFoldingTheRowsAgainWould)
{
    using namespace ClientDataSetSearchTest;
    // The mix covers sums, which can be adjusted by a difference, and extremes, which may have to
    // be searched for again when the row holding them changes.
    const char* expressions[] = {"SUM(IMPORTE)", "MAX(IMPORTE)", "MIN(IMPORTE)", "COUNT(IMPORTE)",
                                 "AVG(IMPORTE) + COUNT(*)", "SUM(ID)", "SUM(IMPORTE) + MAX(importe)"};
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    for (const char* text : expressions)
        ds.Aggregates().Add().Expression = text;
    // A second cursor over the same rows, so that a change not made through ds is covered too.
    TClientDataSet other;
    other.CloneCursor(&ds, false);
    // Declared outside the steps because one step stores it and the next one goes back to it.
    int savePoint = 0;
    struct Step { const char* name; std::function<void()> run; };
    // Each step starts from the rows the previous one left, so the order matters. By the third
    // step the amounts are 1, 3, 7 and 4; lowering the 7 to 1 must bring the maximum to 4, held by
    // a row that was not touched.
    const Step steps[] = {
        {"edit", [&] { setImporte(ds, 2, Currency::fromInt(10)); }},
        {"edit twice", [&] { setImporte(ds, 2, Currency::fromInt(3)); setImporte(ds, 3, Currency::fromInt(7)); }},
        {"edit the maximum down", [&] { setImporte(ds, 3, Currency::fromInt(1)); }},
        {"null", [&] { setImporte(ds, 1, Variant::null()); }},
        {"append", [&] { append(ds, 9, 4); }},
        {"append and edit it", [&] { append(ds, 8, 5); setImporte(ds, 8, Currency::fromInt(6)); }},
        {"delete", [&] { ds.Locate("ID", 4); ds.Delete(); }},
        {"undo", [&] { ds.UndoLastChange(); }},
        {"append and delete it", [&] { append(ds, 7, 50); ds.Delete(); }},
        {"revert", [&] { ds.Locate("ID", 2); ds.RevertRecord(); }},
        {"another cursor edits", [&] { setImporte(other, 4, Currency::fromInt(40)); }},
        {"save point", [&] { savePoint = ds.SavePoint(); setImporte(ds, 1, Currency::fromInt(2)); }},
        {"back to it", [&] { ds.SetSavePoint(savePoint); }},
        {"merge, then edit", [&] { ds.MergeChangeLog(); setImporte(ds, 9, Currency::fromInt(11)); }},
        {"filter", [&] { ds.SetFilter("ID > 2"); ds.SetFiltered(true); }},
        {"edit while filtered", [&] { setImporte(ds, 9, Currency::fromInt(12)); }},
        {"unfilter", [&] { ds.SetFiltered(false); }},
        {"cancel updates", [&] { ds.CancelUpdates(); }},
        {"empty and append", [&] { ds.EmptyDataSet(); append(ds, 1, 5); }},
    };
    for (const Step& step : steps) {
        step.run();
        for (int i = 0; i < ds.Aggregates().Count(); ++i) {
            const Variant kept = ds.Aggregates().Items(i).Value();
            const Variant folded = foldedByWalking(ds, ds.Aggregates().Items(i).Expression);
            // Aggregates were added in the order of the array, so the same index names the
            // expression in the message.
            EXPECT_EQ(kept, folded) << step.name << ": " << expressions[i];
            EXPECT_EQ(kept.type(), folded.type()) << step.name << ": " << expressions[i];
        }
    }
}

// A change to the details of one master row must not leak into the total of another.
TEST(Aggregates, ADetailsTotalFollowsItsPostsUnderEachMasterRow)
{
    TClientDataSet master;
    master.LoadFromPacket(SampleMasterDetailPacket());
    TClientDataSet* detail = static_cast<TDataSetField*>(master.FieldByName("qrDet"))->NestedDataSet();
    TAggregate& total = detail->Aggregates().Add();
    total.Expression = "SUM(IMPORTE)";
    master.Last();
    // Both totals are noted before any change, to compare with after moving back and forth.
    const Currency last = total.Value().toCurrency();
    master.First();
    const Currency first = total.Value().toCurrency();
    detail->Append();
    detail->FieldByName("DET_ID")->SetAsInteger(90);
    detail->FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(100));
    detail->Post();
    EXPECT_EQ(total.Value().toCurrency(), first + Currency::fromInt(100));
    master.Last();
    EXPECT_EQ(total.Value().toCurrency(), last);
    detail->First();
    detail->Delete();
    master.First();
    // The deletion happened under the last master row, so the first keeps its own total with the
    // 100 added.
    EXPECT_EQ(total.Value().toCurrency(), first + Currency::fromInt(100));
}
