/*
 * Runs the entry dialog of a provider voucher, for an invoice process and two receipt processes
 * told apart by PrcID. The constructor builds the header, lines, footer and actions, FormCreate
 * joins them to the datasets of TMDC, and BeforeShow and AfterShow open and close the data around
 * each use. Header, lines and footer rows live in the shared tbCbte, tbCbteDet and tbCbtePie, so
 * what is opened or filtered there must be put back. A change of the lines goes to LinesChanged,
 * which recalculates the footer through m_pie and then announces the new amount. On OK, PostData
 * completes the header before the base posts it, and ApplyData prints once the base has saved.
 */
#include "qntrcli/purchases/uProvFactura.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/uStyles.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/purchases/AfipCodeBox.h"
#include "qntrcli/purchases/uProvCbteDetNew.h"
#include "qntrcli/purchases/uProvImptos.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uFrameDtoRgo.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/KeyControl.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>

namespace ProvFacturaUnit {

using namespace BoundControls;

// Values of PrcID that change the dialog. applyProcess hides parts for the two receipts,
// PreciosConIva can hold only for 16 and 98, and the footer shows taxes only for 16.
constexpr int InvoicePrc = 16;
constexpr int FiscalReceiptPrc = 98;
constexpr int NonFiscalReceiptPrc = 99;
constexpr int GoodsGroup = 2;
// Wide enough for a footer row's text and amount side by side.
constexpr int PieWidth = 420;
constexpr int EntryDeposits = 1;
constexpr int FixedFundAccounts = 104;
constexpr int EfectivoValTipo = 1;
// Sale condition under which BeforeShow hides the values page and PostData drops values that no
// longer apply.
constexpr int CuentaCorriente = 2;
const QString kBreak = QStringLiteral("\r\r\n");

TField* fieldOf(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

// An inserted record counts as being edited too, so callers ask for Edit() only when the dataset
// is in neither state.
bool isEditing(const TClientDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

GridColumn column(const char* name, const QString& caption = {}, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

TMDL& mdl() { return RequireModule<TMDL>(); }

TFBClientDataSet& list(const char* name) { return *mdl().List(QLatin1String(name)); }

} // namespace ProvFacturaUnit

TdlgProvFactura::TdlgProvFactura(QWidget* owner)
    : TdlgCustomCbteProv(owner)
    , m_pie(MDC())
{
    // The order matters: the footer's edits bind to dsCbte, made by createHeader, and
    // createActions fills the two toolbars and drives the taxes button made by the steps before
    // it.
    createHeader();
    createLines();
    createFooter();
    createActions();
}

// Defined here, where TCbteDepositsBox is a complete type, as deleting m_deposits requires.
TdlgProvFactura::~TdlgProvFactura() = default;

// ---- creation ---------------------------------------------------------------------

void TdlgProvFactura::createHeader()
{
    using namespace ProvFacturaUnit;
    // The source starts without a dataset; the controls below are bound to it now and get tbCbte
    // in FormCreate.
    dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);
    edFecIngr = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIngr"), pnlHeader, dsCbte, "FEC_INGRESO");
    m_deposits = std::make_unique<TCbteDepositsBox>(*this, pnlHeader);
    dsPcUsrDepositos = m_deposits->Source();
    cbDepositos = m_deposits->Box();
    chkRegFiscal = Bound<TDBCheckBox>(*this, QStringLiteral("chkRegFiscal"), pnlHeader, dsCbte, "REGISTRO_FISCAL");
    chkRegFiscal->setText(QStringLiteral("Afecta IVA Compras"));
    chkCbteElectr = Bound<TDBCheckBox>(*this, QStringLiteral("chkCbteElectr"), pnlHeader, dsCbte, "CBTE_ELECTR");
    chkCbteElectr->setText(QStringLiteral("Comprobante electrónico"));
    dsAfipCbteTipos = SourceOf(*this, QStringLiteral("dsAfipCbteTipos"), &list("tbAfipCbteTipos"));
    cbAfipCbteTipos =
        Bound<TDBLookupComboBox>(*this, QStringLiteral("cbAfipCbteTipos"), pnlHeader, dsCbte, "AFIP_CBTETIPO_ID");
    SetAfipCbteTiposList(*cbAfipCbteTipos, dsAfipCbteTipos);
    // The code box and the list are bound to the same field, so they are two ways of entering one
    // value.
    edCodAfipCbteTipos =
        Bound<TDBTextEdit>(*this, QStringLiteral("edCodAfipCbteTipos"), pnlHeader, dsCbte, "AFIP_CBTETIPO_ID");
    edCodAfipCbteTipos->setMaxLength(3);
    edCodAfipCbteTipos->setMaximumWidth(48);
    edNroCbte = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCbte"), pnlHeader, dsCbte, "NRO_CBTE");
    // The frame may be null, so each later use of frmCtaFF tests it first.
    frmCtaFF = CreateCuentaFrame(pnlHeader, QStringLiteral("frmCtaFF"));

    auto* grid = qobject_cast<QGridLayout*>(pnlHeader->layout());
    // The row count is taken before anything is added, so these three rows go below those the base
    // already placed.
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Depósito : "), cbDepositos), row, 0);
    grid->addWidget(cbDepositos, row, 1);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Fec. Ingr. :"), edFecIngr), row, 2);
    grid->addWidget(edFecIngr, row, 3);
    auto* afip = new QHBoxLayout;
    afip->addWidget(edCodAfipCbteTipos);
    afip->addWidget(cbAfipCbteTipos, 1);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Cbte.Tipo :"), cbAfipCbteTipos), row + 1, 0);
    grid->addLayout(afip, row + 1, 1);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Nro. Ext. :"), edNroCbte), row + 1, 2);
    grid->addWidget(edNroCbte, row + 1, 3);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkRegFiscal);
    flags->addWidget(chkCbteElectr);
    flags->addStretch(1);
    // The flags share the fixed fund's row, so that the lines keep their room
    // on a screen of 768 rows.
    grid->addLayout(flags, row + 2, frmCtaFF ? 3 : 1);
    // With the fund's frame in columns 0 and 1, the flags sit in column 3; without it they move to
    // column 1.
    if (frmCtaFF) {
        frmCtaFF->lbCuenta()->setText(QStringLiteral("Fondo Fijo :"));
        grid->addWidget(frmCtaFF, row + 2, 0, 1, 2);
    }

    // activated and clicked answer the user's choice, not a value set by code through
    // setCurrentIndex or setChecked. Filling the controls while opening or on a provider change
    // therefore does not count as the clerk choosing.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { cbCondVtaPropertiesEditValueChanged(); });
    QObject::connect(chkCbteElectr, &QCheckBox::clicked, this, [this] { chkCbteElectrChanged(); });
    QObject::connect(cbAfipCbteTipos, &QComboBox::activated, this, [this] { cbAfipCbteTiposChanged(); });
    WireAfipCodeBox(*edCodAfipCbteTipos, *cbAfipCbteTipos, list("tbAfipCbteTipos"), *edCbtePtoVta,
                    [this] { SetLetraFromAfipCbteTipo(); });
    // The tax agency's type gives the letter, so the clerk types it before the
    // provider's number: the condition, the code, the list, the point of sale.
    setTabOrder(cbCondVta, edCodAfipCbteTipos);
    setTabOrder(edCodAfipCbteTipos, cbAfipCbteTipos);
}

void TdlgProvFactura::createLines()
{
    using namespace ProvFacturaUnit;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* lines = new QWidget(ClientArea());
    lines->setObjectName(QStringLiteral("pnlCbteDet"));
    auto* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(0, 0, 0, 0);
    barCbteDet = new QToolBar(lines);
    barCbteDet->setObjectName(QStringLiteral("barCbteDet"));
    layout->addWidget(barCbteDet);
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), mdc.tbCbteDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), lines);
    tvCbteDet->SetDataSource(dsCbteDet);
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    // The order here is the order on screen. Only IMP_DTO_RGO and IMPORTE carry a footer sum, and
    // the columns passed false are there but hidden.
    tvCbteDet->SetColumns({
        column("COD_ART"), column("DESCRIPCION"), column("CANT"),
        column("PR_NETO", QStringLiteral("Precio Neto")), column("PR_FINAL", QStringLiteral("Precio Final")),
        column("PORC_DTO_RGO", QStringLiteral("Porc. Dto/Rgo")),
        column("IMP_DTO_RGO", QStringLiteral("Imp. Dto/Rgo"), true, sum),
        column("PR_FINAL_DR", QStringLiteral("Precio Unit. Total")),
        column("IMPORTE", QStringLiteral("SubTotal"), true, sum),
        column("PR_NETO_DR", QStringLiteral("Precio Unit. Neto"), false),
        column("PR_NETO_TOTAL", QStringLiteral("Precio Neto Total"), false),
        column("PR_FINAL_TOTAL", QStringLiteral("Precio Final Total"), false),
        column("PR_NETO_DET_DR", QString(), false), column("PR_FINAL_DET_DR", QString(), false),
        column("PR_NETO_DET_DR_TOTAL", QString(), false), column("PR_FINAL_DET_DR_TOTAL", QString(), false),
        column("DEP_ID", QStringLiteral("DepID"), false),
    });
    tvCbteDet->SetFooterVisible(true);
    tvCbteDet->SetColumnAutoWidth(true);
    layout->addWidget(tvCbteDet, 1);
    // Index 1 places the lines second in the client area, and the stretch of 3 gives them a share
    // of the spare height.
    area->insertWidget(1, lines, 3);
}

