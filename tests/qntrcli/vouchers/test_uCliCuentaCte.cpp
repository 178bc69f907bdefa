#include "qntrcli/vouchers/uCliCuentaCte.h"

#include "VoucherEngineFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/vouchers/uFrameCliCtaCte.h"
#include "qntrcli/vouchers/uFrameCtaCteReportes.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <functional>

namespace CliCuentaCteTests {

constexpr int Invoice = 1;
constexpr int DebitNote = 2;
constexpr int Receipt = 4;

// Clients of their own, each with the vouchers of one case.
class CliCuentaCteTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdr.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    int newClient(const QString& code)
    {
        exec(u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, PAIS_ID) VALUES (?, '20123456786', 1, 1)"_qs,
             {u"Cliente "_qs + code});
        exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA, CLI_EST_ID, SUC_ID) "
             "VALUES ((SELECT MAX(PER_ID) FROM PERSONAS), 1, ?, '2026-01-02', 1, 1)"_qs,
             {code});
        return scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
    }

    int voucher(int client, int definition, const QString& issued, double amount, double balance, int number)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF "
             "WHERE CBTEDEF_ID = ?), 1, ?, ?, ?, ?, 3, ?, 'B', ?, ?, ?)"_qs,
             {definition, definition, client, issued, issued, issued, number, amount, balance, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    void impute(int client, int cancelled, int by, double amount, const QString& date)
    {
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "VALUES (?, ?, ?, ?, 1, ?, ?)"_qs,
             {by, cancelled, by, amount, client, date});
    }

    // [CBTE_TIPO_AUX, DEBITO, CREDITO, SALDO_CBTE, SALDO_ACUM] of each row of the statement.
    QStringList statement() const
    {
        QStringList rows;
        TClientDataSet& aux = *mdq->tbCbteSaldosAux;
        const auto money = [&aux](const char* name) {
            const TField* field = aux.FieldByName(QString::fromLatin1(name));
            return field->IsNull() ? u"-"_qs : field->AsCurrency().toString();
        };
        for (aux.First(); !aux.Eof(); aux.Next())
            rows.append(u"%1 D%2 C%3 S%4 A%5"_qs.arg(aux.FieldByName(u"CBTE_TIPO_AUX"_qs)->AsInteger())
                            .arg(money("DEBITO"), money("CREDITO"), money("SALDO_CBTE"), money("SALDO_ACUM")));
        return rows;
    }

    // Runs the dialog for the client and hands it to inspect while it is shown.
    void withDialog(int client, const std::function<void(TdlgCliCuentaCte&)>& inspect)
    {
        auto dialog = CreateUnownedForm<TdlgCliCuentaCte>();
        DriveModal([&] { dialog->ShowWithParamsNoResult({client}); },
                   [&](QWidget* widget) { return widget == dialog.get(); },
                   [&](QWidget*) {
                       inspect(*dialog);
                       dialog->close();
                   });
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    RecordingMessageBoxes boxes;
};

// The statement's rows and running balances: a voucher paid by a receipt
// nets to zero, one raised by a debit note doubles, one settled without an
// imputation shows its amount on both sides.
TEST_F(CliCuentaCteTest, TheStatementRunsTheBalanceOfEachVoucherAndItsImputations)
{
    const struct
    {
        const char* what;
        std::function<void(int client)> make;
        QStringList rows;
        int total;
    } cases[] = {
        {"paid by a receipt",
         [this](int client) {
             const int invoice = voucher(client, Invoice, u"2026-02-01"_qs, 100, 0, 1);
             impute(client, invoice, voucher(client, Receipt, u"2026-02-10"_qs, 100, 0, 2), 100, u"2026-02-10"_qs);
         },
         {u"0 D100 C- S100 A100"_qs, u"1 D- C100 S0 A0"_qs}, 0},
        {"raised by a debit note",
         [this](int client) {
             const int invoice = voucher(client, Invoice, u"2026-02-01"_qs, 100, 200, 3);
             impute(client, invoice, voucher(client, DebitNote, u"2026-02-10"_qs, 100, 0, 4), 100, u"2026-02-10"_qs);
         },
         {u"0 D100 C- S100 A100"_qs, u"1 D100 C- S200 A200"_qs, u"0 D100 C100 S0 A200"_qs}, 200},
        {"settled without an imputation", [this](int client) { voucher(client, Invoice, u"2026-02-01"_qs, 100, 0, 5); },
         {u"0 D100 C100 S0 A0"_qs}, 0},
    };
    int code = 9100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int client = newClient(QString::number(code++));
        c.make(client);
        withDialog(client, [&](TdlgCliCuentaCte& dialog) {
            EXPECT_EQ(dialog.frmCtaCte->CliID(), client);
            // Every row, not only the debt due.
            dialog.frmCtaCte->chkFilter->setChecked(false);
            EXPECT_EQ(statement(), c.rows);
            EXPECT_EQ(dialog.frmCtaCte->SaldoFin(), Currency::fromInt(c.total));
        });
    }
}

