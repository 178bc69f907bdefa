#include "midas/ClientDataSet.h"

#include "DataSetFixtures.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace ClientDataSetTest {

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

struct ClientRows : ::testing::Test
{
    TClientDataSet ds;
    void SetUp() override { ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}, {3, "Carla"}})); }
};

TEST_F(ClientRows, NavigatesWithBofEofAndRecNo)
{
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.FieldByName("nombre")->AsString(), "Carla");
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.MoveBy(10), 2);
    EXPECT_TRUE(ds.Eof());
}

TEST_F(ClientRows, InsertGoesBeforeTheCurrentRowAndAppendToTheEnd)
{
    ds.SetRecNo(2);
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
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Carla");
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Otra");
    EXPECT_TRUE(ds.Modified());
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Carla");
    EXPECT_EQ(ClientDataSetTest::names(ds), QStringList({"Ana", "Carla"}));
    ds.Last();
    ds.Delete();
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.FieldByName("NOMBRE")->IsNull());
    ClientDataSetTest::expectError([&] { ds.Delete(); }, "No se puede realizar esta operación en un conjunto de datos vacío");
}

TEST_F(ClientRows, EventsFireInThePlatformsOrder)
{
    QStringList fired;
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
    ClientDataSetTest::expectError([&] { ds.Post(); }, "El campo 'Nombre' debe tener un valor");
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 9);
    ds.FieldByName("NOMBRE")->SetAsString("Dora");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(ClientRows, BadInputGivesSpanishErrorsAndChangesNothing)
{
    ClientDataSetTest::expectError([&] { ds.FieldByName("NO_EXISTE"); }, "No se encontró el campo 'NO_EXISTE'");
    ClientDataSetTest::expectError([&] { ds.FieldByName("ID;NOMBRE"); }, "No se encontró el campo 'ID;NOMBRE'");
    EXPECT_EQ(ds.GetFieldList("ID;NOMBRE").size(), 2);
    ClientDataSetTest::expectError([&] { ds.FieldByName("ID")->SetAsInteger(5); },
                "El conjunto de datos no está en modo de edición o inserción");
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("ID")->SetAsString("abc"), EDatabaseError);
    try {
        ds.FieldByName("ID")->SetValue("doce");
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("'ID'")) << e.message().toStdString();
    }
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1);
    ds.Cancel();
    ds.SetReadOnly(true);
    ClientDataSetTest::expectError([&] { ds.Edit(); }, "No se puede modificar un conjunto de datos de sólo lectura");
    ds.Close();
    ClientDataSetTest::expectError([&] { ds.First(); }, "No se puede realizar esta operación en un conjunto de datos cerrado");
}

TEST_F(ClientRows, OnValidateCanRefuseAValueWhichIsThenUndone)
{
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
    EXPECT_EQ(changes, 1);
}

TEST(ClientDataSet, CalculatedFieldsFollowEveryRowAndEveryChange)
{
    TClientDataSet ds;
    ds.AddField("ID", ftInteger);
    ds.AddField("NOMBRE", ftString, 30);
    ds.AddField("IMPORTE", ftCurrency);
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
    EXPECT_EQ(doble->AsCurrency(), Currency::fromInt(14));
    ds.Cancel();
    EXPECT_EQ(doble->AsCurrency(), Currency::fromInt(4));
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
        if (d.State() != dsInternalCalc)
            return;
        ++computed;
        d.FieldByName("ETIQUETA")->SetAsString(d.FieldByName("NOMBRE")->AsString().toUpper());
    };
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(ds.FieldByName("ETIQUETA")->AsString(), "ANA");
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(3);
    ds.FieldByName("NOMBRE")->SetAsString("Ñoño");
    EXPECT_TRUE(ds.FieldByName("ETIQUETA")->IsNull());
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ETIQUETA")->AsString(), "ÑOÑO");
    // Stored with the row: scrolling does not compute it again.
    const int afterPost = computed;
    ds.First();
    ds.Last();
    EXPECT_EQ(computed, afterPost);
    ds.SetFilter("ETIQUETA = 'BETO'");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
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
    EXPECT_EQ(ds.FieldByName("MONTO")->DisplayText(), "1.234,50");
    ds.FieldByName("FECHA")->SetDisplayFormat("mmm yyyy");
    EXPECT_EQ(ds.FieldByName("FECHA")->DisplayText(), "mar 2026");
    EXPECT_EQ(ds.FieldByName("FECHA")->Text(), "mar 2026");
    ds.FieldByName("FECHA")->SetEditFormat("dd/mm/yyyy");
    EXPECT_EQ(ds.FieldByName("FECHA")->Text(), "05/03/2026");
    ds.FieldByName("COEF")->SetDisplayFormat("0.00 %");
    EXPECT_EQ(ds.FieldByName("COEF")->DisplayText(), "0,25 %");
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
    EXPECT_EQ(ds.FieldByName("NOMBRE")->OldValue(), Variant("Ana"));
    EXPECT_EQ(ds.FieldByName("NOMBRE")->NewValue(), Variant("Ana Luz"));
    ds.Post();
    ds.MergeChangeLog();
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
    EXPECT_EQ(ds.positionOf(mark), 3);
    EXPECT_EQ(ds.bookmarkAt(3), mark);
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(mark));
    EXPECT_EQ(ds.positionOf(mark), -1);
    EXPECT_THROW(ds.GotoBookmark(mark), EDatabaseError);
}

TEST_F(ClientRows, WithRecordReadsAnyRowWithoutMovingOrScrolling)
{
    int scrolls = 0;
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    ds.SetRecNo(2);
    scrolls = 0;
    EXPECT_EQ(ds.displayText(2, 1), "Carla");
    EXPECT_EQ(ds.displayValue(0, 0), Variant(1));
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
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.ChangeCount(), 1);
}
