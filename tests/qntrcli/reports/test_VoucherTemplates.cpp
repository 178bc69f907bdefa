#include "VoucherPrintFixture.h"

#include "qntrcli/datamodules/uCbteService.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

// Every demo voucher template printed to PDF and read back as a member would
// read it: who issues it, to whom, the number, the lines, the footer and the
// total of the stored voucher, and the authorisation of an electronic one.
namespace VoucherTemplatesTests {

class VoucherTemplates : public VoucherPrintFixture
{
protected:
    void SetUp() override
    {
        VoucherPrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr->TemplateOutput = [this](TDBReport& report, int, bool) {
            const TPreparedReport& pages = report.Report().PreparedPages();
            text = pdfText(report.Report().PdfBytes());
            barCodes = 0;
            for (const TPreparedPage& page : pages.pages)
                for (const TPreparedItem& item : page.items)
                    if (item.kind == TPreparedItem::BarCode && !item.bars.isEmpty())
                        ++barCodes;
            warnings = pages.warnings;
        };
        exec(u"UPDATE SISTEMA SET NRO_IIBB = '9011234567', FEC_INI_ACTIV = '2010-04-01' WHERE SISTEMA_ID = 1"_qs);
        companyCuit = scalar(u"SELECT p.CUIT FROM SISTEMA s JOIN PERSONAS p ON p.PER_ID = s.PER_ID"_qs).toString();
    }

    // A voucher of client 1 sold to a registered shop: two lines at 21 % and
    // 10.5 %, the IIBB perception, and the footer the server stores.
    int insertSale(int talId, int cbteDefId, const QString& letter, int number)
    {
        const bool discriminates = letter == u"A"_qs;
        const int id = insertBare(talId, cbteDefId, letter, number, discriminates, u"3047.50"_qs);
        const struct
        {
            const char* code;
            const char* description;
            const char* quantity;
            const char* net;
            const char* final;
            const char* amount;
            const char* rate;
        } lines[] = {{"YER1", "Yerba mate 1 kg", "2", "1000", "1210", "2420", "21"},
                     {"AZU1", "Azúcar 1 kg", "1", "500", "552.5", "552.5", "10.5"}};
        for (const auto& line : lines) {
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DET_DR, PR_FINAL_DET_DR, "
                 "IMPORTE, ART_CLASIF_ID) VALUES (?, 1, ?, ?, ?, ?, ?, ?, 1)"_qs,
                 {id, QString::fromUtf8(line.code), QString::fromUtf8(line.description), QString::fromLatin1(line.quantity),
                  QString::fromLatin1(line.net), QString::fromLatin1(line.final), QString::fromLatin1(line.amount)});
            exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, ALICUOTA) SELECT MAX(CBTEDET_ID), 1, ? FROM CBTE_DET"_qs,
                 {QString::fromLatin1(line.rate)});
        }
        const struct
        {
            int order;
            const char* text;
            QVariant business;
            const char* rate;
            const char* base;
            const char* tax;
            const char* amount;
        } footer[] = {{-100, "Subtotal", {}, "0", "2500", "472.5", "2972.5"},
                      {0, "Total", {}, "0", "2500", "472.5", "2972.5"},
                      {1, "Percepción IIBB", 17, "3", "2500", "75", "75"},
                      {100, "IVA 21%", 17, "21", "2000", "420", "420"},
                      {101, "IVA 10.5%", 17, "10.5", "500", "52.5", "52.5"}};
        for (const auto& row : footer)
            exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                 {id, row.order, QString::fromUtf8(row.text), row.business, QString::fromLatin1(row.rate),
                  QString::fromLatin1(row.base), QString::fromLatin1(row.tax), QString::fromLatin1(row.amount)});
        return id;
    }

    int insertBare(int talId, int cbteDefId, const QString& letter, int number, bool discriminates,
                   const QString& amount)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, TAL_ID, IMPORTE, SALDO, DISCRIMINA_IVA, USR_ID, COND_VTA_ID) "
             "SELECT ?, 1, CBTETIPO_ID, 1, '2024-03-05', '2024-04-05', 3, ?, ?, ?, ?, ?, ?, ?, 2 "
             "FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
             {cbteDefId, number, letter, talId, amount, amount, discriminates ? u"S"_qs : u"N"_qs,
              UserSession().UsrID, cbteDefId});
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, IVA_CLASIF, DOMICILIO, LOCALIDAD) VALUES (?, "
             "'Ferretería El Tornillo S.R.L.', '30716543214', 'Responsable Inscripto', 'Bv. Illia 250', 'Córdoba')"_qs,
             {id});
        return id;
    }

    // A value of kind valueType the voucher moved in direction (1 in, 2 out).
    QVariant insertValue(int voucher, int valueType, double amount, int direction)
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs, {valueType, amount});
        const QVariant value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs);
        exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
             "SELECT MIN(CTA_ID), ?, ?, ?, '2024-03-05', ? FROM CUENTAS"_qs,
             {voucher, value, direction, amount});
        return value;
    }
    // The value is a cheque of the demo's bank.
    void insertCheque(const QVariant& value, const QString& number)
    {
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID) SELECT ?, ?, MIN(BCO_ID) FROM BANCOS"_qs,
             {value, number});
    }

    // What every printed invoice and note carries, whatever its letter.
    void expectIssuerAndCustomer(const QString& printed) const
    {
        const QString cuit = u"%1-%2-%3"_qs.arg(companyCuit.left(2), companyCuit.mid(2, 8), companyCuit.right(1));
        for (const QString& expected : {u"C.U.I.T.: "_qs + cuit, u"Ingresos Brutos: 9011234567"_qs,
                                        u"Inicio de actividades: 01/04/2010"_qs, u"Condición frente al IVA: "_qs,
                                        u"Ferretería El Tornillo S.R.L."_qs, u"C.U.I.T.: 30-71654321-4"_qs,
                                        u"Bv. Illia 250 Córdoba"_qs, u"Responsable Inscripto"_qs})
            EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
        // Numbers always as point of sale and number in full.
        static const QRegularExpression shortNumber(u"\\b\\d{1,3}-\\d{1,7}\\b"_qs);
        EXPECT_FALSE(printed.contains(shortNumber)) << printed.toStdString();
    }

    static QString line(const QString& printed, const QString& start)
    {
        for (const QString& row : printed.split(u'\n'))
            if (row.contains(start))
                return row.simplified();
        return {};
    }

    QString text;
    int barCodes = 0;
    QStringList warnings;
    QString companyCuit;
};

