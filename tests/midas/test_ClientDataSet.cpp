/*
 * Checks a dataset from the outside: rows go in through a packet or field definitions, calls move,
 * edit or configure it, and the expectations read it back through fields, counts, bookmarks and
 * error texts. The ClientRows fixture gives its tests the same three rows, so expected positions
 * can be worked out by hand. A change is opened with Edit, Insert or Append, written through the
 * fields, and closed with Post or Cancel. The last part makes random changes to a dataset and to a
 * plain model of the expected view, and compares the two after each step.
 */
#include "midas/ClientDataSet.h"

#include "DataSetFixtures.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace ClientDataSetTest {

// Walks from First to Eof, so it lists the rows in view order. It moves the cursor and leaves it
// at the end; a caller that still needs its row must go back to it.
QStringList names(TClientDataSet& dataSet)
{
    QStringList result;
    dataSet.First();
    while (!dataSet.Eof()) {
        result << dataSet.FieldByName("NOMBRE")->AsString();
        dataSet.Next();
    }
    return result;
}

// Passes when the action throws EDatabaseError with exactly this text. A normal return is recorded
// as a failure, and an exception of another type is not caught here, so it fails the test itself.
void expectError(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no error raised, expected: " << message.toStdString();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), message);
    }
}

} // namespace ClientDataSetTest

// Three rows whose ID equals their RecNo at the start. They come from a loaded packet, so they are
// not pending changes: the change log is empty until a test posts something.
struct ClientRows : ::testing::Test
{
    TClientDataSet ds;
    void SetUp() override { ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}, {3, "Carla"}})); }
};

// RecNo counts from 1, and Bof and Eof are set by an attempt to go past an end, not by standing on
// the first or last row.
TEST_F(ClientRows, NavigatesWithBofEofAndRecNo)
{
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Next();
    ds.Next();
    // The column is named NOMBRE; the lower-case lookup shows that field names are matched without
    // regard to case.
    EXPECT_EQ(ds.FieldByName("nombre")->AsString(), "Carla");
    EXPECT_FALSE(ds.Eof());
    // This step has no row to go to. It sets Eof and leaves the cursor on row 3, so RecNo stays 3.
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
    // The first Prior goes from row 2 to row 1, the second finds nothing before it and sets Bof.
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    // MoveBy returns the rows really moved: from row 1 of 3, a request for 10 is cut to 2, and
    // hitting the end sets Eof.
    EXPECT_EQ(ds.MoveBy(10), 2);
    EXPECT_TRUE(ds.Eof());
}

TEST_F(ClientRows, InsertGoesBeforeTheCurrentRowAndAppendToTheEnd)
{
    ds.SetRecNo(2);
    // The new row takes the place of the current one: inserted at row 2, it gets RecNo 2 and Beto
    // moves to 3.
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(10);
    ds.FieldByName("NOMBRE")->SetAsString("Nuevo");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Append();
    ds.FieldByName("NOMBRE")->SetAsString("Último");
    ds.Post();
    EXPECT_EQ(ClientDataSetTest::names(ds), QStringList({"Ana", "Nuevo", "Beto", "Carla", "Último"}));
}

TEST_F(ClientRows, DeleteMovesToTheNextRowAndCancelRestoresTheEdit)
{
    ds.SetRecNo(2);
    // The cursor stays at the same position, which the following row now fills: with Beto gone,
    // row 2 is Carla.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Carla");
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Otra");
    EXPECT_TRUE(ds.Modified());
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Carla");
    EXPECT_EQ(ClientDataSetTest::names(ds), QStringList({"Ana", "Carla"}));
    // Deleting the last row has no following row to fall on, so the cursor steps back to Ana, and
    // the second Delete empties the dataset.
    ds.Last();
    ds.Delete();
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    // With no current row a field reads as null and does not throw, while Delete on the same empty
    // dataset raises an error.
    EXPECT_TRUE(ds.FieldByName("NOMBRE")->IsNull());
    ClientDataSetTest::expectError([&] { ds.Delete(); }, "No se puede realizar esta operación en un conjunto de datos vacío");
}

