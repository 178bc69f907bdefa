#include "VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ConnectionErrors.h"
#include "midas/Field.h"
#include "qntrcli/vouchers/RecordingServer.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbte.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CustomCbteTest {

// A voucher dialog over TMDC.tbCbte that records the after-save calls and
// lets the test open and save it without the modal loop.
class TdlgTestCbte : public TdlgCustomCbte
{
public:
    using TdlgCustomCbte::TdlgCustomCbte;
    using TdlgCustomCbte::ApplyData;
    using TdlgCustomCbte::BeforeShow;
    using TdlgCustomCbte::CheckTalonario;
    using TdlgCustomCbte::done;
    using TdlgCustomCbte::InitForm;
    using TdlgCustomCbte::IsDataModified;
    using TdlgCustomCbte::PostData;
    using TdlgCustomCbte::ResumenText;
    using TdlgCustomCbte::SetParams;

    void open(int prcID, TFBClientDataSet* dataSet = nullptr)
    {
        SetDataSet(dataSet ? dataSet : MDC().tbCbte);
        SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        InitForm();
        BeforeShow();
    }

    QStringList calls;
    Variant mailReply = Variant::arrayOf({true, QString(), QString()});
    // The authority's reply; unassigned, the request raises. Null: the
    // real request.
    Variant caeReply = Variant::null();
    bool recordEntry = false;

protected:
    void FormCreate() override { TdlgCustomCbte::FormCreate(); }
    Variant SendCbteMail(int) override
    {
        calls.append(u"mail"_qs);
        if (mailReply.isUnassigned())
            throw Exception(u"Servidor de correo caído."_qs);
        return mailReply;
    }
    void ShowFactElecResult(bool IsError, const QString& Descripcion, const QString& Mensaje) override
    {
        calls.append(u"cae error: "_qs + Descripcion + u" / "_qs + Mensaje);
    }
    Variant RequestCae(int WebServID, int CbteID) override
    {
        if (caeReply.isNull())
            return TdlgCustomCbte::RequestCae(WebServID, CbteID);
        calls.append(u"request"_qs);
        if (caeReply.isUnassigned())
            throw Exception(u"Sin conexión con el servicio."_qs);
        return caeReply;
    }
    void MakeAsiento() override
    {
        if (!recordEntry)
            return TdlgCustomCbte::MakeAsiento();
        calls.append(u"entry"_qs);
    }
};

class CustomCbteFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        mdc->tbCbte->Open();
        dialog = CreateForm<TdlgTestCbte>(nullptr);
    }
    void TearDown() override
    {
        delete dialog;
        VoucherEngineFixture::TearDown();
    }
    void set(const char* name, const Variant& value)
    {
        mdc->tbCbte->FieldByName(QLatin1String(name))->SetValue(value);
    }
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
    TdlgTestCbte* dialog = nullptr;
};

TEST_F(CustomCbteFixture, AProcessWithoutDefinitionDoesNotOpen)
{
    try {
        dialog->open(9999);
        FAIL() << "opened";
    } catch (const ECliError& e) {
        EXPECT_EQ(e.message(), u"No se encontró la definición del comprobante para el proceso 9999"_qs);
    }
}

TEST_F(CustomCbteFixture, ValidationRunsInItsFixedOrder)
{
    dialog->open(39);
    set("FEC_EMISION", TDateTime::encodeDate(2024, 3, 4));
    EXPECT_EQ(postError(), u"Debe ingresar la entidad a la cuál se emite el comprobante."_qs);

    dialog->EntidadID = 1;
    set("COND_VTA_ID", 1);
    set("IMPORTE", Currency());
    EXPECT_EQ(postError(), u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs)
        << "a cash voucher takes values even for an amount of 0";

    set("COND_VTA_ID", 3);
    set("FEC_VENC", TDateTime::encodeDate(2024, 3, 1));
    EXPECT_EQ(postError(),
              u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs);
    EXPECT_EQ(mdc->tbCbte->State(), dsInsert) << "the clerk's data stays";
}

