/*
 * Runs the dialog in which an invoice to a client is entered: header, article lines, totals,
 * payment values and related vouchers. The constructor creates controls and actions, FormCreate
 * arranges and wires them, BeforeShow opens the data for a new voucher and AfterShow closes it.
 * The rows live in the datasets of the TMDC module, which the grids show and the smart search bar
 * also works on. When lines or the global discount change, RecalcTotales rebuilds the footer and
 * writes the header's amount. On saving, PostData completes the header, and ApplyData prints the
 * voucher and may show a stock alert.
 */
#include "qntrcli/sales/uCliFactura.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uArticlePickerServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/uStyles.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteHeaderLists.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "qntrcli/sales/uStkMinAlert.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"
#include "qntrcli/vouchers/uFrameBzoInfo.h"
#include "qntrcli/vouchers/uFrameDtoRgo.h"
#include "qntrcli/vouchers/uFrameSmartSearch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridColumnWidth.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolBar>

namespace CliFacturaUnit {

using namespace BoundControls;

// Only goods are sold on an invoice's article lines.
constexpr int GoodsGroup = 2;
// Deposits the goods leave from.
constexpr int ExitDeposits = 2;
// InitValores asks the values frame for this type; without it the cash action stays disabled.
constexpr int EfectivoValTipo = 1;
// Values of this type take the invoice's issue date whenever that date is edited.
constexpr int TarjetaValTipo = 4;
constexpr int ClientesBzo = 1;
// The sales condition for which PostData drops the payment values if the invoice is not to carry
// them.
constexpr int CuentaCorriente = 2;
// The process whose smart-bar lists every invoice uses.
constexpr int FacturaPrc = 39;

// The section after the semicolon is for negative amounts and puts the minus behind the currency
// sign. Both sections keep four decimals.
const QString PriceFormat = QStringLiteral("$ ,0.0000;$-,0.0000");
const QString PercentFormat = QStringLiteral("0.00 %");
const QString RateEditFormat = QStringLiteral("0.00");

// Gives null for a field the dataset lacks, so optional fields can be tested and skipped.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FindField(QLatin1String(name));
}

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

// The name must be one of the module's lists, because the pointer is dereferenced at once.
TFBClientDataSet& list(const char* name)
{
    return *mdl().List(QLatin1String(name));
}

// The vouchers whose lines the smart bar brought in, empty for a new invoice.
void reopenCbteRelList(TMDC& mdc)
{
    TFBClientDataSet& related = *mdc.tbCbteDetCbteRel;
    // The parameter counts when the dataset opens, so it is closed first. An id of -1 belongs to
    // no voucher and brings no rows.
    related.Close();
    related.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    related.Open();
}

} // namespace CliFacturaUnit

TdlgCliFactura::TdlgCliFactura(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    // The order matters: createFooter binds the total box to dsCbte, which createHeader makes, and
    // createActions fills the toolbars that createLines and createFooter make.
    createHeader();
    createLines();
    createFooter();
    createActions();
}

// Defined here, where TCbteDepositsBox is a complete type, as the unique_ptr in m_deposits needs
// in order to delete it.
TdlgCliFactura::~TdlgCliFactura() = default;

// ---- creation ---------------------------------------------------------------------

void TdlgCliFactura::createHeader()
{
    using namespace CliFacturaUnit;
    // The source has no dataset yet. The boxes below bind to it now, and FormCreate attaches
    // tbCbte to it.
    dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);

    m_deposits = std::make_unique<TCbteDepositsBox>(*this, pnlCbteHeader);
    dsPcUsrDepositos = m_deposits->Source();
    cbDepositos = m_deposits->Box();

    dsTasasInt = SourceOf(*this, QStringLiteral("dsTasasInt"), &list("tbTasasInt"));
    cbTasasInt = CreateComponent<TDBLookupComboBox>(QStringLiteral("cbTasasInt"), pnlCbteHeader);
    cbTasasInt->SetListSource(dsTasasInt);
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION;CURRENT_PORC"));
    cbTasasInt->SetListColumnCaptions({QStringLiteral("Descripción"), QStringLiteral("Porc. actual")});
    cbTasasInt->DataBinding()->SetDataSource(dsCbte);
    cbTasasInt->DataBinding()->SetDataField(QStringLiteral("PUNIT_TASA_ID"));
    edTasaPorc = CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), pnlCbteHeader);
    // The box only shows the rate of the chosen entry; showTasaPorc fills it.
    edTasaPorc->setEnabled(false);

    edFecVenc2 = CreateComponent<TDBDateEdit>(QStringLiteral("edFecVenc2"), pnlCbteHeader);
    edFecVenc2->DataBinding()->SetDataSource(dsCbte);
    edFecVenc2->DataBinding()->SetDataField(QStringLiteral("FEC_VENC2"));

    dsCbteGruposPrc = SourceOf(*this, QStringLiteral("dsCbteGruposPrc"), &list("tbCbteGruposPrc"));
    cbCbteGrupo = CreateComponent<TDBLookupComboBox>(QStringLiteral("cbCbteGrupo"), pnlCbteHeader);
    cbCbteGrupo->SetListSource(dsCbteGruposPrc);
    cbCbteGrupo->SetKeyFieldNames(QStringLiteral("CBTEGRP_ID"));
    cbCbteGrupo->SetListFieldNames(QStringLiteral("GRP_DSCR"));
    cbCbteGrupo->DataBinding()->SetDataSource(dsCbte);
    cbCbteGrupo->DataBinding()->SetDataField(QStringLiteral("CBTEGRP_ID"));

    auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // The new rows go below those already in the header's grid. If rowCount gives 5, the deposit
    // takes row 5, the interest rate and second due date row 6, and the group row 7.
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Depósito :"), cbDepositos), row, 2);
    grid->addWidget(cbDepositos, row, 3);
    auto* tasa = new QHBoxLayout;
    tasa->addWidget(cbTasasInt, 1);
    tasa->addWidget(edTasaPorc);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Tasa Punit. :"), cbTasasInt), row + 1, 0);
    grid->addLayout(tasa, row + 1, 1);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. 2do. Venc :"), edFecVenc2), row + 1, 2);
    grid->addWidget(edFecVenc2, row + 1, 3);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Grupo :"), cbCbteGrupo), row + 2, 0);
    grid->addWidget(cbCbteGrupo, row + 2, 1);

    // Qt emits activated only for a choice made by the user, so BeforeShow has to call
    // showTasaPorc itself for the value a new voucher starts with.
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { showTasaPorc(); });
    // After the base's own handlers of the same signals.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { updateValoresReadOnly(); });
    // The box can lose the focus while the voucher is closed or its date is blank. The card values
    // then keep the dates they have.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        const TField* fecha = DataSet() && DataSet()->Active() ? DataSet()->FindField(QStringLiteral("FEC_EMISION"))
                                                                : nullptr;
        if (fecha && !fecha->IsNull())
            MDC().SetFPValoresFecha(CliFacturaUnit::TarjetaValTipo, fecha->AsDateTime());
    });
}