void TdlgProvFactura::createFooter()
{
    using namespace ProvFacturaUnit;
    TMDC& mdc = MDC();
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    // Placed beside the values' pages once the base made them.
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({column("TEXTO", QStringLiteral("Texto")), column("Total", QStringLiteral("Total"))});
    tvCbtePie->SetColumnAutoWidth(true);
    tvCbtePie->SetHeaderVisible(false);
    // The taxes' button and the amount share a row, as the flags of the header do.
    auto* row = new QWidget(ClientArea());
    row->setObjectName(QStringLiteral("pnlImptosImporte"));
    auto* totals = new QHBoxLayout(row);
    totals->setContentsMargins(0, 0, 0, 0);
    m_rowImptosImporte = totals;
    btnImptosPerceps = new QPushButton(QStringLiteral("Impuestos/Percepc. :"), row);
    btnImptosPerceps->setObjectName(QStringLiteral("btnImptosPerceps"));
    totals->addWidget(btnImptosPerceps);
    // Amount and caption have a panel of their own so that applyProcess can hide both in one step;
    // pnlDtoRgo below serves the same purpose for the discount.
    pnlImporte = new QWidget(row);
    pnlImporte->setObjectName(QStringLiteral("pnlImporte"));
    auto* amount = new QHBoxLayout(pnlImporte);
    amount->setContentsMargins(0, 0, 0, 0);
    edImporte = Bound<TDBTextEdit>(*this, QStringLiteral("edImporte"), pnlImporte, dsCbte, "IMPORTE");
    // IMPORTE results from the lines and the footer, so it is shown but never typed. NoFocus also
    // keeps Tab and the mouse from stopping on it.
    edImporte->SetReadOnly(true);
    edImporte->setFocusPolicy(Qt::NoFocus);
    auto* caption = BuddyLabel(pnlImporte, QStringLiteral("Importe :"), edImporte);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    edImporte->setFont(bold);
    amount->addWidget(caption);
    amount->addWidget(edImporte, 1);
    totals->addWidget(pnlImporte, 1);
    ClientArea()->layout()->addWidget(row);

    pnlCAE = new QWidget(ClientArea());
    pnlCAE->setObjectName(QStringLiteral("pnlCAE"));
    auto* cae = new QHBoxLayout(pnlCAE);
    cae->setContentsMargins(0, 0, 0, 0);
    edNroCae = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCae"), pnlCAE, dsCbte, "CAE");
    edVencCae = Bound<TDBDateEdit>(*this, QStringLiteral("edVencCae"), pnlCAE, dsCbte, "CAE_FEC_VENC");
    lbNroCae = BuddyLabel(pnlCAE, QStringLiteral("CAE/CAI : "), edNroCae);
    cae->addWidget(lbNroCae);
    cae->addWidget(edNroCae, 1);
    cae->addWidget(BuddyLabel(pnlCAE, QStringLiteral("Venc CAE/CAI : "), edVencCae));
    cae->addWidget(edVencCae);
    pnlDtoRgo = new QWidget(pnlCAE);
    pnlDtoRgo->setObjectName(QStringLiteral("pnlDtoRgo"));
    auto* discount = new QHBoxLayout(pnlDtoRgo);
    discount->setContentsMargins(0, 0, 0, 0);
    frmDtoRgo = CreateComponent<TfrmDtoRgo>(QStringLiteral("frmDtoRgo"), pnlDtoRgo);
    discount->addWidget(BuddyLabel(pnlDtoRgo, QStringLiteral("Descuento/Recargo :"), frmDtoRgo));
    discount->addWidget(frmDtoRgo);
    cae->addWidget(pnlDtoRgo);
    ClientArea()->layout()->addWidget(pnlCAE);

    // The dialog is only its first parent: FormCreate adds the bar to the layout of the totals
    // page, which takes it over.
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
}