// A: lines net of VAT with their rate, the net and the VAT of each rate, the
// perception and the voucher's own total. B and C: lines with VAT, no VAT rows.
// The fiscal book's copy prints as its letter says.
TEST_F(VoucherTemplates, InvoicesPrintTheirLetterLinesFooterAndTotal)
{
    const struct
    {
        int talId;
        const char* letter;
        const char* code;
        int number;
    } cases[] = {{1, "A", "01", 40}, {2, "B", "06", 41}, {2, "C", "11", 42}, {7, "B", "06", 46}};
    QSet<int> assigned;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const QString letter = QString::fromLatin1(c.letter);
        if (!assigned.contains(c.talId))
            assignBook(c.talId, 1);
        assigned.insert(c.talId);
        text.clear();
        mdr->PrintCbteSysReport(letter == u"A"_qs ? 58 : 59, insertSale(c.talId, 1, letter, c.number), 1, 0);
        ASSERT_FALSE(text.isEmpty());
        expectIssuerAndCustomer(text);
        EXPECT_TRUE(text.contains(u"FACTURA"_qs));
        EXPECT_TRUE(text.contains(u"Nº 0003-000000%1"_qs.arg(c.number))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Cód. "_qs + QString::fromLatin1(c.code))) << text.toStdString();
        EXPECT_EQ(line(text, u"Total "_qs), u"Total $ 3.047,50"_qs) << text.toStdString();
        EXPECT_EQ(line(text, u"Percepción IIBB"_qs), u"Percepción IIBB 75,00"_qs);
        EXPECT_TRUE(text.contains(u"Son pesos: tres mil cuarenta y siete"_qs)) << text.toStdString();
        // The longest sale condition stands whole on its row, clear of the due date below it.
        EXPECT_TRUE(line(text, u"Condición de venta:"_qs).endsWith(u"Condición de venta: Cuenta corriente 30 días"_qs))
            << text.toStdString();
        EXPECT_TRUE(line(text, u"Vencimiento:"_qs).endsWith(u"Vencimiento: 05/04/2024"_qs)) << text.toStdString();
        if (letter == u"A"_qs) {
            EXPECT_EQ(line(text, u"Yerba"_qs), u"YER1 Yerba mate 1 kg 2,00 1.000,00 21% 2.000,00"_qs);
            EXPECT_EQ(line(text, u"Subtotal"_qs), u"Subtotal 2.500,00"_qs);
            EXPECT_EQ(line(text, u"IVA 21%"_qs), u"Neto gravado 21%: 2.000,00 IVA 21% 420,00"_qs);
            EXPECT_EQ(line(text, u"IVA 10.5%"_qs), u"Neto gravado 10,5%: 500,00 IVA 10.5% 52,50"_qs);
        } else {
            EXPECT_EQ(line(text, u"Yerba"_qs), u"YER1 Yerba mate 1 kg 2,00 1.210,00 2.420,00"_qs);
            EXPECT_EQ(line(text, u"Subtotal"_qs), u"Subtotal 2.972,50"_qs);
            EXPECT_FALSE(text.contains(u"IVA 21%"_qs));
            EXPECT_FALSE(text.contains(u"Neto gravado"_qs));
        }
        EXPECT_EQ(barCodes, 0); // no CAE, no bar codes
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

// The authorised invoice adds its CAE, due date, bar code and the agency's
// QR, and says that the simulated authority's CAE has no fiscal value.
TEST_F(VoucherTemplates, AnElectronicInvoicePrintsItsCaeBarCodeAndQr)
{
    assignBook(1, 1);
    const int invoice = insertSale(1, 1, u"A"_qs, 43);
    const Variant reply = GetCbteService().SolicitarCae(1, invoice);
    const QString cae = scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toString();
    ASSERT_FALSE(cae.isEmpty()) << reply.toString().toStdString();
    const QString barcode = scalar(u"SELECT COD_BARRA FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toString();

    mdr->PrintCbteSysReport(58, invoice, 1, 0);
    EXPECT_TRUE(text.contains(u"CAE Nº: "_qs + cae)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Fecha de vto. de CAE: "_qs));
    EXPECT_TRUE(text.contains(barcode));
    EXPECT_TRUE(text.simplified().contains(u"(prueba, sin validez"_qs)) << text.toStdString();
    EXPECT_EQ(barCodes, 2);
    EXPECT_EQ(line(text, u"Total "_qs), u"Total $ 3.047,50"_qs);
    mdr->OpenCbte(invoice);
    const QString qr = mdr->tbCbte->FieldByName(u"QrAfip"_qs)->AsString();
    mdr->CloseCbte();
    ASSERT_TRUE(qr.startsWith(u"https://www.afip.gob.ar/fe/qr/?p="_qs));
    const QString json = QString::fromUtf8(QByteArray::fromBase64(qr.mid(qr.indexOf(u'=') + 1).toLatin1()));
    EXPECT_TRUE(json.contains(u"\"ptoVta\":3,\"tipoCmp\":1,\"nroCmp\":43,\"importe\":3047.50"_qs)) << json.toStdString();
    EXPECT_TRUE(json.contains(u"\"codAut\":"_qs + cae)) << json.toStdString();
}

// A definition named at its full 50 characters prints whole on the title's
// line of the invoice and the receipt, above the number, cut nowhere.
TEST_F(VoucherTemplates, ALongDefinitionNamePrintsWholeAsTheTitle)
{
    const QString name = u"Factura de servicios sociales y asistencia mutual"_qs;
    const struct
    {
        int report;
        int definition;
        int book;
    } cases[] = {{58, 1, 1}, {24, 4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = ? WHERE CBTEDEF_ID = ?"_qs, {name, c.definition});
        assignBook(c.book, c.definition);
        const int voucher = insertBare(c.book, c.definition, u"A"_qs, 47, true, u"100"_qs);
        text.clear();
        mdr->PrintCbteSysReport(c.report, voucher, c.definition, 0);
        EXPECT_TRUE(text.simplified().contains(name.toUpper() + u" Nº 0003-00000047"_qs)) << text.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

// An agreement's liquidation, to its party or to its provider, prints its
// period as the clerk chose it, the month and year it liquidates, not the day
// stored for it, and each voucher on one line with its number in full.
TEST_F(VoucherTemplates, AnAgreementLiquidationPrintsItsPeriodAsMonthAndYear)
{
    const struct
    {
        int report;
        int definition;
        int book;
    } cases[] = {{78, 48, 26}, {68, 8250, 27}};
    const QVariant instalment = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34"_qs);
    const QString number = scalar(u"SELECT printf('%04d-%08d', CBTE_PTOVTA, CBTE_NRO) FROM CBTES WHERE CBTE_ID = ?"_qs,
                                  {instalment})
                               .toString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const int liquidation = insertBare(c.book, c.definition, u"X"_qs, 12, false, u"1000"_qs);
        exec(u"UPDATE CBTES SET FEC_IMPUT = '2026-11-01' WHERE CBTE_ID = ?"_qs, {liquidation});
        exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMPORTE, MONTO_IMPUT) "
             "VALUES (?, ?, 1000, 1000, 0)"_qs,
             {liquidation, instalment});
        text.clear();
        mdr->PrintCbteSysReport(c.report, liquidation, c.definition, 0);
        EXPECT_TRUE(text.simplified().contains(u"Período: Noviembre 2026"_qs)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"01/11/2026"_qs)) << text.toStdString();
        EXPECT_TRUE(line(text, number).endsWith(u"1.000,00"_qs)) << number.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

// A credit note names the voucher it credits.
TEST_F(VoucherTemplates, ACreditNoteNamesItsOrigin)
{
    assignBook(1, 1);
    const int invoice = insertSale(1, 1, u"A"_qs, 44);
    assignBook(6, 3);
    const int note = insertSale(6, 3, u"A"_qs, 7);
    exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 1)"_qs, {note, invoice});
    mdr->PrintCbteSysReport(58, note, 3, 0);
    expectIssuerAndCustomer(text);
    EXPECT_TRUE(text.contains(u"NOTA DE CRÉDITO"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Nº 0003-00000007"_qs));
    EXPECT_TRUE(text.contains(u"Cód. 03"_qs));
    EXPECT_TRUE(text.contains(u"Comprobante de origen: 0003-00000044"_qs)) << text.toStdString();
}

// A receipt: the vouchers it paid and its concepts under "En concepto de",
// the values in their own section, every amount with its cents.
TEST_F(VoucherTemplates, AReceiptListsWhatItPaysAndTheValuesApart)
{
    assignBook(1, 1);
    const int invoice = insertSale(1, 1, u"A"_qs, 45);
    assignBook(3, 4);
    const int receipt = insertBare(3, 4, u"X"_qs, 40, false, u"3068.50"_qs);
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
         "VALUES (?, 63, 'SAF', 'Saldo a favor', 1, 21, 1)"_qs,
         {receipt});
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 3047.5)"_qs,
         {receipt, invoice, receipt});
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 3068.5)"_qs);
    const QVariant value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "SELECT MIN(CTA_ID), ?, ?, 1, '2024-03-05', 3068.5 FROM CUENTAS"_qs,
         {receipt, value});

    {
        mdr->PrintCbteSysReport(24, receipt, 4, 0);
        ASSERT_FALSE(text.isEmpty());
        expectIssuerAndCustomer(text);
        EXPECT_TRUE(text.contains(u"Nº 0003-00000040"_qs));
        EXPECT_TRUE(text.contains(u"Documento no válido como factura"_qs));
        const qsizetype concepts = text.indexOf(u"En concepto de"_qs);
        const qsizetype paid = text.indexOf(u"Pago de Factura A 0003-00000045 del 05/03/2024"_qs);
        const qsizetype values = text.indexOf(u"Valores recibidos"_qs);
        const qsizetype cash = text.indexOf(u"Efectivo"_qs);
        EXPECT_TRUE(concepts >= 0 && paid > concepts && values > paid && cash > values) << text.toStdString();
        EXPECT_TRUE(line(text, u"Pago de Factura"_qs).endsWith(u"3.047,50"_qs));
        EXPECT_TRUE(line(text, u"Efectivo"_qs).endsWith(u"3.068,50"_qs));
        EXPECT_EQ(line(text, u"Total recibido"_qs), u"Total recibido $ 3.068,50"_qs);
        EXPECT_TRUE(text.contains(u"Saldo a favor: $21,00"_qs)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"Comprobantes a favor aplicados"_qs)) << "paid in cash alone";
    }
}

