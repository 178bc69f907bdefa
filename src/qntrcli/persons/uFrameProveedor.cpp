/*
 * Holds the chosen provider of a voucher, together with the voucher's permission to use the
 * generic provider or to edit one. Choices by code, selector or id lead to LoadProveedor, which
 * calls OnBeforeChange, may refuse the generic provider by raising, and otherwise copies the
 * current row of the shared tbProveedor. The id is often set before that row is read, so
 * SetProvID, CodeButtonClick and CodeEnter put the previous id back when something raises.
 * FireChange comes last and is skipped by an exception.
 */
#include "qntrcli/persons/uFrameProveedor.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCbteDatosServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uProveedor.h"
#include "qntrcli/persons/uSelectProveedor.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QScopeGuard>

namespace FrameProveedorUnit {

// These are the indexes the name box passes to its click handler. The constructor adds "G" and
// then "E" behind button 0, so the order of those calls must match the values.
enum NameButton { CbteDatosButton = 0, GenericButton = 1, EditButton = 2 };
// The VAT classes of the counterparty data are those of providers.
constexpr int ProviderBzoID = 2;

bool found(const TClientDataSet& dataSet)
{
    return dataSet.Active() && !dataSet.IsEmpty();
}

} // namespace FrameProveedorUnit

TfrmProveedor::TfrmProveedor(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Proveedor"), QStringLiteral("lbProveedor"), QStringLiteral("edCodProv"),
                 QStringLiteral("edRzSoc"))
{
    edRzSoc()->AddButton(QStringLiteral("G"));
    edRzSoc()->AddButton(QStringLiteral("E"));
    edRzSoc()->OnButtonClick = [this](TButtonEdit&, int index) { nameButtonClick(index); };
    showButtons();
}

bool TfrmProveedor::IsGenerico() const
{
    return m_provID == ParamSys().ProvGenID;
}

void TfrmProveedor::showButtons()
{
    using namespace FrameProveedorUnit;
    edRzSoc()->SetButtonsVisible(true);
    // With generic allowed, an ordinary provider leaves this button hidden and the generic one
    // shows it. The id test keeps it hidden while nothing is chosen.
    edRzSoc()->Button(CbteDatosButton)->setVisible(m_allowGeneric && m_provID > 0 && IsGenerico());
    edRzSoc()->Button(GenericButton)->setVisible(m_allowGeneric);
    edRzSoc()->Button(EditButton)->setVisible(m_allowEdit && m_provID > 0);
}

void TfrmProveedor::beforeChange()
{
    if (OnBeforeChange)
        OnBeforeChange(*this);
}

void TfrmProveedor::LoadProveedor()
{
    // Runs before any field is copied, so a handler that raises leaves code, names and PER_ID as
    // they were.
    beforeChange();
    const TClientDataSet& provider = *PersonsModules::MDO().tbProveedor;
    const int fetched = provider.FieldByName(QStringLiteral("PROV_ID"))->AsInteger();
    if (!m_allowGeneric && fetched == ParamSys().ProvGenID) {
        // Puts the last loaded code back in place of the typed one, because the raise skips the
        // ShowChosen call below.
        edCodProv()->setText(m_codProv);
        RaiseCliError(QStringLiteral("Este comprobante no acepta proveedor genérico."));
    }
    m_provID = fetched;
    m_perID = provider.FieldByName(QStringLiteral("PER_ID"))->AsInteger();
    m_codProv = provider.FieldByName(QStringLiteral("COD_PROV"))->AsString();
    m_rzSoc = provider.FieldByName(QStringLiteral("RZ_SOC"))->AsString();
    m_nomFantasia = provider.FieldByName(QStringLiteral("NOM_FANTASIA"))->AsString();
    // RZ_SOC "A" with NOM_FANTASIA "B" shows "A - B"; an empty trade name shows "A". The
    // two-argument form of arg fills both places in one pass, so a "%2" inside the first name is
    // not replaced.
    ShowChosen(m_codProv, m_nomFantasia.isEmpty() ? m_rzSoc
                                                  : QStringLiteral("%1 - %2").arg(m_rzSoc, m_nomFantasia));
    showButtons();
}