TEST_F(CustomCbteFixture, TheConfirmationNamesVoucherDateNumberAndBook)
{
    dialog->open(39);
    set("FEC_EMISION", TDateTime::encodeDate(2024, 3, 4));
    set("CBTE_PTOVTA", 3);
    set("CBTE_NRO", 77);
    set("CBTE_LETRA", u"A"_qs);
    QString text;
    dialog->ResumenText(text);
    const QString expected = u"Confirma la emisión de: "_qs + dialog->CbteDef->CbteDscr + u"\r\r\nFecha: "_qs +
                             mdc->tbCbte->FieldByName(u"FEC_EMISION"_qs)->AsString() +
                             u"\r\r\nNúmero: 3-77-A"_qs +
                             (dialog->HasTalonario() ? u"\r\r\nTalonario: "_qs + dialog->Talonario->Descripcion
                                                     : QString());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(dialog->GetCantDec(), dialog->Talonario && dialog->Talonario->CantDec > 0 ? dialog->Talonario->CantDec : 2);
}

// What the dialog wrote on a new voucher is no change of the clerk's; a box
// he typed in is one, though like a picker's its value reaches the record
// only on save, and so is a value put into the record.
TEST_F(CustomCbteFixture, OnlyTheClerksWorkCountsAsAChange)
{
    auto* picker = new TTextEdit(dialog);
    dialog->open(39);
    dialog->show();
    EXPECT_FALSE(dialog->IsDataModified()) << "the voucher as prepared";
    picker->setText(u"CC-000001"_qs);
    EXPECT_TRUE(dialog->IsDataModified()) << "a box typed in";
    picker->clear();
    EXPECT_FALSE(dialog->IsDataModified());
    set("IMPORTE", Currency::fromInt(150));
    EXPECT_TRUE(dialog->IsDataModified()) << "a value put into the record";
    dialog->hide();
}

