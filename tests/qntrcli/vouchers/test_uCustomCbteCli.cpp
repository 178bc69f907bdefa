/*
 * Opens the client voucher dialog on the shared TMDC.tbCbte dataset, picks a client and checks
 * what follows from it: letter, book, number, account, perception, agreement line and account
 * limits. The fixture reads the demo's client and account ids and creates one dialog, whose open()
 * stands in for the modal start. Tests then write fields straight into the dataset, call the
 * dialog's handlers and compare its public state. The voucher dataset, ParamSys and the definition
 * properties are shared state, so a property or parameter is set before the dialog opens, and a
 * test that opens vouchers in a loop cancels the pending one between rounds.
 */
#include "NoLocalities.h"
#include "VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/CliError.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCbteDatosServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/vouchers/uCbteDatos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace CustomCbteCliTest {

// The client header over TMDC.tbCbte with a detail of its own, opened and
// saved without the modal loop until the invoice exists.
class TdlgTestCbteCli : public TdlgCustomCbteCli
{
public:
    using TdlgCustomCbteCli::TdlgCustomCbteCli;
    using TdlgCustomCbteCli::BeforeShow;
    using TdlgCustomCbteCli::InitForm;
    using TdlgCustomCbteCli::PostData;

    // Takes the dialog through the start a modal call would give it: datasets first, then
    // parameters, then InitForm and BeforeShow. It can be called repeatedly on one dialog, and
    // each call asks for a new voucher through dmInsert.
    void open(int prcID)
    {
        // The detail is built on the first open only. A later open on the same dialog finds the
        // structure ready and also any lines added before, as nothing here empties it.
        if (!lines.Active()) {
            lines.AddField(u"ART_ID"_qs, ftInteger);
            lines.AddField(u"COD_ART"_qs, ftString, 20);
            lines.AddField(u"DESCRIPCION"_qs, ftString, 150);
            lines.AddField(u"CANT"_qs, ftBCD);
            for (const QString& price : {u"PR_NETO"_qs, u"PR_FINAL"_qs, u"PR_NETO_DET_DR"_qs, u"PR_FINAL_DET_DR"_qs,
                                         u"PR_NETO_DR"_qs, u"PR_FINAL_DR"_qs, u"IMPORTE"_qs, u"SALDO"_qs})
                lines.AddField(price, ftBCD);
            lines.AddField(u"ART_CLASIF_ID"_qs, ftSmallint);
            lines.AddAggregate(u"Total"_qs, u"SUM(IMPORTE)"_qs);
            lines.SetNegativeKeys(false);
            lines.CreateDataSet();
        }
        SetDataSet(MDC().tbCbte);
        // DetDataSet is set before InitForm so that the detail is already in place when the dialog
        // initialises itself.
        DetDataSet = &lines;
        SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        InitForm();
        BeforeShow();
    }
    // Posts a line with just its article and amount; the other columns, such as SALDO and CANT,
    // are not filled here.
    void addLine(int artID, Currency importe)
    {
        lines.Append();
        lines.FieldByName(u"ART_ID"_qs)->SetAsInteger(artID);
        lines.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(importe);
        lines.Post();
    }

    // Held by value, so the detail lives exactly as long as the dialog that points to it through
    // DetDataSet.
    TFBClientDataSet lines;
};

