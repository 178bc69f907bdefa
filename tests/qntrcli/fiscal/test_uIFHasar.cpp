#include "qntrcli/fiscal/uIFHasar.h"

#include "common/Exceptions.h"
#include "common/FormatSettings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/fiscal/uImpresoraFiscal.h"
#include "vcl/WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace IFHasarTests {

// The simulator writing to a journal in a temporary folder while this lives.
class SimulatorInFolder
{
public:
    SimulatorInFolder()
    {
        m_saved = SetHasarFiscalFactory(
            [this] { return std::make_unique<THasarSimulator>(file(), refuse, pending); });
    }
    ~SimulatorInFolder() { SetHasarFiscalFactory(m_saved); }

    QString file() const { return QDir(folder.path()).filePath(u"fiscal-journal.log"_qs); }
    QByteArray journal() const
    {
        QFile journal(file());
        return journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString refuse;
    bool pending = false;

private:
    THasarFiscalFactory m_saved;
};

TEST(IFHasar, TheClosingsCancelAnyOpenDocumentThenWriteTheirCommandToTheJournal)
{
    SimulatorInFolder simulator;
    for (auto closing : {&IImpresoraFiscal::CierreX, &IImpresoraFiscal::CierreZ}) {
        std::unique_ptr<IImpresoraFiscal> driver = CreateImpresoraFiscal(u"H"_qs);
        ASSERT_NE(driver, nullptr);
        driver->SetPuerto(3);
        driver->SetModelo(441);
        ((*driver).*closing)();
    }
    EXPECT_EQ(simulator.journal(), QByteArray("\x98\n" "9\x1CX\n" "\x98\n" "9\x1CZ\n"));
}

TEST(IFHasar, OnlyTheBrandHHasADriver)
{
    SimulatorInFolder simulator;
    EXPECT_NE(CreateImpresoraFiscal(u"H "_qs), nullptr);
    for (const char* brand : {"", "h", "Hasar", "E"}) {
        EXPECT_EQ(CreateImpresoraFiscal(QString::fromLatin1(brand)), nullptr) << brand;
        try {
            RequireImpresoraFiscal(QString::fromLatin1(brand));
            ADD_FAILURE() << brand;
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), u"La impresora fiscal de marca [%1] no está soportada."_qs.arg(QString::fromLatin1(brand)));
        }
    }
    // The settings start empty, the last number at -1.
    const std::unique_ptr<IImpresoraFiscal> driver = CreateImpresoraFiscal(u"H"_qs);
    EXPECT_EQ(driver->GetPuerto(), 0);
    EXPECT_EQ(driver->GetUltimoNro(), -1);
}

// The five datasets of a voucher, as the report module hands them over.
class Voucher
{
public:
    Voucher()
    {
        cbte.AddField(u"CBTETIPO_ID"_qs, ftInteger);
        cbte.AddField(u"CBTE_LETRA"_qs, ftString, 1);
        cbte.AddField(u"CbteOrigNro"_qs, ftString, 20);
        cbte.AddField(u"COND_VTA_ID"_qs, ftInteger);
        cbte.AddField(u"NOTA"_qs, ftString, 200);
        cbte.CreateDataSet();
        datos.AddField(u"RZ_SOC"_qs, ftString, 80);
        datos.AddField(u"CUIT"_qs, ftString, 13);
        datos.AddField(u"IVA_CLASIF_ID"_qs, ftInteger);
        datos.AddField(u"DOMICILIO"_qs, ftString, 80);
        datos.AddField(u"LOCALIDAD"_qs, ftString, 80);
        datos.CreateDataSet();
        det.AddField(u"DESCRIPCION"_qs, ftString, 80);
        det.AddField(u"CANT"_qs, ftFloat);
        det.AddField(u"PR_FINAL_DET_DR"_qs, ftFloat);
        det.AddField(u"ALICUOTA"_qs, ftFloat);
        det.CreateDataSet();
        pie.AddField(u"NRO_ORDEN"_qs, ftInteger);
        pie.AddField(u"IMPORTE"_qs, ftFloat);
        pie.AddField(u"BZO_ID"_qs, ftInteger);
        pie.AddField(u"MONTO_IMPTO"_qs, ftFloat);
        pie.AddField(u"TEXTO"_qs, ftString, 60);
        pie.CreateDataSet();
        val.AddField(u"VAL_TIPO_ID"_qs, ftInteger);
        val.AddField(u"IMPORTE"_qs, ftFloat);
        val.AddField(u"VALOR"_qs, ftString, 60);
        val.CreateDataSet();
        header(1, "B");
        customer("Consumidor Final", "", 1, "", "");
    }