TEST_F(ClientRows, EventsFireInThePlatformsOrder)
{
    QStringList fired;
    // Makes a handler that appends its own name to the shared list. The list is captured by
    // reference, so it must outlive the calls; the names are literals, so keeping the pointer is
    // enough.
    auto record = [&](const char* name) { return [&fired, name](TClientDataSet&) { fired << name; }; };
    ds.BeforeInsert = record("BeforeInsert");
    ds.AfterInsert = record("AfterInsert");
    ds.OnNewRecord = record("OnNewRecord");
    ds.BeforePost = record("BeforePost");
    ds.AfterPost = record("AfterPost");
    ds.BeforeEdit = record("BeforeEdit");
    ds.AfterEdit = record("AfterEdit");
    ds.BeforeCancel = record("BeforeCancel");
    ds.AfterCancel = record("AfterCancel");
    ds.BeforeDelete = record("BeforeDelete");
    ds.AfterDelete = record("AfterDelete");
    ds.BeforeScroll = record("BeforeScroll");
    ds.AfterScroll = record("AfterScroll");
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(4);
    ds.Post();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    // The scroll pair belongs to Append and Delete, where the current row changes, and is nested
    // inside their own events. Post, Edit and Cancel keep the cursor on its row and fire no
    // scroll.
    EXPECT_EQ(fired, QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                  "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit", "BeforeCancel",
                                  "AfterCancel", "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
}

TEST_F(ClientRows, ARequiredFieldStopsThePostAndKeepsTheRowBeingEdited)
{
    ds.FieldByName("NOMBRE")->SetRequired(true);
    ds.FieldByName("NOMBRE")->SetDisplayLabel("Nombre");
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(9);
    // The message quotes the display label, Nombre, and not the column name.
    ClientDataSetTest::expectError([&] { ds.Post(); }, "El campo 'Nombre' debe tener un valor");
    // The refused Post leaves the insert open with its buffer, so ID is still 9 and the user can
    // fill in the missing name and post again.
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 9);
    ds.FieldByName("NOMBRE")->SetAsString("Dora");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(ClientRows, BadInputGivesSpanishErrorsAndChangesNothing)
{
    ClientDataSetTest::expectError([&] { ds.FieldByName("NO_EXISTE"); }, "No se encontró el campo 'NO_EXISTE'");
    // FieldByName takes the whole text as one name and does not split it at the semicolon;
    // GetFieldList is the call that accepts a list.
    ClientDataSetTest::expectError([&] { ds.FieldByName("ID;NOMBRE"); }, "No se encontró el campo 'ID;NOMBRE'");
    EXPECT_EQ(ds.GetFieldList("ID;NOMBRE").size(), 2);
    // Writing a field needs an open Edit or Insert; in the browse state it raises an error before
    // a value is touched.
    ClientDataSetTest::expectError([&] { ds.FieldByName("ID")->SetAsInteger(5); },
                "El conjunto de datos no está en modo de edición o inserción");
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("ID")->SetAsString("abc"), EDatabaseError);
    try {
        ds.FieldByName("ID")->SetValue("doce");
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("'ID'")) << e.message().toStdString();
    }
    // Neither piece of text could be converted to an integer, and the buffer keeps the stored 1
    // instead of a zero or a null.
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1);
    ds.Cancel();
    ds.SetReadOnly(true);
    ClientDataSetTest::expectError([&] { ds.Edit(); }, "No se puede modificar un conjunto de datos de sólo lectura");
    ds.Close();
    ClientDataSetTest::expectError([&] { ds.First(); }, "No se puede realizar esta operación en un conjunto de datos cerrado");
}

TEST_F(ClientRows, OnValidateCanRefuseAValueWhichIsThenUndone)
{
    // The handler sees the new value already in the field, which is why a refusal has to put the
    // old one back.
    ds.FieldByName("NOMBRE")->OnValidate = [](TField& field) {
        if (field.AsString().isEmpty())
            throw EDatabaseError("El nombre no puede quedar vacío");
    };
    int changes = 0;
    ds.FieldByName("NOMBRE")->OnChange = [&](TField&) { ++changes; };
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("NOMBRE")->SetAsString(""), EDatabaseError);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Ana");
    ds.FieldByName("NOMBRE")->SetAsString("Ana María");
    // OnChange runs after a value has passed OnValidate: the refused empty text adds nothing and
    // the accepted name counts once.
    EXPECT_EQ(changes, 1);
}

