/*
 * Picks a rental unit by typed id, by selector or by a call from the host, and keeps its id and
 * address. All three routes use loadById, which opens tbInmuebleUnidad, copies the row through
 * LoadFromMDO and closes the dataset again on leaving. Each of them ends with FireChange, except
 * where the id is already the current one or the selector opened by the button is cancelled.
 */
#include "qntrcli/services/uFrameInmuebleUnidad.h"

#include "common/Conversions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/uSelectInmuebleUnidades.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

TfrmInmuebleUnidad::TfrmInmuebleUnidad(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Unidad :"), QStringLiteral("lbUnidad"), QStringLiteral("edInmuebleUnidadID"),
                 QStringLiteral("edDomicilio"))
{
    edInmuebleUnidadID()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A negative id gives an empty code, while 0 gives "0" although Chosen() is false for it.
QString TfrmInmuebleUnidad::LoadedCode() const
{
    return InmuebleUnidadID >= 0 ? QString::number(InmuebleUnidadID) : QString();
}

void TfrmInmuebleUnidad::Clear()
{
    InmuebleUnidadID = -1;
    Domicilio.clear();
    ShowChosen(QString(), QString());
}

void TfrmInmuebleUnidad::LoadFromMDO()
{
    const TClientDataSet& row = *PersonsModules::MDO().tbInmuebleUnidad;
    InmuebleUnidadID = row.FieldByName(QStringLiteral("INMUEBLE_UNIDAD_ID"))->AsInteger();
    Domicilio = row.FieldByName(QStringLiteral("Dom"))->AsString();
    ShowChosen(QString::number(InmuebleUnidadID), Domicilio);
}

bool TfrmInmuebleUnidad::loadById(int ID)
{
    TMDO& objects = PersonsModules::MDO();
    const auto close = qScopeGuard([&objects] { objects.CloseInmuebleUnidad(); });
    objects.OpenInmuebleUnidad(ID);
    // A dataset left closed by the open counts as not found; Active() is tested first so that
    // IsEmpty() is asked only of an open one.
    if (!objects.tbInmuebleUnidad->Active() || objects.tbInmuebleUnidad->IsEmpty())
        return false;
    LoadFromMDO();
    return true;
}

void TfrmInmuebleUnidad::SetInmuebleUnidadID(int ID)
{
    if (ID == InmuebleUnidadID)
        return;
    InmuebleUnidadID = ID;
    if (!loadById(ID))
        InmuebleUnidadID = -1;
    FireChange();
}

bool TfrmInmuebleUnidad::SelectUnidad()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectInmuebleUnidades>(VariantArray{}, result) != mrOk)
        return false;
    // The selector returns the id in item 0 and the address in item 1, enough to show the unit
    // before its row is fetched.
    InmuebleUnidadID = result[0].toInt();
    Domicilio = result[1].toString();
    ShowChosen(QString::number(InmuebleUnidadID), Domicilio);
    return true;
}

void TfrmInmuebleUnidad::CodeButtonClick()
{
    if (!SelectUnidad())
        return;
    // The result is not needed here: if no row comes back, the id and address taken from the
    // selector stay.
    loadById(InmuebleUnidadID);
    FireChange();
}

// A text that is not a number stops here, before anything changes.
void TfrmInmuebleUnidad::CodeEnter(const QString& Typed)
{
    // Surrounding blanks are dropped first, so " 12 " reads as 12.
    const int typed = StrToInt(Typed.trimmed());
    if (typed == InmuebleUnidadID)
        return;
    // With unit 12 loaded and 40 typed, the id becomes -1 first. If 40 is found it becomes 40; if
    // not, the selector opens, and cancelling it leaves -1. The selector is never opened after a
    // successful lookup.
    InmuebleUnidadID = -1;
    if (!loadById(typed) && SelectUnidad())
        loadById(InmuebleUnidadID);
    FireChange();
}

#include "moc_uFrameInmuebleUnidad.cpp"
