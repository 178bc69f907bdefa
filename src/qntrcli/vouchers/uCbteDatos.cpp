/*
 * Edits the name, tax and address data of a voucher's counterpart in the row of MDC's tbCbteDatos.
 * Most controls are bound to the row's fields, but the locality frame is not: BeforeShow loads it
 * from LOC_ID and PostData writes it back. The VAT classes come from a list shared through TMDL,
 * opened for one business object in InitForm and closed in AfterShow. Other units reach the dialog
 * through the ICbteDatosServices object registered at the end.
 */
#include "qntrcli/vouchers/uCbteDatos.h"

#include "common/CliError.h"
#include "common/qnUtils.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCbteDatosServices.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/FieldDataLink.h"

#include <QFormLayout>

namespace CbteDatosUnit {

TMDL& mdl() { return RequireModule<TMDL>(); }

// The VAT classes assigned to a kind of business object.
TFBClientDataSet* vatClasses()
{
    return mdl().List(QStringLiteral("tbIvaClasifAsgn"));
}

// Creates a data-aware control of the given kind as a named component of the dialog. The field
// name is set before the source, so the link already knows its field when the dataset arrives.
template <class Edit>
Edit* bound(TdlgCbteDatos& dialog, const QString& name, QWidget* parent, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<Edit>(name, parent);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

// The source is a component of the dialog, while the dataset it points to belongs to a data module
// and outlives it.
TDataSource* sourceOf(TdlgCbteDatos& dialog, const QString& name, TClientDataSet* dataSet)
{
    auto* source = dialog.CreateComponent<TDataSource>(name, &dialog);
    source->SetDataSet(dataSet);
    return source;
}

// A typed letter is a wrong CUIT, not a conversion failure.
bool validCuit(const QString& cuit)
{
    // Hyphens fail here just like letters, so the number has to be digits alone before its
    // validity is tested. Empty text would pass this loop; PostData does not send it here.
    for (const QChar c : cuit)
        if (!c.isDigit())
            return false;
    return IsValidCUIT(cuit);
}

class TCbteDatosServices : public ICbteDatosServices
{
public:
    // The business object goes third because SetParams reads index 2; the result is the dialog's
    // modal result.
    int EditCbteDatos(int BzoID) override { return Execute<TdlgCbteDatos>({int(dmEdit), 0, BzoID}); }
};

} // namespace CbteDatosUnit

TdlgCbteDatos::TdlgCbteDatos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteDatos(CbteDatosUnit::sourceOf(*this, QStringLiteral("dsCbteDatos"), MDC().tbCbteDatos))
    , dsIvaClasif(CbteDatosUnit::sourceOf(*this, QStringLiteral("dsIvaClasif"), CbteDatosUnit::vatClasses()))
{
    using CbteDatosUnit::bound;
    auto* layout = new QFormLayout(ClientArea());
    edRzSoc = bound<TDBTextEdit>(*this, QStringLiteral("edRzSoc"), ClientArea(), dsCbteDatos, "RZ_SOC");
    layout->addRow(QStringLiteral("Razón Social: "), edRzSoc);
    edCuit = bound<TDBTextEdit>(*this, QStringLiteral("edCuit"), ClientArea(), dsCbteDatos, "CUIT");
    layout->addRow(QStringLiteral("CUIT / CUIL: "), edCuit);
    cbIvaClasif = bound<TDBLookupComboBox>(*this, QStringLiteral("cbIvaClasif"), ClientArea(), dsCbteDatos, "IVA_CLASIF_ID");
    cbIvaClasif->SetListSource(dsIvaClasif);
    cbIvaClasif->SetKeyFieldNames(QStringLiteral("IVA_CLASIF_ID"));
    cbIvaClasif->SetListFieldNames(QStringLiteral("IVA_CLASIF"));
    layout->addRow(QStringLiteral("Cond. IVA: "), cbIvaClasif);
    edDomicilio = bound<TDBTextEdit>(*this, QStringLiteral("edDomicilio"), ClientArea(), dsCbteDatos, "DOMICILIO");
    layout->addRow(QStringLiteral("Domicilio: "), edDomicilio);
    frmLoc = CreateComponent<TfrmLocalidad>(QStringLiteral("frmLoc"), ClientArea());
    layout->addRow(frmLoc);
    edTelefono = bound<TDBTextEdit>(*this, QStringLiteral("edTelefono"), ClientArea(), dsCbteDatos, "NRO_TEL");
    layout->addRow(QStringLiteral("Teléfono :"), edTelefono);
    edMail = bound<TDBTextEdit>(*this, QStringLiteral("edMail"), ClientArea(), dsCbteDatos, "MAIL");
    layout->addRow(QStringLiteral("E-Mail :"), edMail);
}

void TdlgCbteDatos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Datos"));
    SetDataSet(MDC().tbCbteDatos);
    SetApplyChanges(false);
}

