/*
 * Shows one withholding through the shared value viewer and adds two things to its rows: a
 * read-only operation type and a button that opens the voucher. The operation type is not a field
 * of its own; BeforeShow joins it from four fields of tbValor after the base has run.
 */
#include "qntrcli/treasury/uValRetView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QPushButton>

TdlgValRetView::TdlgValRetView(QWidget* owner)
    : TdlgCustomValorView(owner, QStringLiteral("prValCbteRet"),
                          {{"C.U.I.T. : ", "CUIT"},
                           {"Razón Social : ", "RZ_SOC"},
                           {"Nº Constancia : ", "NRO_CONSTANCIA"},
                           {"Fec. Ret : ", "FECHA"},
                           {"Inscripto en Convenio Multilateral :", "CONV_MULTI"},
                           {"Estado actual :", "VAL_ESTADO"},
                           {"Base Imponible : ", "BASE_IMPONIBLE"},
                           {"Alícuota : ", "ALICUOTA"},
                           {"Importe : ", "IMPORTE"},
                           {"Tipo : ", "CBTE_DSCR"},
                           {"Letra : ", "CBTE_LETRA"},
                           {"Número : ", "CBTE_NRO"},
                           {"Fecha :", "FEC_EMISION"},
                           {"Importe : ", "CBTE_IMPORTE"},
                           {"Nota :", "NOTA"}})
    , edTipoOperacion(CreateComponent<TTextEdit>(QStringLiteral("edTipoOperacion"), ClientArea()))
    , btnVerCbte(new QPushButton(QStringLiteral("Ver Comprobante"), ClientArea()))
{
    edTipoOperacion->setReadOnly(true);
    // Rows count from zero, so with one row per field above, in order, this one falls between
    // "Fec. Ret" and "Inscripto en Convenio Multilateral".
    HeaderRows()->insertRow(4, QStringLiteral("Tipo Operación : "), edTipoOperacion);
    HeaderRows()->addRow(btnVerCbte);
    connect(btnVerCbte, &QPushButton::clicked, this, [this] {
        // A withholding without a voucher id has nothing to open, so the click is ignored.
        if (!tbValor->IsEmpty() && !tbValor->FieldByName(QStringLiteral("CBTE_ID"))->IsNull())
            ShowCbteFromDataSet(*tbValor);
    });
}

QString TdlgValRetView::TipoOperacion(const Variant& Codigo, const Variant& ImptoClasif, const Variant& Motivo,
                                      const Variant& Operacion)
{
    // The code is padded on the left: 7 gives 007 and an empty one 000. Tax and reason are put in
    // by one call, so a "%3" inside the tax text would not be taken for a place marker.
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(Codigo.isEmptyOrNull() ? QString() : Codigo.toString(), 3, QLatin1Char('0'))
                       .arg(ImptoClasif.isEmptyOrNull() ? QString() : ImptoClasif.toString(),
                            Motivo.isEmptyOrNull() ? QString() : Motivo.toString());
    // A null or unassigned operation drops its dash too: 7, IB, A and null give 007-IB-A.
    if (!Operacion.isNull() && !Operacion.isUnassigned())
        text += QLatin1Char('-') + Operacion.toString();
    return text;
}

void TdlgValRetView::BeforeShow()
{
    TdlgCustomValorView::BeforeShow();
    if (tbValor->IsEmpty())
        return;
    const auto value = [this](const char* name) { return tbValor->FieldByName(QString::fromLatin1(name))->Value(); };
    edTipoOperacion->setText(TipoOperacion(value("CODIGO"), value("IMPTO_CLASIF"), value("MOTIVO"), value("OPERACION")));
}

#include "moc_uValRetView.cpp"