TEST(ClientDataSet, CalculatedFieldsFollowEveryRowAndEveryChange)
{
    TClientDataSet ds;
    ds.AddField("ID", ftInteger);
    ds.AddField("NOMBRE", ftString, 30);
    ds.AddField("IMPORTE", ftCurrency);
    // The pointer is kept through loading and scrolling. It stands for the column and reads
    // whichever row is current, so it needs no new lookup per row.
    TField* doble = ds.AddField("DOBLE", ftCurrency, 0, fkCalculated);
    int passes = 0;
    ds.OnCalcFields = [&](TClientDataSet& d) {
        ++passes;
        d.FieldByName("DOBLE")->SetAsCurrency(d.FieldByName("IMPORTE")->AsCurrency() * 2);
    };
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    EXPECT_EQ(doble->AsCurrency(), Currency::fromInt(2));
    ds.Next();
    EXPECT_EQ(doble->AsCurrency(), Currency::fromInt(4));
    ds.Edit();
    ds.FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(7));
    // A calculated field follows the edit buffer at once, before Post: 7 gives 14. Cancel brings
    // back the stored 2, and with it 4.
    EXPECT_EQ(doble->AsCurrency(), Currency::fromInt(14));
    ds.Cancel();
    EXPECT_EQ(doble->AsCurrency(), Currency::fromInt(4));
    // A lower bound, not an exact number: how often the handler runs is left open, so it must give
    // the same result when run again.
    EXPECT_GT(passes, 3);
}

TEST(ClientDataSet, InternalCalcFieldsAreStoredWhenFetchedAndWhenPosted)
{
    TClientDataSet ds;
    ds.AddField("ID", ftInteger);
    ds.AddField("NOMBRE", ftString, 30);
    ds.AddField("IMPORTE", ftCurrency);
    ds.AddField("ETIQUETA", ftString, 40, fkInternalCalc);
    int computed = 0;
    ds.OnCalcFields = [&](TClientDataSet& d) {
        // The handler is shared by both kinds of calculated field. Only in the dsInternalCalc
        // state may it write the stored ones, so the counter measures just those passes.
        if (d.State() != dsInternalCalc)
            return;
        ++computed;
        d.FieldByName("ETIQUETA")->SetAsString(d.FieldByName("NOMBRE")->AsString().toUpper());
    };
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    // One pass for each of the two fetched rows, made while loading, before a row is visited.
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(ds.FieldByName("ETIQUETA")->AsString(), "ANA");
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(3);
    ds.FieldByName("NOMBRE")->SetAsString("Ñoño");
    // Writing NOMBRE does not fill the stored field; it stays null in the new row until Post
    // computes it.
    EXPECT_TRUE(ds.FieldByName("ETIQUETA")->IsNull());
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ETIQUETA")->AsString(), "ÑOÑO");
    // Stored with the row: scrolling does not compute it again.
    const int afterPost = computed;
    ds.First();
    ds.Last();
    EXPECT_EQ(computed, afterPost);
    // Being stored, the field can be filtered on like a data column. Beto is the one row whose
    // label is BETO.
    ds.SetFilter("ETIQUETA = 'BETO'");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(ClientDataSet, AKeptPacketLoadedAgainBindsTheFieldsDeclaredSince)
{
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    // The copy is loaded twice below, so loading must leave a packet passed as an lvalue usable.
    const DataPacket kept = ds.DataPacketSnapshot();
    ds.Close();
    ds.LoadFromPacket(kept);
    EXPECT_EQ(ColumnValues(ds, "NOMBRE"), "Ana,Beto");
    ds.Close();
    // The declared fields sit where other columns were found before.
    ds.AddField("DOBLE", ftCurrency, 0, fkCalculated);
    ds.AddField("IMPORTE", ftCurrency);
    ds.AddField("ID", ftInteger);
    ds.LoadFromPacket(kept);
    EXPECT_EQ(ColumnValues(ds, "ID"), "1,2");
    // IMPORTE is now the second field but the third column of the packet. Binding by position, or
    // by what the first load found, would make it read NOMBRE.
    EXPECT_EQ(ds.FieldByName("IMPORTE")->AsCurrency(), Currency::fromInt(1));
}

TEST(ClientDataSet, DataWithRowsIsNullOnlyWithoutRows)
{
    TClientDataSet ds;
    // A dataset that was never opened gives null as well, without raising an error.
    EXPECT_TRUE(ds.DataWithRows().isNull());
    ds.LoadFromPacket(SimplePacket({}));
    EXPECT_TRUE(ds.DataWithRows().isNull());
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(1);
    EXPECT_TRUE(ds.DataWithRows().isNull()) << "a row not posted yet is not data";
    ds.Post();
    // The filter hides the single posted row, so IsEmpty is true while there is still data to
    // send.
    ds.SetFilter("ID = 2");
    ds.SetFiltered(true);
    ASSERT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.DataWithRows().toBytes(), ds.Data().toBytes()) << "rows the filter hides travel";
    ds.SetFiltered(false);
    // With the filter off the hidden row is current again and can be deleted; without it no row is
    // left and the result is null.
    ds.Delete();
    EXPECT_TRUE(ds.DataWithRows().isNull());
}