// A posted header carries the definition, the entity and the book's proposal
// for what the clerk left empty; the next voucher of the series prefers the
// book just used even when another is the default.
TEST_F(CustomCbteFixture, PostingCompletesTheHeaderAndTheSeriesKeepsItsBook)
{
    // The demo's MiPyME invoices, whose letter follows the client.
    dialog->open(GetCbteService().GetCbteDefPrcId(107));
    dialog->SetCbteLetra(u"A"_qs);
    dialog->CheckTalonario();
    ASSERT_TRUE(dialog->HasTalonario());
    const int usedBook = dialog->Talonario->TalID;
    dialog->EntidadID = 1;
    dialog->CtaID = 1;
    set("FEC_EMISION", TDateTime::encodeDate(2024, 3, 4));
    dialog->RecalcVencimientos(TDateTime::encodeDate(2024, 3, 4));
    set("COND_VTA_ID", 3);
    set("F_PAGO_ID", 2);
    set("IMPORTE", Currency::fromInt(150));
    set("CBTE_NRO", 4321);
    EXPECT_EQ(postError(), QString());
    const struct
    {
        const char* field;
        Variant expected;
    } cases[] = {
        {"CBTEDEF_ID", dialog->CbteDef->CbteDefID},
        {"ID", 1},
        {"TAL_ID", usedBook},
        {"CBTE_PTOVTA", dialog->Talonario->PtoVta},
        {"CBTE_NRO", 4321},
        {"CBTE_LETRA", dialog->Talonario->Letra},
        {"SALDO", Currency::fromInt(150)},
        {"CTA_ID", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdc->tbCbte->FieldByName(QLatin1String(c.field))->Value(), c.expected) << c.field;
    EXPECT_EQ(dialog->TalIDPedido, usedBook);
}

// Cash keeps the chosen account only on the cash definitions that move one,
// and a cash voucher owes nothing.
TEST_F(CustomCbteFixture, CashDropsTheAccountExceptOnItsDefinitions)
{
    const struct
    {
        int cbteDefID;
        Variant account;
    } cases[] = {{59, 1}, {60, Variant::null()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cbteDefID);
        dialog->open(GetCbteService().GetCbteDefPrcId(107));
        dialog->SetCbteLetra(u"A"_qs);
        dialog->EntidadID = 1;
        dialog->CtaID = 1;
        set("FEC_EMISION", TDateTime::encodeDate(2024, 3, 4));
        dialog->RecalcVencimientos(TDateTime::encodeDate(2024, 3, 4));
        set("COND_VTA_ID", 3);
        set("F_PAGO_ID", 1);
        set("IMPORTE", Currency::fromInt(150));
        set("SALDO", Currency::fromInt(150));
        dialog->CheckTalonario();
        dialog->CbteDef->CbteDefID = c.cbteDefID;
        EXPECT_EQ(postError(), QString());
        EXPECT_EQ(mdc->tbCbte->FieldByName(u"CTA_ID"_qs)->Value(), c.account);
        EXPECT_EQ(mdc->tbCbte->FieldByName(u"SALDO"_qs)->AsCurrency(), Currency());
        mdc->tbCbte->CancelUpdates();
    }
}

// The after-save actions of a voucher the descendant saved itself (Handled):
// the calls in order, and what the clerk is shown.
TEST_F(CustomCbteFixture, AfterSaveActionsFollowTheBookAndTheDefinition)
{
    const Variant sent = Variant::arrayOf({true, QString(), QString()});
    const Variant notSent = Variant::arrayOf({false, QString(), u"Sin plantillas de correo."_qs});
    const struct
    {
        const char* name;
        int webServID;
        int caeTipoSolicID;
        Variant mailReply;
        QStringList calls;
        QStringList infoBoxes;
    } cases[] = {
        {"no electronic book: mail only", 0, 2, sent, {u"mail"_qs}, {}},
        {"asked later: no request, mail sent", 3, 1, sent, {u"mail"_qs}, {}},
        {"mail refused with a text", 0, 2, notSent, {u"mail"_qs}, {u"Sin plantillas de correo."_qs}},
        {"mail failing: nothing shown", 0, 2, Variant(), {u"mail"_qs}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The debit note makes no journal entry as it is saved.
        dialog->open(11);
        dialog->calls.clear();
        boxes.boxes.clear();
        dialog->Talonario = std::make_unique<TTalonario>(1, u"A"_qs, 0, 0);
        dialog->Talonario->TalID = 1;
        dialog->Talonario->WebServID = c.webServID;
        dialog->Talonario->CaeTipoSolicID = c.caeTipoSolicID;
        dialog->mailReply = c.mailReply;
        set("CBTE_ID", 41);
        bool handled = true;
        dialog->ApplyData(handled);
        EXPECT_EQ(dialog->calls, c.calls);
        QStringList info;
        for (const auto& box : boxes.boxes)
            info.append(box.text);
        EXPECT_EQ(info, c.infoBoxes);
        mdc->tbCbte->Cancel();
    }
}

// An electronic voucher is authorised, then mailed, then booked; a refusal
// or a failing request says why and sends no mail, and the entry is made all
// the same unless the definition makes it later.
TEST_F(CustomCbteFixture, AfterSavingTheRequestComesBeforeTheMailAndTheEntryLast)
{
    const QString failed = u"cae error:  No se pudo obtener el C.A.E. / "_qs;
    const struct
    {
        const char* name;
        Variant reply;
        const char* genAsiOnline;
        QStringList calls;
    } cases[] = {
        {"authorised", Variant::arrayOf({false, u"12345678901234"_qs, QString()}), "S",
         {u"request"_qs, u"mail"_qs, u"entry"_qs}},
        {"refused with a text", Variant::arrayOf({true, QString(), u"Punto de venta no habilitado."_qs}), "S",
         {u"request"_qs, failed + u"Punto de venta no habilitado."_qs, u"entry"_qs}},
        {"the request raising", Variant(), "S",
         {u"request"_qs, failed + u"Sin conexión con el servicio."_qs, u"entry"_qs}},
        {"entries made later", Variant::arrayOf({false, u"12345678901234"_qs, QString()}), "N",
         {u"request"_qs, u"mail"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->open(39);
        dialog->calls.clear();
        dialog->Talonario = std::make_unique<TTalonario>(1, u"A"_qs, 0, 0);
        dialog->Talonario->TalID = 1;
        dialog->Talonario->WebServID = 3;
        dialog->Talonario->CaeTipoSolicID = 2;
        dialog->CbteDef->Props->SetValue(u"GENERA_ASIENTO"_qs, u"S"_qs);
        dialog->CbteDef->Props->SetValue(u"GEN_ASI_ONLINE"_qs, QString::fromLatin1(c.genAsiOnline));
        dialog->caeReply = c.reply;
        dialog->recordEntry = true;
        set("CBTE_ID", 41);
        bool handled = true;
        dialog->ApplyData(handled);
        EXPECT_EQ(dialog->calls, c.calls) << dialog->calls.join(u'|').toStdString();
        mdc->tbCbte->Cancel();
    }
    dialog->caeReply = Variant::null();
    dialog->recordEntry = false;
}

TEST_F(CustomCbteFixture, AFailedAuthorisationSaysWhyAndSendsNoMail)
{
    dialog->open(39);
    dialog->Talonario = std::make_unique<TTalonario>(1, u"A"_qs, 0, 0);
    dialog->Talonario->TalID = 1;
    dialog->Talonario->WebServID = 3;
    dialog->Talonario->CaeTipoSolicID = 2;
    set("CBTE_ID", 999999);
    bool handled = true;
    dialog->ApplyData(handled);
    ASSERT_EQ(dialog->calls.size(), 1) << dialog->calls.join(u'|').toStdString();
    EXPECT_TRUE(dialog->calls[0].startsWith(u"cae error:  No se pudo obtener el C.A.E. / "_qs));
    EXPECT_GT(dialog->calls[0].size(), QString(u"cae error:  No se pudo obtener el C.A.E. / "_qs).size())
        << "the reason is shown";
}

// A voucher the entry process cannot find: the failure is a warning unless
// the definition hides it, and no entry is tried when not made at saving.
TEST_F(CustomCbteFixture, AFailedEntryWarnsUnlessHidden)
{
    const struct
    {
        const char* genAsiOnline;
        const char* asiErrorHide;
        int warnings;
    } cases[] = {{"S", "N", 1}, {"S", "S", 0}, {"N", "N", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.genAsiOnline) + c.asiErrorHide);
        dialog->open(39);
        boxes.boxes.clear();
        dialog->CbteDef->Props->SetValue(u"GENERA_ASIENTO"_qs, u"S"_qs);
        dialog->CbteDef->Props->SetValue(u"GEN_ASI_ONLINE"_qs, QString::fromLatin1(c.genAsiOnline));
        dialog->CbteDef->Props->SetValue(u"ASI_ERROR_HIDE"_qs, QString::fromLatin1(c.asiErrorHide));
        set("CBTE_ID", 999999);
        bool handled = true;
        dialog->ApplyData(handled);
        int warnings = 0;
        for (const auto& box : boxes.boxes)
            warnings += box.type == TMsgDlgType::mtWarning;
        EXPECT_EQ(warnings, c.warnings);
        mdc->tbCbte->Cancel();
    }
}

// Drops the connection before or after handing the save to the server.
class DroppingServer : public RecordingServer
{
public:
    using RecordingServer::RecordingServer;
    bool afterSaving = true;
    Variant AS_ApplyUpdates(const QString& p, const Variant& d, int m, int& e, Variant& o) override
    {
        if (afterSaving)
            RecordingServer::AS_ApplyUpdates(p, d, m, e, o);
        throw EConnectionLost(u"Se perdió la conexión con el servidor de aplicaciones."_qs);
    }
};

// A voucher of the definition a process issues on the book the dialog
// proposes for letter A, validated and posted as the clerk would.
class SavedCbteFixture : public CustomCbteFixture
{
protected:
    void TearDown() override
    {
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        CustomCbteFixture::TearDown();
    }

    void fill(int prcID) { fillOn(*dialog, *mdc->tbCbte, prcID); }

    void fillOn(TdlgTestCbte& on, TFBClientDataSet& voucher, int prcID)
    {
        on.open(prcID, &voucher);
        on.calls.clear();
        boxes.boxes.clear();
        on.SetCbteLetra(u"A"_qs);
        on.CheckTalonario();
        ASSERT_TRUE(on.HasTalonario());
        on.EntidadID = 1;
        on.CtaID = 1;
        auto put = [&voucher](const char* name, const Variant& value) {
            voucher.FieldByName(QLatin1String(name))->SetValue(value);
        };
        put("FEC_EMISION", TDateTime::encodeDate(2026, 5, 4));
        on.RecalcVencimientos(TDateTime::encodeDate(2026, 5, 4));
        put("COND_VTA_ID", 3);
        put("F_PAGO_ID", 2);
        put("IMPORTE", Currency::fromInt(150));
        try {
            on.PostData();
        } catch (const ECliError& e) {
            FAIL() << e.message().toStdString();
        }
    }

    // The save with its after-save actions; the refusal's text, if any.
    QString save()
    {
        try {
            bool handled = false;
            dialog->ApplyData(handled);
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }

    void save_throwing()
    {
        bool handled = false;
        dialog->ApplyData(handled);
    }

    QVariant stored(const char* column)
    {
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(QLatin1String(column)),
                      {mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger()});
    }
};

// The server refuses a book the clerk does not have at this computer: the
// dialog says why, keeps the voucher in edit with the clerk's data and runs
// no after-save action.
TEST_F(SavedCbteFixture, ABookNotAssignedAtThisComputerIsRefusedAndTheDataStays)
{
    fill(GetCbteService().GetCbteDefPrcId(107));
    const int book = dialog->Talonario->TalID;
    exec(u"DELETE FROM PC_USR_TAL WHERE TAL_ID = ? AND PC_ID = (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC')"_qs, {book});
    const QString refusal = save();
    EXPECT_EQ(refusal, u"Se ha producido 1 error. \r1- El talonario \"%1\" no está asignado a su usuario en la computadora "
                       "\"PC\" para este comprobante."_qs.arg(dialog->Talonario->Descripcion));
    EXPECT_TRUE(mdc->tbCbte->State() == dsInsert || mdc->tbCbte->State() == dsEdit);
    EXPECT_EQ(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(150));
    EXPECT_EQ(dialog->calls, QStringList());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE TAL_ID = ?"_qs, {book}).toInt(), 0);
}

// On an electronic book asked at saving, the simulated authority authorises
// the saved voucher before it is mailed; a point of sale it refuses leaves the
// voucher saved without CAE, says why and sends no mail.
TEST_F(SavedCbteFixture, TheAuthorityAuthorisesTheSavedVoucherOrSaysWhyNot)
{
    fill(145);
    ASSERT_GT(dialog->Talonario->WebServID, 0);
    ASSERT_EQ(dialog->Talonario->CaeTipoSolicID, 2);
    ASSERT_EQ(save(), QString());
    ASSERT_FALSE(dialog->calls.isEmpty());
    EXPECT_EQ(dialog->calls.first(), u"mail"_qs) << dialog->calls.join(u'|').toStdString();
    EXPECT_EQ(stored("CAE").toString().size(), 14);
    EXPECT_EQ(stored("COD_BARRA").toString().size(), 42);
    EXPECT_FALSE(stored("CAE_FEC_VENC").isNull());

    SimulatedTaxAuthority::SetRefusedPointsOfSale({dialog->Talonario->PtoVta});
    mdc->tbCbte->Close();
    mdc->tbCbte->Open();
    fill(145);
    ASSERT_EQ(save(), QString());
    ASSERT_FALSE(dialog->calls.isEmpty());
    EXPECT_TRUE(dialog->calls.first().startsWith(u"cae error:  No se pudo obtener el C.A.E. / "_qs));
    EXPECT_TRUE(dialog->calls.first().contains(u"simulada"_qs)) << dialog->calls.first().toStdString();
    EXPECT_FALSE(dialog->calls.contains(u"mail"_qs));
    EXPECT_GT(mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger(), 0) << "the voucher stays saved";
    EXPECT_TRUE(stored("CAE").isNull() || stored("CAE").toString().isEmpty());
}

// The connection drops in the middle of a save: the server may have saved
// the voucher (only its reply was lost) or never seen it. Once the clerk is
// logged in again the dialog asks the server by the voucher's key and says
// which. A saved one goes on as after any save, to the series' next voucher;
// one not saved keeps its data, and saving it again issues one voucher.
TEST_F(SavedCbteFixture, AfterALostConnectionTheDialogSaysWhetherTheVoucherWasSaved)
{
    const int process = GetCbteService().GetCbteDefPrcId(107);
    dialog->recordEntry = true;
    for (const bool afterSaving : {true, false}) {
        mdc->tbCbte->Close();
        mdc->tbCbte->Open();
        fill(process);
        const int vouchers = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
        IAppServer* real = mdc->tbCbte->RemoteServer();
        DroppingServer dropping(real);
        dropping.afterSaving = afterSaving;
        mdc->tbCbte->SetRemoteServer(&dropping);
        EXPECT_THROW(save_throwing(), EConnectionLost);
        mdc->tbCbte->SetRemoteServer(real);
        EXPECT_EQ(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(150));

        boxes.boxes.clear();
        const int book = dialog->Talonario->TalID;
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "SessionRenewed"));
        ASSERT_EQ(boxes.boxes.size(), 1) << boxes.boxes.last().text.toStdString();
        if (afterSaving) {
            const QVariant number = scalar(u"SELECT MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ?"_qs, {book});
            EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"El comprobante "_qs)) << boxes.boxes[0].text.toStdString();
            EXPECT_TRUE(boxes.boxes[0].text.endsWith(
                u"-%1-A se grabó."_qs.arg(number.toInt(), 8, 10, QChar(u'0'))))
                << boxes.boxes[0].text.toStdString();
            EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers + 1);
            EXPECT_EQ(dialog->calls, (QStringList{u"mail"_qs, u"entry"_qs})) << "the after-save actions ran";
            EXPECT_EQ(mdc->tbCbte->State(), dsInsert);
            EXPECT_TRUE(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->IsNull()) << "the series' next voucher";
            EXPECT_TRUE(mdc->tbCbte->FieldByName(u"CLAVE_GRAB"_qs)->AsString().isEmpty());
            continue;
        }
        EXPECT_EQ(boxes.boxes[0].text, u"El comprobante no se grabó: puede grabarlo de nuevo."_qs);
        EXPECT_EQ(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(150));
        // Saving again gives the one voucher.
        ASSERT_EQ(save(), QString());
        EXPECT_GT(mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger(), 0);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers + 1) << afterSaving;
    }
}