void TdlgProvFactura::createActions()
{
    using namespace ProvFacturaUnit;
    // Keys pair up between lines and values: the plain key acts on a line and the same key with
    // Ctrl on a value, as F2 and Ctrl+F2 do for editing. Keep the pairs apart when adding a
    // shortcut, since both sets are active in the same window.
    acInsert = ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"), QKeySequence(Qt::Key_Insert));
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Modificar"), QKeySequence(Qt::Key_F2));
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                      QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsertImptosPerceps = ShortcutAction(*this, QStringLiteral("acInsertImptosPerceps"),
                                   QStringLiteral("Impuestos/Percepc. :"), QKeySequence());
    acInsertVal = ShortcutAction(*this, QStringLiteral("acInsertVal"), QStringLiteral("Agregar valor"),
                         QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acEditVal = ShortcutAction(*this, QStringLiteral("acEditVal"), QStringLiteral("Modificar valor"),
                       QKeySequence(Qt::CTRL | Qt::Key_F2));
    acDelVal = ShortcutAction(*this, QStringLiteral("acDelVal"), QStringLiteral("Eliminar valor"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    acInsertEfvo = ShortcutAction(*this, QStringLiteral("acInsertEfvo"), QStringLiteral("Efectivo"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    acValView = ShortcutAction(*this, QStringLiteral("acValView"), QStringLiteral("Ver valor"),
                       QKeySequence(Qt::ALT | Qt::Key_Return));
    acViewNavBar = ShortcutAction(*this, QStringLiteral("acViewNavBar"), QStringLiteral("Mostrar tipos de valores"),
                          QKeySequence(Qt::Key_F11));
    acValFocus = ShortcutAction(*this, QStringLiteral("acValFocus"), QStringLiteral("Tipos de valores"),
                        QKeySequence(Qt::Key_F4));

    acInsert->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit->SetOnExecute([this](TAction&) { acEditExecute(); });
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    acInsertImptosPerceps->SetOnExecute([this](TAction&) { acInsertImptosPercepsExecute(); });
    acInsertVal->SetOnExecute([this](TAction&) { acInsertValExecute(); });
    acEditVal->SetOnExecute([this](TAction&) { acEditValExecute(); });
    acDelVal->SetOnExecute([this](TAction&) { acDelValExecute(); });
    acInsertEfvo->SetOnExecute([this](TAction&) { acInsertEfvoExecute(); });
    acValView->SetOnExecute([this](TAction&) { acValViewExecute(); });
    acViewNavBar->SetOnExecute([this](TAction&) { acViewNavBarExecute(); });
    acValFocus->SetOnExecute([this](TAction&) { acValFocusExecute(); });

    // A line needs a provider first, because SetUpLine hands the provider to the line dialog. The
    // other line actions need a line to exist.
    acInsert->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmProveedor->ProvID() > 0); });
    for (TAction* lineAction : {acEdit, acDelete, acInsertImptosPerceps})
        lineAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hasLines()); });
    acInsertVal->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(!valoresReadOnly()); });
    // valoresReadOnly() is also true when there is no values frame, so testing it first keeps
    // IsEmpty() from being called on a null pointer.
    for (TAction* valueAction : {acEditVal, acDelVal})
        valueAction->SetOnUpdate(
            [this](TAction& Sender) { Sender.SetEnabled(!valoresReadOnly() && !frmValores->IsEmpty()); });
    // Cash needs a process that has that value type, values open to editing and an amount above
    // zero: 0.00 leaves the action off, 0.01 turns it on.
    acInsertEfvo->SetOnUpdate([this](TAction& Sender) {
        const TFBClientDataSet* cbte = DataSet();
        Sender.SetEnabled(FEfvoEnabled && !valoresReadOnly() && cbte && cbte->Active()
                          && cbte->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() > Currency());
    });

    for (TAction* lineAction : {acInsert, acEdit, acDelete})
        barCbteDet->addAction(lineAction);
    for (TAction* valueAction : {acInsertVal, acEditVal, acDelVal})
        barValores->addAction(valueAction);
    barValores->addSeparator();
    barValores->addAction(acInsertEfvo);
    QObject::connect(btnImptosPerceps, &QPushButton::clicked, this, [this] { acInsertImptosPerceps->Execute(); });
    // Off with its action, so that Enter goes past it to the code while there are no lines.
    const auto followAction = [this] { btnImptosPerceps->setEnabled(acInsertImptosPerceps->isEnabled()); };
    QObject::connect(acInsertImptosPerceps, &QAction::changed, btnImptosPerceps, followAction);
    // changed is sent only for later changes, so the button takes the action's present state once
    // by hand.
    followAction();
}