void TdlgCliFactura::createLines()
{
    using namespace CliFacturaUnit;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());

    frmSmartSearch = CreateComponent<TfrmSmartSearchBar>(QStringLiteral("frmSmartSearch"), ClientArea());
    // InitForm shows the bar if smartBar() holds; otherwise it stays hidden for the life of the
    // dialog.
    frmSmartSearch->setVisible(false);
    // Position 1 puts the bar after the first widget of the client area, and the line tabs follow
    // at position 2.
    area->insertWidget(1, frmSmartSearch);

    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    tsArticulos = new TTabSheet(pcCbteDet, QStringLiteral("Artículos"));
    tsArticulos->setObjectName(QStringLiteral("tsArticulos"));
    auto* lines = new QVBoxLayout(tsArticulos);
    barCbteDet = new QToolBar(tsArticulos);
    barCbteDet->setObjectName(QStringLiteral("barCbteDet"));
    lines->addWidget(barCbteDet);
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), mdc.tbCbteDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), tsArticulos);
    tvCbteDet->SetDataSource(dsCbteDet);
    // The description keeps a line of its text while the prices and amounts
    // narrow to their figures: sharing the width, it takes the room they leave.
    GridColumn description = column("DESCRIPCION");
    description.width = DefaultColumnWidth(*fieldOf(*mdc.tbCbteDet, "DESCRIPCION"),
                                           {tvCbteDet->fontMetrics(), CellTextPadding(*tvCbteDet)}, 0);
    // The footer adds up amounts only: unit prices summed make no figure.
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    tvCbteDet->SetColumns({
        column("COD_ART"), description, column("CANT"),
        column("PR_NETO", QStringLiteral("Precio Neto")),
        column("PR_FINAL", QStringLiteral("Precio Final")),
        column("PORC_DTO_RGO", QStringLiteral("Porc. Dto/Rgo")),
        column("IMP_DTO_RGO", QStringLiteral("Imp. Dto/Rgo"), true, sum),
        column("PR_NETO_DR", QStringLiteral("Precio Unit. Neto")),
        column("PR_FINAL_DR", QStringLiteral("Precio Unit. Final")),
        column("IMPORTE", QString(), true, sum),
        column("PR_NETO_DET_DR", QString(), false), column("PR_FINAL_DET_DR", QString(), false),
        column("PR_NETO_TOTAL", QString(), false, sum), column("PR_FINAL_TOTAL", QString(), false, sum),
        column("PR_NETO_DR_TOTAL", QString(), false, sum), column("PR_FINAL_DR_TOTAL", QString(), false, sum),
        column("PR_NETO_DET_DR_TOTAL", QString(), false, sum), column("PR_FINAL_DET_DR_TOTAL", QString(), false, sum),
        column("LST_PR_ID", QString(), false), column("TOT_IMPTOS_MONTO_FIJO", QString(), false),
    });
    tvCbteDet->SetFooterVisible(true);
    // The amounts stay in sight on a laptop's screen: the columns share the width.
    tvCbteDet->SetColumnAutoWidth(true);
    lines->addWidget(tvCbteDet, 1);
    area->insertWidget(2, pcCbteDet, 1);
    // The format is set on the dataset's fields and not on the grid's columns, so it reaches other
    // controls bound to the same fields. A name the dataset lacks is skipped.
    for (const char* price : {"PR_NETO", "PR_FINAL", "IMP_DTO_RGO", "PR_NETO_DR", "PR_FINAL_DR", "PR_NETO_DET_DR",
                              "PR_FINAL_DET_DR", "PR_NETO_TOTAL", "PR_FINAL_TOTAL", "PR_NETO_DR_TOTAL",
                              "PR_FINAL_DR_TOTAL", "PR_NETO_DET_DR_TOTAL", "PR_FINAL_DET_DR_TOTAL", "TOT_IMPTOS"})
        if (TField* f = fieldOf(*mdc.tbCbteDet, price))
            f->SetDisplayFormat(PriceFormat);
    // The grid shows the rate as a percentage; the line's box edits the bare figure.
    if (TField* rate = fieldOf(*mdc.tbCbteDet, "PORC_DTO_RGO")) {
        rate->SetDisplayFormat(PercentFormat);
        rate->SetEditFormat(RateEditFormat);
    }
}

