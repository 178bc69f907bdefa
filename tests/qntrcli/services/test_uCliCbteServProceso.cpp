/*
 * Runs the voucher generation of process 83 against a test database and checks its counters, its
 * log and the rows it writes. SetUp looks up the ids a run needs and fills the shared preview
 * dataset; a test may then change that dataset or the database before calling run, which hands the
 * dataset to a new process object and executes it. The process comes back so that its counters and
 * log can be read, while the vouchers are read back by SQL. Progress counts gather in the fixture
 * across the runs of one test.
 */
#include "qntrcli/services/uCliCbteServProceso.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/GenerationFixture.h"
#include "qntrcli/datamodules/uGenRun.h"
#include "qntrcli/datamodules/uMDS.h"

namespace CliCbteServProcesoTests {

// Each value serves as both the payment form and the sale condition of a run, so the two always
// agree here.
constexpr int Cash = 1;
constexpr int CurrentAccount = 2;

// Process 83 over a preview of three members on the demo's services
// definition, billing February 2024.
class CliCbteServProcesoTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        definition = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
        article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CUOTASOC'"_qs).toInt();
        cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
        mds->OpenCliServPreview();
        // The three rows cover a selected amount, an unselected one and a selected zero. The tests
        // rely on this mix for their expected counts.
        addRow(u"A000003"_qs, u"120.50"_qs, true);
        addRow(u"A000004"_qs, u"80.00"_qs, false);
        addRow(u"A000005"_qs, u"0.00"_qs, true);
    }

    // The amount is written with a decimal point, as in "120.50", although the process log prints
    // it with a comma.
    void addRow(const QString& code, const QString& amount, bool selected)
    {
        TClientDataSet& preview = *mds->tbCliServPreview;
        preview.Append();
        preview.FieldByName(u"AUX_ID"_qs)->SetAsInteger(preview.RecordCount() + 1);
        preview.FieldByName(u"SELEC"_qs)->SetAsString(selected ? u"S"_qs : u"N"_qs);
        preview.FieldByName(u"CLI_ID"_qs)->SetAsInteger(member(code));
        preview.FieldByName(u"COD_CLI"_qs)->SetAsString(code);
        preview.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Socio %1"_qs.arg(code.right(1)));
        preview.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(amount));
        preview.Post();
    }

    // A zero id stands for the fixture's own definition or article, so a test that wants an
    // article that does not exist has to pass another value, such as -1. If Execute throws,
    // nothing is returned and the process object is destroyed.
    std::unique_ptr<TCliCbteServProceso> run(int payment, int cbteDefId = 0, int artId = 0)
    {
        auto process = std::make_unique<TCliCbteServProceso>();
        process->CbteDefID = cbteDefId ? cbteDefId : definition;
        process->ArtID = artId ? artId : article;
        process->FecEmision = date(2024, 2, 5);
        process->Periodo = date(2024, 2, 1);
        process->FPagoID = payment;
        process->CondVtaID = payment;
        process->CajaCtaID = cashBox;
        process->ValEstEvolID = 1;
        process->OnProgressCount = [this](TCliCbteServProceso*, int count) { progress.append(count); };
        process->DataSet = mds->tbCliServPreview;
        process->Execute();
        return process;
    }

    // Counts by the fixture's definition, even after a run that was given another one.
    int vouchers() const
    {
        return scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
    }
    // The highest id is the member's latest voucher under this definition; with none, the NULL of
    // MAX reads as 0.
    qint64 voucherOf(const QString& code) const
    {
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ?"_qs, {definition, member(code)})
            .toLongLong();
    }

    int definition = 0;
    int article = 0;
    int cashBox = 0;
    QList<int> progress;
};

// In cash, the selected member with an amount gets a voucher of one line and
// one footer row, due at the month's end; the unselected one is not counted
// and the one of 0.00 is logged, once, with a single final period.
TEST_F(CliCbteServProcesoTest, ACashRunBillsTheSelectedAmountsAndLogsTheZero)
{
    const auto process = run(Cash);
    // Two selected rows are processed, 120.50 and 0.00, but only the first yields a voucher.
    EXPECT_EQ(process->Procesados, 2);
    EXPECT_EQ(process->Generados, 1);
    EXPECT_EQ(process->TotalImporte, Currency::parse(u"120.50"_qs));
    EXPECT_EQ(progress, (QList<int>{1, 2}));
    const QString rule(133, u'-');
    // The whole list is compared, so an extra, missing or reordered line fails the test, including
    // a second entry for A000005.
    EXPECT_EQ(process->Log,
              (QStringList{u"Comprobante: Factura de servicios - Servicios"_qs, u"Período procesado: 2-2024"_qs,
                           u"Usuario: admin"_qs, u"Fecha de alta: "_qs + GenLogDay(MD().GetServerDate()), rule,
                           u"[A000005] Socio 5: No se puede generar un comprobante contado con importe $0."_qs, rule,
                           u"Registros procesados: 2"_qs, u"Cant. de comprobantes generados: 1"_qs,
                           u"Total de comprobantes generados: $120,50"_qs, rule}));

    const qint64 cbte = voucherOf(u"A000003"_qs);
    // 2024 is a leap year, so a period starting on 1 February falls due on the 29th.
    EXPECT_EQ(voucherValue(cbte, u"FEC_VENC"_qs).toString(), u"2024-02-29"_qs);
    EXPECT_EQ(voucherValue(cbte, u"FEC_IMPUT"_qs).toString(), u"2024-02-01"_qs);
    EXPECT_EQ(voucherValue(cbte, u"IMPORTE"_qs).toDouble(), 120.5);
    // A cash voucher leaves no balance; the current account test expects the same amount to stay
    // owed in full.
    EXPECT_EQ(voucherValue(cbte, u"SALDO"_qs).toDouble(), 0);
    EXPECT_EQ(voucherValue(cbte, u"PRC_ID"_qs).toInt(), 83);
    // Joining the values into one text checks the row count, both sums and the article in a single
    // comparison.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || '/' || SUM(IMPORTE) || '/' || SUM(SALDO) || '/' || MIN(ART_ID) FROM CBTE_DET "
                     "WHERE CBTE_ID = ?"_qs,
                     {cbte})
                  .toString(),
              u"1/120.5/0.0/%1"_qs.arg(article));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || '/' || MIN(NRO_ORDEN) || '/' || MIN(TEXTO) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs,
                     {cbte})
                  .toString(),
              u"1/0/Subtotal"_qs);
    EXPECT_EQ(vouchers(), 1);
}