TEST(ClientDataSet, CreateDataSetFromFieldDefsAndTypedAccessors)
{
    TClientDataSet ds;
    ds.FieldDefs().Add("ID", ftInteger, 0, true);
    ds.FieldDefs().Add("FECHA", ftDate);
    ds.FieldDefs().Add("MONTO", ftCurrency);
    ds.FieldDefs().Add("COEF", ftFloat);
    ds.FieldDefs().Add("OK", ftBoolean);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    ds.Append();
    ds.FieldByName("ID")->SetAsString("12");
    ds.FieldByName("FECHA")->SetAsDateTime(TDateTime::encodeDate(2026, 3, 5));
    // A raw Currency counts ten-thousandths: 12345000 is 1234.5, and further down the float 0.25
    // becomes raw 2500.
    ds.FieldByName("MONTO")->SetAsCurrency(Currency::fromRaw(12345000));
    ds.FieldByName("COEF")->SetAsFloat(0.25);
    ds.FieldByName("OK")->SetAsBoolean(true);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ID")->AsLargeInt(), 12);
    EXPECT_EQ(ds.FieldByName("FECHA")->AsDateTime(), TDateTime::encodeDate(2026, 3, 5));
    EXPECT_EQ(ds.FieldByName("MONTO")->AsFloat(), 1234.5);
    EXPECT_EQ(ds.FieldByName("COEF")->AsCurrency(), Currency::fromRaw(2500));
    EXPECT_TRUE(ds.FieldByName("OK")->AsBoolean());
    EXPECT_EQ(ds.FieldByName("OK")->AsString(), "True");

    ds.FieldByName("MONTO")->SetDisplayFormat("#,##0.00");
    // The pattern is written with a comma for thousands and a point for decimals, but the output
    // uses the local separators, so the two change places.
    EXPECT_EQ(ds.FieldByName("MONTO")->DisplayText(), "1.234,50");
    ds.FieldByName("FECHA")->SetDisplayFormat("mmm yyyy");
    EXPECT_EQ(ds.FieldByName("FECHA")->DisplayText(), "mar 2026");
    // Text is the form used for editing. Without an edit format it falls back to the display
    // format; once one is set, the two differ.
    EXPECT_EQ(ds.FieldByName("FECHA")->Text(), "mar 2026");
    ds.FieldByName("FECHA")->SetEditFormat("dd/mm/yyyy");
    EXPECT_EQ(ds.FieldByName("FECHA")->Text(), "05/03/2026");
    ds.FieldByName("COEF")->SetDisplayFormat("0.00 %");
    // The percent sign is plain text here and does not multiply by 100: 0.25 shows as 0,25 and not
    // as 25.
    EXPECT_EQ(ds.FieldByName("COEF")->DisplayText(), "0,25 %");
    // The handler takes over the shown text entirely and builds it from AsString, which still
    // gives the bare value; using DisplayText inside would call the handler again.
    ds.FieldByName("ID")->OnGetText = [](TField& f, QString& text, bool) { text = "N° " + f.AsString(); };
    EXPECT_EQ(ds.FieldByName("ID")->DisplayText(), "N° 12");
    EXPECT_EQ(ds.FieldByName("ID")->DisplayLabel(), "ID");
}

TEST_F(ClientRows, OldValueIsTheValueBeforeUnmergedChanges)
{
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Anita");
    ds.Post();
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Ana Luz");
    // The old value goes back to before the first unmerged change: after Ana, Anita and Ana Luz it
    // is Ana, not the Anita posted in between.
    EXPECT_EQ(ds.FieldByName("NOMBRE")->OldValue(), Variant("Ana"));
    EXPECT_EQ(ds.FieldByName("NOMBRE")->NewValue(), Variant("Ana Luz"));
    ds.Post();
    ds.MergeChangeLog();
    // Merging makes the present values the new starting point, so old and current are equal.
    EXPECT_EQ(ds.FieldByName("NOMBRE")->OldValue(), Variant("Ana Luz"));
}

TEST_F(ClientRows, BookmarksReturnToTheirRowAfterOtherRowsChange)
{
    ds.SetRecNo(3);
    const TBookmark mark = ds.GetBookmark();
    ds.First();
    ds.Insert();
    ds.FieldByName("NOMBRE")->SetAsString("Primero");
    ds.Post();
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Carla");
    // A bookmark names the row, not its place. After the insert at the top Carla has RecNo 4,
    // which is 3 here because positionOf and bookmarkAt count from 0.
    EXPECT_EQ(ds.positionOf(mark), 3);
    EXPECT_EQ(ds.bookmarkAt(3), mark);
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(mark));
    // A deleted row has position -1, and going to its bookmark throws. BookmarkValid lets a caller
    // ask first.
    EXPECT_EQ(ds.positionOf(mark), -1);
    EXPECT_THROW(ds.GotoBookmark(mark), EDatabaseError);
}

TEST_F(ClientRows, WithRecordReadsAnyRowWithoutMovingOrScrolling)
{
    int scrolls = 0;
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    ds.SetRecNo(2);
    // SetRecNo above has itself scrolled, so the counter starts again here to measure the reads
    // alone.
    scrolls = 0;
    EXPECT_EQ(ds.displayText(2, 1), "Carla");
    EXPECT_EQ(ds.displayValue(0, 0), Variant(1));
    // While the callback runs, the fields read the row at position 2, counted from 0, so ID is 3.
    // Afterwards they read row 2 by RecNo again, and no scroll event has fired.
    EXPECT_EQ(ds.withRecord(2, [&] { return ds.FieldByName("ID")->AsInteger(); }), 3);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Beto");
    EXPECT_EQ(scrolls, 0);
    EXPECT_THROW(ds.displayText(7, 1), EDatabaseError);
}

TEST_F(ClientRows, TheGridSeesTheEditBufferOfTheRowBeingEdited)
{
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Beatriz");
    // The row being edited is shown from its buffer, the others from the store. Reading row 0 next
    // must not push the open buffer out, which the check after it confirms.
    EXPECT_EQ(ds.displayText(1, 1), "Beatriz");
    EXPECT_EQ(ds.displayText(0, 1), "Ana");
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Beatriz");
    ds.Cancel();
    EXPECT_EQ(ds.displayText(1, 1), "Beto");
}