// A cheque prints its bank and number beside its kind, cut nowhere; cash
// prints nothing there.
TEST_F(VoucherTemplates, AReceiptPrintsEachChequesBankAndNumber)
{
    assignBook(3, 4);
    const int receipt = insertBare(3, 4, u"X"_qs, 42, false, u"1500"_qs);
    insertValue(receipt, 1, 500, 1);
    insertCheque(insertValue(receipt, 2, 1000, 1), u"00123456"_qs);

    mdr->PrintCbteSysReport(24, receipt, 4, 0);
    ASSERT_FALSE(text.isEmpty());
    const QString cheque = line(text, u"Cheque de terceros"_qs);
    EXPECT_TRUE(cheque.contains(u"Cheque de terceros Banco de la Nación Argentina Nº 00123456"_qs))
        << text.toStdString();
    EXPECT_TRUE(cheque.endsWith(u"1.000,00"_qs)) << text.toStdString();
    EXPECT_FALSE(line(text, u"Efectivo"_qs).contains(u"Nº"_qs)) << text.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// An invoice paid by cheque prints its bank and number beside the payment,
// cut nowhere; its cash prints nothing there.
TEST_F(VoucherTemplates, AnInvoicePaidByChequePrintsItsBankAndNumber)
{
    assignBook(1, 1);
    const int invoice = insertSale(1, 1, u"A"_qs, 48);
    insertValue(invoice, 1, 47.5, 1);
    insertCheque(insertValue(invoice, 2, 3000, 1), u"00456789"_qs);

    mdr->PrintCbteSysReport(58, invoice, 1, 0);
    ASSERT_FALSE(text.isEmpty());
    const QString cheque = line(text, u"Pago: Cheque de terceros"_qs);
    EXPECT_TRUE(cheque.contains(u"Pago: Cheque de terceros Banco de la Nación Argentina Nº 00456789"_qs))
        << text.toStdString();
    EXPECT_TRUE(cheque.endsWith(u"3.000,00"_qs)) << text.toStdString();
    EXPECT_FALSE(line(text, u"Pago: Efectivo"_qs).contains(u"Nº"_qs)) << text.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// Paid 20,570.00 in cash and 4,641.00 with two credit notes in favour: each
// credit note prints under the values as the debts print above them, so the
// values and the favours add up to the total, and none reads as a payment.
TEST_F(VoucherTemplates, AReceiptListsEachCreditInFavourItAppliedUnderItsValues)
{
    assignBook(1, 1);
    const int invoice = insertBare(1, 1, u"A"_qs, 46, true, u"25211"_qs);
    const int firstNote = insertBare(1, 3, u"A"_qs, 7, true, u"3000"_qs);
    const int secondNote = insertBare(1, 3, u"B"_qs, 8, false, u"1641"_qs);
    assignBook(3, 4);
    const int receipt = insertBare(3, 4, u"X"_qs, 41, false, u"25211"_qs);
    const QString imputation =
        u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, ?)"_qs;
    exec(imputation, {receipt, invoice, receipt, 25211});
    exec(imputation, {receipt, receipt, firstNote, 3000});
    exec(imputation, {receipt, receipt, secondNote, 1641});
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 20570)"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "SELECT MIN(CTA_ID), ?, ?, 1, '2024-03-05', 20570 FROM CUENTAS"_qs,
         {receipt, scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs)});

    mdr->PrintCbteSysReport(24, receipt, 4, 0);
    ASSERT_FALSE(text.isEmpty());
    const qsizetype paid = text.indexOf(u"Pago de Factura A 0003-00000046"_qs);
    const qsizetype cash = text.indexOf(u"Efectivo"_qs);
    const qsizetype first = text.indexOf(u"Aplicación de Nota de Crédito A 0003-00000007 del 05/03/2024"_qs);
    const qsizetype second = text.indexOf(u"Aplicación de Nota de Crédito B 0003-00000008 del 05/03/2024"_qs);
    const qsizetype total = text.indexOf(u"Total recibido"_qs);
    EXPECT_TRUE(paid >= 0 && cash > paid && first > cash && second > first && total > second) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Pago de Nota de Crédito"_qs)) << text.toStdString();
    EXPECT_TRUE(line(text, u"Pago de Factura"_qs).endsWith(u"25.211,00"_qs)) << text.toStdString();
    EXPECT_TRUE(line(text, u"Efectivo"_qs).endsWith(u"20.570,00"_qs));
    EXPECT_TRUE(line(text, u"0003-00000007"_qs).endsWith(u"3.000,00"_qs)) << text.toStdString();
    EXPECT_TRUE(line(text, u"0003-00000008"_qs).endsWith(u"1.641,00"_qs)) << text.toStdString();
    EXPECT_EQ(line(text, u"Total recibido"_qs), u"Total recibido $ 25.211,00"_qs);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// A cash voucher of the demo's cash book: its concepts, the values it moved