// Gives every test two contrasting clients: the shop, which gets letter A and has account limits,
// and the consumer, which gets letter B and has none.
class CustomCbteCliFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        RegisterTreasuryServices();
        // The ids are looked up by code, so the tests depend on the demo's codes and not on the
        // order its rows were inserted.
        shop = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
        consumer = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000002'"_qs).toInt();
        shopAccount = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CC-000001'"_qs).toInt();
        consumerAccount = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CC-000002'"_qs).toInt();
        // Perception starts switched off for every test; the one about perception turns it on
        // itself before creating its dialogs.
        ParamSys().IIBB_PercepEnabled = false;
        mdc->tbCbte->Open();
        dialog = CreateForm<TdlgTestCbteCli>(nullptr);
    }
    void TearDown() override
    {
        // The dialog goes first, while the services and the data module it works with are still
        // there.
        delete dialog;
        SetBzoCtaServices(nullptr);
        VoucherEngineFixture::TearDown();
    }

    // An owed invoice on the account: its balance, and its amount in the
    // month it falls due.
    void owe(int ctaID, const QString& saldo, const QString& importe, const QString& fecVenc)
    {
        // The due date also serves as the issue date, and the amount is bound before the balance,
        // the reverse of the argument order. Point of sale 9 marks these rows so that a test can
        // delete them without touching other vouchers.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, ID, CTA_ID, CBTE_EST_ID, FEC_EMISION, FEC_VENC, COND_VTA_ID, "
             "IMPORTE, SALDO, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, USR_ID) VALUES (1, 1, ?, 1, ?, ?, 2, ?, ?, 9, 1, 'A', 1)"_qs,
             {ctaID, fecVenc, fecVenc, importe, saldo});
    }
    void set(const char* name, const Variant& value)
    {
        // Writes to the record and not to the editor, so tests about an editor's reaction call its
        // handler themselves afterwards.
        mdc->tbCbte->FieldByName(QLatin1String(name))->SetValue(value);
    }
    QString field(const char* name) const { return mdc->tbCbte->FieldByName(QLatin1String(name))->AsString(); }
    // Returns the refusal's text, or an empty string when the voucher was posted. Just ECliError
    // is caught; another kind of exception escapes and fails the test.
    QString postError()
    {
        try {
            dialog->PostData();
        } catch (const ECliError& e) {
            return e.message();
        }
        return {};
    }

    RecordingMessageBoxes boxes;
    TdlgTestCbteCli* dialog = nullptr;
    int shop = 0;
    int consumer = 0;
    int shopAccount = 0;
    int consumerAccount = 0;
};

// The letter follows the company's and the client's VAT classes, and with it
// the book and number; the client's current account is proposed.
TEST_F(CustomCbteCliFixture, PickingAClientSetsLetterBookNumberAndAccount)
{
    // The chooser column tells whether the number box offers its button, which depends on how many
    // books fit the process and letter.
    const struct
    {
        int prcID;
        int* client;
        QString letter;
        QString discrimina;
        int* account;
        bool chooser;
    } cases[] = {
        {39, &shop, u"A"_qs, u"S"_qs, &shopAccount, false},
        // Invoices B have the fiscal printer's book besides; credit invoices
        // A have two books at the till and B one.
        {39, &consumer, u"B"_qs, u"N"_qs, &consumerAccount, true},
        {143, &shop, u"A"_qs, u"S"_qs, &shopAccount, true},
        {143, &consumer, u"B"_qs, u"N"_qs, &consumerAccount, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.prcID) + u' ' + c.letter).toStdString());
        // The handler refers to this round's counter, so it is assigned anew in each round. It is
        // set before open(), so a change raised while opening would be counted too.
        int changes = 0;
        dialog->OnClienteChange = [&](TdlgCustomCbteCli&) { ++changes; };
        dialog->open(c.prcID);
        dialog->frmCliente->SetCliID(*c.client);
        EXPECT_EQ(dialog->EntidadID, *c.client);
        ASSERT_TRUE(dialog->HasTalonario());
        EXPECT_EQ(dialog->Talonario->Letra, c.letter);
        EXPECT_TRUE(dialog->Talonario->Descripcion.contains(u' ' + c.letter + u' ')) << dialog->Talonario->Descripcion.toStdString();
        // The expected text comes from the book itself, as point of sale, next number and letter,
        // so the test holds whatever number the demo has reached.
        EXPECT_EQ(dialog->edCbteNroText->text(), QStringLiteral("%1-%2-%3")
                                                     .arg(dialog->Talonario->PtoVta)
                                                     .arg(dialog->Talonario->GetNextNro())
                                                     .arg(c.letter));
        EXPECT_EQ(dialog->edCbteNroText->Button(0)->isVisible(), c.chooser);
        EXPECT_EQ(field("DISCRIMINA_IVA"), c.discrimina);
        ASSERT_TRUE(dialog->frmCta);
        EXPECT_EQ(dialog->frmCta->CtaID(), *c.account);
        // One pick gives one notification, although it changes the book, the number and the
        // account.
        EXPECT_EQ(changes, 1);
        // Drops the unsaved voucher so that the next round inserts a fresh one in the same
        // dataset.
        mdc->tbCbte->Cancel();
    }
}