void TdlgCliFactura::createFooter()
{
    using namespace CliFacturaUnit;
    TMDC& mdc = MDC();
    // Created under the client area but put in no layout yet; FormCreate sets it beside the base's
    // footer tabs.
    pcCbtePie = CreateComponent<TPageControl>(QStringLiteral("pcCbtePie"), ClientArea());
    tsTotalFactura = new TTabSheet(pcCbtePie, QStringLiteral("Total Factura"));
    tsTotalFactura->setObjectName(QStringLiteral("tsTotalFactura"));
    auto* totals = new QVBoxLayout(tsTotalFactura);
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), tsTotalFactura);
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({column("TEXTO", QStringLiteral("Texto")), column("Total", QStringLiteral("Total"))});
    // The narrow footer shows its amounts without scrolling.
    tvCbtePie->SetColumnAutoWidth(true);
    totals->addWidget(tvCbtePie, 1);
    edImporte = CreateComponent<TDBTextEdit>(QStringLiteral("edImporte"), tsTotalFactura);
    // RecalcTotales writes IMPORTE, so the box may only show it. Typing here would break its match
    // with the lines.
    edImporte->SetReadOnly(true);
    edImporte->setFocusPolicy(Qt::NoFocus);
    edImporte->DataBinding()->SetDataSource(dsCbte);
    edImporte->DataBinding()->SetDataField(QStringLiteral("IMPORTE"));
    auto* total = new QHBoxLayout;
    total->addWidget(BuddyLabel(tsTotalFactura, QStringLiteral(" Importe Total :"), edImporte));
    total->addWidget(edImporte, 1);
    totals->addLayout(total);

    tsEstadoCuenta = new TTabSheet(pcCbtePie, QStringLiteral("Estado de Cuenta"));
    tsEstadoCuenta->setObjectName(QStringLiteral("tsEstadoCuenta"));
    frmBzoInfo = CreateComponent<TfrmBzoInfo>(QStringLiteral("frmBzoInfo"), tsEstadoCuenta);
    // The nine boxes scroll rather than push the invoice's buttons off a laptop's screen.
    auto* summary = new QScrollArea(tsEstadoCuenta);
    summary->setFrameShape(QFrame::NoFrame);
    summary->setWidgetResizable(true);
    summary->setWidget(frmBzoInfo);
    (new QVBoxLayout(tsEstadoCuenta))->addWidget(summary);
    // The account summary is loaded when its tab is opened, not when the client changes.
    QObject::connect(pcCbtePie, &QTabWidget::currentChanged, this, [this] { pcCbtePieChange(); });

    auto* bottom = CreateComponent<QWidget>(QStringLiteral("pnlBottom"), ClientArea());
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    frmDtoRgo = CreateComponent<TfrmDtoRgo>(QStringLiteral("frmDtoRgo"), bottom);
    bottomLayout->addWidget(BuddyLabel(bottom, QStringLiteral("Descuento/Recargo :"), frmDtoRgo));
    bottomLayout->addWidget(frmDtoRgo);
    bottomLayout->addStretch(1);
    ClientArea()->layout()->addWidget(bottom);

    // The tab that will hold this toolbar belongs to the base's footer, so the dialog is its
    // parent until FormCreate moves it there. createActions already needs it to exist.
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    dsCbteDetCbteRel = SourceOf(*this, QStringLiteral("dsCbteDetCbteRel"), mdc.tbCbteDetCbteRel);
}

void TdlgCliFactura::createActions()
{
    using namespace CliFacturaUnit;
    // The keys come in pairs: Insert, F2 and Shift+Delete act on the article lines, and the same
    // keys with Ctrl added act on the payment values.
    acInsert = ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"), QKeySequence(Qt::Key_Insert));
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Modificar"), QKeySequence(Qt::Key_F2));
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                      QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsertVal = ShortcutAction(*this, QStringLiteral("acInsertVal"), QStringLiteral("Agregar valor"),
                         QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acEditVal = ShortcutAction(*this, QStringLiteral("acEditVal"), QStringLiteral("Modificar valor"),
                       QKeySequence(Qt::CTRL | Qt::Key_F2));
    acDelVal = ShortcutAction(*this, QStringLiteral("acDelVal"), QStringLiteral("Eliminar valor"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    acInsEfvo = ShortcutAction(*this, QStringLiteral("acInsEfvo"), QStringLiteral("Efectivo"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    acValView = ShortcutAction(*this, QStringLiteral("acValView"), QStringLiteral("Ver valor"),
                       QKeySequence(Qt::ALT | Qt::Key_Return));
    acValFocus = ShortcutAction(*this, QStringLiteral("acValFocus"), QStringLiteral("Tipos de valores"),
                        QKeySequence(Qt::Key_F4));
    acViewNavBar = ShortcutAction(*this, QStringLiteral("acViewNavBar"), QStringLiteral("Mostrar tipos de valores"),
                          QKeySequence(Qt::Key_F11));

    acInsert->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit->SetOnExecute([this](TAction&) { acEditExecute(); });
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    acInsertVal->SetOnExecute([this](TAction&) { acInsertValExecute(); });
    acEditVal->SetOnExecute([this](TAction&) { acEditValExecute(); });
    acDelVal->SetOnExecute([this](TAction&) { acDelValExecute(); });
    // The call is virtual, so an invoice that overrides acInsEfvoExecute, as the counter invoice
    // does, answers the same action and shortcut.
    acInsEfvo->SetOnExecute([this](TAction&) { acInsEfvoExecute(); });
    acValView->SetOnExecute([this](TAction&) { acValViewExecute(); });
    acValFocus->SetOnExecute([this](TAction&) { acValFocusExecute(); });
    acViewNavBar->SetOnExecute([this](TAction&) { acViewNavBarExecute(); });

    // acInsertExecute makes the same test, so a direct call is held to it too.
    acInsert->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCliente->CliID() > 0); });
    for (TAction* lineAction : {acEdit, acDelete})
        lineAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hasLines()); });
    acInsertVal->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(!valoresReadOnly()); });
    // valoresReadOnly() is true when there is no values frame, and it is tested first, so
    // IsEmpty() is not called through a null pointer.
    for (TAction* valueAction : {acEditVal, acDelVal})
        valueAction->SetOnUpdate(
            [this](TAction& Sender) { Sender.SetEnabled(!valoresReadOnly() && !frmValores->IsEmpty()); });
    // Cash needs three things: a cash type among the values of the process, lines that come to
    // more than zero, and values open for entry.
    acInsEfvo->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(FEfvoEnabled && GetTotalDet() > Currency() && !valoresReadOnly());
    });

    for (TAction* lineAction : {acInsert, acEdit, acDelete})
        barCbteDet->addAction(lineAction);
    for (TAction* valueAction : {acInsertVal, acEditVal, acDelVal})
        barValores->addAction(valueAction);
    barValores->addSeparator();
    barValores->addAction(acInsEfvo);
}

