/*
 * Carries a returns credit note from its controls to its stored balance, for clients and providers
 * alike. The constructor makes the controls, FormCreate() places them and fetches the values
 * frame, Reopen() and Open() prepare an empty note, and Close() releases it. The working datasets
 * are those of the MDC module, while the voucher is asked of the dialog each time. The perception
 * is kept between calls: itemiseTaxes() finds it, AmountToCover() adds it to the lines' total, and
 * a changed quantity drops it.
 */
#include "qntrcli/sales/CbteReturnsNote.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbte.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QToolBar>

#include <cstdlib>

namespace CbteReturnsNoteUnit {

constexpr int ClientesBzo = 1;
constexpr int ProveedoresBzo = 2;
constexpr int CuentaCorriente = 2;
constexpr int EfectivoValTipo = 1;

GridColumn footerColumn(const char* name, const QString& caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    return made;
}

} // namespace CbteReturnsNoteUnit

TCbteReturnsNote::TCbteReturnsNote(TdlgCustomCbte& dialog, QWidget* clientArea, QWidget* header)
    : Returns(dialog, clientArea,
              [this] {
                  // The perception belonged to the former quantities, so it goes before the total
                  // is rewritten. This callback uses members initialised after Returns, so it must
                  // not run while Returns is being constructed.
                  m_perception = Currency();
                  RecalcTotal();
              })
    , m_dialog(dialog)
    , m_clientArea(clientArea)
{
    using namespace BoundControls;
    using CbteReturnsNoteUnit::footerColumn;
    m_deposits = std::make_unique<TCbteDepositsBox>(dialog, header);
    cbDepositos = m_deposits->Box();
    auto* grid = qobject_cast<QGridLayout*>(header->layout());
    // The deposit takes columns 2 and 3 of a new row, leaving columns 0 and 1 of that row free.
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(header, QStringLiteral("Depósito :"), cbDepositos), row, 2);
    grid->addWidget(cbDepositos, row, 3);

    qobject_cast<QBoxLayout*>(clientArea->layout())->insertWidget(1, Returns.pnlCbteDet, 3);

    dsCbtePie = SourceOf(dialog, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = dialog.CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), clientArea);
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({footerColumn("TEXTO", QStringLiteral("Texto")), footerColumn("IMPORTE", QStringLiteral("Importe"))});
    tvCbtePie->SetColumnAutoWidth(true);
    barValores = new QToolBar(&dialog);
    barValores->setObjectName(QStringLiteral("barValores"));
    // Frame and amount are passed as functions to be asked when needed: frmValores is still null
    // here and is set in FormCreate(), and the amount changes with the returned quantities.
    m_valueActions = std::make_unique<TCbteValoresActions>(
        dialog, barValores, [this] { return frmValores; }, [this] { return AmountToCover(); },
        [this] { return AceptaEfectivo && !Returns.IsEmpty(); });
}

// Defined here because the unique_ptr members need the complete types of the deposits box and the
// value actions to delete them.
TCbteReturnsNote::~TCbteReturnsNote() = default;

void TCbteReturnsNote::FormCreate()
{
    auto* area = qobject_cast<QBoxLayout*>(m_clientArea->layout());
    auto* footer = new QWidget(m_clientArea);
    footer->setObjectName(QStringLiteral("pnlCbtePie"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // The footer pages leave the work area's layout to share one strip with the footer grid; the
    // strip then goes in below the returned lines, which the constructor put at index 1.
    area->removeWidget(m_dialog.pcCbteFooter());
    footerLayout->addWidget(m_dialog.pcCbteFooter(), 1);
    footerLayout->addWidget(tvCbtePie);
    area->insertWidget(2, footer, 1);

    frmValores = CreateValoresPage(m_dialog.pcCbteFooter()->Pages().value(0), barValores, m_valueActions->acValView);
    // Enter in the value types inserts a value of the type: it covers the note's total.
    if (frmValores)
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(AmountToCover()); };
    m_dialog.DetDataSet = MDC().tbCbteDet;
}

void TCbteReturnsNote::Reopen()
{
    TMDC& mdc = MDC();
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return m_dialog.DataSet(); });
    mdc.tbCbte->Close();
    // No voucher has the id -1, so the dataset opens without rows.
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
}

void TCbteReturnsNote::Open(int DepositosPerfil)
{
    m_deposits->Open(DepositosPerfil);
    Returns.Clear();
    if (frmValores) {
        frmValores->SetToolBar(barValores);
        // The frame stays read-only while it is being set up; UpdateValoresReadOnly() below opens
        // it to the clerk if the dialog takes values.
        frmValores->SetReadOnly(true);
        frmValores->SetCtaDstID(m_dialog.GetCtaCajeroId());
        frmValores->OpenData(m_dialog.PrcID);
        frmValores->SetImporteCbte(Total());
        frmValores->SetBzoID(m_dialog.CbteDef->BzoID);
        frmValores->SetID(m_dialog.EntidadID);
        // Asked after OpenData(), which loads the frame for the dialog's process.
        AceptaEfectivo = frmValores->HasValTipo(CbteReturnsNoteUnit::EfectivoValTipo);
    }
    UpdateValoresReadOnly();
    RecalcTotal();
}

