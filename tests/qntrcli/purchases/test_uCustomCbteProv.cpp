/*
 * Exercises the rules a provider voucher dialog applies before it saves: which letter the voucher
 * gets, which providers it takes, and which checks and questions PostData goes through. Apart from
 * the first test, which calls the question builder directly, the tests open the dialog through
 * run, choose a provider and then read the result from the shared voucher dataset MDC().tbCbte or
 * from the recorded message boxes. The provider has to be set first, since that is what settles
 * the letter. Rows a test changes in the database go in before the dialog opens.
 */
#include "ProvFacturaFixture.h"

#include "qntrcli/purchases/uCustomCbteProv.h"
#include "qntrcli/core/uParamSys.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace CustomCbteProvTests {

// The question is the program's text byte for byte, its lines separated by
// CR CR LF, the amount with the Argentine separators.
TEST(CbteRepetidoQuestion, NamesTheStoredVoucherAndAsksOnlyForCodes1To3)
{
    // The reply is read by position: the code that says what matched, the voucher's id, its
    // number, its issue date and its amount. Code 1 stands for a match on point of sale, number
    // and letter together.
    const Variant stored = Variant::arrayOf({1, 345, u"1234"_qs, TDateTime::encodeDate(2024, 3, 1), Currency::parse(u"1210")});
    EXPECT_EQ(CbteRepetidoQuestion(stored),
              u"Ya existe al menos un comprobante con igual punto de venta / número / letra para este proveedor.\r\r\n"
              "- Número: 1234\r\r\n- CID: 345\r\r\n- Fec. Emisión: 01/03/2024\r\r\n- Importe: $ 1.210,00\r\r\n"
              "¿Continúa?"_qs);
    // Codes 2 and 3 change only the words that name the matching key, so comparing the first line
    // is enough.
    for (const auto& [code, key] : {std::pair{2, u"punto de venta / número"_qs}, std::pair{3, u"número / letra"_qs}}) {
        VariantArray reply = stored.array();
        reply[0] = code;
        EXPECT_TRUE(CbteRepetidoQuestion(Variant(reply))
                        .startsWith(u"Ya existe al menos un comprobante con igual %1 para este proveedor.\r\r\n"_qs.arg(key)));
    }
    // Anything but 1 to 3 means there is nothing to ask: the numbers on both sides of the range, a
    // text that is no number, and null all give an empty question.
    for (const Variant& code : {Variant(0), Variant(4), Variant(u"x"_qs), Variant::null()}) {
        VariantArray reply = stored.array();
        reply[0] = code;
        EXPECT_TRUE(CbteRepetidoQuestion(Variant(reply)).isEmpty()) << code.toString().toStdString();
    }
    // A null reply has no elements to read and must also give no question.
    EXPECT_TRUE(CbteRepetidoQuestion(Variant::null()).isEmpty());
}

class CustomCbteProvFixture : public ProvFacturaFixture
{
protected:
    QString letterAfter(int prcID, int provID)
    {
        QString letter;
        run(prcID, [&](OpenProvFactura& shown) {
            shown.frmProveedor->SetProvID(provID);
            letter = MDC().tbCbte->FieldByName(u"CBTE_LETRA"_qs)->AsString();
        });
        return letter;
    }
};

