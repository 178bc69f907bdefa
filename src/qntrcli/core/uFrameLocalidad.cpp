/*
 * Looks a locality up by key, by typed postal code or through a picker dialog, and copies the row
 * found into the frame's own fields. The lookups share one row held by the locality services: it
 * is opened, tested with holdsRow, copied by LoadLocalidad and closed again by LocalityRowGuard.
 * Because the values are copied, the getters keep working after the row is closed. FireChange
 * comes last, when key and texts already agree with the result.
 */
#include "qntrcli/core/uFrameLocalidad.h"

#include "common/CliError.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uLocalityServices.h"
#include "qntrcli/core/uSelectLoc.h"

namespace FrameLocalidadUnit {

// Closes the single-object locality row however the lookup ends.
class LocalityRowGuard
{
public:
    LocalityRowGuard() = default;
    ~LocalityRowGuard()
    {
        // An exception leaving a destructor ends the program, so a failing close is swallowed
        // here.
        try {
            LocalityServices().CloseLocalidad();
        } catch (...) {
        }
    }
    LocalityRowGuard(const LocalityRowGuard&) = delete;
    LocalityRowGuard& operator=(const LocalityRowGuard&) = delete;
};

// A closed row counts as holding nothing, and IsEmpty is asked only once the row is open.
bool holdsRow(TFBClientDataSet& row)
{
    return row.Active() && !row.IsEmpty();
}

QString unknownCode(const QString& typed)
{
    return QStringLiteral("Cod. Postal: no existe una localidad con el código %1.").arg(typed);
}

} // namespace FrameLocalidadUnit

TfrmLocalidad::TfrmLocalidad(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Cod. Postal :"), QStringLiteral("lbLoc"), QStringLiteral("edCodPostal"),
                 QStringLiteral("edLocalidad"))
{
    SetName(QStringLiteral("frmLocalidad"));
    edCodPostal()->setMaxLength(10);
}

// A failed lookup leaves -1, not the key asked for, so asking again is not stopped by the test for
// an unchanged key. With 7 not found, m_locID becomes -1 and a second SetLocID(7) looks it up once
// more.
void TfrmLocalidad::SetLocID(int ID)
{
    using namespace FrameLocalidadUnit;
    if (ID == m_locID)
        return;
    LocalityRowGuard closing;
    m_locID = ID;
    ILocalityServices& services = LocalityServices();
    services.OpenLocalidad(ID);
    if (holdsRow(services.Localidad()))
        LoadLocalidad();
    else
        m_locID = -1;
    FireChange();
}

// The dialog's result is read by position: key, postal code, name. Department and province are not
// among them, so callers inside the frame run loadChosen afterwards; OnChange is not fired here.
bool TfrmLocalidad::SelectLocalidad()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectLoc>({}, result) != mrOk)
        return false;
    m_locID = result[0].toInt();
    m_codPostal = result[1].toString();
    m_localidad = result[2].toString();
    ShowChosen(m_codPostal, m_localidad);
    return true;
}

void TfrmLocalidad::LoadLocalidad()
{
    TFBClientDataSet& row = LocalityServices().Localidad();
    m_locID = row.FieldByName(QStringLiteral("LOC_ID"))->AsInteger();
    m_codPostal = row.FieldByName(QStringLiteral("CP"))->AsString();
    m_localidad = row.FieldByName(QStringLiteral("LOCALIDAD"))->AsString();
    m_departamento = row.FieldByName(QStringLiteral("DEPARTAMENTO"))->AsString();
    m_provincia = row.FieldByName(QStringLiteral("PROVINCIA"))->AsString();
    ShowChosen(m_codPostal, m_localidad);
}

// Reopens the shared row by the key just picked, which brings in department and province. If no
// row comes back, the values taken from the dialog stay.
void TfrmLocalidad::loadChosen()
{
    ILocalityServices& services = LocalityServices();
    services.OpenLocalidad(m_locID);
    if (FrameLocalidadUnit::holdsRow(services.Localidad()))
        LoadLocalidad();
}

void TfrmLocalidad::CodeButtonClick()
{
    if (!SelectLocalidad())
        return;
    // The guard starts only after a choice, since a cancelled dialog has opened no row here.
    FrameLocalidadUnit::LocalityRowGuard closing;
    loadChosen();
    FireChange();
}

// Tries the typed code first and opens the picker only when no row matches. Say 42 is shown and
// the code typed is unknown: the key goes to -1, the picker opens, and cancelling it puts 42 back
// before the error is raised.
void TfrmLocalidad::CodeEnter(const QString& Typed)
{
    using namespace FrameLocalidadUnit;
    LocalityRowGuard closing;
    const int shown = m_locID;
    m_locID = -1;
    ILocalityServices& services = LocalityServices();
    services.OpenLocalidadByCP(Typed);
    if (holdsRow(services.Localidad())) {
        // Several localities may share a postal code; the first row is taken.
        services.Localidad().First();
        LoadLocalidad();
    } else if (SelectLocalidad()) {
        loadChosen();
    } else {
        // The locality shown stays the one the owner keeps; the clerk is told
        // why the code typed was not taken, and may correct it.
        m_locID = shown;
        RaiseCliError(unknownCode(Typed));
    }
    FireChange();
}

// Leaving the box takes a code that names a locality, as Enter would; one
// that names none is refused, and the locality shown stays.
void TfrmLocalidad::CodeLeft(const QString& Typed)
{
    using namespace FrameLocalidadUnit;
    // Unlike Enter, leaving never opens the picker. The key and texts are untouched until a row is
    // found, so the early return keeps the locality shown and reports no change.
    LocalityRowGuard closing;
    ILocalityServices& services = LocalityServices();
    services.OpenLocalidadByCP(Typed);
    if (!holdsRow(services.Localidad())) {
        MsgWarning(FrameLocalidadUnit::unknownCode(Typed));
        return;
    }
    services.Localidad().First();
    LoadLocalidad();
    FireChange();
}

#include "moc_uFrameLocalidad.cpp"
