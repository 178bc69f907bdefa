/*
 * Edits the transfer data of one refund directly in the row the liquidation's list stands on. The
 * bound controls show and change that row, and choosing a bank account copies the account's data
 * into it through the frame's OnChange. PostData then decides again whether the refund can be
 * paid, which the calling dialog uses for its colour, total and rows. Nothing is sent to the
 * server from here.
 */
#include "qntrcli/treasury/uCbteLiqReintegroDet.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/treasury/uFramePerBanco.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace CbteLiqReintegroDetUnit {

TField* field(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

} // namespace CbteLiqReintegroDetUnit

TdlgCbteLiqReintegroDet::TdlgCbteLiqReintegroDet(QWidget* owner)
    : TDataBaseDialog(owner)
{
    using namespace BoundControls;
    // Bound to the same dataset as the list, so no row has to be passed in: the list's current
    // refund is the one edited.
    m_dsRow = SourceOf(*this, QStringLiteral("dsCbteSaldosReint"), MDC().tbCbteSaldosReint);
    auto* layout = new QVBoxLayout(ClientArea());
    lbCbte = new QLabel(ClientArea());
    lbCbte->setObjectName(QStringLiteral("lbCbte"));
    QFont bold = lbCbte->font();
    bold.setBold(true);
    lbCbte->setFont(bold);
    layout->addWidget(lbCbte);
    frmPerBanco = CreateComponent<TfrmPerBanco>(QStringLiteral("frmPerBanco"), ClientArea());
    layout->addWidget(frmPerBanco);
    auto* rows = new QFormLayout;
    edCbuNro = Bound<TDBTextEdit>(*this, QStringLiteral("edCbuNro"), ClientArea(), m_dsRow, "CBU_NRO");
    edCbuAlias = Bound<TDBTextEdit>(*this, QStringLiteral("edCbuAlias"), ClientArea(), m_dsRow, "CBU_ALIAS");
    edCtaNro = Bound<TDBTextEdit>(*this, QStringLiteral("edCtaNro"), ClientArea(), m_dsRow, "BCO_CTA_NRO");
    cbCtaTipo = Bound<TDBComboBox>(*this, QStringLiteral("cbCtaTipo"), ClientArea(), m_dsRow, "BCO_CTA_TIPO");
    // The two account types the box can show. It is read-only, so its value comes from the chosen
    // account.
    cbCtaTipo->addItems({QStringLiteral("CA"), QStringLiteral("CC")});
    // The account's own data: chosen with the account, never typed.
    edCbuNro->SetReadOnly(true);
    edCbuAlias->SetReadOnly(true);
    edCtaNro->SetReadOnly(true);
    cbCtaTipo->SetReadOnly(true);
    cbMotivo = BoundLookup(*this, QStringLiteral("cbMotivo"), ClientArea(), m_dsRow, "MOTIVO",
                           SourceOf(*this, QStringLiteral("dsValTrfMotivos"),
                                    PersonsModules::MDL().List(QStringLiteral("tbValTrfMotivos"))),
                           QStringLiteral("COD_MOTIVO"), QStringLiteral("Motivo"));
    edReferencia = Bound<TDBTextEdit>(*this, QStringLiteral("edReferencia"), ClientArea(), m_dsRow, "REFERENCIA");
    edConcepto = Bound<TDBTextEdit>(*this, QStringLiteral("edConcepto"), ClientArea(), m_dsRow, "CONCEPTO");
    edEmail = Bound<TDBTextEdit>(*this, QStringLiteral("edEmail"), ClientArea(), m_dsRow, "EMAIL");
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), m_dsRow, "VAL_NOTA");
    rows->addRow(QStringLiteral("CBU :"), edCbuNro);
    rows->addRow(QStringLiteral("CBU Alias :"), edCbuAlias);
    rows->addRow(QStringLiteral("Nº Cuenta :"), edCtaNro);
    rows->addRow(QStringLiteral("Tipo Cuenta :"), cbCtaTipo);
    rows->addRow(BuddyLabel(ClientArea(), QStringLiteral("Motivo :"), cbMotivo), cbMotivo);
    rows->addRow(BuddyLabel(ClientArea(), QStringLiteral("Referencia :"), edReferencia), edReferencia);
    rows->addRow(BuddyLabel(ClientArea(), QStringLiteral("Concepto :"), edConcepto), edConcepto);
    rows->addRow(BuddyLabel(ClientArea(), QStringLiteral("E-Mail :"), edEmail), edEmail);
    rows->addRow(BuddyLabel(ClientArea(), QStringLiteral("&Nota :"), mmNota), mmNota);
    layout->addLayout(rows);
    // Runs when the user picks an account. It writes to the dataset, and the bound controls follow
    // from there.
    frmPerBanco->OnChange = [this](TfrmPicker&, bool Found) {
        using CbteLiqReintegroDetUnit::field;
        // An account not found leaves the row's present bank data in place. DataSet is assigned
        // only in FormCreate, after this handler is set, hence the second test.
        if (!Found || !DataSet())
            return;
        const TPerBancoData& account = frmPerBanco->Account();
        TFBClientDataSet& row = *DataSet();
        if (!row.IsEditing())
            row.Edit();
        // All the bank fields are replaced together, so the row never mixes one account's CBU with
        // another's number or bank.
        field(row, "PER_BCO_ID")->SetAsInteger(account.perBcoID);
        field(row, "BCO_ID")->SetAsInteger(account.bcoID);
        field(row, "COD_BCO")->SetAsString(account.codBco);
        field(row, "BCO_RZ_SOC")->SetAsString(account.bcoRzSoc);
        field(row, "BCO_NRO_SUC")->SetAsString(account.nroSuc);
        field(row, "BANCO")->SetAsString(account.nomSuc);
        field(row, "CBU_NRO")->SetAsString(account.cbuNro);
        field(row, "CBU_ALIAS")->SetAsString(account.cbuAlias);
        field(row, "BCO_CTA_NRO")->SetAsString(account.ctaNro);
        field(row, "BCO_CTA_TIPO")->SetAsString(account.ctaTipo);
        // An account without an e-mail keeps the address the row has; for instance, a blank mail
        // does not erase one typed by hand. An equal address is not written again.
        if (!account.mail.trimmed().isEmpty() && account.mail != field(row, "EMAIL")->AsString())
            field(row, "EMAIL")->SetAsString(account.mail);
    };
}