// The company is a registered VAT payer: the provider's class decides the
// letter of an invoice; a type of one letter fixes it.
TEST_F(CustomCbteProvFixture, TheLetterFollowsTheDefinitionTheTypeAndTheVatClasses)
{
    struct Case
    {
        const char* what;
        int prcID;
        int provID;
        QString letter;
        QString discrimina;
    };
    // Process 99 gives X whatever the provider's class. In process 16 the class decides: the
    // registered provider gets A with the VAT shown apart, the small taxpayer and the exempt one
    // get C without it.
    const QList<Case> cases{
        {"a fixed letter", 99, Distribuidora, u"X"_qs, u"S"_qs},
        {"registered issuer", 16, Distribuidora, u"A"_qs, u"S"_qs},
        {"small taxpayer", 16, donTito, u"C"_qs, u"N"_qs},
        {"exempt", 16, cooperativa, u"C"_qs, u"N"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same dialog object is opened again for each case, so a letter left over from the
        // case before would show up here.
        run(c.prcID, [&](OpenProvFactura& shown) {
            shown.frmProveedor->SetProvID(c.provID);
            EXPECT_EQ(MDC().tbCbte->FieldByName(u"CBTE_LETRA"_qs)->AsString(), c.letter);
            EXPECT_EQ(MDC().tbCbte->FieldByName(u"DISCRIMINA_IVA"_qs)->AsString(), c.discrimina);
        });
    }
    run(16, [&](OpenProvFactura& shown) {
        // LoadCbteLetras fills the combo and returns the letter only when it can settle on one.
        // Type 14 has a single letter, so the classes passed do not matter.
        EXPECT_EQ(shown.LoadCbteLetras(14, 1, 1), u"X"_qs) << "one letter of the type";
        EXPECT_EQ(shown.cbCbteLetra->count(), 1);
        // An empty result does not empty the combo: the three letters of the type remain to choose
        // from.
        EXPECT_EQ(shown.LoadCbteLetras(1, 0, 0), QString()) << "several letters, no classes";
        EXPECT_EQ(shown.cbCbteLetra->count(), 3);
        const auto vatClass = [this](const char* code) {
            return scalar(u"SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = ?"_qs, {QString::fromLatin1(code)}).toInt();
        };
        // Both classes are known here, but the pair has no letter of its own, so none is returned;
        // the next pair, MT with RI, has one and gives C.
        EXPECT_EQ(shown.LoadCbteLetras(1, vatClass("NR"), vatClass("RI")), QString()) << "no row for the classes";
        EXPECT_EQ(shown.LoadCbteLetras(1, vatClass("MT"), vatClass("RI")), u"C"_qs);
    });
}

TEST_F(CustomCbteProvFixture, AProviderWithoutVatClassIsWarnedAndGetsNoLetter)
{
    // A class the catalogue does not hold, as a provider loaded before its
    // class existed has: the provider's row reads no class.
    exec(u"INSERT INTO IVA_CLASIF (IVA_CLASIF_ID, COD_IVA, IVA_CLASIF) VALUES (0, '--', 'Sin condición')"_qs);
    // The VAT class belongs to the person and not to the provider, so the row to change is reached
    // through the provider's PER_ID.
    exec(u"UPDATE PERSONAS SET IVA_CLASIF_ID = 0 WHERE PER_ID = (SELECT PER_ID FROM PROVEEDORES WHERE PROV_ID = ?)"_qs,
         {serviciosVarios});
    // No tax agency's type to take a letter from either.
    exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID = 16 AND LIST_KIND = 21"_qs);
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(serviciosVarios);
        // Stops before last() is called on an empty list. A fatal failure leaves only this lambda,
        // so run still finishes the dialog.
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"El proveedor no tiene asignada una condición de I.V.A válida.\r\n"
                                           "No se podrá determinar la letra del comprobante."_qs);
        EXPECT_EQ(boxes.boxes.last().caption, u"Advertencia"_qs);
        EXPECT_TRUE(MDC().tbCbte->FieldByName(u"CBTE_LETRA"_qs)->AsString().isEmpty());
        EXPECT_EQ(shown.cbCbteLetra->count(), 3) << "the type's letters to choose from";
        // No letter is preselected, so the clerk has to pick one rather than accept the first of
        // the list.
        EXPECT_EQ(shown.cbCbteLetra->currentIndex(), -1);
        EXPECT_EQ(MDC().tbCbte->FieldByName(u"DISCRIMINA_IVA"_qs)->AsString(), u"N"_qs);
    });
}

// With the demo's own system parameters the clerk types provider 1 and gets
// it; the generic provider has a code of its own and is refused here.
TEST_F(CustomCbteProvFixture, TheDemosProviderOneIsTakenByItsCodeAndTheGenericOneRefused)
{
    const int saved = ParamSys().ProvGenID;
    // The parameters are shared by the whole process, so the old value must come back however the
    // test ends, or later tests would run with the demo's generic provider.
    const auto restore = qScopeGuard([&] { ParamSys().ProvGenID = saved; });
    ParamSys().ProvGenID = scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'ProvGenID'"_qs).toInt();
    run(16, [&](OpenProvFactura& shown) {
        // Enters a code as the clerk does, the text first and then Return.
        const auto enterCode = [&](const QString& code) {
            shown.frmProveedor->edCodProv()->setText(code);
            QTest::keyClick(shown.frmProveedor->edCodProv(), Qt::Key_Return);
        };
        enterCode(u"1"_qs);
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
        EXPECT_EQ(shown.frmProveedor->ProvID(), Distribuidora);
        EXPECT_EQ(MDC().tbCbte->FieldByName(u"CBTE_LETRA"_qs)->AsString(), u"A"_qs);
        enterCode(u"99999"_qs);
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Este comprobante no acepta proveedor genérico."_qs);
        // A refusal leaves the dialog as it was before: provider 1 stays chosen, and the box shows
        // its code again instead of 99999.
        EXPECT_EQ(shown.frmProveedor->ProvID(), Distribuidora);
        EXPECT_EQ(shown.frmProveedor->edCodProv()->text(), u"1"_qs);
    });
}