    void header(int tipo, const char* letra, int condVta = 1, const QString& nota = QString(), const char* orig = "")
    {
        if (!cbte.IsEmpty())
            cbte.Delete();
        cbte.Append();
        set(cbte, u"CBTETIPO_ID", tipo);
        set(cbte, u"CBTE_LETRA", QString::fromLatin1(letra));
        set(cbte, u"CbteOrigNro", QString::fromLatin1(orig));
        set(cbte, u"COND_VTA_ID", condVta);
        set(cbte, u"NOTA", nota);
        cbte.Post();
    }
    void customer(const QString& rzSoc, const char* cuit, int iva, const QString& domicilio, const QString& localidad)
    {
        if (!datos.IsEmpty())
            datos.Delete();
        datos.Append();
        set(datos, u"RZ_SOC", rzSoc);
        set(datos, u"CUIT", QString::fromLatin1(cuit));
        set(datos, u"IVA_CLASIF_ID", iva);
        set(datos, u"DOMICILIO", domicilio);
        set(datos, u"LOCALIDAD", localidad);
        datos.Post();
    }
    void item(const QString& descripcion, double cant, double precio, double alicuota)
    {
        det.Append();
        set(det, u"DESCRIPCION", descripcion);
        set(det, u"CANT", cant);
        set(det, u"PR_FINAL_DET_DR", precio);
        set(det, u"ALICUOTA", alicuota);
        det.Post();
    }
    void footer(int orden, double importe, int bzo = 0, double impto = 0, const QString& texto = QString())
    {
        pie.Append();
        set(pie, u"NRO_ORDEN", orden);
        set(pie, u"IMPORTE", importe);
        set(pie, u"BZO_ID", bzo);
        set(pie, u"MONTO_IMPTO", impto);
        set(pie, u"TEXTO", texto);
        pie.Post();
    }
    void value(int tipo, double importe, const QString& valor)
    {
        val.Append();
        set(val, u"VAL_TIPO_ID", tipo);
        set(val, u"IMPORTE", importe);
        set(val, u"VALOR", valor);
        val.Post();
    }

    // Prints on a new driver as the voucher printer sets it up; returns its last number.
    int print()
    {
        std::unique_ptr<IImpresoraFiscal> driver = RequireImpresoraFiscal(u"H"_qs);
        driver->SetPuerto(1);
        driver->SetModelo(441);
        driver->SetLongArtDescr(20);
        driver->SetLongRzSoc(30);
        driver->SetLongDom(25);
        driver->ImprimirCbte(cbte, datos, det, pie, val);
        return driver->GetUltimoNro();
    }

    TClientDataSet cbte, datos, det, pie, val;

private:
    static void set(TClientDataSet& dataSet, const char16_t* field, const Variant& value)
    {
        dataSet.FieldByName(QString::fromUtf16(field))->SetValue(value);
    }
};

const QByteArray Trailer = "]\x1C" "3\x1C\x7F\n" "]\x1C" "4\x1C\x7F\n" "]\x1C" "5\x1C\x7F\n" "]\x1C" "11\x1C\x7F\n"
                           "]\x1C" "12\x1C\x7F\n" "]\x1C" "13\x1C\x7F\n" "]\x1C" "14\x1C\x7F\n" "]\x1C" "15\x1C\x7F\n";

