/*
 * Edits or shows one branch record held by the branch services, in a form whose editors are bound
 * straight to that record's fields. The constructor builds and binds the form, FormCreate gives
 * the same record to the base dialog, and BeforeShow fills the locality frame by hand, since the
 * frame is not bound to the data source. On the way out PostData copies the chosen locality back,
 * checks the two dates and only then lets the base post.
 */
#include "qntrcli/core/uSucursal.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uBranchServices.h"
#include "qntrcli/core/uFrameLocalidad.h"

#include <QFormLayout>

namespace SucursalUnit {

// Ties an editor to one field and hands the same editor back, so that binding it and adding its
// row fit in one expression. A size of zero sets no length limit.
template <class Editor>
Editor* bind(Editor* editor, TDataSource* source, const char* field, int size = 0)
{
    editor->DataBinding()->SetDataSource(source);
    editor->DataBinding()->SetDataField(QString::fromLatin1(field));
    // The test is made at compile time, so an editor that is no QLineEdit need not have
    // setMaxLength at all.
    if constexpr (std::is_base_of_v<QLineEdit, Editor>) {
        if (size > 0)
            editor->setMaxLength(size);
    }
    return editor;
}

} // namespace SucursalUnit

TdlgSucursal::TdlgSucursal(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsSucursal(CreateComponent<TDataSource>(QStringLiteral("dsSucursal")))
    , edNroSuc(CreateComponent<TDBTextEdit>(QStringLiteral("edNroSuc"), ClientArea()))
    , edSucursal(CreateComponent<TDBTextEdit>(QStringLiteral("edSucursal"), ClientArea()))
    , edDomicilio(CreateComponent<TDBTextEdit>(QStringLiteral("edDomicilio"), ClientArea()))
    , frmLocalidad(CreateComponent<TfrmLocalidad>(QStringLiteral("frmLocalidad"), ClientArea()))
    , edTelefono(CreateComponent<TDBTextEdit>(QStringLiteral("edTelefono"), ClientArea()))
    , edMail(CreateComponent<TDBTextEdit>(QStringLiteral("edMail"), ClientArea()))
    , deFecAlta(CreateComponent<TDBDateEdit>(QStringLiteral("deFecAlta"), ClientArea()))
    , deFecBaja(CreateComponent<TDBDateEdit>(QStringLiteral("deFecBaja"), ClientArea()))
    , mmNota(CreateComponent<TDBMemo>(QStringLiteral("mmNota"), ClientArea()))
{
    using SucursalUnit::bind;
    dsSucursal->SetDataSet(&BranchServices().SucursalRecord());
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(QStringLiteral("Nº Sucursal :"), bind(edNroSuc, dsSucursal, "NRO_SUC"));
    layout->addRow(QStringLiteral("Sucursal :"), bind(edSucursal, dsSucursal, "SUCURSAL", 75));
    layout->addRow(QStringLiteral("Domicilio :"), bind(edDomicilio, dsSucursal, "DOMICILIO", 200));
    layout->addRow(frmLocalidad);
    layout->addRow(QStringLiteral("Teléfono :"), bind(edTelefono, dsSucursal, "TELEFONO", 50));
    layout->addRow(QStringLiteral("E-Mail :"), bind(edMail, dsSucursal, "MAIL", 254));
    layout->addRow(QStringLiteral("Fecha alta :"), bind(deFecAlta, dsSucursal, "FEC_ALTA"));
    layout->addRow(QStringLiteral("Fecha baja :"), bind(deFecBaja, dsSucursal, "FEC_BAJA"));
    layout->addRow(QStringLiteral("Nota :"), bind(mmNota, dsSucursal, "NOTA"));
}

void TdlgSucursal::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Sucursal"));
    SetDataSet(&BranchServices().SucursalRecord());
}

// The record must already stand on the branch to show, because the locality is read from it here.
// A locality that is not positive leaves the frame as it was created. View mode locks the frame
// explicitly.
void TdlgSucursal::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const int locality = DataSet()->FieldByName(QStringLiteral("LOC_ID"))->AsInteger();
    if (locality > 0)
        frmLocalidad->SetLocID(locality);
    if (Mode() == dmView)
        frmLocalidad->SetReadOnly(true);
}

void TdlgSucursal::PostData()
{
    TFBClientDataSet& branch = *DataSet();
    TField* locality = branch.FieldByName(QStringLiteral("LOC_ID"));
    // A lookup that found nothing keeps the stored locality; only an empty
    // postal code takes it away.
    if (frmLocalidad->LocID() > 0 && locality->AsInteger() != frmLocalidad->LocID())
        locality->SetAsInteger(frmLocalidad->LocID());
    else if (frmLocalidad->edCodPostal()->text().trimmed().isEmpty() && !locality->IsNull())
        locality->Clear();
    const TField* opened = branch.FieldByName(QStringLiteral("FEC_ALTA"));
    const TField* closed = branch.FieldByName(QStringLiteral("FEC_BAJA"));
    // The check needs both dates, and equal ones pass: opened and closed on the 5th is accepted,
    // opened on the 5th and closed on the 4th is refused. The throw comes before the base
    // PostData, which is then not reached.
    if (!opened->IsNull() && !closed->IsNull() && opened->AsDateTime() > closed->AsDateTime())
        throw Exception(QStringLiteral("La fecha de baja no puede ser menor a la fecha de alta."));
    TDataBaseDialog::PostData();
}

#include "moc_uSucursal.cpp"