void TdlgCliFactura::FormCreate()
{
    using namespace CliFacturaUnit;
    // The base goes first, because the code below rearranges its footer and adds a tab after the
    // ones it has numbered.
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();

    // The footer tabs share the row with the invoice's totals on the right.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* footer = new QWidget(ClientArea());
    footer->setObjectName(QStringLiteral("pnlCbtePie"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // The tab control leaves the vertical layout before it joins the new row, since a widget
    // should be managed by one layout at a time.
    area->removeWidget(pcCbteFooter());
    footerLayout->addWidget(pcCbteFooter(), 1);
    footerLayout->addWidget(pcCbtePie);
    // The lines take most of the room a taller screen gives.
    area->insertWidget(area->indexOf(pcCbteDet) + 1, footer, 1);
    // The footer went in with a stretch of 1, so the lines and the footer share the height at
    // about three to one.
    area->setStretchFactor(pcCbteDet, 3);

    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    tsTotales = totales;
    auto* valores = new QVBoxLayout(totales);
    valores->addWidget(barValores);
    // The result can be null. The dialog then works without payment values: valoresReadOnly()
    // reports true, and the other uses of frmValores test the pointer first.
    frmValores = CreateValoresFrame(totales, QStringLiteral("frmValores"));
    if (frmValores) {
        valores->addWidget(frmValores->Widget(), 1);
        // Enter in the value types inserts a value of the type: it covers what the invoice comes to.
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(GetImporte()); };
    }
    tsCbteRel = new TTabSheet(pcCbteFooter());
    tsCbteRel->setObjectName(QStringLiteral("tsCbteRel"));
    // Counts the visible tabs without the new one, so the caption carries the next number. With
    // three visible tabs it begins with "&4.", and the ampersand makes the 4 its Alt key.
    int shown = 0;
    for (TTabSheet* page : pcCbteFooter()->Pages())
        shown += page->TabVisible() && page != tsCbteRel ? 1 : 0;
    // The base numbered its tabs already.
    tsCbteRel->SetCaption(QStringLiteral("&%1. %2").arg(shown + 1).arg(QStringLiteral("Comprobantes relacionados")));
    tvCbteRel = CreateComponent<GridTableView>(QStringLiteral("tvCbteRel"), tsCbteRel);
    tvCbteRel->SetDataSource(dsCbteDetCbteRel);
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    tvCbteRel->SetColumns({column("CBTE_ID"), column("FEC_EMISION"), column("CBTE_DSCR"), column("CBTE_PTOVTA"),
                           column("CBTE_NRO"), column("CBTE_LETRA"), column("IMPORTE"), column("RZ_SOC"),
                           column("MONTO_IMPUT", QString(), false, sum), column("SALDO", QString(), false, sum),
                           column("SaldoActual", QString(), false, sum)});
    tvCbteRel->SetFooterVisible(true);
    (new QVBoxLayout(tsCbteRel))->addWidget(tvCbteRel);

    // valoresGrid() gives null when there is no values frame, hence the test inside the loop.
    for (GridTableView* grid : {tvCbteDet, tvCbtePie, valoresGrid()})
        if (grid)
            ApplyGridStyles(*grid);
    WireGridMouse(*tvCbteDet);
    WireGridMouse(*tvCbteRel, [this] {
        TFBClientDataSet& related = *MDC().tbCbteDetCbteRel;
        // With the list closed or empty there is no current row to take a voucher from.
        if (related.Active() && !related.IsEmpty())
            ShowCbteFromDataSet(related);
    });
    if (GridTableView* values = valoresGrid())
        WireGridCellDoubleClick(*values, [this] { acValView->Execute(); });

    SetTabCaptionNumbers(pcCbtePie, 1);
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // From here on the header boxes and the total box, bound to dsCbte at creation, show tbCbte.
    dsCbte->SetDataSet(mdc.tbCbte);

    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
    // This handler can stop the change by aborting, whereas ClienteChange above answers a client
    // already taken.
    frmCliente->OnBeforeChange = [this](TfrmCliente&) { ClienteBeforeChange(); };
    // The decimals are read again before each discount, so the frame does not work with those of
    // an earlier state.
    frmDtoRgo->OnBeforeDtoRgo = [this] { frmDtoRgo->CantDec = GetCantDec(); };
    frmDtoRgo->OnAfterDtoRgo = [this] { DtoRgoChanged(); };
    frmDtoRgo->OnAfterDelDtoRgo = [this] { DtoRgoChanged(); };
    frmSmartSearch->OnSearchKey = [this](TfrmSmartSearchBar& Sender, int& Key) { SmartSearchBeforeSearch(Sender, Key); };
    frmSmartSearch->OnSearched = [this](bool Added) { SmartSearchAfterSearch(Added); };

    SetFullWorkArea(true);
    edFecVenc2->setEnabled(false);
    // Comes last because it may hide tsCbteRel, which is created only in this method.
    hideUnusedParts();
}

void TdlgCliFactura::hideUnusedParts()
{
    // Finds the label of a box through its buddy, so that no caption is left standing beside an
    // empty place. A new header box needs a label with a buddy to be hidden in this way.
    const auto hide = [this](QWidget* box) {
        box->setVisible(false);
        for (QLabel* label : pnlCbteHeader->findChildren<QLabel*>())
            if (label->buddy() == box)
                label->setVisible(false);
    };
    if (!FUsaTasaPunit) {
        for (QWidget* box : {static_cast<QWidget*>(cbTasasInt), static_cast<QWidget*>(edFecVenc2)})
            hide(box);
        // This box has no label of its own, so it is hidden directly.
        edTasaPorc->setVisible(false);
    }
    // The related vouchers go with the groups: BeforeShow opens their list under the same flag.
    if (!FUsaGrupo) {
        hide(cbCbteGrupo);
        tsCbteRel->SetTabVisible(false);
    }
    if (!FUsaEstadoCuenta)
        tsEstadoCuenta->SetTabVisible(false);
}

// ---- amounts ---------------------------------------------------------------------

bool TdlgCliFactura::hasLines() const
{
    // A closed dataset counts as having no lines, so this may be asked before BeforeShow and after
    // AfterShow.
    const TFBClientDataSet* lines = MDC().tbCbteDet;
    return lines->Active() && !lines->IsEmpty();
}

// The lines keep their total as rows are posted, so that reading it after
// each line costs that line, not every line.
Currency TdlgCliFactura::GetTotalDet() const
{
    const TFBClientDataSet& lines = *MDC().tbCbteDet;
    // A closed dataset, a missing field and a null total all read as zero, so callers can add and
    // compare without testing.
    const TField* total = lines.Active() ? lines.FindField(QStringLiteral("Total")) : nullptr;
    return total && !total->IsNull() ? total->AsCurrency() : Currency();
}

// Read from the footer rows, so it is only as fresh as the last CalcCbtePie. RecalcTotales
// rebuilds those rows before it asks for the amount.
Currency TdlgCliFactura::GetPercepcion() const
{
    return FPercepIIBB ? GetImptoMontoOrden1(*MDC().tbCbtePie) : Currency();
}

// Lines of 1000 with a perception of 30 make 1030. With FPercepIIBB off they make 1000.
Currency TdlgCliFactura::GetImporte() const
{
    return GetTotalDet() + GetPercepcion();
}

Currency TdlgCliFactura::GetTasaPorc() const
{
    return CbteHeaderLists::TasaPorc(DataSet() ? DataSet()->FindField(QStringLiteral("PUNIT_TASA_ID")) : nullptr);
}

// Gives -1 while no deposit is chosen. The line dialog and the search bar receive that value as it
// is.
int TdlgCliFactura::GetDepID() const
{
    const Variant chosen = cbDepositos->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

// The grid is found by its object name inside the frame. If that name changed, this would give
// null, and the grid would lose its styles and its double click without any error.
GridTableView* TdlgCliFactura::valoresGrid() const
{
    return frmValores ? frmValores->Widget()->findChild<GridTableView*>(QStringLiteral("tvValores")) : nullptr;
}

// No frame counts as read only, so a caller that has passed this test may use frmValores without a
// test of its own.
bool TdlgCliFactura::valoresReadOnly() const
{
    return !frmValores || frmValores->ReadOnly();
}

void TdlgCliFactura::showTasaPorc()
{
    const Currency porc = GetTasaPorc();
    const TField* chosen = DataSet() ? DataSet()->FindField(QStringLiteral("PUNIT_TASA_ID")) : nullptr;
    // An id of 0 or less means that no rate is chosen. The box is then left blank, which tells it
    // apart from a chosen rate of zero.
    edTasaPorc->setText(chosen && chosen->AsInteger() > 0 ? porc.toString() : QString());
}

// ---- opening ---------------------------------------------------------------------

void TdlgCliFactura::InitForm()
{
    using namespace CliFacturaUnit;
    TdlgCustomCbteCli::InitForm();
    if (!smartBar())
        return;
    frmSmartSearch->setVisible(true);
    TMDC& mdc = MDC();
    // A reference to the bar's own record, so these assignments reach the bar directly. It gets
    // the same datasets the dialog's grids show. BeforeShow adds the client and the calculation
    // settings, and SmartSearchBeforeSearch adds the deposit and the date.
    TSmartSearchRecord& record = frmSmartSearch->Record();
    record.tbCbte = mdc.tbCbte;
    record.tbCbteDet = mdc.tbCbteDet;
    record.tbCbteDetImpto = mdc.tbCbteDetImpto;
    record.tbCbtePie = mdc.tbCbtePie;
    record.tbCbteCbte = mdc.tbCbteCbte;
    record.tbCbteRelList = mdc.tbCbteDetCbteRel;
    // Every invoice brings lines in from the vouchers an invoice of process 39 may take.
    TCbteService& service = GetCbteService();
    record.CbteDefFilter = service.GetPrcFilterIds(FacturaPrc, 9);
    record.CbteEstFilter = service.GetPrcFilterIds(FacturaPrc, 10);
    // The filters above come from the shared process, but the record names this dialog's own
    // process and voucher definition.
    record.PrcID = PrcID;
    record.CbteDefValue = CbteDef->CbteDefID;
    record.BzoID = CbteDef->BzoID;
    record.StockOperacion = GetStockOperacion();
    record.AnyEntity = SmartBarMix();
}


void TdlgCliFactura::BeforeShow()
{
    using namespace CliFacturaUnit;
    TMDC& mdc = MDC();
    // While the voucher is open each new line names it.
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    // Opened with an id no voucher has, which gives an empty dataset. This is done before the
    // base's BeforeShow, and the header fields are filled after it.
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    // Lines hang from the header, which must name its definition before the first one.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);

    if (FUsaTasaPunit) {
        CbteHeaderLists::OpenTasasIntFijas();
        showTasaPorc();
    }
    if (FUsaGrupo)
        CbteHeaderLists::OpenCbteGruposPrc(PrcID, *DataSet()->FieldByName(QStringLiteral("CBTEGRP_ID")));
    m_deposits->Open(ExitDeposits);

    TFBClientDataSet& cbte = *DataSet();
    // A due date that is already set locks its box. Otherwise the box stays open and, if
    // FVencDesdeEmision is on, starts with the issue date.
    TField* venc = cbte.FieldByName(QStringLiteral("FEC_VENC"));
    if (!venc->IsNull())
        edFecVencimiento->setEnabled(false);
    else if (FVencDesdeEmision)
        venc->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());

    // Called once the header is open and the base has run, because it reads the amount and the
    // client.
    InitValores();

    pcCbtePie->setCurrentWidget(tsTotalFactura);
    frmBzoInfo->Clear();

    if (smartBar()) {
        // No lines before a client: the bar opens once one is picked.
        frmSmartSearch->SetReadOnly(true);
        TSmartSearchRecord& record = frmSmartSearch->Record();
        // No client yet; ClienteChange puts the id in when it opens the bar.
        record.ID = -1;
        record.MetCalcID = GetMetCalcId();
        record.CantDec = GetCantDec();
        frmSmartSearch->cbTipoFiltro->setCurrentIndex(sfArticulo);
        frmSmartSearch->edSearch->clear();
        // Options 1 and 2 select the filter entries 0 and 1. Any other value leaves the article
        // filter set above.
        const int option = GetSmartBarOpt();
        if (option == 1 || option == 2)
            frmSmartSearch->cbTipoFiltro->setCurrentIndex(option - 1);
    }

    // With the flag off, a client picked by hand is asked about when lines exist, and the focus
    // moves to the search bar.
    FCliChanging = false;
    if (FUsaGrupo)
        reopenCbteRelList(mdc);
    tvCbteRel->SortByColumn(tvCbteRel->ColumnByFieldName(QStringLiteral("CBTE_DSCR")), Qt::DescendingOrder);
}

void TdlgCliFactura::InitValores()
{
    if (!frmValores)
        return;
    frmValores->SetToolBar(barValores);
    // Locked while the data is opened and filled; updateValoresReadOnly at the end decides whether
    // entry is allowed.
    frmValores->SetReadOnly(true);
    frmValores->SetCtaDstID(GetCtaCajeroId());
    frmValores->OpenData(PrcID);
    frmValores->SetImporteCbte(GetImporte());
    frmValores->SetBzoID(CbteDef->BzoID);
    frmValores->SetID(EntidadID);
    frmValores->SetTitular(frmCliente->GetRzSoc());
    // Asked only after OpenData, which opens the values for this process. The cash action and its
    // handler both rely on the answer.
    FEfvoEnabled = frmValores->HasValTipo(CliFacturaUnit::EfectivoValTipo);
    updateValoresReadOnly();
}

// Entry follows TieneValores(), so this must run again whenever something that answer depends on
// changes, such as the sales condition.
void TdlgCliFactura::updateValoresReadOnly()
{
    if (frmValores)
        frmValores->SetReadOnly(!TieneValores());
}

void TdlgCliFactura::showEvent(QShowEvent* event)
{
    TdlgCustomCbteCli::showEvent(event);
    FormActivate();
}

void TdlgCliFactura::FormActivate()
{
    // A child of a dialog that is not on screen reports isVisible() as false, so a client set
    // during the opening does not move the focus. The call from showEvent does it once the dialog
    // appears.
    if (smartBar() && frmSmartSearch->isVisible())
        frmSmartSearch->FocusInput(1);
}

// ---- the client ---------------------------------------------------------------------

void TdlgCliFactura::ClienteChange()
{
    // Leaving the account tab means that opening it again triggers pcCbtePieChange, which loads
    // the summary of the new client. Without this the old client's figures would stay in view.
    pcCbtePie->setCurrentWidget(tsTotalFactura);
    if (frmValores) {
        frmValores->SetTitular(frmCliente->GetRzSoc());
        frmValores->SetID(frmCliente->CliID());
    }
    if (smartBar()) {
        frmSmartSearch->SetReadOnly(false);
        frmSmartSearch->Record().ID = frmCliente->CliID();
        // The clerk's next keys are the first line's; a search's own client keeps the search's focus.
        if (!FCliChanging)
            FormActivate();
    }
}

void TdlgCliFactura::ClienteBeforeChange()
{
    using namespace CliFacturaUnit;
    // Asks only when there are lines to lose. While SmartSearchAfterSearch sets the client,
    // FCliChanging is on and the lines stay, since they are the ones just brought in.
    if (FCliChanging || !hasLines())
        return;
    static const QString kBreak = QStringLiteral("\r\r\n");
    // Any answer but yes aborts, which leaves this handler by an exception before a row is
    // deleted.
    if (AskWarning(QStringLiteral("Si cambia de Cliente se borrarán los artículos cargados.") + kBreak +
                   QStringLiteral("¿Desea continuar?")) != mrYes)
        Abort();
    TMDC& mdc = MDC();
    // The lines go together with their links to other vouchers and the list of those vouchers. A
    // closed dataset is skipped; the last one, for example, is opened here only when groups are in
    // use.
    for (TFBClientDataSet* rows : {mdc.tbCbteDet, mdc.tbCbteCbte, mdc.tbCbteDetCbteRel})
        if (rows->Active())
            rows->DeleteAll();
    // With the lines gone, the footer and the header's amount still hold the old figures until
    // this call.
    RecalcTotales();
}

// ---- lines ---------------------------------------------------------------------------

void TdlgCliFactura::acInsertExecute()
{
    using namespace CliFacturaUnit;
    // Lines are priced for the client: none without one.
    if (frmCliente->CliID() <= 0)
        return;
    const TField* fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"));
    TFormPtr<TdlgCliCbteDetArt> line = CreateUnownedForm<TdlgCliCbteDetArt>();
    line->SetCliID(frmCliente->CliID());
    // The values are passed by position, so their order is a contract with the line dialog. The
    // issue date goes last, and the deposit may be -1.
    const int result = line->ShowWithParamsNoResult({int(dmInsert), 0, -1, GoodsGroup, GetDepID(), GetStockOperacion(),
                                                     ArtDscrEdit(), GetCantDec(), GetMetCalcId(), fecha->Value()});
    if (result != mrOk)
        return;
    // Totals come first, then the global discount. ApplyDtoRgo redoes the lines and the totals
    // only if there is a discount and its percentage has to be worked out again.
    RecalcTotales();
    ApplyDtoRgo();
}

void TdlgCliFactura::acEditExecute()
{
    // The action is disabled without lines, but the code below reads the current row and so needs
    // the test in a direct call too.
    if (!hasLines())
        return;
    const TFBClientDataSet& lines = *MDC().tbCbteDet;
    const int result = TdlgCustomCbteDet::ExecuteEditArt<TdlgCliCbteDetArt>(
        lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger(), lines.FieldByName(QStringLiteral("DEP_ID"))->AsInteger(),
        GetStockOperacion(), ArtDscrEdit(), GetCantDec(), GetMetCalcId());
    if (result != mrOk)
        return;
    RecalcTotales();
    ApplyDtoRgo();
}

void TdlgCliFactura::deleteLine()
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    // Without the search bar there is no related voucher to release, so a plain delete is enough.
    if (!smartBar()) {
        lines.Delete();
        return;
    }
    // Deleting the line and releasing its voucher stand or fall together: if either raises, the
    // save point brings both back. The error goes no further, and acDeleteExecute then
    // recalculates over the lines that remain.
    const int savePoint = lines.SavePoint();
    try {
        const TField* related = lines.FindField(QStringLiteral("CBTE_REL_ID"));
        // Read before the delete, after which the current row is another line. A dataset without
        // the field gives 0.
        const int cbteRelID = related ? related->AsInteger() : 0;
        lines.Delete();
        frmSmartSearch->ReleaseRelatedCbte(cbteRelID);
    } catch (...) {
        // The line and its related voucher stay as they were.
        lines.SetSavePoint(savePoint);
    }
}

