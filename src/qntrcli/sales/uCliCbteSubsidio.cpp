/*
 * Issues a subsidy voucher made of concept lines and value lines, and lists such vouchers in a
 * browser. Changes to concepts or values lead to RecalcTotales, which shows both totals and their
 * difference, while settledAtOnce decides from the sale condition whether the values can be edited
 * and whether PostData demands equal totals. The values frame is created in FormCreate, loaded
 * through BeforeShow and closed in AfterShow; it can be null, so its users here test it first. The
 * browser reuses the general voucher list, hides many of its actions and narrows it to one voucher
 * type.
 */
#include "qntrcli/sales/uCliCbteSubsidio.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QToolBar>

namespace CliCbteSubsidioUnit {

// A process number and a voucher type are separate numberings: new vouchers are issued under
// process 77, while the browser filters its rows by type 23.
constexpr int SubsidioPrc = 77;
constexpr int SubsidioTipo = 23;
constexpr int Contado = 1;
constexpr int EfectivoValTipo = 1;
constexpr quint8 opEqual = 1;

} // namespace CliCbteSubsidioUnit

TdlgCliCbteSubsidio::TdlgCliCbteSubsidio(QWidget* owner)
    : TdlgCustomCbteCliCptos(owner)
{
    ClientArea()->layout()->addWidget(ReceiptDialogTools::CreateMoneyBoxes(
        *this, ClientArea(), QStringLiteral("pnlTotales"),
        {{&edTotCptos, "edTotCptos", QStringLiteral("Total Conceptos :")},
         {&edTotValores, "edTotValores", QStringLiteral("Total Valores :")},
         {&edSaldo, "edSaldo", QStringLiteral("Saldo :")}}));
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    // The actions receive functions instead of values because the constructor runs before
    // frmValores is created and before SetupValores works out FEfvoEnabled; each call reads the
    // state of that moment.
    m_valueActions = std::make_unique<TCbteValoresActions>(
        *this, barValores, [this] { return frmValores; }, [this] { return GetTotalCptos(); },
        [this] { return FEfvoEnabled; });
    acInsertVal = m_valueActions->acInsertVal;
    acEditVal = m_valueActions->acEditVal;
    acDelVal = m_valueActions->acDelVal;
    acInsEfvo = m_valueActions->acInsEfvo;
    acValFocus = m_valueActions->acValFocus;
    acValView = m_valueActions->acValView;
    acViewNavBar = m_valueActions->acViewNavBar;
    // Concepts are deleted from the tool bar only.
    acDelCptos->SetShortCut(QKeySequence());
}

TdlgCliCbteSubsidio::~TdlgCliCbteSubsidio() = default;

void TdlgCliCbteSubsidio::FormCreate()
{
    TdlgCustomCbteCliCptos::FormCreate();
    frmValores = CreateValoresPage(pcCbteFooter()->Pages().value(0), barValores, acValView);
    if (frmValores) {
        // The concepts may have changed since SetupValores passed their total on, so the amount is
        // refreshed before each new value.
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(GetTotalCptos()); };
        frmValores->OnAfterInsert = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnAfterEdit = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnDelete = [this](IValoresFrame&, int) { RecalcTotales(); };
    }
    OnClienteChange = [this](TdlgCustomCbteCli&) {
        if (!frmValores)
            return;
        // Bank transfers offer the member's own accounts.
        frmValores->SetPerID(frmCliente->PerID());
        frmValores->SetTitular(frmCliente->GetRzSoc());
        frmValores->SetID(frmCliente->CliID());
    };
    // After the base's own handler of the same signal.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { updateValoresReadOnly(); });
}

// QComboBox::activated is emitted only for a choice made by the user, so a condition set from code
// needs this method to bring the frame's read-only state into line.
void TdlgCliCbteSubsidio::cbCondVtaPropertiesEditValueChanged()
{
    TdlgCustomCbteCliCptos::cbCondVtaPropertiesEditValueChanged();
    updateValoresReadOnly();
}

void TdlgCliCbteSubsidio::updateValoresReadOnly()
{
    if (frmValores)
        frmValores->SetReadOnly(!settledAtOnce());
}

bool TdlgCliCbteSubsidio::valoresReadOnly() const { return !frmValores || frmValores->ReadOnly(); }

// With sale condition 1 the subsidy is paid at once with its values.
bool TdlgCliCbteSubsidio::settledAtOnce() const
{
    // A blank condition counts as not settled: the values stay read-only and PostData leaves SALDO
    // alone.
    const Variant condVta = cbCondVta->EditValue();
    return !condVta.isEmptyOrNull() && condVta.toInt() == CliCbteSubsidioUnit::Contado;
}