void TCbteReturnsNote::Close()
{
    // Find() is used so that closing copes with a module that is not there. The footer dataset is
    // shared, and a filter left on it would hide rows from its next user.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbtePie->SetFilter(QString());
        mdc->tbCbtePie->SetFiltered(false);
        mdc->tbCbte->Close();
    }
    Returns.Clear();
    if (frmValores)
        frmValores->CloseData();
    m_deposits->Close();
    m_linesLink.Release();
}

// A negative id counts as its positive one: -5 gives 5. Only an empty box gives -1, so -1 always
// means that no deposit is chosen.
int TCbteReturnsNote::GetDepID() const
{
    const Variant chosen = cbDepositos->EditValue();
    return chosen.isEmptyOrNull() ? -1 : std::abs(chosen.toInt());
}

// Does nothing while the dialog has no voucher dataset.
void TCbteReturnsNote::RecalcTotal()
{
    if (TFBClientDataSet* cbte = m_dialog.DataSet())
        Returns.WriteTotal(*cbte, *MDC().tbCbtePie);
}

void TCbteReturnsNote::UpdateValoresReadOnly()
{
    if (frmValores)
        frmValores->SetReadOnly(!m_dialog.TieneValores());
}

void TCbteReturnsNote::ItemiseSaleTaxes(bool PercepIIBB)
{
    itemiseTaxes(CbteReturnsNoteUnit::ClientesBzo, -1, PercepIIBB, false);
}

void TCbteReturnsNote::ItemisePurchaseTaxes(int ProvID)
{
    itemiseTaxes(CbteReturnsNoteUnit::ProveedoresBzo, ProvID, false, true);
}

// The footer as the invoice it returns asks for it: a client's with its
// perception, a provider's with its tax rows in sight.
void TCbteReturnsNote::itemiseTaxes(int BzoID, int ProvID, bool PercepIIBB, bool ProvFooter)
{
    TMDC& mdc = MDC();
    const int cantDec = m_dialog.GetCantDec();
    // Pricing comes first, because the footer is computed from the priced lines and their taxes.
    TCbteReturnLines::PriceLines(mdc, cantDec, BzoID, ProvID);
    CalcCbtePie(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, *mdc.tbCbteDtoRgo, cantDec, PercepIIBB, ProvFooter,
                ProvFooter);
    m_perception = PercepIIBB ? GetImptoMontoOrden1(*mdc.tbCbtePie) : Currency();
    // With no perception the amount and balance already in the voucher stand, as the lines' total
    // covers them.
    if (m_perception == Currency())
        return;
    // The perception credited back is owed with the lines, or paid back in values.
    TFBClientDataSet& cbte = *m_dialog.DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // m_perception is set by now, so AmountToCover() includes it. Lines of 1000.00 with a
    // perception of 30.00 give an IMPORTE of 1030.00, and a SALDO of 1030.00 on the current
    // account or 0 under another condition.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(AmountToCover());
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(owed() ? AmountToCover() : Currency());
}

bool TCbteReturnsNote::owed() const { return m_dialog.GetCondVtaId() == CbteReturnsNoteUnit::CuentaCorriente; }

void TCbteReturnsNote::CheckReturns(int CbteOrigID, const QString& NoPick)
{
    // The lines' total alone, not AmountToCover(): a perception kept from before must not let an
    // empty return through.
    const Currency total = Total();
    if (CbteOrigID <= 0)
        RaiseCliError(NoPick);
    // A note that returns nothing would credit nothing.
    if (total <= Currency())
        RaiseCliError(QStringLiteral("Debe indicar la cantidad a devolver de al menos un artículo."));
}

// The movements go to the deposit from GetDepID(), which is -1 when none is chosen, and everything
// is dated with the voucher's issue date, so that field must be filled first.
QList<int> TCbteReturnsNote::BuildNote(int Sign)
{
    TMDC& mdc = MDC();
    return Returns.BuildLines(*mdc.tbCbteDet, *mdc.tbStockMov, owed(), GetDepID(),
                              m_dialog.DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value(), Sign);
}

void TCbteReturnsNote::Settle(int CbteOrigID)
{
    TFBClientDataSet& cbte = *m_dialog.DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Counts the lines only. Run after itemiseTaxes(), this would take the perception out of the
    // balance again.
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(owed() ? Total() : Currency());
    if (owed() && !m_dialog.TieneValores())
        m_dialog.ClearFPValores();
    RecalcTotal();
    TCbteReturnLines::Relate(*MDC().tbCbteCbte, CbteOrigID);
    // Comes last, once balance, footer and relation are in their datasets.
    m_dialog.StoreNota();
}