// The tax agency's type sets the letter only when its letter is one the
// combo offers; a type the process does not list is cleared.
TEST_F(CustomCbteProvFixture, TheTaxAgencyTypeOverridesTheLetterOnlyWithALetterOffered)
{
    // A ticket whose letter (X) no invoice has, listed for the invoices.
    exec(u"INSERT INTO AFIP_CBTETIPOS (AFIP_CBTETIPO_ID, AFIP_CBTE_DSCR, CBTETIPOLETRA_ID) SELECT 83, 'Tique', "
         "MIN(CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = 4"_qs);
    // Lists type 83 for process 16. Without this row the type would be cleared as foreign to the
    // process, and the check on its letter would not be reached.
    exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (16, 21, 83)"_qs);
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(donTito);
        TFBClientDataSet& cbte = *MDC().tbCbte;
        EXPECT_EQ(cbte.FieldByName(u"AFIP_CBTETIPO_ID"_qs)->AsInteger(), 11) << "Factura C, the letter's type";
        EXPECT_EQ(cbte.FieldByName(u"CBTE_LETRA"_qs)->AsString(), u"C"_qs);
        // While the type settles the letter the combo is locked; it opens again below, when type
        // 83 cannot settle it.
        EXPECT_FALSE(shown.cbCbteLetra->isEnabled());

        // The provider's class gives C, so a B can only come from the type. The field is written
        // directly, and the call then applies it.
        cbte.FieldByName(u"AFIP_CBTETIPO_ID"_qs)->SetAsInteger(6);
        shown.SetLetraFromAfipCbteTipo();
        EXPECT_EQ(cbte.FieldByName(u"CBTE_LETRA"_qs)->AsString(), u"B"_qs) << "Factura B overrides";

        cbte.FieldByName(u"AFIP_CBTETIPO_ID"_qs)->SetAsInteger(83);
        shown.SetLetraFromAfipCbteTipo();
        // The B of the step before stays: a letter that is not offered changes nothing.
        EXPECT_EQ(cbte.FieldByName(u"CBTE_LETRA"_qs)->AsString(), u"B"_qs) << "X is not offered";
        EXPECT_TRUE(shown.cbCbteLetra->isEnabled());

        cbte.FieldByName(u"AFIP_CBTETIPO_ID"_qs)->SetAsInteger(3);
        shown.SetLetraFromAfipCbteTipo();
        EXPECT_TRUE(cbte.FieldByName(u"AFIP_CBTETIPO_ID"_qs)->IsNull()) << "not a type of the process";
    });
}

