/*
 * Keeps a copy of one chosen bank branch and shows its code and name in the picker. An id or a
 * typed code opens TMDO's shared tbBanco, copies the row and closes it again, so the getters need
 * no open dataset. A choice in the selector first fills the copy from the dialog's result, and the
 * callers in this class then read the row by id. The change notice goes out last, after the
 * dataset is closed.
 */
#include "qntrcli/persons/uFrameBanco.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectBanco.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

namespace FrameBancoUnit {

QString text(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name))->AsString();
}

// Null becomes -1, the value that also marks "no bank", so a null id cannot pass for a real one.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? -1 : field->AsInteger();
}

} // namespace FrameBancoUnit

TfrmBanco::TfrmBanco(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Banco :"), QStringLiteral("lbBanco"), QStringLiteral("edCodBco"),
                 QStringLiteral("edBanco"))
{
}

void TfrmBanco::LoadBanco()
{
    using namespace FrameBancoUnit;
    const TClientDataSet& bank = *PersonsModules::MDO().tbBanco;
    m_bcoID = integer(bank, "BCO_ID");
    m_perID = integer(bank, "PER_ID");
    m_codBco = text(bank, "COD_BCO");
    m_rzSoc = text(bank, "RZ_SOC");
    m_nomSuc = text(bank, "NOM_SUC");
    m_nroSuc = text(bank, "NRO_SUC");
    m_nombre = text(bank, "Nombre");
    ShowChosen(m_codBco, m_nombre);
}

void TfrmBanco::loadById(int ID)
{
    TMDO& mdo = PersonsModules::MDO();
    // Set before the open, so tbBanco is closed when no row is found and also when the open or the
    // load throws.
    const auto closeAtEnd = qScopeGuard([&] { mdo.CloseBanco(); });
    mdo.OpenBanco(ID);
    if (mdo.tbBanco->IsEmpty())
        m_bcoID = -1;
    else
        LoadBanco();
}

void TfrmBanco::SetBcoID(int ID)
{
    if (ID == m_bcoID)
        return;
    m_bcoID = ID;
    loadById(ID);
    FireChange();
}

bool TfrmBanco::SelectBanco(const QString& CodBco)
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectBco>({m_allowEdit, CodBco}, result) != mrOk)
        return false;
    m_bcoID = result[0].toInt();
    m_perID = result[1].toInt();
    m_codBco = result[2].toString();
    m_rzSoc = result[3].toString();
    m_nroSuc = result[4].toString();
    m_nomSuc = result[5].toString();
    // The selector returns no joined name, so it is built here: "Norte" and "Centro" give "Norte -
    // Centro".
    m_nombre = m_rzSoc + QStringLiteral(" - ") + m_nomSuc;
    ShowChosen(m_codBco, m_nombre);
    return true;
}

void TfrmBanco::Clear()
{
    m_bcoID = -1;
    m_perID = -1;
    m_codBco.clear();
    m_rzSoc.clear();
    m_nomSuc.clear();
    m_nroSuc.clear();
    m_nombre.clear();
    ShowChosen(QString(), QString());
}

void TfrmBanco::FocusEdit()
{
    if (edCodBco()->isVisible() && edCodBco()->isEnabled())
        edCodBco()->setFocus();
}

void TfrmBanco::CodeButtonClick()
{
    if (!SelectBanco())
        return;
    loadById(m_bcoID);
    FireChange();
}

void TfrmBanco::LookUpTypedCode()
{
    const QString typed = edCodBco()->text().trimmed();
    // The code already loaded is not looked up again, which spares a query and a change notice.
    if (!typed.isEmpty() && typed != m_codBco)
        CodeEnter(typed);
}

void TfrmBanco::CodeEnter(const QString& Typed)
{
    // With -1 in place first, the test further down shows whether LoadBanco ran: no row or several
    // rows leave it negative and bring up the selector.
    m_bcoID = -1;
    TMDO& mdo = PersonsModules::MDO();
    {
        // The inner block closes tbBanco before the selector runs and before loadById opens the
        // same dataset again.
        const auto closeAtEnd = qScopeGuard([&] { mdo.CloseBanco(); });
        mdo.OpenBancoByCod(Typed);
        // A code of several branches needs the clerk to say which one.
        if (mdo.tbBanco->RecordCount() == 1)
            LoadBanco();
    }
    // The picker lists the branches of the code typed.
    if (m_bcoID < 0 && SelectBanco(Typed))
        loadById(m_bcoID);
    FireChange();
}

#include "moc_uFrameBanco.cpp"