// Calls the handler directly with false after a successful pick; the entity, letter and account of
// that pick must all survive.
TEST_F(CustomCbteCliFixture, AClientNotFoundChangesNothing)
{
    dialog->open(39);
    dialog->frmCliente->SetCliID(shop);
    dialog->ClienteChanged(*dialog->frmCliente, false);
    EXPECT_EQ(dialog->EntidadID, shop);
    EXPECT_EQ(dialog->Talonario->Letra, u"A"_qs);
    EXPECT_EQ(dialog->frmCta->CtaID(), shopAccount);
}

TEST_F(CustomCbteCliFixture, TheGenericClientOpensTheVoucherWhenTheDefinitionSaysSo)
{
    // Properties are written on definition 1, the one process 39 issues, before the dialog opens
    // and reads them.
    setProp(1, u"ENT_GEN_DEFAULT"_qs, u"S"_qs);
    ParamSys().CliGenID = consumer;
    dialog->open(39);
    // No client is picked here: opening alone must fill the client and bring the same letter and
    // account that a pick would.
    EXPECT_EQ(dialog->frmCliente->CliID(), consumer);
    EXPECT_EQ(dialog->EntidadID, consumer);
    EXPECT_EQ(dialog->Talonario->Letra, u"B"_qs);
    EXPECT_EQ(dialog->frmCta->CtaID(), consumerAccount);
    EXPECT_TRUE(dialog->edCbteNroText->text().endsWith(u"-B"_qs));
}

// The flag starts false in every dialog and only the parameter lets a client
// turn it on.
TEST_F(CustomCbteCliFixture, ThePerceptionFollowsTheClientOnlyWithTheParameterOn)
{
    // Both conditions are needed: the shop loses the flag when the parameter is off, and the
    // consumer does not get it even when the parameter is on.
    const struct
    {
        bool enabled;
        int* client;
        bool percep;
    } cases[] = {{true, &shop, true}, {false, &shop, false}, {true, &consumer, false}};
    for (const auto& c : cases) {
        ParamSys().IIBB_PercepEnabled = c.enabled;
        // A dialog per case, since a flag left on by an earlier client would hide a missing
        // assignment.
        auto* header = CreateForm<TdlgTestCbteCli>(nullptr);
        header->open(39);
        header->frmCliente->SetCliID(*c.client);
        EXPECT_EQ(header->FPercepIIBB, c.percep) << c.enabled << ' ' << *c.client;
        mdc->tbCbte->Cancel();
        delete header;
    }
}

TEST_F(CustomCbteCliFixture, TheCounterpartyLineAndHintNameTheClient)
{
    // The locality and VAT class names are read from the database, so the test checks how the
    // texts are composed and not the demo's wording.
    const QString locality = scalar(u"SELECT LOCALIDAD || ' (' || CP || ')' FROM LOCALIDADES WHERE LOC_ID = 1"_qs)
                                 .toString();
    const QString vatClass = scalar(u"SELECT IVA_CLASIF FROM IVA_CLASIF WHERE COD_IVA = 'RI'"_qs).toString();
    dialog->open(39);
    dialog->frmCliente->SetCliID(shop);
    const QString domicilio = u"Bv. Illia 250  "_qs + locality;
    EXPECT_EQ(dialog->edDatos->text(), u"CUIT: 30-71654321-4  Dom.: "_qs + domicilio +
                                           u"  Tel.: 351 4710020  E-Mail: ventas@eltornillo.com.ar"_qs);
    EXPECT_EQ(dialog->edDatos->toolTip(),
              u"C.U.I.T.: 30-71654321-4\r\nIVA: "_qs + vatClass +
                  u"\r\nIIBB: Contribuyente local (sujeto a percepción)\r\nDom.: "_qs + domicilio +
                  u"\r\nZona: Centro\r\nTel.: 351 4710020\r\nE-Mail: ventas@eltornillo.com.ar\r\nCategoría: Cliente"_qs);
    // The occasional data of a generic client have no client row behind them.
    dialog->ShowCbteDatos();
    // Without the client row the hint stops after the address and its line break, so the zone,
    // telephone, e-mail and category lines are gone as well as IIBB.
    EXPECT_TRUE(dialog->edDatos->toolTip().endsWith(u"\r\nDom.: "_qs + domicilio + u"\r\n"_qs));
    EXPECT_FALSE(dialog->edDatos->toolTip().contains(u"IIBB"_qs));
}