TEST(IFHasar, AnInvoiceGoesOutCommandByCommandAndTakesThePrintersNextNumber)
{
    SimulatorInFolder simulator;
    RecordingMessageBoxes boxes;
    Voucher voucher;
    voucher.header(1, "B", 1, u"Entregar en el depósito de la calle Belgrano por la tarde"_qs);
    voucher.customer(u"SUBTOTAL S.A."_qs, "", 1, QString(), QString());
    voucher.item(u"Yerba mate 1kg extra suave"_qs, 2, 1500.5, 21);
    voucher.item(u"Azúcar & café"_qs, 1, 99.999, 10.5);
    for (int orden : {-30, -29, -20, -19, -10, -9, 0})
        voucher.footer(orden, orden < -19 ? -10.0 : 5.0);
    voucher.footer(1, 0, 17, 12.5, u"Percepción IIBB"_qs);
    voucher.footer(2, 0, 17, 99, u"No es la primera"_qs);
    voucher.value(1, 100, u"Efectivo"_qs);
    voucher.value(2, 200, u"123456"_qs);
    voucher.value(3, 300, u"Transferencia"_qs);
    voucher.value(4, 400, u"VISA 4509"_qs);
    voucher.value(9, 50, u"R-0001"_qs);

    EXPECT_EQ(voucher.print(), 1);
    const QByteArray expected = QByteArray("\x98\n")
        + "b\x1CSUBTOTAI S.A.\x1C" "30111111118\x1C" "C\x1C" "C\x1C-\n"
        + "@\x1C" "B\x1CS\n"
        + "B\x1CYerba mate 1kg extra\x1C" "2,0000\x1C" "1500,5000\x1C" "21,00\x1CM\x1C" "0,00\x1C" "0\x1CT\n"
        + "B\x1C" "Azucar  cafe\x1C" "1,0000\x1C" "99,9990\x1C" "10,50\x1CM\x1C" "0,00\x1C" "0\x1CT\n"
        + "T\x1C" "Dto. \x1C" "10.00\x1Cm\x1C" "0\x1CT\n" + "T\x1C" "Dto. \x1C" "10.00\x1Cm\x1C" "0\x1CT\n"
        + "T\x1CRec. \x1C-5.00\x1Cm\x1C" "0\x1CT\n" + "T\x1CRec. \x1C-5.00\x1Cm\x1C" "0\x1CT\n"
        + "`\x1C**.**\x1CPercepci\xF3n IIBB\x1C" "12.50\n"
        + "D\x1C" "Efectivo\x1C" "100.00\x1CT\x1C" "0\n" + "D\x1C" "CHEQUE N\xBA 123456\x1C" "200.00\x1CT\x1C" "0\n"
        + "D\x1CTARJETA VISA 4509\x1C" "400.00\x1CT\x1C" "0\n"
        + "D\x1C" "COMPROBANTE RETENCION R-0001\x1C" "50.00\x1CT\x1C" "0\n"
        + "]\x1C" "14\x1CNOTA Entregar en el deposito de la call\n" + "E\n" + Trailer + "*\n";
    EXPECT_EQ(simulator.journal(), expected);
    EXPECT_TRUE(boxes.boxes.isEmpty());

    // The printer counts on from job to job, per kind and letter.
    EXPECT_EQ(voucher.print(), 2);
    voucher.header(1, "A");
    EXPECT_EQ(voucher.print(), 1);
}

TEST(IFHasar, TheCustomersAddressNameAndTaxNumberAreSentAsThePrinterTakesThem)
{
    const struct
    {
        QString name;
        const char* cuit;
        int iva;
        QString domicilio, localidad;
        QByteArray sent;
    } cases[]{
        {u"Peña & Cía."_qs, "", 5, QString(), u"Centro"_qs, "b\x1CPena  Cia.\x1C" "30111111118\x1C" "A\x1C" "C\x1C - Centro\n"},
        {u"Juan Pérez"_qs, "20123456786", 4, u"Av. Colón 1234"_qs, QString(), "b\x1CJuan Perez\x1C" "20123456786\x1CN\x1C" "C\x1C" "Av. Colon 1234 - \n"},
        {u"Cooperativa de Consumo Limitada del Sur"_qs, "30711111115", 6, u"San Martín 1500 Piso 3"_qs, u"Córdoba"_qs,
         "b\x1C" "Cooperativa de Consumo Limitad\x1C" "30711111115\x1CI\x1C" "C\x1CSan Martin 1500 Piso 3 - \n"},
        {u"Z"_qs, "", 9, QString(), QString(), "b\x1CZ\x1C" "30111111118\x1C\x1C" "C\x1C-\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SimulatorInFolder simulator;
        Voucher voucher;
        voucher.customer(c.name, c.cuit, c.iva, c.domicilio, c.localidad);
        voucher.print();
        EXPECT_EQ(simulator.journal().split('\n').at(1) + '\n', c.sent);
    }
}

TEST(IFHasar, CreditNotesReferToTheirVoucherOpenByLetterAndReadTheirOwnCounter)
{
    const struct
    {
        const char* letra;
        QByteArray open;
        int first;
    } cases[]{
        {"A", "\x80\x1CR\x1CT\n", 1},
        {"B", "\x80\x1CS\x1CT\n", 1},
        // A "C" note opens as a B one: its number is the B counter's.
        {"C", "\x80\x1CS\x1CT\n", 2},
    };
    SimulatorInFolder simulator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letra);
        const qsizetype before = simulator.journal().size();
        Voucher voucher;
        voucher.header(3, c.letra, 1, QString(), "0003-00000042");
        voucher.item(u"Devolucion"_qs, 1, 10, 21);
        EXPECT_EQ(voucher.print(), c.first);
        const QByteArray expected = QByteArray("\x98\n") + "b\x1C" "Consumidor Final\x1C" "30111111118\x1C" "C\x1C" "C\x1C-\n"
            + "\x93\x1C" "1\x1C" "0003-00000042\n" + c.open
            + "B\x1C" "Devolucion\x1C" "1,0000\x1C" "10,0000\x1C" "21,00\x1CM\x1C" "0,00\x1C" "0\x1CT\n"
            + "\x81\n" + Trailer + "*\n";
        EXPECT_EQ(simulator.journal().mid(before), expected);
    }
}