TEST_F(ClientRows, EmptyDataSetStartsTheTableAgain)
{
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("cambio");
    ds.Post();
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    // Emptying drops the pending changes with the rows; it is not logged as deletes, so the row
    // appended next is change number one.
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

// Room is made while a row is being edited and another has a pending
// change: neither moves, and what is appended after it undoes as usual.
TEST_F(ClientRows, ReservedRoomAddsNoRowAndKeepsEditsBookmarksAndUndo)
{
    using ClientDataSetTest::names;
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Beatriz");
    ds.Post();
    ds.SetRecNo(3);
    const TBookmark carla = ds.GetBookmark();
    ds.First();
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Ana María");
    // Reserving may move the row storage while the buffer of row 1 is open and a bookmark is held;
    // both must still work afterwards. Reserving 0 is accepted too.
    ds.ReserveRows(5000);
    ds.ReserveRows(0);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Ana María");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
    for (int id = 4; id <= 6; ++id) {
        ds.Append();
        ds.FieldByName("ID")->SetAsInteger(id);
        ds.FieldByName("NOMBRE")->SetAsString(QStringLiteral("Nuevo %1").arg(id));
        ds.Post();
    }
    ds.GotoBookmark(carla);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Carla");
    EXPECT_TRUE(ds.UndoLastChange());
    EXPECT_EQ(names(ds), QStringList({"Ana María", "Beatriz", "Carla", "Nuevo 4", "Nuevo 5"}));
    // Five changes were posted, two edits and three inserts, and undoing the last takes Nuevo 6
    // away and leaves 4.
    EXPECT_EQ(ds.ChangeCount(), 4);
    ds.CancelUpdates();
    EXPECT_EQ(names(ds), QStringList({"Ana", "Beto", "Carla"}));
}

namespace ClientDataSetModel {

// What a dataset of ID, NOMBRE and IMPORTE should show, kept the simple way:
// the live rows in their natural order, the values by ID, and the view as a
// plain list changed by the rules an index and a filter follow.
struct Model
{
    struct Values
    {
        QString name;
        int amount = 0;
    };
    // Natural holds the live ids in storage order. Values may keep entries for deleted ids, which
    // does no harm because rows are reached through natural or view.
    struct State
    {
        std::vector<int> natural;
        std::map<int, Values> values;
    };

    State state;
    // A full copy of the state from before each logged change. The view is not kept, as it is
    // rebuilt after an undo.
    std::vector<State> undo;
    std::vector<int> view;
    QString indexField; // "", "IMPORTE" or "NOMBRE"
    bool filtered = false;

    // Must say the same as the dataset's filter text in the test below, IMPORTE >= 2. The id has
    // to be in values, or at throws.
    bool visible(int id) const { return !filtered || state.values.at(id).amount >= 2; }
    // Meant for when an index is set; with an empty indexField it would compare names, so the
    // callers check first.
    int compareKeys(int a, int b) const
    {
        const Values& x = state.values.at(a);
        const Values& y = state.values.at(b);
        if (indexField == "IMPORTE")
            return x.amount < y.amount ? -1 : (x.amount > y.amount ? 1 : 0);
        return x.name.compare(y.name);
    }
    // Builds the view from nothing. The stable sort leaves rows of equal key in natural order,
    // which can differ from the order reached by placing rows one at a time.
    void rebuild()
    {
        view.clear();
        for (int id : state.natural) {
            if (visible(id))
                view.push_back(id);
        }
        if (!indexField.isEmpty())
            std::stable_sort(view.begin(), view.end(), [&](int a, int b) { return compareKeys(a, b) < 0; });
    }
    // After the rows whose keys sort before or equal to its own.
    void placeInIndex(int id)
    {
        // Stops at the first greater key, so with keys 1, 3, 3, 5 a new 3 goes in front of the 5,
        // behind its equals.
        const auto at = std::find_if(view.begin(), view.end(), [&](int other) { return compareKeys(other, id) > 0; });
        view.insert(at, id);
    }
    void insert(int id, Values values, int position, bool atEnd)
    {
        undo.push_back(state);
        // An indexed view has no place of its own to give: the row goes last.
        const bool placed = !atEnd && indexField.isEmpty() && position < int(view.size());
        // Remembers the id the new row must precede. The -1 matches no row, so the search below
        // ends at the end and the row is added last.
        const int before = placed ? view[size_t(position)] : -1;
        state.values[id] = std::move(values);
        const auto at = std::find(state.natural.begin(), state.natural.end(), before);
        state.natural.insert(at, id);
        // A row the filter hides still takes its natural place, so it appears there when the
        // filter is switched off.
        if (!visible(id))
            return;
        if (!indexField.isEmpty())
            placeInIndex(id);
        else
            view.insert(atEnd ? view.end() : view.begin() + std::min(position, int(view.size())), id);
    }
    void edit(int id, Values values)
    {
        undo.push_back(state);
        const Values old = state.values[id];
        state.values[id] = std::move(values);
        // The row edited was the current one, hence in the view, so the search succeeds and the
        // iterator can be erased.
        const auto at = std::find(view.begin(), view.end(), id);
        if (!visible(id)) {
            view.erase(at);
            return;
        }
        // A row moves just when its own key changed. With the IMPORTE index a new name leaves it
        // where it is, even inside a run of equal amounts.
        const bool keyMoved = indexField == "IMPORTE" ? old.amount != state.values[id].amount
                                                      : indexField == "NOMBRE" && old.name != state.values[id].name;
        if (keyMoved) {
            view.erase(at);
            placeInIndex(id);
        }
    }
    void remove(int id)
    {
        undo.push_back(state);
        std::erase(state.natural, id);
        std::erase(view, id);
    }
};

// Reads ID by position through displayValue, so taking the view leaves the cursor alone and does
// not disturb the step being checked.
std::vector<int> viewOf(TClientDataSet& dataSet)
{
    std::vector<int> ids;
    for (int p = 0; p < dataSet.RecordCount(); ++p)
        ids.push_back(dataSet.displayValue(p, 0).toInt());
    return ids;
}

} // namespace ClientDataSetModel

// Randomised inserts (at the cursor and at the end), edits of key and other
// fields, deletes, cancels, undos, merges, filter and index switches, each
// followed by a check of the whole view against the model. Enough rows that
// the view spans several blocks.
TEST(ClientDataSet, ViewFollowsAModelThroughRandomChanges)
{
    using ClientDataSetModel::Model;
    struct Case
    {
        unsigned seed;
        const char* index;
        bool filtered;
        // Few amounts make long runs of equal keys; many make pairs inside one block.
        unsigned amounts = 6;
    };
    // Pairs no index, IMPORTE and NOMBRE with the filter off and on, then repeats IMPORTE with 900
    // amounts. The seed is fixed, so a failing run can be repeated.
    for (const Case& c : {Case{3, "IMPORTE", false}, Case{11, "IMPORTE", true}, Case{5, "", false},
                          Case{17, "", true}, Case{23, "NOMBRE", false}, Case{99, "NOMBRE", true},
                          Case{31, "IMPORTE", false, 900}, Case{37, "IMPORTE", true, 900}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " index " << c.index << " filtered " << c.filtered);
        std::mt19937 random(c.seed);
        // Zero padding gives names of equal length. With 40 names for 1200 rows, long runs of
        // equal names are certain.
        const auto randomName = [&] { return QStringLiteral("N%1").arg(int(random() % 40), 3, 10, QLatin1Char('0')); };
        Model model;
        QList<QPair<int, QString>> rows;
        for (int id = 1; id <= 1200; ++id)
            rows.append({id, randomName()});
        DataPacket packet = SimplePacket(rows);
        for (int r = 0; r < packet.levels[0].store.rowCount(); ++r) {
            const int amount = int(random() % c.amounts);
            packet.levels[0].store.setCurrency(RecordStore::RowId(r), 2, Currency::fromInt(amount));
            model.state.natural.push_back(r + 1);
            model.state.values[r + 1] = {rows[r].second, amount};
        }
        TClientDataSet ds;
        ds.LoadFromPacket(std::move(packet));
        ds.SetFilter("IMPORTE >= 2");
        ds.SetFiltered(c.filtered);
        ds.SetIndexFieldNames(c.index);
        model.filtered = c.filtered;
        model.indexField = c.index;
        model.rebuild();
        ASSERT_EQ(ClientDataSetModel::viewOf(ds), model.view);

        TField* id = ds.FieldByName("ID");
        TField* name = ds.FieldByName("NOMBRE");
        TField* amount = ds.FieldByName("IMPORTE");
        // Starts above the loaded 1 to 1200 and grows by one, so a new row never repeats an id.
        int nextId = 5000;
        for (int step = 0; step < 300; ++step) {
            // Out of 100: below 8 appends, below 25 inserts, below 60 edits, below 68 cancels,
            // below 84 deletes, below 90 undoes, below 93 merges, below 97 toggles the filter, and
            // the rest change the index. On an empty view an edit becomes a cancelled insert and a
            // delete becomes an undo.
            const int choice = int(random() % 100);
            const int count = ds.RecordCount();
            const int position = count > 0 ? int(random() % unsigned(count)) : 0;
            if (count > 0)
                ds.SetRecNo(position + 1);
            Model::Values values{randomName(), int(random() % c.amounts)};
            if (choice < 25) {
                const bool atEnd = choice < 8;
                atEnd ? ds.Append() : ds.Insert();
                id->SetAsInteger(nextId);
                name->SetAsString(values.name);
                amount->SetAsCurrency(Currency::fromInt(values.amount));
                ds.Post();
                model.insert(nextId, values, position, atEnd);
                // Post leaves the cursor on the new row if the filter shows it; a hidden row
                // cannot be current, so there is nothing to check.
                if (model.visible(nextId)) {
                    EXPECT_EQ(id->AsInteger(), nextId);
                }
                ++nextId;
            } else if (choice < 60 && count > 0) {
                const int edited = id->AsInteger();
                // One of the two values is replaced, possibly by an equal one. The model counts
                // that as an undo step too, so the dataset must log it.
                Model::Values changed = model.state.values.at(edited);
                if (random() % 2 == 0)
                    changed.name = values.name;
                else
                    changed.amount = values.amount;
                ds.Edit();
                name->SetAsString(changed.name);
                amount->SetAsCurrency(Currency::fromInt(changed.amount));
                ds.Post();
                model.edit(edited, changed);
                if (model.visible(edited)) {
                    EXPECT_EQ(id->AsInteger(), edited);
                }
            } else if (choice < 68) {
                // Started and given up: nothing changes.
                if (count > 0 && choice < 64)
                    ds.Edit();
                else
                    ds.Insert();
                amount->SetAsCurrency(Currency::fromInt(values.amount));
                ds.Cancel();
            } else if (choice < 84 && count > 0) {
                // The id is read before Delete, which moves the cursor to another row.
                model.remove(id->AsInteger());
                ds.Delete();
            } else if (choice < 90) {
                const bool undone = ds.UndoLastChange(false);
                ASSERT_EQ(undone, !model.undo.empty());
                if (undone) {
                    model.state = model.undo.back();
                    model.undo.pop_back();
                    model.rebuild();
                }
            } else if (choice < 93) {
                ds.MergeChangeLog();
                model.undo.clear();
                // A merge rebuilds the order as well as clearing the undo list: equal keys that
                // were placed one by one go back to natural order.
                model.rebuild();
            } else if (choice < 97) {
                model.filtered = !model.filtered;
                ds.SetFiltered(model.filtered);
                model.rebuild();
            } else {
                static const char* const indexes[] = {"", "IMPORTE", "NOMBRE"};
                model.indexField = indexes[random() % 3];
                ds.SetIndexFieldNames(model.indexField);
                model.rebuild();
            }
            ASSERT_EQ(ClientDataSetModel::viewOf(ds), model.view) << "step " << step << " choice " << choice;
            if (ds.RecordCount() > 0) {
                // Takes a random position to a bookmark and back, which shows that the lookup by
                // row agrees with the order just checked.
                const int probe = int(random() % unsigned(ds.RecordCount()));
                ASSERT_EQ(ds.positionOf(ds.bookmarkAt(probe)), probe);
            }
        }
    }
}
