/*
 * Extends the cash dialog with a payment date and an optional second account, the virtual one. The
 * virtual type read in SetParams steers the rest: InitForm labels or hides the picker, BeforeShow
 * fills it and PostData requires it. Derived dialogs adjust the texts and add checks through the
 * virtual methods.
 */
#include "qntrcli/treasury/uFPGenerico.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"

#include <QFormLayout>

// The resulting order is account, amount, currency, date, note and virtual account, rows 0 to 5.
TdlgFPGenerico::TdlgFPGenerico(QWidget* owner)
    : TdlgFPEfectivo(owner)
    , edFecha(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsFPValores, "FECHA"))
    , frmCtaVirtual(CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaVirtual"), ClientArea()))
{
    // Date after the currency, the virtual account last.
    Rows()->insertRow(3, QStringLiteral("Fecha :"), edFecha);
    Rows()->addRow(frmCtaVirtual);
}

void TdlgFPGenerico::SetParams(const Variant& Params)
{
    TdlgFPEfectivo::SetParams(Params);
    m_caption = TextParam(Params, 6);
    m_ctaTipoVirtualID = IntParam(Params, 7, -1);
}

// Needs the parameters already stored: with the virtual type still at -1 the picker would be
// hidden.
void TdlgFPGenerico::InitForm()
{
    TdlgFPEfectivo::InitForm();
    if (m_ctaTipoVirtualID > 0) {
        m_ctaTipoVirtual = CtasService().GetCtaTipoNombre(m_ctaTipoVirtualID).trimmed();
        frmCtaVirtual->lbCuenta()->setText(m_ctaTipoVirtual.isEmpty() ? DefaultVirtualLabel()
                                                                      : m_ctaTipoVirtual + QStringLiteral(" :"));
    } else {
        // The note takes the picker's room.
        frmCtaVirtual->setVisible(false);
        Rows()->setRowVisible(frmCtaVirtual, false);
        mmNota->setMinimumHeight(mmNota->minimumHeight() + frmCtaVirtual->sizeHint().height());
    }
}

void TdlgFPGenerico::BeforeShow()
{
    SetCaption(m_caption.isEmpty() ? QStringLiteral("Genérico") : m_caption);
    TdlgFPEfectivo::BeforeShow();
    TFBClientDataSet& value = *DataSet();
    if (Mode() == dmInsert) {
        // Only a new value gets the work date; a derived BeforeShow can still replace it after
        // this returns.
        value.FieldByName(QStringLiteral("FECHA"))->SetAsDateTime(::UserSession().GetWorkDate());
        if (m_ctaTipoVirtualID > 0)
            frmCtaVirtual->SetCtaTipoUsrPc(m_ctaTipoVirtualID);
    } else if (Mode() == dmEdit && m_ctaTipoVirtualID > 0) {
        // An edited value shows its stored account, limited to the type, instead of the user's
        // default.
        frmCtaVirtual->SetCtaTipoFilter(m_ctaTipoVirtualID);
        frmCtaVirtual->SetCtaID(value.FieldByName(QStringLiteral("CTA_VIRTUAL_ID"))->AsInteger());
    }
}

void TdlgFPGenerico::PostData()
{
    TFBClientDataSet& value = *DataSet();
    // The checks come before the post, so that a refused value stays in edit.
    const QString missingFecha = MissingFechaText();
    // A kind whose text is empty lets a Null date through.
    if (!missingFecha.isEmpty() && value.FieldByName(QStringLiteral("FECHA"))->IsNull())
        RaiseCliError(missingFecha);
    CheckFields();
    // When the type moves a virtual account, the picker may not be empty; otherwise CTA_VIRTUAL_ID
    // is not touched.
    if (m_ctaTipoVirtualID > 0) {
        if (frmCtaVirtual->IsEmpty())
            RaiseCliError(QStringLiteral("Debe seleccionar una cuenta %1.").arg(m_ctaTipoVirtual));
        value.FieldByName(QStringLiteral("CTA_VIRTUAL_ID"))->SetAsInteger(frmCtaVirtual->CtaID());
    }
    TdlgFPEfectivo::PostData();
}

#include "moc_uFPGenerico.cpp"