void TfrmProveedor::loadById(int ID)
{
    TMDO& mdo = PersonsModules::MDO();
    // The guard closes the dataset even when LoadProveedor refuses the row by raising.
    const auto closeAtEnd = qScopeGuard([&] { mdo.CloseProveedor(); });
    mdo.OpenProveedor(ID);
    if (FrameProveedorUnit::found(*mdo.tbProveedor))
        LoadProveedor();
    else
        m_provID = -1;
}

void TfrmProveedor::SetProvID(int ID)
{
    if (ID == m_provID)
        return;
    const int previous = m_provID;
    m_provID = ID;
    try {
        loadById(ID);
    } catch (...) {
        // A refused provider leaves the one chosen before.
        m_provID = previous;
        // Rethrowing lets the caller see the refusal and skips FireChange.
        throw;
    }
    FireChange();
}

void TfrmProveedor::SetProvGenerico()
{
    SetProvID(ParamSys().ProvGenID);
}

bool TfrmProveedor::SelectProveedor()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectProveedor>({}, result) != mrOk)
        return false;
    // The handler runs while m_provID still holds the old id. Only the id is taken here; the
    // callers in this class follow with loadById for the other fields, which calls OnBeforeChange
    // again, so a handler must accept two calls for one choice.
    beforeChange();
    m_provID = result[0].toInt();
    return true;
}

void TfrmProveedor::Clear()
{
    // Neither OnBeforeChange nor FireChange runs here.
    m_provID = -1;
    m_perID = -1;
    m_codProv.clear();
    m_rzSoc.clear();
    m_nomFantasia.clear();
    ShowChosen(QString(), QString());
    showButtons();
}

void TfrmProveedor::SetAllowGeneric(bool Flag)
{
    m_allowGeneric = Flag;
    showButtons();
}

void TfrmProveedor::SetAllowEdit(bool Flag)
{
    m_allowEdit = Flag;
    showButtons();
}

void TfrmProveedor::FocusEdit()
{
    if (edCodProv()->isVisible() && edCodProv()->isEnabled())
        edCodProv()->setFocus();
}

void TfrmProveedor::CodeButtonClick()
{
    const int previous = m_provID;
    if (!SelectProveedor())
        return;
    try {
        loadById(m_provID);
    } catch (...) {
        m_provID = previous;
        throw;
    }
    FireChange();
}

void TfrmProveedor::CodeEnter(const QString& Typed)
{
    const int previous = m_provID;
    // An unknown code followed by a cancelled selector therefore ends with no provider chosen. An
    // exception restores the earlier id instead.
    m_provID = -1;
    TMDO& mdo = PersonsModules::MDO();
    try {
        bool loaded = false;
        {
            // Closes the dataset at the end of this block, before the selector opens and loadById
            // uses the same dataset.
            const auto closeAtEnd = qScopeGuard([&] { mdo.CloseProveedor(); });
            mdo.OpenProveedorByCod(Typed);
            if (FrameProveedorUnit::found(*mdo.tbProveedor)) {
                LoadProveedor();
                loaded = true;
            }
        }
        if (!loaded && SelectProveedor())
            loadById(m_provID);
    } catch (...) {
        m_provID = previous;
        throw;
    }
    FireChange();
}

void TfrmProveedor::EditProveedor()
{
    if (!m_allowEdit || m_provID < 1)
        return;
    PersonsModules::MDP().tbProveedor->Close();
    // The leading "::" picks the free function; without it the name would resolve to this method,
    // which takes no argument.
    if (::EditProveedor(m_provID) != mrOk)
        return;
    loadById(m_provID);
    FireChange();
}

void TfrmProveedor::nameButtonClick(int Index)
{
    using namespace FrameProveedorUnit;
    if (Index == CbteDatosButton) {
        if (CbteDatosServices().EditCbteDatos(ProviderBzoID) == mrOk && OnCbteDatos)
            OnCbteDatos(*this);
    } else if (Index == GenericButton)
        SetProvGenerico();
    else if (Index == EditButton)
        EditProveedor();
}

#include "moc_uFrameProveedor.cpp"
