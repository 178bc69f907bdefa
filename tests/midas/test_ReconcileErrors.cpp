/*
 * Checks how rows rejected by a provider end up as one numbered message for the clerk, and how
 * required fields left empty are listed. The apply tests rename rows of a dataset fed by an
 * in-memory provider that refuses certain names; the reconcile handler passes each error to a
 * collector, and CheckApplyUpdates raises what was gathered. That collector is reached through
 * free functions and outlives a test, so it is cleared before use. The required-field tests need
 * no provider.
 */
#include "midas/ReconcileErrors.h"

#include "packet/ApplyResult.h"
#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "DataSetFixtures.h"
#include "common/Exceptions.h"
#include "InMemoryProvider.h"

#include <gtest/gtest.h>

#include <functional>

namespace ReconcileErrorsTest {

// Returns the message of the ECliError the action raises, or a marker text when it raises nothing,
// so both outcomes can be compared as strings. Exceptions of other kinds pass through and fail the
// test.
QString raisedMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ECliError& error) {
        return error.message();
    }
    return u"(nada)"_qs;
}

// A dataset over the provider's five people whose rejected rows go to the
// collector, as the data modules' default reconcile handler does.
struct Apply : ::testing::Test
{
    // Declared before the dataset, which is given its address: members are destroyed in reverse
    // order, so the provider outlives the dataset.
    InMemoryProvider server;
    TClientDataSet ds;

    void SetUp() override
    {
        ClearReconcileErrors();
        QList<QPair<int, QString>> people;
        for (int id = 1; id <= 5; ++id)
            people.append({id, QStringLiteral("Persona %1").arg(id)});
        server.addTable(u"prPersonas"_qs, SimplePacket(people));
        server.rollBackOnError = true;
        // A new name starting with Mal gets a message and its row is rejected; other names get
        // none and pass.
        server.rejectRow = [](int, const RecordStore& delta, RecordStore::RowId row) {
            const QString name = delta.value(row, delta.indexOf(u"NOMBRE"_qs)).toString();
            return name.startsWith(u"Mal"_qs) ? QStringLiteral("El nombre [%1] no es válido").arg(name) : QString();
        };
        ds.SetRemoteServer(&server);
        ds.SetProviderName(u"prPersonas"_qs);
        // Records the error and leaves the reconcile action as it came.
        ds.OnReconcileError = [](TClientDataSet&, const EReconcileError& error, TUpdateKind, TReconcileAction&) {
            CollectReconcileError(error);
        };
        ds.Open();
    }
    void rename(int count, const QString& prefix)
    {
        // Starts again at the top on each call, so row i is renamed to the prefix plus i, and the
        // posts leave one pending change per row.
        ds.First();
        for (int i = 1; i <= count; ++i, ds.Next()) {
            ds.Edit();
            ds.FieldByName(u"NOMBRE"_qs)->SetAsString(prefix + QString::number(i));
            ds.Post();
        }
    }
};

TEST_F(Apply, OneRejectedRowReadsInTheSingular)
{
    rename(1, u"Mal"_qs);
    // The last argument decides what becomes of rejected changes: false keeps them pending, true
    // cancels them.
    EXPECT_EQ(raisedMessage([&] { CheckApplyUpdates(ds, 0, false); }),
              u"Se ha producido 1 error. \r1- El nombre [Mal1] no es válido"_qs);
    EXPECT_EQ(ds.ChangeCount(), 1); // left for the clerk to correct
}

TEST_F(Apply, SeveralRejectedRowsAreNumberedInThePlural)
{
    rename(3, u"Mal"_qs);
    EXPECT_EQ(raisedMessage([&] { CheckApplyUpdates(ds, -1, true); }),
              u"Se han producido 3 errores. \r1- El nombre [Mal1] no es válido\r2- El nombre [Mal2] no es válido"
              u"\r3- El nombre [Mal3] no es válido"_qs);
    EXPECT_EQ(ds.ChangeCount(), 0); // cancelled on error
    ds.First();
    // Cancelling also restores the row: the name is back from Mal1 to the provider's value.
    EXPECT_EQ(ds.FieldByName(u"NOMBRE"_qs)->AsString(), u"Persona 1"_qs);
}

TEST_F(Apply, ACleanApplyRaisesNothing)
{
    rename(2, u"Bien"_qs);
    CheckApplyUpdates(ds, 0, true);
    EXPECT_EQ(ds.ChangeCount(), 0);
    CheckApplyUpdates(ds, 0, true); // nothing pending
}

TEST_F(Apply, LinesOfAnEarlierApplyDoNotLeakIntoTheNextMessage)
{
    // An apply whose caller never raised its errors.
    rename(1, u"Mal"_qs);
    // The handler has put one line in the collector by now, and nothing raises it. Were it kept,
    // the next message would count 3 errors instead of 2.
    EXPECT_EQ(ds.ApplyUpdates(0), 1);
    ds.CancelUpdates();

    rename(2, u"Mal"_qs);
    EXPECT_EQ(raisedMessage([&] { CheckApplyUpdates(ds, 0, true); }),
              u"Se han producido 2 errores. \r1- El nombre [Mal1] no es válido\r2- El nombre [Mal2] no es válido"_qs);
}

