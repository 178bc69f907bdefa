/*
 * Asks for a rejection's classification and written reason and hands both back as a two-element
 * array. The combo lists tbRechazoClasif from the lists module, which FormCreate opens and
 * AfterShow closes. BeforeShow resets the fields and applies the caller's texts, and OK goes
 * through accept, which sets the modal result only when the required fields are filled.
 */
#include "qntrcli/vouchers/uCbteMotivo.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>

namespace CbteMotivoUnit {

// Used by the constructor too, so the dialog cannot be built without the lists module.
TFBClientDataSet& classifications()
{
    TMDL* module = TCustomDM::Find<TMDL>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de listas no fue creado"));
    return *module->List(QStringLiteral("tbRechazoClasif"));
}

} // namespace CbteMotivoUnit

TdlgCbteMotivo::TdlgCbteMotivo(QWidget* owner)
    : TBaseDialog(owner)
    , lbDescripcion(CreateComponent<QLabel>(QStringLiteral("lbDescripcion"), ClientArea()))
    , cbClasif(CreateComponent<TLookupComboBox>(QStringLiteral("cbClasif"), ClientArea()))
    , meMotivo(CreateComponent<TMemo>(QStringLiteral("meMotivo"), ClientArea()))
{
    m_clasifSource = CreateComponent<TDataSource>(QStringLiteral("dsRechazoClasif"));
    m_clasifSource->SetDataSet(&CbteMotivoUnit::classifications());
    cbClasif->SetListSource(m_clasifSource);
    cbClasif->SetKeyFieldNames(QStringLiteral("RECHAZO_CLASIF_ID"));
    cbClasif->SetListFieldNames(QStringLiteral("RECHAZO_CLASIF_DSCR"));
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(lbDescripcion);
    layout->addRow(QStringLiteral("Clasif. Rechazo :"), cbClasif);
    layout->addRow(meMotivo);
    lbDescripcion->clear();
}

void TdlgCbteMotivo::FormCreate()
{
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Motivo:"));
    // Both rules are switched on again here, so a caller that relaxes one must do it after this
    // has run.
    MotivoRequired = true;
    ClasifRequired = true;
    TFBClientDataSet& list = CbteMotivoUnit::classifications();
    if (!list.Active())
        list.Open();
    cbClasif->RefreshList();
    acOk()->SetOnExecute([this](TAction&) { accept(); });
    // Enter makes lines in the reason.
    ExcludeMemosFromKeyControl();
}

void TdlgCbteMotivo::BeforeShow()
{
    meMotivo->clear();
    TFBClientDataSet& list = CbteMotivoUnit::classifications();
    cbClasif->RefreshList();
    // Preselects the list's current row, so a classification is already chosen whenever the list
    // has rows.
    if (list.Active() && !list.IsEmpty())
        cbClasif->SetEditValue(list.FieldByName(QStringLiteral("RECHAZO_CLASIF_ID"))->AsInteger());
    if (!Titulo.isEmpty())
        SetCaption(Titulo);
    lbDescripcion->setText(Descripcion);
    lbDescripcion->setVisible(!Descripcion.isEmpty());
    // The zero timer delays the focus until the event loop runs again; having the combo as context
    // drops the call if it is destroyed first.
    QTimer::singleShot(0, cbClasif, [this] { cbClasif->setFocus(); });
}

void TdlgCbteMotivo::accept()
{
    // The focus moves before the error is raised because the raise leaves the method.
    if (ClasifRequired && cbClasif->EditValue().isEmptyOrNull()) {
        cbClasif->setFocus();
        RaiseCliError(QStringLiteral("Antes debe seleccionar una clasificación de rechazo"));
    }
    // A reason of blanks alone counts as empty, yet GetResult returns the text untrimmed.
    if (MotivoRequired && meMotivo->toPlainText().trimmed().isEmpty()) {
        meMotivo->setFocus();
        RaiseCliError(QStringLiteral("Antes debe completar el motivo."));
    }
    SetModalResult(mrOk);
}

void TdlgCbteMotivo::GetResult(Variant& Result)
{
    const Variant key = cbClasif->EditValue();
    Result = Variant::arrayOf({meMotivo->toPlainText(), key.isEmptyOrNull() ? Variant(-1) : Variant(key.toInt())});
}

void TdlgCbteMotivo::AfterShow()
{
    // This erases the typed reason, so GetResult has to read it beforehand.
    meMotivo->clear();
    CbteMotivoUnit::classifications().Close();
}

#include "moc_uCbteMotivo.cpp"