// The agreement line is a percentage of the other lines and replaces the
// line a previous agreement added.
TEST_F(CustomCbteCliFixture, AnAgreementAddsOnePercentageLine)
{
    const int surcharge = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 10"_qs).toInt();
    const int discount = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 11"_qs).toInt();
    const int article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs).toInt();
    dialog->open(39);
    QList<Currency> prices;
    dialog->OnConvenio = [&](TdlgCustomCbteCli&, int artID, Currency price) {
        EXPECT_EQ(artID, article);
        prices.append(price);
    };
    // With no lines there is nothing to take a percentage of, so neither the voucher's agreement
    // field nor the event is touched.
    dialog->SetConvCliId(surcharge);
    EXPECT_TRUE(mdc->tbCbte->FieldByName(u"CONV_CLI_ID"_qs)->IsNull()) << "an empty detail writes nothing";
    EXPECT_TRUE(prices.isEmpty());

    // These ids need only differ from the agreement's article, so that Locate below finds the
    // added line. The two amounts make a base of 1000.
    dialog->addLine(900001, Currency::fromInt(600));
    dialog->addLine(900002, Currency::fromInt(400));
    // The surcharge gives 100 on the base of 1000. Applied again it is still 100, not 110, because
    // the old agreement line is left out of the base; the discount then gives -50, not -55. The
    // count stays at 3: two lines and one agreement.
    const struct
    {
        int conv;
        Currency line;
    } cases[] = {{surcharge, Currency::fromInt(100)}, {surcharge, Currency::fromInt(100)},
                 {discount, Currency::fromInt(-50)}};
    for (const auto& c : cases) {
        dialog->SetConvCliId(c.conv);
        EXPECT_EQ(dialog->GetConvCliId(), c.conv);
        EXPECT_EQ(dialog->lines.RecordCount(), 3);
        ASSERT_TRUE(dialog->lines.Locate(u"ART_ID"_qs, article));
        EXPECT_EQ(dialog->lines.FieldByName(u"IMPORTE"_qs)->AsCurrency(), c.line);
        EXPECT_EQ(dialog->lines.FieldByName(u"SALDO"_qs)->AsCurrency(), c.line);
        EXPECT_EQ(dialog->lines.FieldByName(u"CANT"_qs)->AsCurrency(), Currency::fromInt(1));
        EXPECT_EQ(dialog->lines.FieldByName(u"COD_ART"_qs)->AsString(), u"GTOADM"_qs);
        // The event carries the signed amount of the new line, negative for a discount.
        EXPECT_EQ(prices.last(), c.line);
    }
    EXPECT_EQ(dialog->FConvArtID, article);
}

// A current-account voucher is held against the account's maximum balance
// and monthly limit; equal sums pass and a limit of 0 is not one.
TEST_F(CustomCbteCliFixture, ACurrentAccountVoucherKeepsWithinTheAccountLimits)
{
    // The definition takes no values on account, so there the limits decide whether the voucher
    // posts.
    setProp(1, u"TIENE_VALORES"_qs, u"N"_qs);
    const QString maxBalance = u"La suma de los saldos de la cuenta mas el importe superan el saldo máximo."_qs;
    const QString monthly = u"La suma de los saldos de la cuenta mas el importe superan el límite mensual."_qs;
    // For the shop, 900 owed plus 100 makes 1000 and passes, while 1000.01 is refused. In the
    // monthly case the balance is 0, but 950 already falling due in March plus 100 makes 1050,
    // over the month's limit.
    const struct
    {
        const char* name;
        int* client;
        QString owed;
        QString monthOnAccount;
        Currency amount;
        int condVta;
        QString error;
    } cases[] = {
        {"equal to the maximum", &shop, u"900"_qs, u"0"_qs, Currency::fromInt(100), 2, QString()},
        {"over the maximum", &shop, u"900"_qs, u"0"_qs, Currency::parse(u"100.01"), 2, maxBalance},
        {"over the month", &shop, u"0"_qs, u"950"_qs, Currency::fromInt(100), 2, monthly},
        {"no limits", &consumer, u"5000"_qs, u"5000"_qs, Currency::fromInt(100), 2, QString()},
        // Cash is not held against the account: the values are what it misses.
        {"cash", &shop, u"900"_qs, u"950"_qs, Currency::parse(u"100.01"), 1,
         u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs},
    };
    // Both accounts get the same debts, so the consumer passes for having no limits and not for
    // owing nothing.
    int* const accounts[] = {&shopAccount, &consumerAccount};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous round's debts, which would otherwise add up from case to case.
        exec(u"DELETE FROM CBTES WHERE CBTE_PTOVTA = 9"_qs);
        for (int* account : accounts) {
            // The January row carries the balance and stays out of March; the March row has no
            // balance and counts just towards the month. Each limit is thus tested apart from the
            // other.
            owe(*account, c.owed, c.owed, u"2026-01-10"_qs);
            owe(*account, u"0"_qs, c.monthOnAccount, u"2026-03-10"_qs);
        }
        dialog->open(39);
        dialog->frmCliente->SetCliID(*c.client);
        set("FEC_EMISION", date(2026, 3, 2));
        set("FEC_VENC", date(2026, 3, 10));
        set("COND_VTA_ID", c.condVta);
        set("IMPORTE", c.amount);
        EXPECT_EQ(postError(), c.error);
        // A refused voucher is still being inserted and must be cancelled; an accepted one has
        // been posted and has nothing to cancel.
        if (mdc->tbCbte->IsEditing())
            mdc->tbCbte->Cancel();
    }
}