// The fiscal checks of OK in their order: each case sets what the case
// before it lacked.
TEST_F(CustomCbteProvFixture, TheFiscalChecksRunInOrderForEachFiscalProcess)
{
    // Each process comes with a tax agency type it lists, so that the type check can be passed and
    // the later ones reached.
    for (const auto& [prcID, afipType] : {std::pair{16, 1}, std::pair{98, 4}}) {
        SCOPED_TRACE(prcID);
        run(prcID, [&](OpenProvFactura& shown) {
            shown.frmProveedor->SetProvID(Distribuidora);
            TFBClientDataSet& cbte = *MDC().tbCbte;
            const auto set = [&](const char* name, const Variant& value) {
                cbte.FieldByName(QLatin1String(name))->SetValue(value);
            };
            // Turns the outcome of PostData into text. EAbort is caught first because it is itself
            // a kind of Exception and would otherwise be reported with a message. Both an abort
            // and a normal return give an empty text.
            const auto refusal = [&]() -> QString {
                try {
                    shown.PostData();
                } catch (const EAbort&) {
                    return QString();
                } catch (const Exception& error) {
                    return error.message();
                }
                return QString();
            };
            set("FEC_EMISION", TDateTime::encodeDate(2024, 5, 10));
            set("REGISTRO_FISCAL", u"S"_qs);
            set("AFIP_CBTETIPO_ID", Variant::null());
            EXPECT_EQ(refusal(), u"Debe seleccionar un tipo de comprobante."_qs);
            set("AFIP_CBTETIPO_ID", 999);
            EXPECT_EQ(refusal(), u"Debe seleccionar uno de los tipos de comprobantes habilitados para el proceso."_qs);
            set("AFIP_CBTETIPO_ID", afipType);
            set("FEC_INGRESO", TDateTime::encodeDate(2024, 5, 9));
            // Entered on 9 May, issued on 10 May: one day too early.
            EXPECT_EQ(refusal(), u"La fecha de ingreso del comprobante no puede ser menor que la fecha de emisión."_qs);
            set("FEC_INGRESO", TDateTime::encodeDate(2024, 5, 11));
            set("CAE", Variant::null());
            // The same CAE field holds either code, and CBTE_ELECTR decides which name the message
            // uses: CAI for a printed voucher, CAE for an electronic one.
            EXPECT_EQ(refusal(), u"Debe ingresar CAI y Venc CAI."_qs);
            set("CBTE_ELECTR", u"S"_qs);
            EXPECT_EQ(refusal(), u"Debe ingresar CAE y Venc CAE."_qs);
            set("CBTE_ELECTR", u"N"_qs);
            set("CAE", u"71234567890123"_qs);
            set("CAE_FEC_VENC", TDateTime::encodeDate(2024, 5, 1));
            // An expiry before the issue date, 1 May against 10 May, is a question and not a
            // refusal. Since an empty text alone does not prove it was asked, the box is checked
            // as well.
            boxes.answers = {mrNo};
            EXPECT_EQ(refusal(), QString()) << "No aborts silently";
            EXPECT_EQ(boxes.boxes.last().text, u"La fecha de vencimiento del CAI debe ser mayor o igual a la fecha "
                                               "de emisión\r\r\n¿Continúa?"_qs);
            set("CAE_FEC_VENC", TDateTime::encodeDate(2027, 6, 30));
            set("CBTE_PTOVTA", 0);
            set("CBTE_NRO", 5);
            // A number without a point of sale is not enough: 0 counts as not entered.
            EXPECT_EQ(refusal(), u"Debe ingresar punto de venta y número de comprobante."_qs);
        });
    }
}

// Neither number typed asks first; a number the provider already billed asks
// with the stored voucher, and No goes back to the number with nothing saved.
TEST_F(CustomCbteProvFixture, TheNumberQuestionsComeBeforeTheSave)
{
    // Taken before either dialog opens, so the comparison at the end covers both runs.
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    // The question quotes the stored voucher's id, which is looked up rather than fixed in the
    // expected text.
    const int stored = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 116 AND CBTE_NRO = 1234"_qs).toInt();
    run(99, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        TFBClientDataSet& cbte = *MDC().tbCbte;
        cbte.FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(2);
        cbte.FieldByName(u"REGISTRO_FISCAL"_qs)->SetAsString(u"N"_qs);
        boxes.answers = {mrNo};
        // Answering No ends PostData with EAbort, which is expected here; any other exception
        // still fails the test.
        try {
            shown.PostData();
        } catch (const EAbort&) {
        }
        EXPECT_EQ(boxes.boxes.last().text, u"No se ha ingresado el número del comprobante\r\n¿Continúa?"_qs);
    });
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        TFBClientDataSet& cbte = *MDC().tbCbte;
        // Together with the letter A that the registered provider brings, 3 and 1234 repeat the
        // stored 0003-00001234-A.
        cbte.FieldByName(u"CBTE_PTOVTA"_qs)->SetAsInteger(3);
        cbte.FieldByName(u"CBTE_NRO"_qs)->SetAsInteger(1234);
        cbte.FieldByName(u"REGISTRO_FISCAL"_qs)->SetAsString(u"N"_qs);
        boxes.answers = {mrNo};
        try {
            shown.PostData();
        } catch (const EAbort&) {
        }
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text,
                  u"Ya existe al menos un comprobante con igual punto de venta / número / letra para este proveedor.\r\r\n"
                  "- Número: 0003-00001234-A\r\r\n- CID: %1\r\r\n- Fec. Emisión: 01/03/2024\r\r\n"
                  "- Importe: $ 1.210,00\r\r\n¿Continúa?"_qs.arg(stored));
        EXPECT_EQ(boxes.boxes.last().buttons, TMsgDlgButtons::mbYesNoDefaultNo) << "Enter must not save a duplicate";
        EXPECT_TRUE(shown.isVisible());
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
}

} // namespace CustomCbteProvTests