// On current account a voucher of 0.00 is saved too; an account that is not
// open refuses its member; a second run finds the vouchers already made.
TEST_F(CliCbteServProcesoTest, ACurrentAccountRunSavesZeroAndASecondRunLogsTheVoucher)
{
    exec(u"UPDATE CUENTAS SET CTA_EST_ID = 2 WHERE BZO_ID = 1 AND CTA_TIPO_ID = 301 AND ID = ?"_qs,
         {member(u"A000004"_qs)});
    // Edit works on the current row, so Locate must come first. With the member selected, the
    // account's state is what keeps it from being billed.
    mds->tbCliServPreview->Locate(u"COD_CLI"_qs, u"A000004"_qs);
    mds->tbCliServPreview->Edit();
    mds->tbCliServPreview->FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
    mds->tbCliServPreview->Post();

    const auto first = run(CurrentAccount);
    // A000003 and A000005 get vouchers, and the total is 120.50 + 0.00.
    EXPECT_EQ(first->Generados, 2);
    EXPECT_EQ(first->TotalImporte, Currency::parse(u"120.50"_qs));
    EXPECT_TRUE(first->Log.contains(u"[A000004] Socio 4: La cuenta corriente no está Abierta."_qs)) << first->Log.join(u'\n').toStdString();
    const qint64 cbte = voucherOf(u"A000003"_qs);
    EXPECT_EQ(voucherValue(cbte, u"SALDO"_qs).toDouble(), 120.5);
    EXPECT_EQ(voucherValue(voucherOf(u"A000005"_qs), u"IMPORTE"_qs).toDouble(), 0);

    const auto second = run(CurrentAccount);
    // All three selected rows are processed again and none yields a voucher: two already have
    // theirs and A000004 is still refused for its account.
    EXPECT_EQ(second->Procesados, 3);
    EXPECT_EQ(second->Generados, 0);
    // The message carries the id of the voucher made by the first run, which is why that id is
    // read before the second.
    EXPECT_TRUE(second->Log.contains(u"[A000003] Socio 3: Ya se ha generado el comprobante en el período seleccionado. "
                                     "Consulte el cbte CID: %1"_qs.arg(cbte)))
        << second->Log.join(u'\n').toStdString();
    EXPECT_EQ(vouchers(), 2);
}

// A journal entry the definition asks for and that cannot be made leaves the
// voucher saved and counted, with a process-log row on the server naming it.
TEST_F(CliCbteServProcesoTest, AJournalEntryFailureBecomesAProcessLogRow)
{
    // The property ids are looked up by name, and each one found is set to 'S' for this definition
    // only.
    exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, ?, 'S' FROM BZO_PROPS WHERE "
         "BZO_ID = 6 AND PROP_NAME IN ('GENERA_ASIENTO', 'GEN_ASI_ONLINE')"_qs,
         {definition});
    // Both selected members still count as generated, the one of 0.00 included.
    EXPECT_EQ(run(CurrentAccount)->Generados, 2);
    const qint64 cbte = voucherOf(u"A000003"_qs);
    EXPECT_EQ(scalar(u"SELECT PRC_ID || ' ' || BZO_ID || ' ' || LOG_DESCRIPCION FROM PRCLOGS WHERE ID = ?"_qs, {cbte})
                  .toString(),
              u"83 15 Factura de servicios Servicios (Socio 3)"_qs);
}

// A definition or a article that cannot be found stops the run before any row.
TEST_F(CliCbteServProcesoTest, AMissingDefinitionOrConceptStopsTheRunBeforeAnyRow)
{
    const struct
    {
        int definition;
        int article;
        QString message;
    } cases[] = {
        {999, 0, u"No se pudo hallar la definición de comprobante [999]"_qs},
        {0, -1, u"No se encontró información del concepto a procesar."_qs},
    };
    // Each case replaces one id and leaves the other at 0, the fixture's valid one, so the message
    // can only come from the id under test.
    for (const auto& [cbteDefId, artId, message] : cases) {
        try {
            run(Cash, cbteDefId, artId);
            // Reached only when the run did not throw; the expected message tells which case
            // failed.
            ADD_FAILURE() << message.toStdString();
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    // Checked after both cases, as progress is never cleared: a single row reported by either run
    // would show here.
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(vouchers(), 0);
}

} // namespace CliCbteServProcesoTests