TEST_F(CustomCbteCliFixture, ADueDateBeforeTheIssueDateIsRefusedOnAccount)
{
    setProp(1, u"TIENE_VALORES"_qs, u"N"_qs);
    dialog->open(39);
    // The consumer has no account limits, so the dates, one day the wrong way round, are what gets
    // refused.
    dialog->frmCliente->SetCliID(consumer);
    set("COND_VTA_ID", 2);
    set("FEC_EMISION", date(2026, 3, 2));
    set("FEC_VENC", date(2026, 3, 1));
    EXPECT_EQ(postError(), u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs);
    // The refusal comes before the record is posted, so the voucher stays open for correction.
    EXPECT_EQ(mdc->tbCbte->State(), dsInsert);
}

// Going on account clears the values the voucher cannot take, once the
// clerk agrees; declining restores the sale condition.
TEST_F(CustomCbteCliFixture, TheSaleConditionQuestionClearsTheValuesOrRestores)
{
    setProp(1, u"TIENE_VALORES"_qs, u"N"_qs);
    dialog->open(39);
    set("COND_VTA_ID", 1);
    TFBClientDataSet& values = *mdc->tbFPValores;
    // The values as the values frame leaves them, whether or not the server
    // lends their provider yet.
    if (!values.Active()) {
        values.SetNegativeKeys(false);
        values.CreateDataSet();
    }
    // One loaded value is enough to make the change of sale condition ask its question.
    values.Append();
    values.FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(1);
    values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(100));
    values.FieldByName(u"CTA_ID"_qs)->SetAsInteger(1);
    values.Post();
    const QString question = u"El comprobante no acepta valores para la cond. de venta seleccionada.\r\r\n"
                             "Si cambia de cond. de venta se borrarán los Valores cargados.\r\r\n¿Desea continuar?"_qs;

    // Emptied so that the count below covers this question alone; the answer has to be queued
    // before the handler asks.
    boxes.boxes.clear();
    boxes.answers = {mrNo};
    dialog->cbCondVta->SetEditValue(2);
    dialog->cbCondVtaPropertiesEditValueChanged();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, question);
    // Declining must restore both the record and the combo box, or the screen would show a
    // condition the voucher does not have.
    EXPECT_EQ(mdc->tbCbte->FieldByName(u"COND_VTA_ID"_qs)->AsInteger(), 1);
    EXPECT_EQ(dialog->cbCondVta->EditValue().toInt(), 1);
    EXPECT_EQ(values.RecordCount(), 1);

    boxes.answers = {mrYes};
    dialog->cbCondVta->SetEditValue(2);
    dialog->cbCondVtaPropertiesEditValueChanged();
    EXPECT_EQ(mdc->tbCbte->FieldByName(u"COND_VTA_ID"_qs)->AsInteger(), 2);
    // Agreeing also moves the payment form to 2, in step with the new sale condition.
    EXPECT_EQ(mdc->tbCbte->FieldByName(u"F_PAGO_ID"_qs)->AsInteger(), 2);
    EXPECT_EQ(values.RecordCount(), 0);
}