// with their account and direction, its total in figures and words and its
// note; every demo assignment of the treasury books previews this template.
TEST_F(VoucherTemplates, ATreasuryVoucherPrintsItsConceptsValuesAndTotal)
{
    constexpr int CashIncome = 55;
    constexpr int TreasuryReport = 69;
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN TALONARIO_CBTEDEF tc ON tc.TAL_ID = a.TAL_ID "
                     "JOIN CBTE_DEF d ON d.CBTEDEF_ID = tc.CBTEDEF_ID WHERE d.PRC_ID IN (64, 30, 49, 117) "
                     "AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS r WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID "
                     "AND r.REP_SYS_ID = ?)"_qs,
                     {TreasuryReport})
                  .toInt(),
              0);
    const QVariant book = scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs, {CashIncome});
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
         "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, USR_ID, NOTA) SELECT ?, 1, CBTETIPO_ID, 1, '2024-03-05', 68, 12, 'X', ?, "
         "1500.25, 0, ?, 'Aporte de la cantina' FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
         {CashIncome, book, UserSession().UsrID, CashIncome});
    const int voucher = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
         "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 1500.25, ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = 'INGVAR'"_qs,
         {voucher});
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 1500.25)"_qs);
    const QVariant value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs);
    const QVariant cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 5"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "VALUES (?, ?, ?, 1, '2024-03-05', 1500.25)"_qs,
         {cashBox, voucher, value});
    const QString account = scalar(u"SELECT CUENTA FROM CUENTAS WHERE CTA_ID = ?"_qs, {cashBox}).toString();

    mdr->PrintCbteSysReport(TreasuryReport, voucher, CashIncome, 0);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(u"INGRESO DE CAJA"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Nº 0068-00000012"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Fecha: 05/03/2024"_qs)) << text.toStdString();
    EXPECT_EQ(line(text, u"Ingresos varios"_qs), u"INGVAR Ingresos varios 1 1.500,25"_qs) << text.toStdString();
    EXPECT_EQ(line(text, u"Efectivo"_qs), u"Efectivo %1 Ingreso 1.500,25"_qs.arg(account).simplified())
        << text.toStdString();
    EXPECT_EQ(line(text, u"Total "_qs), u"Total $ 1.500,25"_qs);
    EXPECT_TRUE(text.contains(u"Son pesos: mil quinientos"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Nota: Aporte de la cantina"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"ANULADO"_qs));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// A savings deposit moves its cash through the cash box and the member's
// account: it prints once, where the dialog showed it, so the values add up
// to the total; two values of one kind still print apart. A cash transfer
// takes a value out of one box into another: it prints both ways, naming
// where it went.
TEST_F(VoucherTemplates, EachValuePrintsOnceEachWayItMoved)
{
    constexpr int Deposit = 77;
    constexpr int TreasuryReport = 69;
    const QVariant cashBox = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CUENTA = 'Caja principal'"_qs);
    const QVariant otherBox = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CUENTA = 'Caja cobranzas'"_qs);
    const QVariant savings = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 302"_qs);
    const struct
    {
        const char* name;
        QList<QList<std::pair<QVariant, int>>> values; // each value's movements: account, direction
        QStringList lines;
    } cases[] = {
        {"deposit", {{{cashBox, 1}, {savings, 1}}}, {u"Efectivo Caja principal Ingreso 10.000,00"_qs}},
        {"transfer",
         {{{cashBox, 2}, {otherBox, 1}}},
         {u"Efectivo Caja principal Egreso 10.000,00"_qs, u"Efectivo Caja cobranzas Ingreso 10.000,00"_qs}},
        {"two values", {{{cashBox, 1}, {savings, 1}}, {{cashBox, 1}, {savings, 1}}},
         {u"Efectivo Caja principal Ingreso 10.000,00"_qs, u"Efectivo Caja principal Ingreso 10.000,00"_qs}},
    };
    int number = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int voucher = insertBare(1, Deposit, u"X"_qs, ++number, false, u"%1"_qs.arg(10000 * c.values.size()));
        for (const auto& movements : c.values) {
            exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 10000)"_qs);
            const QVariant value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs);
            for (const auto& [account, direction] : movements)
                exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
                     "VALUES (?, ?, ?, ?, '2024-03-05', 10000)"_qs,
                     {account, voucher, value, direction});
        }
        text.clear();
        mdr->PrintCbteSysReport(TreasuryReport, voucher, Deposit, 0);
        QStringList printedValues;
        for (const QString& row : text.split(u'\n'))
            if (row.contains(u"Ingreso"_qs) || row.contains(u"Egreso"_qs))
                printedValues.append(row.simplified());
        EXPECT_EQ(printedValues, c.lines) << text.toStdString();
    }
}