void TdlgCliFactura::acDeleteExecute()
{
    if (!hasLines())
        return;
    deleteLine();
    RecalcTotales();
    ApplyDtoRgo();
}

// ---- totals and the global discount ---------------------------------------------------

void TdlgCliFactura::RecalcTotales()
{
    TMDC& mdc = MDC();
    // Must come before GetImporte, which takes the perception from the footer rows built here.
    CalcCbtePie(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, *mdc.tbCbteDtoRgo, GetCantDec(), FPercepIIBB, false, false);
    TFBClientDataSet& cbte = *DataSet();
    // A field can be set only while its dataset is being edited. The row is not posted here, so
    // the header stays open for further changes.
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(GetImporte());
    RecalcVencimientos(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
}

void TdlgCliFactura::ApplyDtoRgo()
{
    TFBClientDataSet& rows = *MDC().tbCbteDtoRgo;
    // Does nothing without a global discount, and also when the frame reports that its percentage
    // need not change, which saves a pass over the lines.
    if (!rows.Active() || rows.IsEmpty() || !frmDtoRgo->RecalcDtoRgoPorc())
        return;
    // The lines are recalculated before the totals, because the total is the sum the lines keep.
    RecalcCbteDet(MDC(), GetCantDec());
    RecalcTotales();
}

// Makes no test of the discount rows, unlike ApplyDtoRgo: it also answers the removal of a
// discount, when the rows may be empty and the lines still have to return to their own prices.
void TdlgCliFactura::DtoRgoChanged()
{
    RecalcCbteDet(MDC(), GetCantDec());
    RecalcTotales();
}

// ---- the smart search bar ----------------------------------------------------------------

void TdlgCliFactura::SmartSearchBeforeSearch(TfrmSmartSearchBar& Sender, int& Key)
{
    // Only the two Enter keys lead to a search; other keys leave the record alone.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    TSmartSearchRecord& record = Sender.Record();
    // The deposit and the date can change between two searches, so they are taken from the header
    // each time and not once at the opening.
    record.DepID = GetDepID();
    record.DepName = cbDepositos->currentText();
    record.ArtGrpID = CliFacturaUnit::GoodsGroup;
    record.ArtSource = asPriceList;
    record.Fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
}

void TdlgCliFactura::SmartSearchAfterSearch(bool Added)
{
    if (!Added)
        return;
    {
        // While the flag is on, setting the client neither asks about the existing lines nor moves
        // the focus. The guard turns it off even if SetCliID raises, so the next change by hand is
        // asked about again.
        FCliChanging = true;
        const auto restore = qScopeGuard([this] { FCliChanging = false; });
        // After a voucher search, the client of the voucher whose lines came in.
        const int found = frmSmartSearch->Record().FoundID;
        if (found > 0 && found != frmCliente->CliID())
            frmCliente->SetCliID(found);
    }
    RecalcTotales();
    ApplyDtoRgo();
}

// ---- values ---------------------------------------------------------------------------------

void TdlgCliFactura::acInsertValExecute()
{
    if (valoresReadOnly())
        return;
    // The lines or the date may have changed since the frame was opened, so both are handed over
    // just before a value is entered.
    frmValores->SetImporteCbte(GetImporte());
    frmValores->SetFecCbte(DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    frmValores->InsertValor();
}

void TdlgCliFactura::acEditValExecute()
{
    if (!valoresReadOnly())
        frmValores->EditValor();
}

void TdlgCliFactura::acDelValExecute()
{
    if (!valoresReadOnly())
        frmValores->DeleteValor();
}

void TdlgCliFactura::acInsEfvoExecute()
{
    // The same conditions that enable the action. The test looks at the lines alone, while the
    // amount handed over includes the perception: 1000 of lines and 30 of perception are covered
    // with 1030.
    if (valoresReadOnly() || !FEfvoEnabled || GetTotalDet() <= Currency())
        return;
    frmValores->SetImporteCbte(GetImporte());
    frmValores->AddEfectivoPendiente();
}

void TdlgCliFactura::acValViewExecute()
{
    // Viewing changes nothing, so it needs only the frame and works with read-only values too.
    if (frmValores)
        frmValores->ViewValor();
}

void TdlgCliFactura::acValFocusExecute()
{
    if (frmValores)
        frmValores->FocusValTipos();
}

void TdlgCliFactura::acViewNavBarExecute()
{
    if (frmValores)
        frmValores->SetShowValTipos(!frmValores->ShowValTipos());
}

// ---- header handlers ---------------------------------------------------------------------

void TdlgCliFactura::cbCondVtaPropertiesEditValueChanged()
{
    // The base goes first, so that the values are opened or locked according to the new condition.
    TdlgCustomCbteCli::cbCondVtaPropertiesEditValueChanged();
    updateValoresReadOnly();
}

void TdlgCliFactura::edFecEmisionPropertiesEditValueChanged()
{
    TdlgCustomCbteCli::edFecEmisionPropertiesEditValueChanged();
    // Read after the base's handler, so that the card values take the date as the header now holds
    // it.
    const TField* fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"));
    MDC().SetFPValoresFecha(CliFacturaUnit::TarjetaValTipo, fecha->AsDateTime());
}

void TdlgCliFactura::pcCbtePieChange()
{
    if (pcCbtePie->currentWidget() != tsEstadoCuenta)
        return;
    const int cliID = frmCliente->CliID();
    // The frame remembers the client it was loaded for, so returning to the tab does not load the
    // same summary again. Without a client there is nothing to load.
    if (cliID <= 0 || frmBzoInfo->ID == cliID)
        return;
    frmBzoInfo->BzoID = CliFacturaUnit::ClientesBzo;
    frmBzoInfo->ID = cliID;
    frmBzoInfo->Fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    // The empty Variant clears a filter left by an earlier load.
    if (FFiltraCtaTipo)
        GetCtaTipoFilter(frmBzoInfo->CtaTipoFilter);
    else
        frmBzoInfo->CtaTipoFilter = Variant();
    frmBzoInfo->Load();
}

// ---- OK and save ---------------------------------------------------------------------------

void TdlgCliFactura::PostData()
{
    TFBClientDataSet& cbte = *DataSet();
    const TField* tasa = cbte.FieldByName(QStringLiteral("PUNIT_TASA_ID"));
    // The percentage is stored in the voucher beside the id of the rate, and it is 0 when no rate
    // is chosen.
    cbte.FieldByName(QStringLiteral("PUNIT_TASA_PORC"))
        ->SetAsCurrency(tasa->AsInteger() > 0 ? GetTasaPorc() : Currency());
    const Variant condVta = cbCondVta->EditValue();
    // Values may have been entered before the condition was changed to current account. They are
    // cleared here so that they are not saved with an invoice that takes none.
    if (!condVta.isEmptyOrNull() && condVta.toInt() == CliFacturaUnit::CuentaCorriente && !TieneValores())
        ClearFPValores();
    // The note and the fields above must be in place before the base posts the header.
    StoreNota();
    TdlgCustomCbteCli::PostData();
}

void TdlgCliFactura::ApplyData(bool& Handled)
{
    TdlgCustomCbteCli::ApplyData(Handled);
    // The id is known only after the base has saved. Without a positive one nothing is printed and
    // no alert is asked for.
    const int cbteID = CbteID();
    if (cbteID <= 0)
        return;
    PrintSavedCbte(cbteID);
    if (!FAlertaStkMin)
        return;
    try {
        ShowStkMinAlert(cbteID);
    } catch (...) {
        // The alert is a courtesy; the save stands without it.
    }
}

void TdlgCliFactura::ShowStkMinAlert(int CbteID)
{
    const Variant packet = GetCbteService().GetStkMinAlert(CbteID);
    if (packet.isEmptyOrNull())
        return;
    // This dataset only tells whether the packet has rows, so that an empty alert is not shown.
    // The dialog receives the packet itself.
    TClientDataSet rows;
    rows.SetData(packet);
    if (rows.IsEmpty())
        return;
    TFormPtr<TdlgStkMinAlert> alert = CreateUnownedForm<TdlgStkMinAlert>();
    alert->Packet = packet;
    alert->ShowNoParams();
}

// ---- closing -------------------------------------------------------------------------------

void TdlgCliFactura::AfterShow()
{
    // The result is tested, so that closing the dialog also works when the module is not there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        // The footer dataset belongs to the module and outlives the dialog, so a filter left on it
        // would hide rows from its next user.
        mdc->tbCbtePie->SetFilter(QString());
        mdc->tbCbtePie->SetFiltered(false);
        mdc->tbCbte->Close();
        mdc->tbCbteDetCbteRel->Close();
    }
    if (frmValores)
        frmValores->CloseData();
    if (TMDL* mdl = TCustomDM::Find<TMDL>()) {
        mdl->List(QStringLiteral("tbCbteGruposPrc"))->Close();
        mdl->List(QStringLiteral("tbTasasInt"))->Close();
    }
    m_deposits->Close();
    // Ends the link made in BeforeShow. Otherwise lines added later by another user of tbCbteDet
    // would still ask this dialog for their voucher.
    m_linesLink.Release();
    // The base closes last, after the parts this class opened on top of it.
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCliFactura.cpp"
