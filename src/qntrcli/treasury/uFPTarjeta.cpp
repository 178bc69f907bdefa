/*
 * Enters a card coupon whose final amount is worked out from the card's amount and a surcharge
 * percentage. A handler on the data source recalculates IMPORTE whenever either figure changes
 * during editing, and BeforeShow uses the same calculation for the proposed amount. PostData
 * checks the card data, completes the row from the account and the card list, and then passes
 * through the generic and cash posts.
 */
#include "qntrcli/treasury/uFPTarjeta.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>
#include <QLabel>

// The eight card rows take positions 1 to 8, between the account and the inherited amount, which
// moves to row 9 and is relabelled as the final one.
TdlgFPTarjeta::TdlgFPTarjeta(QWidget* owner)
    : TdlgFPGenerico(owner)
    , cbTarjeta(BoundControls::BoundLookup(*this, QStringLiteral("cbTarjeta"), ClientArea(), dsFPValores, "TRJ_ID",
                                           BoundControls::SourceOf(*this, QStringLiteral("dsTarjetas"),
                                                                   PersonsModules::MDL().List(QStringLiteral("tbTarjetas"))),
                                           QStringLiteral("TRJ_ID"), QStringLiteral("TrjDscrFull")))
    , edNroTrj(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroTrj"), ClientArea(), dsFPValores, "NRO_TRJ"))
    , edTitular(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edTitular"), ClientArea(), dsFPValores, "TITULAR"))
    , edLote(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edLote"), ClientArea(), dsFPValores, "LOTE"))
    , edCupon(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCupon"), ClientArea(), dsFPValores, "CUPON"))
    , edCantCuotas(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCantCuotas"), ClientArea(), dsFPValores,
                                                     "CANT_CUOTAS"))
    , edPorcInt(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edPorcInt"), ClientArea(), dsFPValores, "PORC_INT"))
    , edImpTrj(BoundControls::Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpTrj"), ClientArea(), dsFPValores,
                                                     "IMP_TRJ"))
{
    edCantCuotas->setMaxLength(3);
    edPorcInt->setMaxLength(3);
    HideRow(cbMoneda);
    if (auto* label = qobject_cast<QLabel*>(Rows()->labelForField(edImporte)))
        label->setText(QStringLiteral("Importe Final :"));
    // After the account: the card, its coupon and the card's amount.
    int row = 1;
    Rows()->insertRow(row++, QStringLiteral("Tarjeta :"), cbTarjeta);
    Rows()->insertRow(row++, QStringLiteral("Nº Tarjeta :"), edNroTrj);
    Rows()->insertRow(row++, QStringLiteral("Titular :"), edTitular);
    Rows()->insertRow(row++, QStringLiteral("Lote :"), edLote);
    Rows()->insertRow(row++, QStringLiteral("N° Cupón :"), edCupon);
    Rows()->insertRow(row++, QStringLiteral("Cant. Cuotas :"), edCantCuotas);
    Rows()->insertRow(row++, QStringLiteral("Porc. Rgo. :"), edPorcInt);
    Rows()->insertRow(row++, QStringLiteral("Importe :"), edImpTrj);
    // A change that names no field, or a data set that is only browsing, is ignored, so moving
    // between rows does not rewrite stored amounts. Recalculating sets IMPORTE, which is not one
    // of the two fields tested, so the handler does not set itself off again.
    dsFPValores->OnDataChange = [this](TDataSource&, TField* changed) {
        // Either figure moves the final amount while the clerk edits the row.
        if (!changed || !DataSet() || DataSet()->State() == dsBrowse)
            return;
        if (changed->FieldName() == QLatin1String("IMP_TRJ") || changed->FieldName() == QLatin1String("PORC_INT"))
            recomputeImporte();
    };
}

// A card amount of 200 with 15 percent gives 200 * 115 / 100 = 230. A zero or negative card amount
// gives 0 whatever the percentage.
Currency TdlgFPTarjeta::ImporteFinal(Currency ImpTrj, Currency PorcInt)
{
    if (ImpTrj <= Currency())
        return Currency();
    return ImpTrj * (Currency::fromInt(100) + PorcInt) / Currency::fromInt(100);
}

// Overwrites IMPORTE, including a figure typed there by hand, the next time either source field
// changes.
void TdlgFPTarjeta::recomputeImporte()
{
    TFBClientDataSet& value = *DataSet();
    value.FieldByName(QStringLiteral("IMPORTE"))
        ->SetAsCurrency(ImporteFinal(value.FieldByName(QStringLiteral("IMP_TRJ"))->AsCurrency(),
                                     value.FieldByName(QStringLiteral("PORC_INT"))->AsCurrency()));
}

// Reads the whole list itself, because from index 4 on the positions differ from those of the
// generic dialog. A missing date becomes the work date here.
void TdlgFPTarjeta::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_caption = QStringLiteral("Cupón tarjeta");
    m_prcID = IntParam(Params, 2, -1);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_ctaFija = IntParam(Params, 4, -1);
    // The proposed amount is the card's: the final one follows from it.
    m_importeTrj = CurrencyParam(Params, 5);
    // Kept at zero so that the cash BeforeShow does not put the proposal into IMPORTE as if it
    // were final; the test in BeforeShow below would then find an amount and skip the card's.
    m_importe = Currency();
    m_ctaDstID = IntParam(Params, 6, 0);
    m_titular = TextParam(Params, 7);
    const Variant date = GetParam(Params, 8, Variant());
    m_fecha = date.isEmptyOrNull() ? ::UserSession().GetWorkDate() : date.toDateTime();
    m_ctaTipoVirtualID = IntParam(Params, 9, -1);
}

// Reached from the cash BeforeShow, with the fixed account read in SetParams.
void TdlgFPTarjeta::ShowCta()
{
    ShowCtaFija(m_ctaFija);
}

void TdlgFPTarjeta::BeforeShow()
{
    // Must run first: it sets FECHA to the work date on insertion, and the date from the
    // parameters then replaces it.
    TdlgFPGenerico::BeforeShow();
    TFBClientDataSet& value = *DataSet();
    if (Mode() == dmInsert) {
        if (!m_titular.isEmpty())
            value.FieldByName(QStringLiteral("TITULAR"))->SetAsString(m_titular);
        if (m_fecha.value() > 0)
            value.FieldByName(QStringLiteral("FECHA"))->SetAsDateTime(m_fecha);
        TClientDataSet* cards = PersonsModules::MDL().List(QStringLiteral("tbTarjetas"));
        // The default card is looked for only if the list is open, has rows and carries the
        // DEFECTO column. With no card marked "S" the lookup gives nothing and TRJ_ID is left as
        // it was.
        if (cards->Active() && !cards->IsEmpty() && cards->FindField(QStringLiteral("DEFECTO"))) {
            const Variant preferred =
                cards->Lookup(QStringLiteral("DEFECTO"), QStringLiteral("S"), QStringLiteral("TRJ_ID"));
            if (!preferred.isEmptyOrNull())
                value.FieldByName(QStringLiteral("TRJ_ID"))->SetValue(preferred);
        }
    } else if (Mode() == dmEdit) {
        // The card of an existing value cannot be changed; the other card fields stay open.
        cbTarjeta->setEnabled(false);
    }
    // Only a value without a final amount takes the proposal. With 200 proposed and 10 in
    // PORC_INT, IMP_TRJ becomes 200 and IMPORTE 220.
    if (value.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() == Currency() && m_importeTrj > Currency()) {
        value.FieldByName(QStringLiteral("IMP_TRJ"))->SetAsCurrency(m_importeTrj);
        recomputeImporte();
    }
}

// Messages come in a fixed order: card, account and card number here, then the date and the
// virtual account in the generic post.
void TdlgFPTarjeta::PostData()
{
    TFBClientDataSet& value = *DataSet();
    if (value.FieldByName(QStringLiteral("TRJ_ID"))->AsInteger() < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar una tarjeta."));
    if (frmCta->IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar la cuenta."));
    if (value.FieldByName(QStringLiteral("NRO_TRJ"))->AsString().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar el Nº de tarjeta."));
    // The account supplies the currency, as its row is hidden. It is set before the inherited
    // post, which stores the currency combo's text in MONEDA.
    const int currency = frmCta->GetCuentas().GetMdaID();
    if (currency > 0)
        value.FieldByName(QStringLiteral("MDA_ID"))->SetAsInteger(currency);
    // A Null date is copied too, but the generic post then refuses the value before it is posted.
    value.FieldByName(QStringLiteral("FEC_CD"))->SetValue(value.FieldByName(QStringLiteral("FECHA"))->Value());
    TClientDataSet* cards = PersonsModules::MDL().List(QStringLiteral("tbTarjetas"));
    // Copies the card's description and type into the row; if the list is closed or lacks the
    // card, both keep their former contents.
    if (cards->Active() && cards->Locate(QStringLiteral("TRJ_ID"), value.FieldByName(QStringLiteral("TRJ_ID"))->Value())) {
        value.FieldByName(QStringLiteral("TRJ_DSCR"))->SetValue(cards->FieldByName(QStringLiteral("TRJ_DESCRIPCION"))->Value());
        value.FieldByName(QStringLiteral("TRJ_TIPO"))->SetValue(cards->FieldByName(QStringLiteral("TARJETA_TIPO"))->Value());
    }
    // Last, because the row is posted inside it and the fields above must already be filled.
    TdlgFPGenerico::PostData();
}

#include "moc_uFPTarjeta.cpp"