// The connection drops again while the dialog asks, after the login, whether
// the voucher was saved: it asks once more after the next login instead of
// leaving the clerk without an answer.
TEST_F(SavedCbteFixture, AQuestionLostWithTheConnectionIsAskedAgainAfterTheNextLogin)
{
    dialog->recordEntry = true;
    fill(GetCbteService().GetCbteDefPrcId(107));
    IAppServer* real = mdc->tbCbte->RemoteServer();
    DroppingServer dropping(real);
    mdc->tbCbte->SetRemoteServer(&dropping);
    EXPECT_THROW(save_throwing(), EConnectionLost);
    mdc->tbCbte->SetRemoteServer(real);

    RecordingServer calls(&mdc->shcMDC());
    calls.Answer = [](int, VariantArray&) -> Variant {
        throw EConnectionLost(u"Se perdió la conexión con el servidor de aplicaciones."_qs);
    };
    mdc->SetServerSource([&calls]() -> IAppServer& { return calls; });
    boxes.boxes.clear();
    EXPECT_THROW(dialog->SessionRenewed(), EConnectionLost);
    mdc->SetServerSource(nullptr);
    EXPECT_TRUE(boxes.boxes.isEmpty());

    dialog->SessionRenewed();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(u" se grabó."_qs)) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(dialog->calls, (QStringList{u"mail"_qs, u"entry"_qs}));
    EXPECT_TRUE(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->IsNull()) << "the series' next voucher";
}

