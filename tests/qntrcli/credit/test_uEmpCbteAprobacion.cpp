/*
 * Runs the dialog that approves or rejects marked vouchers and checks the voucher it saves, the
 * relations it writes and the state the marked vouchers end in. The batch test fills the shared
 * tbCbtesAEC through mark(), then calls open(), presses OK and reads the outcome back from the
 * database. The provider agreement test skips the saving and puts hand-built rows to EstadoNuevo()
 * on an open dialog. The fixture keeps one dialog at a time and drops it before its data goes.
 */
#include "qntrcli/credit/uEmpCbteAprobacion.h"

#include "AidDialogFixture.h"
#include "RenumberedCreditDefinitions.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"

#include <gtest/gtest.h>

namespace EmpCbteAprobacionTests {

constexpr int Process = 50;
// Both decisions are saved under this definition: the reject and the approve case look their
// voucher up with it.
constexpr int ApprovalDefinition = 9002;

class EmpCbteAprobacionTest : public AidDialogFixture
{
protected:
    void TearDown() override
    {
        // The member would outlive TearDown(), so the dialog is destroyed by hand while the data
        // sets and the base fixture's session are still there.
        dialog.reset();
        MDC().tbCbtesAEC->Close();
        AidDialogFixture::TearDown();
    }

public:
    // The cases name vouchers by number, while the conditions and relations work on CBTE_ID;
    // numbers are looked up within definition 33.
    int aid(int number) const
    {
        return scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTE_NRO = ?"_qs, {number}).toInt();
    }
    int stateOf(int cbteId) const
    {
        return scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt();
    }

    // The vouchers the tray marked.
    void mark(const QList<int>& ids)
    {
        TFBClientDataSet& marked = *MDC().tbCbtesAEC;
        VariantArray keys;
        for (const int id : ids)
            keys.append(id);
        // The batch test marks twice, so the earlier list of keys is cleared before the new one is
        // added; the condition takes effect with the Open() below.
        marked.Close();
        marked.ClearConditions();
        marked.AddCondition(u"VW_CBTES.CBTE_ID"_qs, Variant(keys), coInList, false);
        marked.Open();
        // SELEC is written row by row below, so its read-only flag has to be lifted first, once
        // the data set is open.
        marked.FieldByName(u"SELEC"_qs)->SetReadOnly(false);
        for (marked.First(); !marked.Eof(); marked.Next()) {
            marked.Edit();
            marked.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
            marked.Post();
        }
    }

    void open(int businessObject, bool approve)
    {
        dialog = CreateUnownedForm<OpenAid<TdlgEmpCbteAprobacion>>();
        dialog->openWith(Variant::arrayOf({int(dmInsert), 0, Process, businessObject, approve}));
    }

    // The form is created unowned, so this pointer alone keeps it alive; the next open() replaces
    // it.
    TFormPtr<OpenAid<TdlgEmpCbteAprobacion>> dialog;
};

// Rejecting documents each voucher at 9 from 7; approving at 8; the total
// of a clients' tray is the capital asked.
TEST_F(EmpCbteAprobacionTest, ADecisionRelatesEachVoucherWithItsNewState)
{
    const struct
    {
        const char* what;
        bool approve;
        const char* caption;
        int state;
    } cases[] = {
        {"reject", false, "RECHAZO de Comprobantes", 9},
        {"approve", true, "APROBACIÓN de Comprobantes", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reject case leaves both vouchers at 9, so they are put back to 7 before the approve
        // case starts.
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 7 WHERE CBTEDEF_ID = 33 AND CBTE_NRO IN (9001, 9002)"_qs);
        mark({aid(9001), aid(9002)});
        open(1, c.approve);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        // The capital of the two marked vouchers adds up to 130000, already shown before anything
        // is saved.
        EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(130000));
        EXPECT_TRUE(MDC().tbCbte->FieldByName(u"NOTA"_qs)->AsString().endsWith(UserSession().UsrName));
        // Printing needs the reports module this test does not start; the voucher stays saved.
        pressOk(*dialog);
        const int saved = lastOf(ApprovalDefinition);
        ASSERT_GT(saved, 0) << boxTexts().join(u'\n').toStdString();
        // One approval voucher covers the batch: two marked vouchers give two relation rows on the
        // same CBTE_ID.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = 3"_qs, {saved})
                      .toInt(),
                  2);
        EXPECT_EQ(stateOf(aid(9001)), c.state);
        EXPECT_EQ(stateOf(aid(9002)), c.state);
        dialog->finish();
    }
}

// Approving an aid under a provider agreement of type 2 or 5 leaves it in
// force unless its agreement finances from the entity (group 1).
TEST_F(EmpCbteAprobacionTest, AProviderAgreementAidIsApprovedByItsGroup)
{
    // Inserts an agreement under the next free number and returns the highest CONV_ID, taken to be
    // the row just added.
    const auto agreement = [&](int type, int group) {
        exec(u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, "
             "CONVGRUPO_ID) SELECT MAX(CONV_NRO) + 1, 'Proveedor de prueba', ?, 2, 1, (SELECT MIN(CTA_ID) FROM "
             "CUENTAS), '2024-01-01', '2049-12-31', ? FROM CONVENIOS"_qs,
             {type, group});
        return scalar(u"SELECT MAX(CONV_ID) FROM CONVENIOS"_qs).toInt();
    };
    // The provider-agreement aid is known by its process, whatever its number.
    using namespace RenumberedCreditDefinitions;
    Renumber([this](const QString& sql, const QVariantList& binds) { exec(sql, binds); });
    const struct
    {
        const char* what;
        int definition;
        int type;
        int group;
        int state;
    } cases[] = {
        {"type 5, group 1", ProviderAid, 5, 1, 8},
        {"type 5, group 2", ProviderAid, 5, 2, 5},
        {"type 2, group 2", ProviderAid, 2, 2, 5},
        {"type 4, group 2", ProviderAid, 4, 2, 8},
        {"another definition", 33, 5, 2, 8},
        {"the demo's number of another process", FormerProviderAid, 5, 2, 8},
    };
    open(1, true);
    // The row carries the agreement's type and key but not its group, so EstadoNuevo() has to find
    // the group through CONV_PROV_ID.
    TClientDataSet row;
    row.AddField(u"CBTEDEF_ID"_qs, ftSmallint);
    row.AddField(u"CONV_PROV_TIPO_ID"_qs, ftSmallint);
    row.AddField(u"CONV_PROV_ID"_qs, ftInteger);
    row.CreateDataSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        row.Append();
        row.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(c.definition);
        row.FieldByName(u"CONV_PROV_TIPO_ID"_qs)->SetAsInteger(c.type);
        row.FieldByName(u"CONV_PROV_ID"_qs)->SetAsInteger(agreement(c.type, c.group));
        row.Post();
        // State 5 needs three things at once: the provider aid's definition, type 2 or 5, and a
        // group other than 1. Type 5 with group 2 gives 5; changing the group to 1, the type to 4
        // or the definition to 33 gives 8.
        EXPECT_EQ(dialog->EstadoNuevo(row), c.state);
    }
    dialog->finish();
}

} // namespace EmpCbteAprobacionTests