void TdlgCliCbteSubsidio::RecalcTotales()
{
    // Concepts of 1000 with values of 600 show a balance of 400; values above the concepts make it
    // negative.
    const Currency conceptos = GetTotalCptos();
    const Currency valores = GetFPValoresTotal();
    ReceiptSupport::ShowAmount(edTotCptos, conceptos);
    ReceiptSupport::ShowAmount(edTotValores, valores);
    ReceiptSupport::ShowAmount(edSaldo, conceptos - valores, true);
}

void TdlgCliCbteSubsidio::CptosChanged()
{
    TdlgCustomCbteCliCptos::CptosChanged();
    RecalcTotales();
}

void TdlgCliCbteSubsidio::SetupValores()
{
    // Runs from BeforeShow after the base has prepared the voucher, since it reads PrcID, CbteDef
    // and EntidadID.
    if (!frmValores)
        return;
    frmValores->SetToolBar(barValores);
    frmValores->SetCtaDstID(GetCtaCajeroId());
    frmValores->OpenData(PrcID);
    frmValores->SetImporteCbte(GetTotalCptos());
    frmValores->SetBzoID(CbteDef->BzoID);
    frmValores->SetID(EntidadID);
    // Cash needs both conditions, process 77 and value type 1 in the frame. The question comes
    // after OpenData, which loads the frame for this process.
    FEfvoEnabled = PrcID == CliCbteSubsidioUnit::SubsidioPrc && frmValores->HasValTipo(CliCbteSubsidioUnit::EfectivoValTipo);
    updateValoresReadOnly();
}

void TdlgCliCbteSubsidio::BeforeShow()
{
    TdlgCustomCbteCliCptos::BeforeShow();
    RecalcTotales();
    SetupValores();
}

void TdlgCliCbteSubsidio::CheckBeforeConfirm()
{
    // Equal totals are not tested here because they matter only when the subsidy is settled at
    // once; PostData makes that test.
    if (!hasLines())
        RaiseCliError(QStringLiteral("Debe cargar al menos un concepto para generar el comprobante."));
}

void TdlgCliCbteSubsidio::PostData()
{
    CheckBeforeConfirm();
    if (settledAtOnce()) {
        // The comparison is exact: concepts of 1000.00 against values of 999.99 raise, and this
        // happens before SALDO is changed.
        if (GetTotalCptos() != GetFPValoresTotal())
            RaiseCliError(QStringLiteral("El importe total de conceptos no coincide con la suma de los valores cargados."));
        TFBClientDataSet& cbte = *DataSet();
        if (!cbte.IsEditing())
            cbte.Edit();
        // The values cover the whole voucher, so its balance becomes zero. Under another condition
        // this block is skipped and SALDO keeps what it had.
        cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    }
    TdlgCustomCbteCliCptos::PostData();
}

void TdlgCliCbteSubsidio::ApplyData(bool& Handled)
{
    TdlgCustomCbteCliCptos::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCliCbteSubsidio::AfterShow()
{
    // Counterpart of OpenData in SetupValores; the next showing loads the frame again.
    if (frmValores)
        frmValores->CloseData();
    TdlgCustomCbteCliCptos::AfterShow();
}

// ---- the browser ----------------------------------------------------------------------------

TwndCliCbtesSubsidios::TwndCliCbtesSubsidios(QWidget* owner)
    : TwndCliCbtes(owner)
{
}

void TwndCliCbtesSubsidios::FormCreate()
{
    // The base goes first because the lines below override the caption, visibility and handlers of
    // objects it owns.
    TwndCliCbtes::FormCreate();
    SetCaption(QStringLiteral("Consulta de subsidios"));
    for (TAction* absent : {acPrint, acFiscalizar, acGenCblAsiento, acDelAsiento, acCustomSearch(), acFE_CbteSolicCAE,
                            acFE_CbteAnular, acFCE_Aceptar, acFE_CbteUltAutorizado, acFE_CbteConsultar,
                            acFE_TestConnect, acEdit(), acDelete()})
        absent->SetVisible(false);
    nbFactElectronica()->setVisible(false);
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    acInsert()->SetVisible(true);
    // Replaces the inherited insert handler so that a new voucher from this list opens the subsidy
    // dialog under process 77.
    acInsert()->SetOnExecute([](TAction&) { TdlgCliCbteSubsidio::NewCbte(CliCbteSubsidioUnit::SubsidioPrc); });
    acInsert()->SetOnUpdate([](TAction& Sender) { Sender.SetEnabled(true); });
}

void TwndCliCbtesSubsidios::BeforeOpenList()
{
    // This condition is what keeps other voucher types out of the inherited list.
    tbCbtes()->AddCondition(QStringLiteral("CBTETIPO_ID"), CliCbteSubsidioUnit::SubsidioTipo,
                            CliCbteSubsidioUnit::opEqual, false);
}

#include "moc_uCliCbteSubsidio.cpp"
