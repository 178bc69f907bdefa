#include "qntrcli/fiscal/uIFHasar.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/fiscal/uFiscalText.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "vcl/MessageDialogs.h"

#include <utility>

namespace IFHasarUnit {

constexpr char FieldSeparator = '\x1C';
constexpr int Factura = 1;
constexpr int NotaDebito = 2;
constexpr int NotaCredito = 3;
constexpr int BzoPercepcion = 17;
// Sent as the tax number of a customer without one.
const QByteArray ConsumidorFinalCuit = "30111111118";

// The printer's 8-bit text. The texts of the ticket have been cleaned to its
// characters already; the others (a tax number) keep what Latin-1 holds.
QByteArray bytes(const QString& Text)
{
    return Text.toLatin1();
}

QByteArray number(const char16_t* Format, double Value)
{
    return bytes(FormatFloat(QString::fromUtf16(Format), Value));
}

QString text(TClientDataSet& DataSet, const char16_t* Field)
{
    return DataSet.FieldByName(QString::fromUtf16(Field))->AsString();
}

int integer(TClientDataSet& DataSet, const char16_t* Field)
{
    return DataSet.FieldByName(QString::fromUtf16(Field))->AsInteger();
}

double real(TClientDataSet& DataSet, const char16_t* Field)
{
    return DataSet.FieldByName(QString::fromUtf16(Field))->AsFloat();
}

template <typename Row>
void forEachRow(TClientDataSet& DataSet, Row&& row)
{
    DataSet.First();
    while (!DataSet.Eof()) {
        row();
        DataSet.Next();
    }
}

} // namespace IFHasarUnit

QString GetIvaLetter(int IvaClasifID)
{
    static const char16_t* const letters[]{u"C", u"E", u"M", u"N", u"A", u"I", u"T"};
    return IvaClasifID >= 1 && IvaClasifID <= 7 ? QString::fromUtf16(letters[IvaClasifID - 1]) : QString();
}

QString GetDocLetter(int CbteTipoID, const QString& CbteLetra)
{
    using namespace IFHasarUnit;
    const bool letterB = CbteLetra == u"B" || CbteLetra == u"C";
    if (CbteTipoID == Factura)
        return CbteLetra == u"A" ? u"A"_qs : letterB ? u"B"_qs : QString();
    if (CbteTipoID == NotaDebito)
        return CbteLetra == u"A" ? u"D"_qs : letterB ? u"E"_qs : QString();
    return QString();
}

TIFHasar::TIFHasar(std::unique_ptr<IHasarFiscal> Control)
    : m_control(std::move(Control))
{
}

TIFHasar::~TIFHasar() = default;

template <typename Job>
void TIFHasar::RunJob(Job&& job)
{
    IHasarFiscal& control = *m_control;
    control.SetModelo(Modelo);
    control.SetPuerto(Puerto);
    control.Start();
    try {
        if (control.PendingState())
            control.Recover();
        control.Cancel();
        job(control);
    } catch (...) {
        // The job's own failure is the one the clerk must read.
        try {
            control.Finish();
        } catch (...) {
        }
        throw;
    }
    control.Finish();
}

void TIFHasar::ImprimirCbte(TClientDataSet& Cbte, TClientDataSet& CbteDatos, TClientDataSet& CbteDet,
                            TClientDataSet& CbtePie, TClientDataSet& CbteVal)
{
    RunJob([&](IHasarFiscal&) { PrintCbte(Cbte, CbteDatos, CbteDet, CbtePie, CbteVal); });
}

void TIFHasar::CierreX()
{
    RunJob([](IHasarFiscal& control) { control.ReportX(); });
}

void TIFHasar::CierreZ()
{
    RunJob([](IHasarFiscal& control) { control.ReportZ(); });
}