void TdlgProvFactura::placeFooterBesidePages()
{
    using namespace ProvFacturaUnit;
    // The footer's rows stand beside the values' pages, which ask for more
    // height than a laptop has: they make do with their least and leave the
    // rest to the lines.
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    // Keeps the footer rows from being squeezed by the pages next to them.
    tvCbtePie->setMinimumWidth(PieWidth);
    // Read after the placement, so that it is the panel that holds the pages from then on. With
    // the Ignored policy the layout disregards that panel's height hints, so FormCreate must give
    // it an explicit minimum.
    m_pnlFooter = pcCbteFooter()->parentWidget();
    m_pnlFooter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

void TdlgProvFactura::ShowTotalesPage(bool Visible)
{
    pcCbteFooter()->Pages().value(0)->SetTabVisible(Visible);
    SetTabCaptionNumbers(pcCbteFooter(), 0);
}

// Both must be set: the button follows its action only in being enabled, not in its text.
void TdlgProvFactura::SetImptosPercepsCaption(const QString& Caption)
{
    btnImptosPerceps->setText(Caption);
    acInsertImptosPerceps->SetCaption(Caption);
}

void TdlgProvFactura::FormCreate()
{
    using namespace ProvFacturaUnit;
    // The base goes first because it makes the footer pages that placeFooterBesidePages and the
    // values layout use below.
    TdlgCustomCbteProv::FormCreate();
    // Enter in the tax agency's code picks its type and goes on to the point of
    // sale by itself, not to the next field.
    if (KeyControl())
        KeyControl()->Exclude(edCodAfipCbteTipos);
    TMDC& mdc = MDC();
    placeFooterBesidePages();
    // A due date OK filled in from the issue date, on a save then refused,
    // is no date the clerk chose: it follows the issue date until typed over.
    QObject::connect(edFecVenc, &QLineEdit::textEdited, this, [this] { m_fecVencFromEmision = false; });
    // The connection above answers typing only, so a due date copied here does not end the link.
    // With the flag on, a voucher issued 03/05 and due 03/05 becomes due 10/05 when the issue date
    // is moved to 10/05, and it goes on following until the clerk types a due date.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        TFBClientDataSet* cbte = DataSet();
        if (!m_fecVencFromEmision || !cbte || !cbte->Active())
            return;
        if (!isEditing(*cbte))
            cbte->Edit();
        fieldOf(*cbte, "FEC_VENC")->SetValue(fieldOf(*cbte, "FEC_EMISION")->Value());
    });
    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    auto* valores = new QVBoxLayout(totales);
    valores->addWidget(barValores);
    // The frame can be null, in which case the dialog works without values; the code that uses
    // frmValores checks for it or goes through valoresReadOnly().
    frmValores = CreateValoresFrame(totales, QStringLiteral("frmValores"));
    if (frmValores) {
        valores->addWidget(frmValores->Widget(), 1);
        // Enter in the value types inserts a value of the type: it covers the voucher's amount.
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) {
            Sender.SetImporteCbte(DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
        };
    }
    // Measured only now, with the toolbar and the values frame inside. Without it the Ignored
    // policy would let the panel shrink to nothing.
    m_pnlFooter->setMinimumHeight(m_pnlFooter->minimumSizeHint().height());
    for (GridTableView* grid : {tvCbteDet, tvCbtePie})
        ApplyGridStyles(*grid);
    WireGridMouse(*tvCbteDet);

    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // From here on the controls created in createHeader and createFooter show the voucher's
    // fields.
    dsCbte->SetDataSet(mdc.tbCbte);
    frmProveedor->OnBeforeChange = [this](TfrmProveedor&) { ProveedorBeforeChange(); };
    OnProveedorChange = [this](TdlgCustomCbteProv&) { ProveedorChanged(); };
    if (frmCtaFF) {
        frmCtaFF->SetCtaTipoFilter(FixedFundAccounts);
        frmCtaFF->SetAllowClear(true);
    }
    // The decimals are read again before each discount, not fixed when the form is created.
    frmDtoRgo->OnBeforeDtoRgo = [this] { frmDtoRgo->CantDec = GetCantDec(); };
    frmDtoRgo->OnAfterDtoRgo = [this] { DtoRgoChanged(); };
    frmDtoRgo->OnAfterDelDtoRgo = [this] { DtoRgoChanged(); };
    SetFullWorkArea(true);
}