void TdlgCbteDatos::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Without a third parameter the ID is -1, which InitForm then passes on as BZO_ID.
    m_bzoID = GetParam(Params, 2, -1).toInt();
}

void TdlgCbteDatos::InitForm()
{
    // Only the classes the business object may take are offered.
    TFBClientDataSet& classes = *CbteDatosUnit::vatClasses();
    // A list left open would keep the classes of another business object, so it is closed before
    // the parameter changes and opened again with the new one.
    classes.Close();
    classes.Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(m_bzoID);
    classes.Open();
    TDataBaseDialog::InitForm();
}

void TdlgCbteDatos::AfterShow()
{
    TFBClientDataSet& classes = *CbteDatosUnit::vatClasses();
    classes.Close();
    // The list is shared, so the ID is cleared and the next user does not inherit this object's
    // filter.
    classes.Params().ParamByName(QStringLiteral("BZO_ID")).Clear();
    TDataBaseDialog::AfterShow();
}

void TdlgCbteDatos::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* locality = DataSet()->FieldByName(QStringLiteral("LOC_ID"));
    // A Null locality is handed to the frame as -1, the value for none chosen.
    frmLoc->SetLocID(locality->IsNull() ? -1 : locality->AsInteger());
}

void TdlgCbteDatos::PostData()
{
    TFBClientDataSet& row = *DataSet();
    // The checks come before the row is touched, and each puts the focus on its field before
    // raising, so the clerk lands where the correction is due.
    if (row.FieldByName(QStringLiteral("RZ_SOC"))->AsString().trimmed().isEmpty()) {
        edRzSoc->setFocus();
        RaiseCliError(QStringLiteral("Debe Completar Razón Social."));
    }
    const QString cuit = row.FieldByName(QStringLiteral("CUIT"))->AsString().trimmed();
    // The CUIT is optional: empty or blank text passes, anything else must be valid.
    if (!cuit.isEmpty() && !CbteDatosUnit::validCuit(cuit)) {
        edCuit->setFocus();
        RaiseCliError(QStringLiteral("El C.U.I.T. ingresado es incorrecto."));
    }
    // ID, name and postal code are written together so that they describe the same place. With no
    // locality chosen, the row keeps the three values it had.
    if (frmLoc->LocID() > 0) {
        row.FieldByName(QStringLiteral("LOC_ID"))->SetAsInteger(frmLoc->LocID());
        row.FieldByName(QStringLiteral("LOCALIDAD"))->SetAsString(frmLoc->Localidad());
        row.FieldByName(QStringLiteral("CP"))->SetAsString(frmLoc->CodPostal());
    }
    // The class name is stored beside its ID, taken from the combo's text, so both follow the
    // clerk's choice. It has to be set before the inherited PostData finishes the edit.
    row.FieldByName(QStringLiteral("IVA_CLASIF"))->SetAsString(cbIvaClasif->currentText());
    TDataBaseDialog::PostData();
}

void RegisterCbteDatosServices()
{
    // A static object, because its address is handed over and has to stay valid after this
    // function returns. Calling again registers the same object.
    static CbteDatosUnit::TCbteDatosServices services;
    SetCbteDatosServices(&services);
}

#include "moc_uCbteDatos.cpp"
