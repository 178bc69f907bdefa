/*
 * Finds a person's bank account by id, by typed bank code or through a dialog, and keeps a copy of
 * it in m_account. The lookups open the shared tbPerBancos list, copy its current row and close it
 * again, so the frame does not need the list afterwards. FireChange follows once m_account is
 * settled.
 */
#include "qntrcli/treasury/uFramePerBanco.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uSelectPerBco.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

namespace FramePerBancoUnit {

QString text(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name))->AsString();
}

int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FieldByName(QString::fromLatin1(name));
    // A null id becomes -1, the same mark for "none" that a fresh TPerBancoData carries.
    return field->IsNull() ? -1 : field->AsInteger();
}

} // namespace FramePerBancoUnit

TfrmPerBanco::TfrmPerBanco(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Banco :"), QStringLiteral("lbBanco"), QStringLiteral("edCodBco"),
                 QStringLiteral("edBanco"))
{
}

TPerBancoData TPerBancoData::FromRow(const TClientDataSet& Accounts)
{
    using namespace FramePerBancoUnit;
    TPerBancoData account;
    account.perBcoID = integer(Accounts, "PER_BCO_ID");
    account.bcoID = integer(Accounts, "BCO_ID");
    account.perID = integer(Accounts, "PER_ID");
    account.codBco = text(Accounts, "COD_BCO");
    account.bcoRzSoc = text(Accounts, "BCO_RZ_SOC");
    account.nomSuc = text(Accounts, "NOM_SUC");
    account.nroSuc = text(Accounts, "NRO_SUC");
    account.nombre = text(Accounts, "Nombre");
    account.cbuNro = text(Accounts, "CBU_NRO");
    account.cbuAlias = text(Accounts, "CBU_ALIAS");
    account.ctaNro = text(Accounts, "CTA_NRO");
    account.ctaTipo = text(Accounts, "CTA_TIPO");
    account.mail = text(Accounts, "MAIL");
    return account;
}

void TfrmPerBanco::Load()
{
    // Needs tbPerBancos open on the wanted row; loadById and CodeEnter call this while their
    // guards still hold the list open.
    m_account = TPerBancoData::FromRow(*PersonsModules::MDO().tbPerBancos);
    ShowChosen(m_account.codBco, m_account.nombre);
}

void TfrmPerBanco::clear()
{
    m_account = TPerBancoData();
    ShowChosen(QString(), QString());
}

void TfrmPerBanco::loadById(int ID)
{
    TMDO& mdo = PersonsModules::MDO();
    const auto closeAtEnd = qScopeGuard([&] { mdo.ClosePerBancos(); });
    mdo.OpenPerBanco(ID);
    if (mdo.tbPerBancos->Active() && !mdo.tbPerBancos->IsEmpty())
        Load();
    else
        clear();
}

void TfrmPerBanco::SetPerBcoID(int ID)
{
    // The id already held causes neither a reload nor a change event; so -1 on a fresh frame does
    // nothing.
    if (ID == m_account.perBcoID)
        return;
    loadById(ID);
    FireChange();
}

// Loads the account picked but fires nothing: the callers do that, so CodeEnter fires once
// whichever way the account was found.
bool TfrmPerBanco::Select()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectPerBco>({m_perID}, result) != mrOk)
        return false;
    loadById(result[0].toInt());
    return true;
}

void TfrmPerBanco::CodeButtonClick()
{
    if (Select())
        FireChange();
}

void TfrmPerBanco::CodeEnter(const QString& Typed)
{
    // The typed code stays while nothing is chosen, and so does the focus.
    m_account = TPerBancoData();
    ShowChosen(Typed, QString());
    TMDO& mdo = PersonsModules::MDO();
    {
        const auto closeAtEnd = qScopeGuard([&] { mdo.ClosePerBancos(); });
        mdo.OpenPerBancoByCod(m_perID, Typed);
        // Several accounts at one bank: the clerk says which.
        if (mdo.tbPerBancos->Active() && mdo.tbPerBancos->RecordCount() == 1)
            Load();
    }
    // Reached with no match or several: two accounts at one bank give a RecordCount of 2 and open
    // the picker. It must come after the block above, because Select loads through the same list
    // that the guard closes.
    if (!Chosen())
        Select();
    // Fired even when the picker was cancelled, so that listeners learn that no account is chosen
    // any more.
    FireChange();
}

#include "moc_uFramePerBanco.cpp"
