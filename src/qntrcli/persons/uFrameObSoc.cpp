/*
 * Keeps a copy of one chosen health insurer and shows its code and display name. An id, a typed
 * code or a selector choice opens TMDO's single-row tbObSoc, and LoadObSocial copies that row. A
 * guard object closes the dataset at the end of an inner block, so it is already closed when the
 * change notice goes out.
 */
#include "qntrcli/persons/uFrameObSoc.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/uSelectObSoc.h"

namespace FrameObSocUnit {

TMDO& mdo()
{
    // The module is looked up at each call and must exist by then, because the result is
    // dereferenced at once.
    return *TCustomDM::Find<TMDO>();
}

// Closes the single-object insurer row however the lookup ends.
class InsurerRowGuard
{
public:
    InsurerRowGuard() = default;
    ~InsurerRowGuard() { mdo().CloseObSoc(); }
    InsurerRowGuard(const InsurerRowGuard&) = delete;
    InsurerRowGuard& operator=(const InsurerRowGuard&) = delete;
};

bool holdsRow()
{
    const TFBClientDataSet& row = *mdo().tbObSoc;
    // Active is tested first; an open dataset without rows counts as nothing found.
    return row.Active() && !row.IsEmpty();
}

} // namespace FrameObSocUnit

TfrmObSocial::TfrmObSocial(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Obra Social :"), QStringLiteral("lbObSoc"), QStringLiteral("edCodObSoc"),
                 QStringLiteral("edObSoc"))
{
    SetName(QStringLiteral("frmObSocial"));
}

void TfrmObSocial::LoadObSocial()
{
    TFBClientDataSet& row = *FrameObSocUnit::mdo().tbObSoc;
    m_obSocID = row.FieldByName(QStringLiteral("OBSOC_ID"))->AsInteger();
    m_codigo = row.FieldByName(QStringLiteral("CODIGO"))->AsString();
    m_sigla = row.FieldByName(QStringLiteral("SIGLA"))->AsString();
    m_nombre = row.FieldByName(QStringLiteral("NOMBRE"))->AsString();
    // An acronym made only of blanks counts as missing. Both texts go in through one arg call, so
    // a "%2" inside the acronym would not be taken for a placeholder.
    m_display = m_sigla.trimmed().isEmpty() ? m_nombre : QStringLiteral("%1 - %2").arg(m_sigla, m_nombre);
    ShowChosen(m_codigo, m_display);
    edObSoc()->setToolTip(m_display);
}

void TfrmObSocial::openChosen()
{
    // Leaves tbObSoc open: the caller has to hold an InsurerRowGuard.
    FrameObSocUnit::mdo().OpenObSoc(m_obSocID);
    if (FrameObSocUnit::holdsRow())
        LoadObSocial();
}

void TfrmObSocial::SetObSocID(int ID)
{
    if (ID == m_obSocID)
        return;
    {
        FrameObSocUnit::InsurerRowGuard closing;
        m_obSocID = ID;
        // The row decides whether the id stands; without one it falls back to -1.
        FrameObSocUnit::mdo().OpenObSoc(ID);
        if (FrameObSocUnit::holdsRow())
            LoadObSocial();
        else
            m_obSocID = -1;
    }
    FireChange();
}

bool TfrmObSocial::SelectObSoc()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectObSoc>({m_onlyActive}, result) != mrOk)
        return false;
    m_obSocID = result[0].toInt();
    return true;
}

void TfrmObSocial::CodeButtonClick()
{
    if (!SelectObSoc())
        return;
    {
        FrameObSocUnit::InsurerRowGuard closing;
        openChosen();
    }
    FireChange();
}

void TfrmObSocial::CodeEnter(const QString& Typed)
{
    {
        FrameObSocUnit::InsurerRowGuard closing;
        // Cleared first, so an unknown code followed by a cancelled selector ends with no insurer.
        m_obSocID = -1;
        FrameObSocUnit::mdo().OpenObSocByCod(Typed, m_onlyActive);
        if (FrameObSocUnit::holdsRow())
            LoadObSocial();
        else if (SelectObSoc())
            openChosen();
    }
    FireChange();
}

#include "moc_uFrameObSoc.cpp"