TEST(IFHasar, OnlyACashSaleGetsPaymentLines)
{
    SimulatorInFolder simulator;
    Voucher voucher;
    voucher.header(2, "A", 2);
    voucher.item(u"Interes"_qs, 1, 10, 21);
    voucher.value(1, 10, u"Efectivo"_qs);
    EXPECT_EQ(voucher.print(), 1);
    EXPECT_FALSE(simulator.journal().contains("\nD\x1C"));
    EXPECT_TRUE(simulator.journal().contains("\n@\x1C" "D\x1CS\n"));
}

TEST(IFHasar, NumbersFollowTheProgramsDecimalSeparator)
{
    SimulatorInFolder simulator;
    const QChar saved = formatSettings().decimalSeparator;
    formatSettings().decimalSeparator = u'.';
    Voucher voucher;
    voucher.item(u"Uno"_qs, 1, 2.5, 21);
    voucher.print();
    formatSettings().decimalSeparator = saved;
    EXPECT_TRUE(simulator.journal().contains("\nB\x1CUno\x1C" "1.0000\x1C" "2.5000\x1C" "21.00\x1CM\x1C" "0.00\x1C" "0\x1CT\n"));
}

TEST(IFHasar, ARefusedCommandIsNamedCancelsTheTicketAndGivesNoNumber)
{
    const struct
    {
        const char* refuse;
        const char* label;
        int tipo;
        const char* lastSent;
    } cases[]{
        {"ImprimirItem", "ImprimirItem", 1, "B\x1CUno"},
        {"DescuentoGeneral", "DescuentoGeneral", 1, "T\x1C" "Dto. "},
        {"EspecificarEncabezadoCola", "Enviar", 1, "]\x1C" "14"},
        {"DocumentoDeReferencia", "Enviar", 3, "\x93\x1C" "1"},
        {"AbrirComprobanteNoFiscalHomologado", "AbrirComprobanteNoFiscalHomologado", 3, "\x80\x1CS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        SimulatorInFolder simulator;
        simulator.refuse = QString::fromLatin1(c.refuse);
        RecordingMessageBoxes boxes;
        Voucher voucher;
        voucher.header(c.tipo, "B", 1, u"Nota"_qs);
        voucher.item(u"Uno"_qs, 1, 10, 21);
        voucher.footer(-20, -1);
        std::unique_ptr<IImpresoraFiscal> driver = RequireImpresoraFiscal(u"H"_qs);
        driver->SetPuerto(1);
        driver->SetLongArtDescr(20);
        try {
            driver->ImprimirCbte(voucher.cbte, voucher.datos, voucher.det, voucher.pie, voucher.val);
            ADD_FAILURE() << "printed";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), u"Error en el comando"_qs);
        }
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, u"Error en el Comando: "_qs + QString::fromLatin1(c.label));
        EXPECT_EQ(driver->GetUltimoNro(), -1);
        // The refused command is the last before the cancel; nothing was counted.
        const QList<QByteArray> lines = simulator.journal().split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.at(lines.size() - 3).startsWith(c.lastSent)) << lines.at(lines.size() - 3).toStdString();
        EXPECT_EQ(lines.at(lines.size() - 2), "\x98");
        EXPECT_FALSE(QFile::exists(THasarSimulator::NumbersFile(simulator.file())));
        simulator.refuse.clear();
        voucher.print();
        EXPECT_EQ(voucher.print(), 2);
    }
}

TEST(IFHasar, APrinterStartingInThePendingStateIsRecoveredBeforeTheTicket)
{
    SimulatorInFolder simulator;
    simulator.pending = true;
    Voucher voucher;
    voucher.item(u"Uno"_qs, 1, 10, 21);
    EXPECT_EQ(voucher.print(), 1);
}