// A row whose movement is annulled (state 0) keeps its place but moves
// nothing; the grid's running balance follows what it shows.
TEST_F(CliCuentaCteTest, AnAnnulledMovementIsSkippedAndTheShownBalanceFollowsTheFilter)
{
    const int client = newClient(u"9200"_qs);
    voucher(client, Invoice, u"2026-01-05"_qs, 100, 100, 10);
    voucher(client, Invoice, u"2026-01-06"_qs, 50, 50, 11);
    voucher(client, Invoice, u"2049-12-01"_qs, 30, 30, 12);
    withDialog(client, [&](TdlgCliCuentaCte& dialog) {
        TfrmCliCtaCte& frame = *dialog.frmCtaCte;
        EXPECT_EQ(frame.SaldoFin(), Currency::fromInt(180));
        // The filter of what is due by this month hides the last one.
        EXPECT_TRUE(frame.chkFilter->isChecked());
        GridTableView* grid = frame.tvCliCbtes;
        QList<Currency> shown;
        for (int row = 0; row < grid->DataController()->rowCount(); ++row)
            if (grid->DataController()->PositionOfRow(row) >= 0)
                shown.append(frame.GetSaldoAcum(row, Currency()));
        EXPECT_EQ(shown, (QList<Currency>{Currency::fromInt(100), Currency::fromInt(150)}));
        EXPECT_EQ(frame.SaldoFin(), Currency::fromInt(180));

        frame.chkFilter->setChecked(false);
        TClientDataSet& aux = *mdq->tbCbteSaldosAux;
        aux.First();
        aux.Next();
        aux.Edit();
        aux.FieldByName(u"CTAMOV_EST_ID"_qs)->SetAsInteger(0);
        aux.Post();
        frame.CalcSaldoFin();
        EXPECT_EQ(frame.SaldoFin(), Currency::fromInt(130));
        EXPECT_EQ(aux.FieldByName(u"SALDO_ACUM"_qs)->AsCurrency(), Currency());
    });
}

// The dialog of a caller's client prints only the period reports; a tab
// index out of range opens the first tab.
TEST_F(CliCuentaCteTest, ACallersClientIsReadOnlyAndItsStatementIsNotPrinted)
{
    ::ParamSys().CliCtaCteTabActive = 7;
    const int client = newClient(u"9300"_qs);
    withDialog(client, [&](TdlgCliCuentaCte& dialog) {
        dialog.UpdateActions();
        EXPECT_EQ(dialog.windowTitle(), u"Cuentas Corrientes"_qs);
        EXPECT_TRUE(dialog.frmCtaCte->frmCliente->ReadOnly());
        EXPECT_FALSE(dialog.frmReportes->acPrint->Enabled());
        EXPECT_EQ(dialog.frmCtaCte->pcCtaCte->currentIndex(), 0);
        EXPECT_TRUE(dialog.frmCtaCte->edDatos->text().startsWith(u"CUIT: 20-12345678-6  Dom.: S/D  Tel.: S/D"_qs))
            << dialog.frmCtaCte->edDatos->text().toStdString();
        // A reversed cheque period is refused and nothing is read.
        dialog.frmCtaCte->edFecIniChqs->setText(u"01/05/2026"_qs);
        dialog.frmCtaCte->edFecFinChqs->setText(u"01/04/2026"_qs);
        EXPECT_THROW(dialog.frmCtaCte->QueryCheques(), Exception);
        EXPECT_FALSE(mdq->tbCliChequesIng->Active());
    });
    ::ParamSys().CliCtaCteTabActive = 0;
}

} // namespace CliCuentaCteTests