// The demo's vouchers print from their own books at the demo's till: a
// stock adjustment, an internal remittance and a refund as internal
// vouchers (no values heading where they moved none), a withholding
// certificate with its agent, subject, order and amount, the authorised
// invoice with its CAE, a credit note with its shop and no origin, and a
// fixed-term certificate with its term.
TEST_F(VoucherTemplates, TheDemoVouchersPrintFromTheirBooks)
{
    exec(u"UPDATE PCS SET PC_NOMBRE = 'PC-PRUEBA' WHERE PC_ID = ?"_qs, {pcId});
    exec(u"UPDATE PCS SET PC_NOMBRE = 'PC' WHERE PC_ID = 1"_qs);
    const struct
    {
        int definition;
        int number;
        QStringList lines;
        QStringList absent;
    } cases[] = {
        {7402, 1, {u"AJUSTE DE STOCK"_qs, u"Nº 0003-00000001"_qs,
                   u"MATE01 Mate de calabaza con virola de alpaca 45 307.800,00"_qs, u"Total $ 307.800,00"_qs},
         {u"Valores"_qs}},
        {7403, 1, {u"REMITO INTERNO"_qs, u"TAB-10 Tableta 10 pulgadas 64 GB 1 300.000,00"_qs}, {u"Valores"_qs}},
        {9116, 1, {u"REINTEGRO"_qs, u"Nº 0116-00000001"_qs, u"Entidad: Pérez Juan Carlos"_qs,
                   u"REINTSEP Reintegro de gastos de sepelio"_qs, u"Total $ 15.000,00"_qs}, {u"Valores"_qs}},
        {74, 90001, {u"CONSTANCIA DE RETENCIÓN"_qs, u"Nº 0001-00090001"_qs, u"Agente de retención"_qs,
                     u"Razón social: Distribuidora del Sur S.A. C.U.I.T.: 30-71234567-1"_qs,
                     u"Orden de pago: Nº 0001-00003401"_qs, u"RIVA01 - Retención de IVA - RG 2854"_qs,
                     u"2.500,00 0,00 0,00 2.500,00 10,50 %"_qs, u"Importe retenido $ 262,50"_qs}, {}},
        {8, 40, {u"FACTURA ELECTRÓNICA"_qs, u"Nº 0008-00000040"_qs, u"Señor/es: Almacén La Esquina S.A."_qs,
                 u"Total $ 1.815,00"_qs}, {}},
        {3, 7601, {u"NOTA DE CRÉDITO"_qs, u"Señor/es: Almacén La Esquina S.A. C.U.I.T.: 30-71234569-8"_qs},
         {u"Comprobante de origen"_qs}},
        // A certificate's term as the clerk set it; its payment and a cash voucher have none.
        {59, 1, {u"CERTIFICADO DE DEPÓSITO"_qs, u"Vencimiento: 02/11/2026 Días: 90 Tasa de servicio: 36,50 %"_qs},
         {}},
        {24, 11, {u"PAGO DE PLAZO FIJO"_qs}, {u"Vencimiento:"_qs, u"Días:"_qs}},
        {55, 1, {u"INGRESO DE CAJA"_qs}, {u"Vencimiento:"_qs, u"Tasa de servicio"_qs}},
        // A savings deposit without values prints no empty values heading.
        {38, 8801, {u"DEPÓSITO DE AHORRO"_qs, u"Capital 3.000,00"_qs, u"Total recibido $ 3.000,00"_qs},
         {u"Valores recibidos"_qs, u"Aplicación de"_qs}},
        // An order that paid no voucher says what for through its concept line.
        {9001, 9001, {u"ORDEN DE PAGO A CLIENTE"_qs, u"Importe de capital 30.000,00"_qs,
                      u"Total pagado $ 30.000,00"_qs},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        const int voucher =
            scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = ?"_qs, {c.definition, c.number})
                .toInt();
        text.clear();
        EXPECT_TRUE(mdr->PrintCbteReports(voucher, false));
        const QString printed = text.simplified();
        for (const QString& expected : c.lines)
            EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        for (const QString& unexpected : c.absent)
            EXPECT_FALSE(printed.contains(unexpected)) << unexpected.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

// The demo's payment order to its provider prints from its book what it
// pays, the values it hands over, the withholding made with its certificate
// and the total, to be signed by who authorises and who receives.
TEST_F(VoucherTemplates, APaymentOrderPrintsWhatItPaysAndWithholds)
{
    exec(u"UPDATE PCS SET PC_NOMBRE = 'PC-PRUEBA' WHERE PC_ID = ?"_qs, {pcId});
    exec(u"UPDATE PCS SET PC_NOMBRE = 'PC' WHERE PC_ID = 1"_qs);
    const int order = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 134 AND CBTE_NRO = 3401"_qs).toInt();
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
         "IMPORTE, SALDO, USR_ID) SELECT d.CBTEDEF_ID, 1, 1, o.ID, '2026-11-02', 4, 1234, 'A', 2762.5, 0, 1 "
         "FROM CBTE_DEF d, CBTES o WHERE o.CBTE_ID = ? AND d.CBTEDEF_ID = (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF "
         "WHERE BZO_ID = 2 AND CBTETIPO_ID = 1)"_qs,
         {order});
    const int invoice = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 2762.5)"_qs,
         {order, invoice, order});
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 2500)"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "SELECT MIN(CTA_ID), ?, (SELECT MAX(VAL_ID) FROM VALORES), 2, '2026-11-20', 2500 FROM CUENTAS WHERE BZO_ID = 5"_qs,
         {order});
    // The provider's credit note the order applied, stored with the order as the voucher cancelled.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
         "IMPORTE, SALDO, USR_ID) SELECT d.CBTEDEF_ID, 1, 3, o.ID, '2026-11-05', 4, 88, 'A', 100, 0, 1 "
         "FROM CBTE_DEF d, CBTES o WHERE o.CBTE_ID = ? AND d.CBTEDEF_ID = (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF "
         "WHERE BZO_ID = 2 AND CBTETIPO_ID = 3)"_qs,
         {order});
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 100)"_qs,
         {order, order, scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs)});

    insertCheque(insertValue(order, 3, 262.5, 2), u"00990001"_qs);

    // Whatever the book calls its payment orders, the title reads whole.
    const QStringList titles{u"Orden de pago"_qs, u"Orden de pago a proveedor"_qs, u"Orden de pago a cliente"_qs};
    for (const QString& title : titles) {
        exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = ? WHERE CBTEDEF_ID = 134"_qs, {title});
        EXPECT_TRUE(mdr->PrintCbteReports(order, false));
        EXPECT_TRUE(text.simplified().contains(title.toUpper() + u" Nº 0001-00003401"_qs)) << text.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
    exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = ? WHERE CBTEDEF_ID = 134"_qs, {titles.front()});

    EXPECT_TRUE(mdr->PrintCbteReports(order, false));
    const QString printed = text.simplified();
    for (const QString& expected :
         {u"ORDEN DE PAGO Nº 0001-00003401"_qs, u"Páguese a: Distribuidora del Sur S.A. C.U.I.T.: 30-71234567-1"_qs,
          u"La suma de pesos dos mil quinientos"_qs, u"Pago de "_qs, u"A 0004-00001234 del 02/11/2026 2.762,50"_qs,
          u"Valores entregados Efectivo"_qs, u"Cheque propio Banco de la Nación Argentina Nº 00990001"_qs, u"Retenciones practicadas RIVA01 - Retención de IVA - RG 2854"_qs,
          u"Constancia Nº 0001-00090001 262,50"_qs, u"Total pagado $ 2.500,00"_qs, u"Autorizó"_qs,
          u"Recibí conforme"_qs})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Its concept line, the net it hands over, would read as one more thing paid.
    EXPECT_FALSE(printed.contains(u"Pago a proveedores: Distribuidora del Sur S.A."_qs)) << text.toStdString();
    const QString favour = line(text, u"0004-00000088"_qs);
    EXPECT_TRUE(favour.startsWith(u"Aplicación de "_qs) && favour.endsWith(u"100,00"_qs)) << text.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

} // namespace VoucherTemplatesTests
