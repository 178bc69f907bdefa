/*
 * Checks the name-to-value record on its own and filled from a dataset row, then the export of a
 * row as script variables. Values go from the current row into a TDataRecord or, through
 * DataSetToScriptVars, into an IScriptVariables that here just logs them as text. Both routes
 * leave some fields out, and the tests pin down which.
 */
#include "midas/DataRecord.h"

#include "midas/ClientDataSet.h"
#include "DataSetFixtures.h"

#include <gtest/gtest.h>

namespace DataRecordTest {

struct RecordedVariables : IScriptVariables
{
    QStringList added;
    void AddVariable(const QString& name, const QString& typeName, const Variant& value) override
    {
        added << name + u':' + typeName + u'=' + value.debugText();
    }
};

} // namespace DataRecordTest

TEST(DataRecord, NamesIgnoreCaseAndAnAbsentNameRaisesWithTheName)
{
    const std::shared_ptr<IDataRecord> record = TDataRecord::create();
    record->AddValue("Cli_Id", 7);
    // An existing name is overwritten whatever its casing and keeps its first spelling, while an
    // absent one is added, so three calls leave two names.
    record->SetValue("CLI_ID", 8);
    record->SetValue("Nombre", "Ana");
    EXPECT_EQ(record->Count(), 2);
    EXPECT_EQ(record->GetName(0), "Cli_Id");
    EXPECT_EQ(record->GetValue("cli_id"), Variant(8));
    try {
        record->GetValue("FALTA");
        FAIL();
    } catch (const EDataRecordError& e) {
        EXPECT_EQ(e.message(), "Field FALTA not found in DataRecord");
    }
    // ClearValues nulls the values but keeps the names; Clear drops both.
    record->ClearValues();
    EXPECT_EQ(record->Count(), 2);
    EXPECT_TRUE(record->GetValueByIndex(1).isNull());
    record->Clear();
    EXPECT_TRUE(record->IsEmpty());
}

TEST(DataRecord, LoadsTheInUpdateFieldsOfTheCurrentRowButNoBlobsOrDetails)
{
    TClientDataSet ds;
    ds.LoadFromPacket(SampleMasterDetailPacket());
    // Assigning pfInWhere alone leaves NOMBRE without the in-update flag, so the load skips it.
    ds.FieldByName("NOMBRE")->SetProviderFlags(pfInWhere);
    const std::shared_ptr<IDataRecord> record = TDataRecord::create();
    record->LoadFromDataSet(ds);
    EXPECT_EQ(record->Count(), ds.FieldCount() - 3); // NOMBRE, BLOB, qrDet
    EXPECT_EQ(record->GetValue("CBTE_ID"), Variant(1));
    EXPECT_THROW(record->GetValue("BLOB"), EDataRecordError);
    EXPECT_EQ(record->GetValue("MEMO"), Variant("memo\r\nlínea 1"));
    // Names are taken for the whole field list, including the three skipped above, and the values
    // loaded before are gone.
    record->LoadFieldNames(ds);
    EXPECT_EQ(record->Count(), ds.FieldCount());
    EXPECT_TRUE(record->GetValue("CBTE_ID").isNull());
}

TEST(DataRecord, ScriptVariablesTakeTypedNullValues)
{
    TClientDataSet ds;
    ds.FieldDefs().Add("ID", ftInteger);
    ds.FieldDefs().Add("FECHA", ftDate);
    ds.FieldDefs().Add("NOMBRE", ftString, 10);
    ds.FieldDefs().Add("NOTAS", ftMemo);
    ds.FieldDefs().Add("OK", ftBoolean);
    ds.FieldDefs().Add("FOTO", ftGraphic);
    DataRecordTest::RecordedVariables script;
    DataSetToScriptVars(script, ds);
    EXPECT_TRUE(script.added.isEmpty());
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("NOMBRE")->SetAsString("Ana");
    ds.Post();
    DataSetToScriptVars(script, ds);
    // ID and OK were never set and arrive as -1 and false instead of null. NOTAS and FOTO, a memo
    // and a graphic, get no variable.
    const QStringList expected{"ID:Integer=" + Variant(-1).debugText(),
                               "FECHA:Date=" + FieldTypeNullValue(ftDate).debugText(),
                               "NOMBRE:String=" + Variant("Ana").debugText(),
                               "OK:Boolean=" + Variant(false).debugText()};
    EXPECT_EQ(script.added.join(u'|').toStdString(), expected.join(u'|').toStdString());
}
