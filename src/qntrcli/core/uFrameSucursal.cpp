/*
 * Turns a typed number, an id or a dialog choice into a loaded branch by opening the row held by
 * BranchServices and copying its fields into the frame. Each public or overridden entry that opens
 * the row does so under a guard and calls FireChange while the guard is still in scope, so the
 * change is announced before the row closes. m_sucId serves both as the id to look up and as the
 * result. loadSucursal and openChosen rely on their caller for the guard.
 */
#include "qntrcli/core/uFrameSucursal.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBranchServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uSucursales.h"

#include <QPalette>

namespace FrameSucursalUnit {

// Closes the single-object branch row however the lookup ends.
class BranchRowGuard
{
public:
    BranchRowGuard() = default;
    // Destructors are noexcept, so an exception leaving this one would end the program; a failed
    // close is swallowed instead.
    ~BranchRowGuard()
    {
        try {
            BranchServices().CloseSucursal();
        } catch (...) {
        }
    }
    BranchRowGuard(const BranchRowGuard&) = delete;
    BranchRowGuard& operator=(const BranchRowGuard&) = delete;
};

bool holdsRow(TFBClientDataSet& row)
{
    return row.Active() && !row.IsEmpty();
}

// A column the row lacks reads as an empty string, so the optional columns may be absent.
QString text(TFBClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
}

} // namespace FrameSucursalUnit

TfrmSucursal::TfrmSucursal(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Sucursal :"), QStringLiteral("lbSucursal"), QStringLiteral("edNroSuc"),
                 QStringLiteral("edSucursal"))
    , m_usrId(UserSession().UsrID)
{
    SetName(QStringLiteral("frmSucursal"));
}

bool TfrmSucursal::IsClosed() const
{
    // The closing moment itself counts as closed: with a FEC_BAJA of 10 March 00:00 the branch is
    // closed for all of 10 March.
    return !m_fecBaja.isEmptyOrNull() && MD().GetServerDate() >= m_fecBaja.toDateTime();
}

void TfrmSucursal::loadSucursal()
{
    using FrameSucursalUnit::text;
    TFBClientDataSet& row = BranchServices().Sucursal();
    // The id comes from the row because a lookup by number, or the single branch of
    // AutoSelectSingle, gets here without one.
    m_sucId = row.FieldByName(QStringLiteral("SUC_ID"))->AsInteger();
    m_nroSuc = text(row, "NRO_SUC");
    m_sucursal = text(row, "SUCURSAL");
    const TField* locality = row.FindField(QStringLiteral("LOC_ID"));
    // A missing column and a null value both become -1.
    m_locId = locality && !locality->IsNull() ? locality->AsInteger() : -1;
    m_domicilio = text(row, "DOMICILIO");
    m_localidad = text(row, "LOCALIDAD");
    m_provincia = text(row, "PROVINCIA");
    const TField* opened = row.FieldByName(QStringLiteral("FEC_ALTA"));
    m_fecAlta = opened->IsNull() ? TDateTime() : opened->AsDateTime();
    // Kept as a Variant so that null survives, and set before IsClosed reads it for the colour
    // below.
    m_fecBaja = row.FieldByName(QStringLiteral("FEC_BAJA"))->Value();
    ShowChosen(m_nroSuc, m_sucursal);
    // The normal colour comes from the frame's palette, since the edits may still be red from a
    // closed branch loaded earlier.
    const QColor colour = IsClosed() ? QColor(Qt::red) : palette().color(QPalette::WindowText);
    for (TButtonEdit* edit : {edNroSuc(), edSucursal()}) {
        QPalette shown = edit->palette();
        shown.setColor(QPalette::Text, colour);
        edit->setPalette(shown);
    }
}

void TfrmSucursal::openChosen()
{
    IBranchServices& services = BranchServices();
    services.OpenSucursal(m_sucId);
    if (FrameSucursalUnit::holdsRow(services.Sucursal()))
        loadSucursal();
}

void TfrmSucursal::SetSucId(int Id)
{
    // Setting the current id again neither reopens the row nor fires a change, so a listener that
    // writes the same id back cannot loop.
    if (Id == m_sucId)
        return;
    FrameSucursalUnit::BranchRowGuard closing;
    m_sucId = Id;
    IBranchServices& services = BranchServices();
    services.OpenSucursal(Id);
    if (FrameSucursalUnit::holdsRow(services.Sucursal()))
        loadSucursal();
    else
        m_sucId = -1;
    FireChange();
}

// A mode other than 0 or 1 runs no dialog: modal stays mrCancel and nothing is chosen.
bool TfrmSucursal::choose()
{
    Variant result;
    int modal = mrCancel;
    if (m_selectMode == 0)
        modal = ExecuteWithResult<TdlgSelectSucursal>({}, result);
    else if (m_selectMode == 1)
        modal = ExecuteWithResult<TdlgSelectUsrSuc>({m_usrId}, result);
    if (modal != mrOk)
        return false;
    m_sucId = result[0].toInt();
    return true;
}

void TfrmSucursal::CodeButtonClick()
{
    // Cancelling keeps the branch already loaded and fires no change.
    if (!choose())
        return;
    FrameSucursalUnit::BranchRowGuard closing;
    openChosen();
    FireChange();
}

void TfrmSucursal::CodeEnter(const QString& Typed)
{
    using namespace FrameSucursalUnit;
    BranchRowGuard closing;
    // Cleared first, so that an unknown number followed by a cancelled dialog leaves no branch
    // chosen.
    m_sucId = -1;
    IBranchServices& services = BranchServices();
    if (m_selectMode == 1) {
        const int found = services.UsrSucIDByNro(m_usrId, Typed);
        services.OpenSucursal(found);
    } else {
        services.OpenSucursalByNro(Typed);
    }
    if (holdsRow(services.Sucursal()))
        loadSucursal();
    else if (choose())
        openChosen();
    FireChange();
}

void TfrmSucursal::SelectUserDefault()
{
    SetSucId(BranchServices().GetUsrSucID(m_usrId));
}

void TfrmSucursal::AutoSelectSingle(bool Lock)
{
    if (m_selectMode != 0)
        return;
    FrameSucursalUnit::BranchRowGuard closing;
    IBranchServices& services = BranchServices();
    services.OpenSucursales();
    // With no branch or several, the frame stays as it was and no change is fired.
    if (services.Sucursal().RecordCount() != 1)
        return;
    loadSucursal();
    if (Lock)
        SetReadOnly(true);
    else
        edNroSuc()->setFocusPolicy(Qt::ClickFocus);
    FireChange();
}

#include "moc_uFrameSucursal.cpp"