void TIFHasar::PrintCbte(TClientDataSet& Cbte, TClientDataSet& CbteDatos, TClientDataSet& CbteDet,
                         TClientDataSet& CbtePie, TClientDataSet& CbteVal)
{
    using namespace IFHasarUnit;
    IHasarFiscal& control = *m_control;
    const int tipo = integer(Cbte, u"CBTETIPO_ID");
    const QString letra = text(Cbte, u"CBTE_LETRA");

    const QString domicilio = text(CbteDatos, u"DOMICILIO");
    const QString localidad = text(CbteDatos, u"LOCALIDAD");
    const QString address = domicilio.isEmpty() && localidad.isEmpty()
        ? u"-"_qs
        : SanitizeFiscalText(domicilio + u" - "_qs + localidad).left(LongDom);
    const QString name = DefuseTotalWord(SanitizeFiscalText(text(CbteDatos, u"RZ_SOC")).left(LongRzSoc));
    const QString cuit = text(CbteDatos, u"CUIT");
    Enviar({"b", bytes(name), cuit.isEmpty() ? ConsumidorFinalCuit : bytes(cuit),
            bytes(GetIvaLetter(integer(CbteDatos, u"IVA_CLASIF_ID"))), "C", bytes(address)});

    control.SetOpcion(THasarOpcion::kIVA, true);
    control.SetOpcion(THasarOpcion::ImpuestoInternoFijo, true);
    control.SetOpcion(THasarOpcion::PrecioBase, false);
    control.SetOpcion(THasarOpcion::DescripcionesLargas, true);

    if (tipo == Factura || tipo == NotaDebito) {
        Enviar({"@", bytes(GetDocLetter(tipo, letra)), "S"});
    } else if (tipo == NotaCredito) {
        Enviar({"\x93", "1", bytes(text(Cbte, u"CbteOrigNro"))});
        CheckError(u"Enviar"_qs);
        Enviar({"\x80", letra == u"A" ? "R" : "S", "T"});
        CheckError(u"AbrirComprobanteNoFiscalHomologado"_qs);
    }

    forEachRow(CbteDet, [&] {
        const QString description = SanitizeFiscalText(text(CbteDet, u"DESCRIPCION").left(LongArtDescr));
        Enviar({"B", bytes(description), number(u"0.0000", real(CbteDet, u"CANT")),
                number(u"0.0000", real(CbteDet, u"PR_FINAL_DET_DR")), number(u"0.00", real(CbteDet, u"ALICUOTA")),
                "M", number(u"0.00", 0), "0", "T"});
        CheckError(u"ImprimirItem"_qs);
    });

    forEachRow(CbtePie, [&] {
        const int orden = integer(CbtePie, u"NRO_ORDEN");
        const bool discount = orden >= -29 && orden <= -20;
        const bool surcharge = orden >= -19 && orden <= -10;
        if (!discount && !surcharge)
            return;
        control.DescuentoGeneral(discount ? u"Dto. "_qs : u"Rec. "_qs, real(CbtePie, u"IMPORTE") * -1, true);
        CheckError(u"DescuentoGeneral"_qs);
    });

    forEachRow(CbtePie, [&] {
        if (integer(CbtePie, u"BZO_ID") == BzoPercepcion && integer(CbtePie, u"NRO_ORDEN") == 1)
            control.Percepcion(text(CbtePie, u"TEXTO"), real(CbtePie, u"MONTO_IMPTO"));
    });

    if (integer(Cbte, u"COND_VTA_ID") == 1) {
        forEachRow(CbteVal, [&] {
            const QString valor = text(CbteVal, u"VALOR");
            QString label;
            switch (integer(CbteVal, u"VAL_TIPO_ID")) {
            case 1: label = valor; break;
            case 2: label = u"CHEQUE Nº "_qs + valor; break;
            case 4: label = u"TARJETA "_qs + valor; break;
            case 9: label = u"COMPROBANTE RETENCION "_qs + valor; break;
            default: return;
            }
            control.ImprimirPago(label, real(CbteVal, u"IMPORTE"));
        });
    }

    const QString nota = text(Cbte, u"NOTA");
    if (!nota.isEmpty()) {
        Enviar({"]", "14", bytes(SanitizeFiscalText((u"NOTA: "_qs + nota).left(40)))});
        CheckError(u"Enviar"_qs);
    }

    if (tipo == Factura || tipo == NotaDebito)
        control.CerrarComprobanteFiscal();
    else if (tipo == NotaCredito)
        control.Enviar(QByteArray(1, '\x81'));

    for (const char* line : {"3", "4", "5", "11", "12", "13", "14", "15"})
        Enviar({"]", line, "\x7F"});

    UltimoNro = GetLastCbteNro(tipo, letra);
}

int TIFHasar::GetLastCbteNro(int CbteTipoID, const QString& CbteLetra)
{
    using namespace IFHasarUnit;
    m_control->PedidoDeStatus();
    // A "C" ticket was opened as a B one.
    const bool letterA = CbteLetra == u"A";
    const bool letterB = CbteLetra == u"B" || CbteLetra == u"C";
    int reply = 0;
    if (CbteTipoID == Factura || CbteTipoID == NotaDebito)
        reply = letterA ? 5 : letterB ? 3 : 0;
    else if (CbteTipoID == NotaCredito)
        reply = letterA ? 8 : letterB ? 7 : 0;
    int result = -1;
    if (reply > 0) {
        bool ok = false;
        result = m_control->Respuesta(reply).trimmed().toInt(&ok);
        if (!ok)
            result = -1;
    }
    m_control->Finish();
    return result;
}

void TIFHasar::Enviar(std::initializer_list<QByteArray> Fields)
{
    QByteArray command;
    for (const QByteArray& field : Fields) {
        if (&field != Fields.begin())
            command += IFHasarUnit::FieldSeparator;
        command += field;
    }
    m_control->Enviar(command);
}

void TIFHasar::CheckError(const QString& Label)
{
    if (m_control->CommandRefused())
        RaiseCommandError(Label);
}

void TIFHasar::RaiseCommandError(const QString& Label)
{
    MsgInfo(u"Error en el Comando: "_qs + Label);
    m_control->Cancel();
    throw Exception(u"Error en el comando"_qs);
}