// The mode is edit and the ID 0, as the row is the list's current one and is not looked up.
// Cancelling returns false, and the caller then leaves its total alone.
bool TdlgCbteLiqReintegroDet::EditTransf() { return Execute<TdlgCbteLiqReintegroDet>({int(dmEdit), 0}) == mrOk; }

void TdlgCbteLiqReintegroDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Editar datos para trasferencia"));
    SetDataSet(MDC().tbCbteSaldosReint);
    // The row is saved with its liquidation.
    SetApplyChanges(false);
}

// Needs a current refund in the list; TdlgCbteLiqReintegro::EditTransf returns early when there is
// none.
void TdlgCbteLiqReintegroDet::BeforeShow()
{
    using CbteLiqReintegroDetUnit::field;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& row = *DataSet();
    // Both values go in through a single arg call, so a "%2" inside the client's name would stay
    // plain text.
    lbCbte->setText(QStringLiteral(" %1 - %2").arg(field(row, "RZ_SOC")->AsString(), field(row, "CbteDscr")->AsString()));
    // The person is set before the account, as the account is chosen among that person's own.
    frmPerBanco->SetPerID(field(row, "PER_ID")->AsInteger());
    // The handler is taken off while the stored account is loaded. Otherwise merely opening the
    // dialog could put the row in edit and replace, say, an e-mail typed earlier with the
    // account's.
    const auto onChange = std::exchange(frmPerBanco->OnChange, {});
    frmPerBanco->SetPerBcoID(field(row, "PER_BCO_ID")->AsInteger());
    frmPerBanco->OnChange = onChange;
}

void TdlgCbteLiqReintegroDet::PostData()
{
    using CbteLiqReintegroDetUnit::field;
    TFBClientDataSet& row = *DataSet();
    // The row may already be in edit through a bound control or the account handler, so Edit is
    // called only when needed.
    if (!row.IsEditing())
        row.Edit();
    // Either identifier is enough, and blanks do not count: a CBU of spaces with an alias filled
    // in gives "S", while two blank fields give "N" and the refund is left out of the liquidation.
    const bool valid = !field(row, "CBU_NRO")->AsString().trimmed().isEmpty()
                       || !field(row, "CBU_ALIAS")->AsString().trimmed().isEmpty();
    field(row, "VALIDO")->SetAsString(valid ? QStringLiteral("S") : QStringLiteral("N"));
    field(row, "EDIT")->SetAsString(QStringLiteral("S"));
    // The marks are set before the base PostData so that they are posted along with the user's
    // changes.
    TDataBaseDialog::PostData();
}

#include "moc_uCbteLiqReintegroDet.cpp"