// A book numbered per year shows the number of the new year at once.
TEST_F(CustomCbteCliFixture, AYearlyBookShowsTheNewYearsNumber)
{
    const int yearly = scalar(u"SELECT TAL_ID FROM TALONARIOS WHERE PTO_VTA = 6 AND RESET_NRO_BY = 1"_qs).toInt();
    // Leaves 7 as the last number of 2026, so that year continues with 8. There is no row for
    // 2027, so that year starts at 1.
    exec(u"INSERT INTO TALONARIO_NROS (TAL_ID, PERIODO, ULT_NRO) VALUES (?, 2026, 7)"_qs, {yearly});
    dialog->open(143);
    // The book from opening is dropped and the yearly one requested before the client is picked,
    // because the pick is what chooses the book. The assertion below confirms the request was
    // honoured.
    dialog->Talonario.reset();
    dialog->TalIDPedido = yearly;
    dialog->frmCliente->SetCliID(shop);
    ASSERT_EQ(dialog->Talonario->TalID, yearly);
    const struct
    {
        TDateTime fecha;
        QString shown;
    } cases[] = {{date(2026, 12, 30), u"6-8-A"_qs}, {date(2027, 1, 4), u"6-1-A"_qs}};
    for (const auto& c : cases) {
        set("FEC_EMISION", c.fecha);
        dialog->edFecEmisionPropertiesEditValueChanged();
        EXPECT_EQ(dialog->edCbteNroText->text(), c.shown);
    }
}

TEST_F(CustomCbteCliFixture, TheNotesButtonNeedsTheActionAndTheDefinition)
{
    // The button shows just in the first case; taking away either the action's handler or the
    // definition's property hides it.
    const struct
    {
        QString notasView;
        bool withdrawn;
        bool shown;
    } cases[] = {{u"S"_qs, false, true}, {u"S"_qs, true, false}, {u"N"_qs, false, false}};
    for (const auto& c : cases) {
        setProp(1, u"BZO_NOTAS_VIEW"_qs, c.notasView);
        auto* notes = CreateForm<TdlgTestCbteCli>(nullptr);
        // Done before open(), where the dialog decides whether to enable the notes.
        if (c.withdrawn)
            notes->acViewCliNotas->SetOnExecute(nullptr);
        notes->open(39);
        EXPECT_EQ(notes->frmCliente->NotasEnabled(), c.shown) << c.notasView.toStdString() << c.withdrawn;
        mdc->tbCbte->Cancel();
        delete notes;
    }
}

// The generic client's counterparty-data button takes the occasional buyer's
// name and CUIT, and the header shows them.
TEST_F(CustomCbteCliFixture, TheGenericClientsDataButtonShowsTheOccasionalBuyer)
{
    RegisterCbteDatosServices();
    // A local object registered by address, which is why it is unregistered at the end of the
    // test.
    NoLocalities localities;
    SetLocalityServices(&localities);
    setProp(1, u"ENT_GEN_DEFAULT"_qs, u"S"_qs);
    ParamSys().CliGenID = consumer;
    dialog->open(39);
    QAction* button = dialog->frmCliente->edRzSoc()->Button(0);
    // This is the action's own flag, which can be true although the dialog is never shown.
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    // Triggering the button blocks in the data dialog's modal loop. The second function recognises
    // that window and the third fills it in and accepts it, which lets trigger() return.
    DriveModal([&] { button->trigger(); },
               [](QWidget* window) { return qobject_cast<TdlgCbteDatos*>(window) != nullptr; },
               [](QWidget* window) {
                   auto& datos = *qobject_cast<TdlgCbteDatos*>(window);
                   EXPECT_EQ(datos.BzoID(), 1);
                   // Selecting everything first makes the typed text replace what the box already
                   // holds.
                   datos.edRzSoc->selectAll();
                   QTest::keyClicks(datos.edRzSoc, u"Juan Perez"_qs);
                   datos.edCuit->selectAll();
                   QTest::keyClicks(datos.edCuit, u"20123456786"_qs);
                   datos.acOk()->Execute();
               });
    EXPECT_EQ(dialog->frmCliente->edRzSoc()->text(), u"Juan Perez"_qs);
    // The CUIT was typed as eleven plain digits, 20123456786, and the header shows it with its
    // dashes.
    EXPECT_TRUE(dialog->edDatos->text().startsWith(u"CUIT: 20-12345678-6"_qs)) << dialog->edDatos->text().toStdString();
    SetCbteDatosServices(nullptr);
    SetLocalityServices(nullptr);
}

} // namespace CustomCbteCliTest
