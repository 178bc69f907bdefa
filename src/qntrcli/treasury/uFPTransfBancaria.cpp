/*
 * Binds the dialog's controls to the value's row and adds an account picker whose choice is copied
 * into that row. BeforeShow gives the picker its person, then proposes an account for a new value
 * or shows the one saved with an existing value. CheckFields refuses a value without a CBU or
 * alias, or without a motive; PostData completes the row before the base class posts it. The row
 * holds its own copy of the account data, so later changes to the person's account do not reach a
 * saved transfer.
 */
#include "qntrcli/treasury/uFPTransfBancaria.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uFramePerBanco.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>

namespace FPTransfBancariaUnit {

// TIPO_EXPORT: typed into the home banking by hand, or sent in the bank's file.
constexpr int ExportManual = 0;
constexpr int ExportFile = 1;

TField* field(TClientDataSet& value, const char* name)
{
    return value.FieldByName(QString::fromLatin1(name));
}

} // namespace FPTransfBancariaUnit

TdlgFPTransfBancaria::TdlgFPTransfBancaria(QWidget* owner)
    : TdlgFPGenerico(owner)
    , frmPerBanco(CreateComponent<TfrmPerBanco>(QStringLiteral("frmPerBanco"), ClientArea()))
    , edCbuNro(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCbuNro"), ClientArea(), dsFPValores, "CBU_NRO"))
    , edCbuAlias(
          BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCbuAlias"), ClientArea(), dsFPValores, "CBU_ALIAS"))
    , cbCtaTipo(
          BoundControls::Bound<TDBComboBox>(*this, QStringLiteral("cbCtaTipo"), ClientArea(), dsFPValores, "BCO_CTA_TIPO"))
    , edCtaNro(
          BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCtaNro"), ClientArea(), dsFPValores, "BCO_CTA_NRO"))
    , edEmail(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edEmail"), ClientArea(), dsFPValores, "EMAIL"))
    , edConcepto(
          BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edConcepto"), ClientArea(), dsFPValores, "CONCEPTO"))
    , cbMotivo(BoundControls::BoundLookup(*this, QStringLiteral("cbMotivo"), ClientArea(), dsFPValores, "MOTIVO",
                                          BoundControls::SourceOf(*this, QStringLiteral("dsValTrfMotivos"),
                                                                  PersonsModules::MDL().List(
                                                                      QStringLiteral("tbValTrfMotivos"))),
                                          QStringLiteral("COD_MOTIVO"), QStringLiteral("Motivo")))
    , edReferencia(
          BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edReferencia"), ClientArea(), dsFPValores, "REFERENCIA"))
    , chkTipoExport(CreateComponent<TCheckBox>(QStringLiteral("chkTipoExport"), ClientArea()))
{
    HideRow(cbMoneda);
    cbCtaTipo->addItems({QStringLiteral("CA"), QStringLiteral("CC")});
    chkTipoExport->setText(QStringLiteral("Transferencia Homebanking Manual"));
    // The date first, after the account; then the amount and the destination.
    const QFormLayout::TakeRowResult date = Rows()->takeRow(edFecha);
    Rows()->insertRow(1, QStringLiteral("Fec. Transf.:"), edFecha);
    // takeRow gives the row up without deleting anything, so the old label and both layout items
    // are deleted here. Deleting the field's item leaves edFecha itself alive in its new row.
    delete date.labelItem->widget();
    delete date.labelItem;
    delete date.fieldItem;
    int row = 0;
    QFormLayout::ItemRole role;
    // The new rows go just above the note. Each insertion pushes the note one down, so row++ keeps
    // the order written here: with the note at row 5, the picker takes 5, the CBU 6, and the note
    // ends at 15.
    Rows()->getWidgetPosition(mmNota, &row, &role);
    Rows()->insertRow(row++, frmPerBanco);
    Rows()->insertRow(row++, QStringLiteral("CBU :"), edCbuNro);
    Rows()->insertRow(row++, QStringLiteral("CBU Alias :"), edCbuAlias);
    Rows()->insertRow(row++, QStringLiteral("Tipo Cuenta :"), cbCtaTipo);
    Rows()->insertRow(row++, QStringLiteral("Nº Cuenta :"), edCtaNro);
    Rows()->insertRow(row++, QStringLiteral("E-Mail :"), edEmail);
    Rows()->insertRow(row++, QStringLiteral("Concepto :"), edConcepto);
    Rows()->insertRow(row++, QStringLiteral("Motivo :"), cbMotivo);
    Rows()->insertRow(row++, QStringLiteral("Referencia :"), edReferencia);
    Rows()->insertRow(row++, chkTipoExport);
    // A change that finds no account leaves the row alone, so data typed by hand is not blanked by
    // a code that matches nothing.
    frmPerBanco->OnChange = [this](TfrmPicker&, bool Found) {
        if (Found)
            copyAccount(frmPerBanco->Account());
    };
}

void TdlgFPTransfBancaria::SetParams(const Variant& Params)
{
    // Goes straight to TDataBaseDialog and reads the positions itself, since they differ between
    // the payment dialogs: [4] is the proposed amount here but a fixed account in the card coupon.
    TDataBaseDialog::SetParams(Params);
    m_caption = QStringLiteral("Transferencia Bancaria");
    m_prcID = IntParam(Params, 2, 0);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_importe = CurrencyParam(Params, 4);
    m_ctaDstID = IntParam(Params, 5, -1);
    // Below zero means no counterparty; BeforeShow then makes the picker read-only.
    m_perID = IntParam(Params, 6, -1);
}

// Overwrites the account fields of the value's row, including what was typed there, with the
// e-mail as the one exception. Both the picker's OnChange and the proposal in BeforeShow come
// through here.
void TdlgFPTransfBancaria::copyAccount(const TPerBancoData& Account)
{
    using FPTransfBancariaUnit::field;
    TFBClientDataSet& value = *DataSet();
    // An account without an id carries -1, not null, so BeforeShow takes only a PER_BCO_ID above
    // zero as a saved account.
    field(value, "PER_BCO_ID")->SetAsInteger(Account.perBcoID);
    field(value, "BCO_ID")->SetAsInteger(Account.bcoID);
    field(value, "CBU_NRO")->SetAsString(Account.cbuNro);
    field(value, "CBU_ALIAS")->SetAsString(Account.cbuAlias);
    field(value, "BCO_CTA_TIPO")->SetAsString(Account.ctaTipo);
    field(value, "BCO_CTA_NRO")->SetAsString(Account.ctaNro);
    // An address typed before stays unless the account has one.
    if (!Account.mail.trimmed().isEmpty())
        field(value, "EMAIL")->SetAsString(Account.mail);
}

void TdlgFPTransfBancaria::BeforeShow()
{
    using namespace FPTransfBancariaUnit;
    // The picker searches among this person's accounts, so the person must be set before any
    // account is looked up.
    frmPerBanco->SetPerID(m_perID);
    frmPerBanco->SetReadOnly(m_perID < 0);
    TdlgFPGenerico::BeforeShow();
    TFBClientDataSet& value = *DataSet();
    if (Mode() == dmInsert) {
        TMDO& mdo = PersonsModules::MDO();
        {
            // Closes the shared list even when opening or copying throws. The inner block ends
            // before the picker is set below, because the picker opens and closes the same list to
            // load its account.
            const auto closeAtEnd = qScopeGuard([&] { mdo.ClosePerBancos(); });
            mdo.OpenPerBancos(m_perID, true);
            // The row the list opens on becomes the proposal; with an empty list the value's
            // fields stay as they were.
            if (mdo.tbPerBancos->Active() && !mdo.tbPerBancos->IsEmpty())
                copyAccount(TPerBancoData::FromRow(*mdo.tbPerBancos));
        }
        // Makes the picker show the proposed account. OnChange is still attached, so a found
        // account is copied once more, with the same data.
        frmPerBanco->SetPerBcoID(field(value, "PER_BCO_ID")->AsInteger());
    } else if (Mode() == dmEdit && field(value, "PER_BCO_ID")->AsInteger() > 0) {
        // The value keeps the account data it was saved with.
        const auto onChange = std::exchange(frmPerBanco->OnChange, {});
        // While the picker loads the saved account its handler is detached; otherwise OnChange
        // would copy the account's present data over the saved CBU, alias and e-mail. The guard
        // attaches it again even if the load throws.
        const auto attachAgain = qScopeGuard([&] { frmPerBanco->OnChange = onChange; });
        frmPerBanco->SetPerBcoID(field(value, "PER_BCO_ID")->AsInteger());
    }
    // Ticked only for a stored 0. The null test keeps a value with no export type yet from passing
    // for a manual one.
    chkTipoExport->setChecked(!field(value, "TIPO_EXPORT")->IsNull()
                              && field(value, "TIPO_EXPORT")->AsInteger() == ExportManual);
}

void TdlgFPTransfBancaria::CheckFields()
{
    using FPTransfBancariaUnit::field;
    TFBClientDataSet& value = *DataSet();
    // Either of the two is enough, and blanks count as empty: an alias with a CBU of spaces
    // passes.
    if (field(value, "CBU_NRO")->AsString().trimmed().isEmpty() && field(value, "CBU_ALIAS")->AsString().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar un CBU o un Alias CBU."));
    if (field(value, "MOTIVO")->AsString().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar el motivo de la transferencia."));
}

void TdlgFPTransfBancaria::PostData()
{
    using namespace FPTransfBancariaUnit;
    TFBClientDataSet& value = *DataSet();
    // An emptied box is stored as null, not as a blank account type.
    if (cbCtaTipo->currentText().trimmed().isEmpty())
        field(value, "BCO_CTA_TIPO")->Clear();
    // The check box is bound to no field, so its state must reach the row before the base class
    // posts it: ticked stores 0, unticked 1.
    field(value, "TIPO_EXPORT")->SetAsInteger(chkTipoExport->isChecked() ? ExportManual : ExportFile);
    TdlgFPGenerico::PostData();
}

#include "moc_uFPTransfBancaria.cpp"