// The server saved the voucher before the connection dropped, and a check
// refuses the save that would go on from it: the dialog keeps the voucher as
// saved. A change made then is refused by name, since saving again under the
// voucher's key would only give the voucher saved; put back, it goes on.
TEST_F(SavedCbteFixture, AChangeToAVoucherTheServerAlreadySavedIsRefusedNotDropped)
{
    dialog->recordEntry = true;
    fill(GetCbteService().GetCbteDefPrcId(107));
    const int vouchers = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    IAppServer* real = mdc->tbCbte->RemoteServer();
    DroppingServer dropping(real);
    mdc->tbCbte->SetRemoteServer(&dropping);
    EXPECT_THROW(save_throwing(), EConnectionLost);
    mdc->tbCbte->SetRemoteServer(real);

    dialog->EntidadID = 0;
    boxes.boxes.clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "SessionRenewed"));
    ASSERT_EQ(boxes.boxes.size(), 2);
    const QString saved = boxes.boxes[0].text.mid(15).chopped(10);
    EXPECT_EQ(boxes.boxes[0].text, u"El comprobante %1 se grabó."_qs.arg(saved));
    EXPECT_EQ(boxes.boxes[1].text, u"Debe ingresar la entidad a la cuál se emite el comprobante."_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers + 1);
    EXPECT_EQ(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(150));

    dialog->EntidadID = 1;
    set("IMPORTE", Currency::fromInt(200));
    boxes.answers = {mrYes};
    try {
        dialog->acOk()->Execute();
        ADD_FAILURE() << "a change to the saved voucher was taken";
    } catch (const ECliError& refused) {
        EXPECT_EQ(refused.message(),
                  u"El comprobante %1 ya se grabó: los cambios hechos después no se grabaron."_qs.arg(saved));
    }
    set("IMPORTE", Currency::fromInt(150));
    dialog->acOk()->Execute();
    dialog->done(mrOk);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers + 1);
    EXPECT_TRUE(mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->IsNull()) << "the series' next voucher";
}