// A control that says what the driver asked of it, in order, and fails where told.
class RecordingControl : public IHasarFiscal
{
public:
    RecordingControl(QStringList& calls, bool pending, QString failOn)
        : m_calls(calls), m_pending(pending), m_failOn(std::move(failOn))
    {
    }
    void SetPuerto(int Value) override { call(u"Puerto %1"_qs.arg(Value)); }
    void SetModelo(int Value) override { call(u"Modelo %1"_qs.arg(Value)); }
    void Start() override { call(u"Start"_qs); }
    bool PendingState() override { return call(u"PendingState"_qs), m_pending; }
    void Recover() override { call(u"Recover"_qs); }
    void Cancel() override { call(u"Cancel"_qs); }
    void Finish() override { call(u"Finish"_qs); }
    void Enviar(const QByteArray& Command) override { call(QString::fromLatin1(Command.left(1))); }
    bool CommandRefused() override { return false; }
    void SetOpcion(THasarOpcion Opcion, bool Value) override
    {
        call(u"Opcion %1 %2"_qs.arg(int(Opcion)).arg(Value ? 1 : 0));
    }
    void DescuentoGeneral(const QString&, double, bool) override { call(u"DescuentoGeneral"_qs); }
    void Percepcion(const QString&, double) override { call(u"Percepcion"_qs); }
    void ImprimirPago(const QString&, double) override { call(u"Pago"_qs); }
    void CerrarComprobanteFiscal() override { call(u"Cerrar"_qs); }
    void PedidoDeStatus() override { call(u"Status"_qs); }
    QString Respuesta(int Index) override { return call(u"Respuesta %1"_qs.arg(Index)), u"7"_qs; }
    void ReportX() override { call(u"ReportX"_qs); }
    void ReportZ() override { call(u"ReportZ"_qs); }

private:
    void call(const QString& name)
    {
        m_calls << name;
        if (name == m_failOn)
            throw Exception(u"La impresora no responde."_qs);
    }
    QStringList& m_calls;
    bool m_pending;
    QString m_failOn;
};

TEST(IFHasar, ConnectsRecoversWhenPendingAndFinishesWhateverHappensAfterTheStart)
{
    struct Case
    {
        bool pending;
        const char* failOn;
        QStringList calls;
    };
    const QStringList connect{u"Modelo 441"_qs, u"Puerto 2"_qs, u"Start"_qs, u"PendingState"_qs};
    const Case cases[]{
        {false, "", connect + QStringList{u"Cancel"_qs, u"ReportZ"_qs, u"Finish"_qs}},
        {true, "", connect + QStringList{u"Recover"_qs, u"Cancel"_qs, u"ReportZ"_qs, u"Finish"_qs}},
        {false, "ReportZ", connect + QStringList{u"Cancel"_qs, u"ReportZ"_qs, u"Finish"_qs}},
        {false, "Cancel", connect + QStringList{u"Cancel"_qs, u"Finish"_qs}},
        // A printer that never opened is not finished.
        {false, "Start", QStringList{u"Modelo 441"_qs, u"Puerto 2"_qs, u"Start"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failOn);
        QStringList calls;
        TIFHasar driver(std::make_unique<RecordingControl>(calls, c.pending, QString::fromLatin1(c.failOn)));
        driver.SetPuerto(2);
        driver.SetModelo(441);
        if (*c.failOn)
            EXPECT_THROW(driver.CierreZ(), Exception);
        else
            driver.CierreZ();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(IFHasar, TheItemOptionsAreSetInOrderAndAFailingControlStillFinishes)
{
    QStringList calls;
    Voucher voucher;
    TIFHasar driver(std::make_unique<RecordingControl>(calls, false, u"Percepcion"_qs));
    driver.SetPuerto(2);
    voucher.footer(1, 0, 17, 1, u"IIBB"_qs);
    EXPECT_THROW(driver.ImprimirCbte(voucher.cbte, voucher.datos, voucher.det, voucher.pie, voucher.val), Exception);
    EXPECT_EQ(calls.mid(5), (QStringList{u"b"_qs, u"Opcion 0 1"_qs, u"Opcion 1 1"_qs, u"Opcion 2 0"_qs,
                                         u"Opcion 3 1"_qs, u"@"_qs, u"Percepcion"_qs, u"Finish"_qs}));
    EXPECT_EQ(driver.GetUltimoNro(), -1);
}

} // namespace IFHasarTests