TEST_F(Apply, RejectedRowsThatNobodyCollectedStillRaiseWithTheServersCount)
{
    // With no handler the collector stays empty, so the count comes from the apply itself and the
    // message has its heading but no lines.
    ds.OnReconcileError = nullptr;
    rename(2, u"Mal"_qs);
    EXPECT_EQ(raisedMessage([&] { CheckApplyUpdates(ds, 0, false); }), u"Se han producido 2 errores. "_qs);
}

TEST(ReconcileErrors, RaisingEmptiesTheCollector)
{
    ClearReconcileErrors();
    CollectReconcileError(EDatabaseError(u"primero"_qs));
    CollectReconcileError(EDatabaseError(u"segundo"_qs));
    EXPECT_EQ(raisedMessage(RaiseReconcileErrors), u"Se han producido 2 errores. \r1- primero\r2- segundo"_qs);
    // Numbering restarts at 1, which shows that raising took the first two lines out.
    CollectReconcileError(EDatabaseError(u"tercero"_qs));
    EXPECT_EQ(raisedMessage(RaiseReconcileErrors), u"Se ha producido 1 error. \r1- tercero"_qs);
}

// ---------------------------------------------------------------- required fields

struct RequiredCase
{
    const char* name;
    TFieldType type;
    Variant value;
    bool missing;
};

class RequiredFieldCases : public ::testing::TestWithParam<RequiredCase> {};

// Three spaces, a zero, a zero amount and False count as values; a field left null is missing
// whatever its type.
TEST_P(RequiredFieldCases, OnlyEmptyTextsAndNullsAreMissing)
{
    const RequiredCase& c = GetParam();
    TClientDataSet ds;
    ds.AddField(u"ID"_qs, ftInteger);
    TField* field = ds.AddField(u"VALOR"_qs, c.type, c.type == ftString ? 20 : 0);
    field->SetDisplayLabel(u"Valor del campo"_qs);
    ds.CreateDataSet();
    field->SetRequired(true);
    ds.Append();
    // Null cases leave the field as the append made it.
    if (!c.value.isNull())
        field->SetValue(c.value);
    // Starts with leftover text to show that the function replaces it: a case with nothing missing
    // must end up empty.
    QString text = u"lo anterior"_qs;
    ListMissingRequired(ds, text);
    EXPECT_EQ(text, c.missing ? u"\r\n- Debe especificar un valor para [Valor del campo] "_qs : QString());
}

// The lambda turns the case name into the test name, so the names must be unique and made of plain
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ListMissingRequired, RequiredFieldCases,
    ::testing::Values(RequiredCase{"EmptyText", ftString, Variant::null(), true},
                      RequiredCase{"BlankText", ftString, Variant(u"   "_qs), false},
                      RequiredCase{"Text", ftString, Variant(u"Pérez"_qs), false},
                      RequiredCase{"NullNumber", ftInteger, Variant::null(), true},
                      RequiredCase{"ZeroNumber", ftInteger, Variant(0), false},
                      RequiredCase{"ZeroAmount", ftCurrency, Variant(Currency()), false},
                      RequiredCase{"NullDate", ftDate, Variant::null(), true},
                      RequiredCase{"FalseFlag", ftBoolean, Variant(false), false}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

TEST(ReconcileErrors, CheckRequiredFieldsListsEveryMissingFieldInFieldOrder)
{
    TClientDataSet ds;
    TField* name = ds.AddField(u"NOMBRE"_qs, ftString, 30);
    TField* optional = ds.AddField(u"OBS"_qs, ftString, 30);
    TField* date = ds.AddField(u"FEC_ALTA"_qs, ftDate);
    ds.CreateDataSet();
    name->SetRequired(true);
    name->SetDisplayLabel(u"Nombre"_qs);
    date->SetRequired(true);
    ds.Append();
    try {
        CheckRequiredFields(ds);
        ADD_FAILURE() << "missing fields were accepted";
    } catch (const EDatabaseError& error) {
        // The first field is listed by its label and the second, which has none, by its field
        // name. OBS lies between them but is not required, so it is left out.
        EXPECT_EQ(error.message(), u"Se encontraron los siguientes errores: \r\n- Debe especificar un valor para "
                                   u"[Nombre] \r\n- Debe especificar un valor para [FEC_ALTA] "_qs);
    }
    // The check neither posts nor cancels the row, so the missing values can be filled in and
    // checked again.
    EXPECT_EQ(ds.State(), dsInsert);
    name->SetAsString(u"Gómez"_qs);
    date->SetValue(TDateTime::encodeDate(2026, 12, 13));
    EXPECT_TRUE(optional->IsNull());
    CheckRequiredFields(ds);
}

} // namespace ReconcileErrorsTest