// Two clerks are proposed the same number of one book: both save, the first
// with it and the second with the next one the server gives inside its save,
// and each dialog shows its own number.
TEST_F(SavedCbteFixture, TwoDialogsProposedTheSameNumberBothSaveWithConsecutiveNumbers)
{
    const int process = GetCbteService().GetCbteDefPrcId(107);
    fill(process);
    const int proposed = mdc->tbCbte->FieldByName(u"CBTE_NRO"_qs)->AsInteger();
    // The second clerk's dialog works on a voucher dataset of its own.
    std::unique_ptr<TMDC> secondModule(CreateDataModule<TMDC>(nullptr));
    md->SetSessionOnModules();
    secondModule->tbCbte->Open();
    std::unique_ptr<TdlgTestCbte> second(CreateForm<TdlgTestCbte>(nullptr));
    fillOn(*second, *secondModule->tbCbte, process);
    ASSERT_EQ(second->Talonario->TalID, dialog->Talonario->TalID);
    ASSERT_EQ(secondModule->tbCbte->FieldByName(u"CBTE_NRO"_qs)->AsInteger(), proposed);

    ASSERT_EQ(save(), QString());
    bool handled = false;
    second->ApplyData(handled);

    const int firstId = mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger();
    const int secondId = secondModule->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger();
    ASSERT_GT(firstId, 0);
    ASSERT_GT(secondId, 0);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(mdc->tbCbte->FieldByName(u"CBTE_NRO"_qs)->AsInteger(), proposed);
    EXPECT_EQ(secondModule->tbCbte->FieldByName(u"CBTE_NRO"_qs)->AsInteger(), proposed + 1);
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {secondId}).toInt(), proposed + 1);
    EXPECT_EQ(secondModule->tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(150));
    second.reset();
}

} // namespace CustomCbteTest