// The process is the third parameter; when it is missing, PrcID keeps the value it had. InitForm
// and BeforeShow depend on it, so it must be set before them.
void TdlgProvFactura::SetParams(const Variant& Params)
{
    TdlgCustomCbteProv::SetParams(Params);
    PrcID = GetParam(Params, 2, PrcID).toInt();
}

void TdlgProvFactura::InitForm()
{
    TdlgCustomCbteProv::InitForm();
    cbAfipCbteTipos->SetEditValue(Variant::null());
    // A process that configures no types offers none.
    ProvFacturaUnit::mdl().CloseAfipCbteTipos();
    // The list depends on the process, so it is closed and opened again with the current PrcID
    // instead of reusing what an earlier voucher loaded.
    ProvFacturaUnit::mdl().OpenAfipCbteTipos(PrcID);
}

// ---- opening ------------------------------------------------------------------------

void TdlgProvFactura::initValores()
{
    if (!frmValores)
        return;
    frmValores->SetToolBar(barValores);
    // The frame stays read-only while it is being set up; the last line opens it to editing if the
    // voucher takes values.
    frmValores->SetReadOnly(true);
    frmValores->SetCtaDstID(GetCtaCajeroId());
    frmValores->OpenData(PrcID);
    frmValores->SetImporteCbte(DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    frmValores->SetBzoID(CbteDef->BzoID);
    frmValores->SetID(EntidadID);
    // There is no person yet; ProveedorChanged supplies the real one.
    frmValores->SetPerID(-1);
    // Asked after OpenData, which receives the process whose value types are in question. The
    // result decides whether the cash action can be enabled.
    FEfvoEnabled = frmValores->HasValTipo(ProvFacturaUnit::EfectivoValTipo);
    frmValores->SetReadOnly(!TieneValores());
}

// Adapts the dialog to the process. Without fiscal data it hides the tax controls with their
// captions and stops there. Otherwise both receipts lose the taxes button and the amount, and
// process 99 also loses the CAE number and the discount. Visibility is set both ways, so a reused
// dialog gets back what another process hid.
void TdlgProvFactura::applyProcess()
{
    using namespace ProvFacturaUnit;
    const bool receipt = PrcID == FiscalReceiptPrc || PrcID == NonFiscalReceiptPrc;
    if (!FiscalData) {
        for (QWidget* fiscal : {static_cast<QWidget*>(cbAfipCbteTipos), static_cast<QWidget*>(edCodAfipCbteTipos),
                                static_cast<QWidget*>(chkRegFiscal), static_cast<QWidget*>(chkCbteElectr),
                                static_cast<QWidget*>(edNroCae), static_cast<QWidget*>(edVencCae)})
            HideWithCaption(fiscal);
        btnImptosPerceps->setVisible(false);
        return;
    }
    btnImptosPerceps->setVisible(!receipt);
    pnlImporte->setVisible(!receipt);
    lbNroCae->setVisible(PrcID != NonFiscalReceiptPrc);
    edNroCae->setVisible(PrcID != NonFiscalReceiptPrc);
    pnlDtoRgo->setVisible(PrcID != NonFiscalReceiptPrc);
}

// Starts a voucher. The header is opened first, then the base prepares it, and only after that are
// fields filled and the parts that read them set up.
void TdlgProvFactura::BeforeShow()
{
    using namespace ProvFacturaUnit;
    m_fecVencFromEmision = false;
    TMDC& mdc = MDC();
    // While the voucher is open each new line names it.
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    // The account stays locked until a provider is being chosen; ProveedorBeforeChange unlocks it.
    if (frmCta)
        frmCta->SetReadOnly(true);
    if (frmCtaFF)
        frmCtaFF->Clear();
    // The parameter counts when the dataset opens, hence the close before it. The id -1 stands for
    // no saved voucher, in line with ApplyData, which takes only ids above 0 as saved.
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteProv::BeforeShow();
    memNota()->clear();
    TFBClientDataSet& cbte = *DataSet();
    if (!isEditing(cbte))
        cbte.Edit();
    // Lines hang from the header, which must name its definition before the first one.
    fieldOf(cbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    // Authorisation data belongs to one provider and voucher, so both fields start empty until
    // LoadUltCAI fills them.
    fieldOf(cbte, "CAE")->Clear();
    fieldOf(cbte, "CAE_FEC_VENC")->Clear();
    // The flags must hold a definite value; a null becomes N, while a value already set is kept.
    if (fieldOf(cbte, "REGISTRO_FISCAL")->IsNull())
        fieldOf(cbte, "REGISTRO_FISCAL")->SetAsString(QStringLiteral("N"));
    if (fieldOf(cbte, "CBTE_ELECTR")->IsNull())
        fieldOf(cbte, "CBTE_ELECTR")->SetAsString(QStringLiteral("N"));
    mdc.PrepareProvCbte();
    // On current account nothing is paid at entry, so the first footer page is hidden.
    ShowTotalesPage(GetCondVtaId() != CuentaCorriente);
    initValores();
    m_deposits->Open(EntryDeposits);
    applyProcess();
    // The booking date defaults to the issue date but stays open to the clerk, as the next line
    // enables its box.
    if (fieldOf(cbte, "FEC_IMPUT")->IsNull())
        fieldOf(cbte, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    edFecImput->setEnabled(true);
    // m_pie outlives a single voucher, so its decimals and its showing of taxes are set again on
    // each opening.
    m_pie.CantDec = GetCantDec();
    m_pie.MostrarImptos = PrcID == InvoicePrc;
}

// Gives back what BeforeShow opened. The datasets are shared, so a filter left on the footer would
// hide rows from the next user of it. Modules are looked up with Find, which may return null, and
// are skipped if they are gone.
void TdlgProvFactura::AfterShow()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbtePie->SetFilter(QString());
        mdc->tbCbtePie->SetFiltered(false);
    }
    if (frmValores)
        frmValores->CloseData();
    if (TMDL* module = TCustomDM::Find<TMDL>()) {
        module->CloseAfipCbteTipos();
    }
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbte->Close();
    m_deposits->Close();
    m_linesLink.Release();
    TdlgCustomCbteProv::AfterShow();
}

// ---- amounts ---------------------------------------------------------------------------

bool TdlgProvFactura::hasLines() const
{
    const TFBClientDataSet* lines = MDC().tbCbteDet;
    return lines->Active() && !lines->IsEmpty();
}

// The caption is the label whose buddy is the control, searched for under the control's own
// parent. A label placed under another parent would stay visible, and a check box, which has no
// such label, is simply hidden.
void TdlgProvFactura::HideWithCaption(QWidget* Control)
{
    Control->setVisible(false);
    if (QWidget* parent = Control->parentWidget())
        for (QLabel* label : parent->findChildren<QLabel*>())
            if (label->buddy() == Control)
                label->setVisible(false);
}

bool TdlgProvFactura::valoresReadOnly() const { return !frmValores || frmValores->ReadOnly(); }

// An existing line keeps its own deposit; a null line, meaning a new one, takes the deposit chosen
// in the header.
int TdlgProvFactura::LineDepID(const TClientDataSet* Line) const
{
    return Line ? ProvFacturaUnit::fieldOf(*Line, "DEP_ID")->AsInteger() : GetDepID();
}

// With no deposit chosen the result is 0, never null.
int TdlgProvFactura::GetDepID() const
{
    const Variant chosen = cbDepositos->EditValue();
    return chosen.isEmptyOrNull() ? 0 : chosen.toInt();
}

// Prices carry the tax only for processes 16 and 98, and only when the open voucher's
// DISCRIMINA_IVA is exactly N. A null or any other text gives false.
bool TdlgProvFactura::PreciosConIva() const
{
    const TFBClientDataSet* cbte = DataSet();
    return (PrcID == ProvFacturaUnit::InvoicePrc || PrcID == ProvFacturaUnit::FiscalReceiptPrc) && cbte
           && cbte->Active() && cbte->FieldByName(QStringLiteral("DISCRIMINA_IVA"))->AsString() == u"N";
}

// Adds PR_NETO_TOTAL over the lines: 100.00 and 250.50 give 350.50, and no lines give zero. It
// walks a cloned cursor so that the grid's current line does not move.
Currency TdlgProvFactura::linesNeto() const
{
    Currency net;
    TClientDataSet rows;
    rows.CloneCursor(MDC().tbCbteDet, true);
    for (rows.First(); !rows.Eof(); rows.Next())
        net += rows.FieldByName(QStringLiteral("PR_NETO_TOTAL"))->AsCurrency();
    return net;
}

// ---- the provider ---------------------------------------------------------------------

void TdlgProvFactura::ProveedorBeforeChange()
{
    using namespace ProvFacturaUnit;
    if (frmCta)
        frmCta->SetReadOnly(false);
    if (!hasLines())
        return;
    // Abort raises the silent exception, which leaves the provider change unfinished and the lines
    // intact. Any answer but Yes counts as a refusal.
    if (AskWarning(ProveedorChangeWarning()) != mrYes)
        Abort();
    MDC().tbCbteDet->DeleteAll();
    // The footer still holds totals of the deleted lines, so it is recalculated before the new
    // provider comes in.
    LinesChanged(true);
}

QString TdlgProvFactura::ProveedorChangeWarning() const
{
    using ProvFacturaUnit::kBreak;
    return QStringLiteral("El detalle del comprobante ha cambiado.") + kBreak +
           QStringLiteral("Si cambia de Proveedor se borrarán los artículos cargados.") + kBreak +
           QStringLiteral("¿Desea continuar?");
}

// Proposes the authorisation number and its due date for this provider and voucher definition.
// Both are cleared first, so data from the previous provider cannot remain when the voucher is
// electronic or the service has nothing to offer.
void TdlgProvFactura::LoadUltCAI()
{
    using namespace ProvFacturaUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (!isEditing(cbte))
        cbte.Edit();
    fieldOf(cbte, "CAE")->Clear();
    fieldOf(cbte, "CAE_FEC_VENC")->Clear();
    if (fieldOf(cbte, "CBTE_ELECTR")->AsString() == u"S")
        return;
    const Variant reply = GetCbteService().GetProvCbteData(frmProveedor->ProvID(), CbteDef->CbteDefID);
    // The reply must be an array with the number in position 0 and its due date in position 1;
    // anything shorter leaves both fields empty.
    if (!reply.isArray() || reply.count() < 2)
        return;
    fieldOf(cbte, "CAE")->SetAsString(reply[0].toString());
    fieldOf(cbte, "CAE_FEC_VENC")->SetValue(reply[1]);
}

void TdlgProvFactura::ProveedorChanged()
{
    using namespace ProvFacturaUnit;
    if (frmValores)
        frmValores->SetPerID(frmProveedor->PerID());
    if (!FiscalData)
        return;
    LoadUltCAI();
    TFBClientDataSet& types = list("tbAfipCbteTipos");
    if (types.Active() && !types.IsEmpty()) {
        // The type is looked up by voucher type and current letter. If the answer is 0 or
        // negative, or is a type the process does not offer, the first one listed is used.
        const int type = MDC().GetAfipCbteTipoID(CbteDef->CbteTipoID, GetCbteLetra());
        if (type <= 0 || !types.Locate(QStringLiteral("AFIP_CBTETIPO_ID"), type))
            types.First();
        fieldOf(*DataSet(), "AFIP_CBTETIPO_ID")->SetValue(types.FieldByName(QStringLiteral("AFIP_CBTETIPO_ID"))->Value());
        // The box is set as well as the field, so that the letter taken next agrees with the type
        // on screen.
        cbAfipCbteTipos->SetEditValue(types.FieldByName(QStringLiteral("AFIP_CBTETIPO_ID"))->Value());
    }
    // The letter helped to choose the type, and now the type settles the letter; this matters when
    // the first listed type replaced the one looked up.
    SetLetraFromAfipCbteTipo();
}

// Goes back through LoadUltCAI, which clears both fields when CBTE_ELECTR is S and asks the
// service otherwise. Without a provider there is nothing to ask for.
void TdlgProvFactura::chkCbteElectrChanged()
{
    const TFBClientDataSet* cbte = DataSet();
    if (cbte && ProvFacturaUnit::isEditing(*cbte) && frmProveedor->ProvID() > 0)
        LoadUltCAI();
}

void TdlgProvFactura::cbAfipCbteTiposChanged()
{
    const TFBClientDataSet* cbte = DataSet();
    if (cbte && ProvFacturaUnit::isEditing(*cbte))
        SetLetraFromAfipCbteTipo();
}

void TdlgProvFactura::cbCondVtaPropertiesEditValueChanged()
{
    // This only locks or unlocks the values; those already entered stay until PostData, so
    // changing the condition and back loses nothing.
    if (frmValores)
        frmValores->SetReadOnly(!TieneValores());
}

// ---- lines -------------------------------------------------------------------------------

void TdlgProvFactura::LinesChanged(bool Deleted)
{
    // The argument is false only when a deletion left no lines: deleting one of two passes true,
    // deleting the last passes false.
    m_pie.RecalcPie(!Deleted || hasLines());
    // A global discount given as an amount keeps its amount: its percentage
    // follows the new subtotal and the lines are priced again with it.
    if (frmDtoRgo->RecalcDtoRgoPorc())
        m_pie.RepriceLines();
    // Comes last, because the repricing above can still change the amount.
    ImporteChanged();
}

void TdlgProvFactura::acInsertExecute()
{
    if (frmProveedor->ProvID() > 0 && RunLineDialog(dmInsert) == mrOk)
        LinesChanged(false);
}

void TdlgProvFactura::acEditExecute()
{
    if (hasLines() && RunLineDialog(dmEdit) == mrOk)
        LinesChanged(false);
}

int TdlgProvFactura::RunLineDialog(TDataDialogMode Mode) { return RunProvLine<TdlgProvCbteDetNew>(Mode); }

// These travel as fields of the line dialog because LineParams, which is read by position, does
// not carry them.
void TdlgProvFactura::SetUpLine(TdlgProvCbteDetNew& Line) const
{
    Line.ProvID = frmProveedor->ProvID();
    Line.PrcID = PrcID;
    Line.PreciosConIva = PreciosConIva();
}

// Builds the line dialog's parameters, where position gives the meaning. Editing passes the
// article in the third place and -1 in the fourth; inserting passes -1 and the goods group. The
// deposit is fifth in both.
VariantArray TdlgProvFactura::LineParams(TDataDialogMode Mode) const
{
    using namespace ProvFacturaUnit;
    const TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (Mode == dmEdit)
        return {int(dmEdit), 0, fieldOf(lines, "ART_ID")->AsInteger(), -1, LineDepID(&lines), GetStockOperacion(),
                ArtDscrEdit(), GetCantDec(), GetMetCalcId()};
    // The deposit goes as it is: negated, deposit 1 would read as the
    // marker of a computer without a deposit (NoDepositID).
    VariantArray params({int(dmInsert), 0, -1, GoodsGroup, LineDepID(nullptr), GetStockOperacion(), ArtDscrEdit(),
                         GetCantDec(), GetMetCalcId()});
    // The issue date goes at the end, so that the positions before it are the same with or without
    // it.
    if (LineGetsFecha)
        params.push_back(fieldOf(*DataSet(), "FEC_EMISION")->Value());
    return params;
}

void TdlgProvFactura::acDeleteExecute()
{
    if (!hasLines())
        return;
    if (DeleteRecordConfirm(*MDC().tbCbteDet, false, true))
        LinesChanged(true);
}

void TdlgProvFactura::acInsertImptosPercepsExecute()
{
    if (!hasLines())
        return;
    TFBClientDataSet& footer = *MDC().tbCbtePie;
    // The filter in force is kept, so the footer can return to it rather than to none.
    const QString filter = footer.Filter();
    const bool filtered = footer.Filtered();
    footer.SetFilter(QStringLiteral("BZO_ID = 17"));
    footer.SetFiltered(true);
    int result = mrCancel;
    {
        // The guard restores the filter even if the dialog throws. Its block closes before the
        // totals are recalculated, since otherwise m_pie would see only the rows with BZO_ID 17.
        const auto restore = qScopeGuard([&footer, filter, filtered] {
            footer.SetFilter(filter);
            footer.SetFiltered(filtered);
        });
        result = Execute<TdlgProvImptos>({int(dmEdit), 0, linesNeto()});
    }
    if (result != mrOk)
        return;
    m_pie.RecalcTotales();
    if (frmDtoRgo->RecalcDtoRgoPorc())
        m_pie.RepriceLines();
    ImporteChanged();
}

// Applying and removing a discount both end here, so the footer is rebuilt the same way in either
// case.
void TdlgProvFactura::DtoRgoChanged() { m_pie.RebuildPie(); }

// ---- values ---------------------------------------------------------------------------------

void TdlgProvFactura::acInsertValExecute()
{
    if (valoresReadOnly())
        return;
    // The frame's amount dates from when the form opened, or from the last insertion, and the
    // lines may have changed since. It is passed again so that the new value starts from the
    // current one.
    frmValores->SetImporteCbte(DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    frmValores->SetFecCbte(DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    frmValores->InsertValor();
}

void TdlgProvFactura::acEditValExecute()
{
    if (!valoresReadOnly())
        frmValores->EditValor();
}

void TdlgProvFactura::acDelValExecute()
{
    if (!valoresReadOnly())
        frmValores->DeleteValor();
}

void TdlgProvFactura::acInsertEfvoExecute()
{
    if (valoresReadOnly() || !FEfvoEnabled)
        return;
    // The amount is refreshed first because the pending cash is worked out against it.
    frmValores->SetImporteCbte(DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    frmValores->AddEfectivoPendiente();
}

// Viewing a value changes nothing, so it is allowed even when the values are read-only.
void TdlgProvFactura::acValViewExecute()
{
    if (frmValores)
        frmValores->ViewValor();
}

void TdlgProvFactura::acViewNavBarExecute()
{
    if (frmValores)
        frmValores->SetShowValTipos(!frmValores->ShowValTipos());
}

void TdlgProvFactura::acValFocusExecute()
{
    if (frmValores)
        frmValores->FocusValTipos();
}

// ---- OK and save ---------------------------------------------------------------------------

void TdlgProvFactura::PostData()
{
    using namespace ProvFacturaUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (!isEditing(cbte))
        cbte.Edit();
    // Values entered before the clerk switched to current account would otherwise be saved with
    // it. An empty condition is left alone.
    const Variant condVta = cbCondVta->EditValue();
    if (!condVta.isEmptyOrNull() && condVta.toInt() == CuentaCorriente && !TieneValores())
        ClearFPValores();
    // With no fund chosen the field becomes null, and it is touched only if it held something.
    TField* fixedFund = fieldOf(cbte, "CTA_FONDO_FIJO_ID");
    if (frmCtaFF && frmCtaFF->CtaID() > 0)
        fixedFund->SetAsInteger(frmCtaFF->CtaID());
    else if (!fixedFund->IsNull())
        fixedFund->Clear();
    // A missing due date becomes the issue date. The flag marks it as filled in here, so that if
    // the save is refused and the issue date is corrected, the due date moves with it.
    if (fieldOf(cbte, "FEC_VENC")->IsNull()) {
        fieldOf(cbte, "FEC_VENC")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
        m_fecVencFromEmision = true;
    }
    // FindField returns null when the dataset has no NOTA, where FieldByName would raise an error.
    // An empty note is stored as null, not as an empty text.
    if (TField* nota = cbte.FindField(QStringLiteral("NOTA"))) {
        const QString text = memNota()->toPlainText();
        if (text.isEmpty())
            nota->Clear();
        else
            nota->SetAsString(text);
    }
    // Done before the base posts, once the header's other fields are complete.
    SetCbteImporte(fieldOf(cbte, "IMPORTE")->AsCurrency());
    TdlgCustomCbteProv::PostData();
}

void TdlgProvFactura::ApplyData(bool& Handled)
{
    TdlgCustomCbteProv::ApplyData(Handled);
    // Read after the base has applied the data, and an id of 0 or less means there is nothing
    // saved to print. Printing also needs PrintsOnSave and a voucher that uses a numbered book.
    const int cbteID = CbteID();
    if (!PrintsOnSave || !UsaTalonario() || cbteID <= 0)
        return;
    // An error escaping from here would look to the caller like a failed save, so whatever
    // printing throws ends in a message.
    try {
        MDR().PrintCbteReports(cbteID, true);
    } catch (...) {
        // The voucher is saved: the clerk reads why it did not print and reprints it later.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

#include "moc_uProvFactura.cpp"
