/*
 * Saves vouchers straight through the provider engine and reads back the imputation date the
 * database ends up with. A helper builds one inserted header row, applies it under a clerk's user
 * id, takes the new key from the values the engine reports back and queries the stored row by it.
 * The test calls that helper twice for each of three voucher providers, once without a date and
 * once with a chosen one, so the stored row decides the outcome, not the engine's answer.
 */
#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"
#include "server/SqlDialect.h"

namespace VoucherImputationDateTests {

using namespace AppServerTestSupport;

class VoucherImputationDateTest : public ClerkSessionTest
{
protected:
    // A new voucher's header as a writer other than the entry dialogs sends
    // it; imputed null leaves FEC_IMPUT out. Answers the stored FEC_IMPUT,
    // zero when none.
    TDateTime saveImputed(const QString& provider, const Variant& imputed)
    {
        const ProviderDecl& decl = m_modules->find(u"rdmMDC"_qs).providers().find(provider);
        const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
        const int definition =
            db().scalar(u"SELECT MAX(CBTEDEF_ID) FROM CBTE_DEF WHERE CBTE_DSCR = 'Nota de Débito interna'"_qs).toInt();
        const int member = db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
        // The header goes in with CBTE_ID -1; the key it is stored under is known only from the
        // engine's answer, read further down.
        Values header{{u"CBTE_ID"_qs, -1},        {u"CBTEDEF_ID"_qs, definition}, {u"CBTE_EST_ID"_qs, -1},
                      {u"ID"_qs, member},         {u"FEC_EMISION"_qs, Issued},    {u"CBTE_PTOVTA"_qs, 0},
                      {u"CBTE_NRO"_qs, 0},        {u"CBTE_LETRA"_qs, u"X"_qs},    {u"IMPORTE"_qs, Currency()},
                      {u"SALDO"_qs, Currency()},  {u"USR_ID"_qs, clerk},          {u"DISCRIMINA_IVA"_qs, u"N"_qs}};
        if (!imputed.isEmptyOrNull())
            header.append({u"FEC_IMPUT"_qs, imputed});
        if (provider == u"prCbte")
            header.append({{u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        ProviderDelta delta(decl);
        delta.add(0, rsInserted, header);
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(decl, delta.packet, -1, ApplyRequest{clerk, Variant(), u"PC-CAJA-1"_qs});
        EXPECT_TRUE(result.errors.isEmpty()) << (result.errors.isEmpty() ? "" : result.errors.front().message.toStdString());
        // The key is taken from the header's row, level 0, and not from a detail's; when the
        // answer names none, this stays 0.
        qint64 saved = 0;
        for (const AppliedRowValues& row : result.changedValues)
            for (const auto& [name, value] : row.values)
                if (row.level == 0 && name == u"CBTE_ID")
                    saved = value.toInt64();
        const QVariant stored = db().scalar(u"SELECT FEC_IMPUT FROM CBTES WHERE CBTE_ID = ?"_qs, {saved});
        // The dialect turns the column's raw value into a date, so the same comparison serves each
        // backend the suite runs on.
        const Variant date = db().dialect().fromSqlValue(stored, ftDate, u"FEC_IMPUT"_qs);
        return date.isEmptyOrNull() ? TDateTime() : date.toDateTime();
    }

    const TDateTime Issued = TDateTime::encodeDate(2026, 3, 10);
};

// Whatever saves a voucher, receipt or cash voucher without an imputation
// date, balances and books find it imputed on its issue day; a date the
// writer chose stays.
TEST_P(VoucherImputationDateTest, AVoucherSavedWithoutImputationDateIsImputedOnItsIssueDay)
{
    // Earlier than the issue day, 1 February against 10 March 2026, so a default written over the
    // chosen date fails the second check.
    const Variant chosen(TDateTime::encodeDate(2026, 2, 1));
    for (const QString& provider : {u"prCbte"_qs, u"prRecibo"_qs, u"prCbteCaja"_qs}) {
        SCOPED_TRACE(provider.toStdString());
        EXPECT_EQ(saveImputed(provider, Variant::null()).value(), Issued.value());
        EXPECT_EQ(saveImputed(provider, chosen).value(), chosen.toDateTime().value());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherImputationDateTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherImputationDateTests
