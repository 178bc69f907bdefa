/*
 * Builds, checks and saves the order that pays out a client's aids. LoadCbtesAEC turns the aids in
 * tbCbtesAEC into rows of tbCbteRetenc, each with capital, refinancing, withholdings and the
 * subtotal to pay, and gathers the matching article lines in tbCbteDet. Ticking a withholding
 * updates only its row; PostData later validates the rows, links the aids and has RecalcCbteDet
 * bring the lines back in step before ApplyData saves. The datasets belong to shared modules, so
 * BeforeShow hooks their events and AfterShow must release them. m_loading silences the
 * withholding handler while code is writing the rows.
 */
#include "qntrcli/credit/uCliOrdenDePago.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/PaymentRelations.h"
#include "qntrcli/treasury/SettlementList.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/ToolBox.h"
#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridStyles.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolBar>

namespace CliOrdenDePagoUnit {

constexpr int CapitalClass = 1;
constexpr int InterestClass = 2;
// Compared with ART_CLASIF_ID in RecalcCbteDet, where lines of this class are deleted and built
// again, while capital lines are only reset to zero.
constexpr int WithholdingClass = 6;
// The refinancing concept is configured for this process.
constexpr int RefinancingProcess = 58;
constexpr int RefinancedRelation = 4;
constexpr int DeferredPayment = 2;
constexpr int CashType = 1;
constexpr int MutualSavingsType = 16;
constexpr int Approved = 8;
constexpr int InForce = 5;
constexpr int DefaultState = 1;
constexpr int opEqual = 1;

TField* fieldOf(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name));
}

// A null reads as 0.
Currency amount(const TClientDataSet& DataSet, const char* Name) { return fieldOf(DataSet, Name)->AsCurrency(); }
int integer(const TClientDataSet& DataSet, const char* Name) { return fieldOf(DataSet, Name)->AsInteger(); }

QString text(const TClientDataSet& DataSet, const char* Name) { return fieldOf(DataSet, Name)->AsString(); }

// Over every row, whatever the dataset's filter.
Currency sumOf(TClientDataSet& DataSet, const char* Name)
{
    return SumCurrencyField(&DataSet, QString::fromLatin1(Name), {}, false);
}

// Writes the same figure to all five fields because an order line is a plain amount: the quantity
// does not multiply it. GetTotalOrden sums IMPORTE alone, so setting the fields one by one could
// leave the prices and the total disagreeing.
void setPrices(TClientDataSet& Line, Currency Importe)
{
    for (const char* name : {"PR_NETO", "IMPORTE", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR"})
        fieldOf(Line, name)->SetAsCurrency(Importe);
}

} // namespace CliOrdenDePagoUnit

TdlgCliOrdenDePago::TdlgCliOrdenDePago(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    using namespace CliOrdenDePagoUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    // Held in a member, so the calculation can be replaced without touching loadRetenciones. The
    // TMDS module is requested only when a withholding is evaluated, not when the dialog is built.
    RetencionImporte = [](int ArtID, int LnCredID) {
        return RequireModule<TMDS>().EvalLineaArtImporte(ArtID, LnCredID);
    };
    // The client area must already have a box layout: the cast gives null for any other kind, and
    // the voucher page is inserted through this pointer.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcCbtes = CreateComponent<TPageControl>(QStringLiteral("pcCbtes"), ClientArea());
    tsComprobantes = new TTabSheet(pcCbtes, QStringLiteral("Comprobantes"));
    tsComprobantes->setObjectName(QStringLiteral("tsComprobantes"));
    auto* page = new QHBoxLayout(tsComprobantes);

    dsCbteRetenc = SourceOf(*this, QStringLiteral("dsCbteRetenc"), mdc.tbCbteRetenc);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsComprobantes);
    tvCbtes->SetDataSource(dsCbteRetenc);
    QList<GridColumn> columns = CaptionedColumns({{"CBTE_REL_ID", "CID"},
                                                  {"CbteDscr", "Comprobante"},
                                                  {"IMP_CBTE", "Capital"},
                                                  {"IMP_REFINANC", "Refinanciación"},
                                                  {"IMP_RETENC", "Retenciones"},
                                                  {"SUBTOTAL", "Total a pagar"}});
    // The first two columns are the id and the description; from index 2 on they are amounts and
    // get a footer sum. A new column that is not an amount has to go before index 2.
    for (int i = 2; i < columns.size(); ++i)
        columns[i].footerSummary = TcxSummaryKind::skSum;
    tvCbtes->SetColumns(columns);
    tvCbtes->SetColumnAutoWidth(true);
    // Marks in red the rows whose withholdings and refinancing exceed the capital. These are the
    // rows PostData refuses, so the user sees them before trying to save.
    tvCbtes->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const TField* subtotal = Row.FindField(QStringLiteral("SUBTOTAL"));
        if (subtotal && !subtotal->IsNull() && subtotal->AsCurrency() < Currency())
            Style.textColor = QColor(Qt::red);
    });
    page->addWidget(tvCbtes, 3);

    pnlRetenciones = new QWidget(tsComprobantes);
    pnlRetenciones->setObjectName(QStringLiteral("pnlRetenciones"));
    pnlRetenciones->setToolTip(QStringLiteral("Detalle de retenciones por comprobante (F12 para ocultar panel)"));
    auto* side = new QVBoxLayout(pnlRetenciones);
    side->addWidget(new QLabel(QStringLiteral("Detalle de retenciones"), pnlRetenciones));
    lbCbteRetenc = new QLabel(pnlRetenciones);
    lbCbteRetenc->setObjectName(QStringLiteral("lbCbteRetenc"));
    side->addWidget(lbCbteRetenc);
    dsCbteRetencDet = SourceOf(*this, QStringLiteral("dsCbteRetencDet"), mdc.tbCbteRetencDet);
    tvRetenciones = CreateComponent<GridTableView>(QStringLiteral("tvRetenciones"), pnlRetenciones);
    tvRetenciones->SetDataSource(dsCbteRetencDet);
    QList<GridColumn> details =
        CaptionedColumns({{"SELEC", ""}, {"COD_ART", nullptr}, {"DESCRIPCION", nullptr}, {"IMPORTE", "Importe"}});
    // The indexes follow the order of the list above: 0 is the SELEC tick and 3 the amount.
    // Reordering the columns means changing them as well.
    details[0].checkColumn = true;
    details[0].editable = true;
    details[3].footerSummary = TcxSummaryKind::skSum;
    tvRetenciones->SetColumns(details);
    tvRetenciones->SetColumnAutoWidth(true);
    side->addWidget(tvRetenciones, 1);
    page->addWidget(pnlRetenciones, 2);
    area->insertWidget(1, pcCbtes, 2);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    // Created here without a place in a layout; FormCreate sets it beside the footer.
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetColumnAutoWidth(true);
}

int TdlgCliOrdenDePago::NewCbte(int PRC_ID, int BZO_ID, int CLI_ID, int PTO_VTA)
{
    using namespace CliOrdenDePagoUnit;
    // The positions matter: SetParams reads BZO_ID, CLI_ID and PTO_VTA back from indexes 3, 4 and
    // 5, and the array also goes to the inherited SetParams.
    return Execute<TdlgCliOrdenDePago>({int(dmInsert), 0, PRC_ID, BZO_ID, CLI_ID, PTO_VTA});
}

// Trailing parameters may be left out. An array of three elements gives 1 for the fourth value and
// -1 for the client and the point of sale; BeforeShow then sets no client.
void TdlgCliOrdenDePago::SetParams(const Variant& Params)
{
    using namespace CliOrdenDePagoUnit;
    TdlgCustomCbteCli::SetParams(Params);
    const int count = Params.array().size();
    m_bzoID = count > 3 ? Params[3].toInt() : 1;
    m_cliID = count > 4 ? Params[4].toInt() : -1;
    m_ptoVta = count > 5 ? Params[5].toInt() : -1;
}

void TdlgCliOrdenDePago::FormCreate()
{
    using namespace CliOrdenDePagoUnit;
    using namespace BoundControls;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // Passes a function instead of an amount, so the total is worked out when it is asked for and
    // reflects the withholdings ticked by then.
    CreatePayoutValues(*this, [this] { return GetTotalAPagar(); });
    ValoresActions.acValInsert->SetCaption(QStringLiteral("Insertar"));
    ValoresActions.acValDelete->SetCaption(QStringLiteral("Borrar"));
    acInsEfvo->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmValores->HasValTipo(CashType)); });
    acViewRetenc = ShortcutAction(*this, QStringLiteral("acViewRetenc"), QStringLiteral("Detalle de retenciones"),
                                  QKeySequence(Qt::Key_F12));
    // Tests isHidden, the panel's own flag, since isVisible is also false whenever a parent is not
    // on screen and the toggle could then go the wrong way.
    acViewRetenc->SetOnExecute([this](TAction&) { pnlRetenciones->setVisible(pnlRetenciones->isHidden()); });
    frmValores->OnBeforeInsert = [this](TfrmValores&) { PreparePayoutValue(); };
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    SetFullWorkArea(true);
    WireGridMouse(*tvCbtes);
    // Opens the voucher of the dataset's current row; the index only tells that a real cell was
    // clicked. CBTE_REL_ID is the aid to show, because CBTE_ID is -1 in these rows.
    connect(tvCbtes, &QAbstractItemView::doubleClicked, this, [](const QModelIndex& index) {
        const TFBClientDataSet& rows = *MDC().tbCbteRetenc;
        if (index.isValid() && rows.Active() && !rows.IsEmpty())
            ShowCbte(integer(rows, "CBTE_REL_ID"), integer(rows, "BZO_ID"), integer(rows, "CBTETIPO_ID"),
                     integer(rows, "CBTEDEF_ID"));
    });
}

// A header without the F_PAGO_ID field counts as not deferred, so the payment values are then
// shown and checked.
bool TdlgCliOrdenDePago::pagoDiferido() const
{
    using namespace CliOrdenDePagoUnit;
    const TField* form = DataSet()->FindField(QStringLiteral("F_PAGO_ID"));
    return form && form->AsInteger() == DeferredPayment;
}

// What the client receives, after refinancing and withholdings. For a capital of 1000 with 200
// refinanced and 50 withheld this is 750, the figure the payment values must match.
Currency TdlgCliOrdenDePago::GetTotalAPagar() const { return CliOrdenDePagoUnit::sumOf(*MDC().tbCbteRetenc, "SUBTOTAL"); }

// The sum of the article lines, which include refinancing and withholdings. In the same case the
// lines are 750, 200 and 50, so the order totals 1000.
Currency TdlgCliOrdenDePago::GetTotalOrden() const { return CliOrdenDePagoUnit::sumOf(*MDC().tbCbteDet, "IMPORTE"); }

Currency TdlgCliOrdenDePago::GetTotalRetenciones() const { return CliOrdenDePagoUnit::sumOf(*MDC().tbCbteRetenc, "IMP_RETENC"); }

// Keeps one line per article: an amount for an article already listed is added to its line, so 750
// and 300 on the same capital article make one line of 1050. In that case Cant and the
// descriptions are ignored and the first ones stay. A null Cant becomes 1. Locate and Append move
// the cursor of tbCbteDet, so do not call this while walking that dataset.
void TdlgCliOrdenDePago::addToLine(int ArtID, const QString& CodArt, const QString& Descripcion, int ArtClasifID,
                                   Currency Importe, const Variant& Cant)
{
    using namespace CliOrdenDePagoUnit;
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (lines.Locate(QStringLiteral("ART_ID"), ArtID)) {
        lines.Edit();
        setPrices(lines, amount(lines, "IMPORTE") + Importe);
        lines.Post();
        return;
    }
    lines.Append();
    fieldOf(lines, "CBTE_ID")->SetAsInteger(-1);
    fieldOf(lines, "ART_ID")->SetAsInteger(ArtID);
    fieldOf(lines, "COD_ART")->SetAsString(CodArt);
    fieldOf(lines, "DESCRIPCION")->SetAsString(Descripcion);
    fieldOf(lines, "ART_CLASIF_ID")->SetAsInteger(ArtClasifID);
    if (Cant.isEmptyOrNull())
        fieldOf(lines, "CANT")->SetAsCurrency(Currency::fromInt(1));
    else
        fieldOf(lines, "CANT")->SetValue(Cant);
    fieldOf(lines, "SALDO")->SetAsCurrency(Currency());
    setPrices(lines, Importe);
    lines.Post();
}

// Adds the withholdings of one aid under the current row of tbCbteRetenc, which must be posted
// already, and puts their amounts into the order's lines too. Total is reset first, so an aid
// without a credit line returns zero and no details.
void TdlgCliOrdenDePago::loadRetenciones(int AidID, int LnCredID, Currency& Total)
{
    using namespace CliOrdenDePagoUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& details = *mdc.tbCbteRetencDet;
    Total = Currency();
    if (LnCredID <= 0)
        return;
    mdc.OpenArtLineaOrdenPago(LnCredID);
    const auto close = qScopeGuard([&mdc] { mdc.tbArtLinea->Close(); });
    TFBClientDataSet& articles = *mdc.tbArtLinea;
    for (articles.First(); !articles.Eof(); articles.Next()) {
        const int article = integer(articles, "ART_ID");
        // Rounded before the test and the sum, so a result that rounds to zero adds no detail, and
        // Total equals the sum of the amounts stored.
        const Currency importe = RoundCurrency(RetencionImporte(article, LnCredID));
        // A formula that gives nothing withholds nothing.
        if (importe <= Currency())
            continue;
        details.Append();
        fieldOf(details, "CBTE_REL_ID")->SetAsInteger(AidID);
        fieldOf(details, "ART_ID")->SetAsInteger(article);
        fieldOf(details, "COD_ART")->SetAsString(text(articles, "COD_ART"));
        fieldOf(details, "DESCRIPCION")->SetAsString(text(articles, "DESCRIPCION"));
        fieldOf(details, "ART_CLASIF_ID")->SetAsInteger(integer(articles, "ART_CLASIF_ID"));
        fieldOf(details, "IMP_CALC")->SetAsCurrency(importe);
        fieldOf(details, "IMPORTE")->SetAsCurrency(importe);
        fieldOf(details, "SELEC")->SetAsString(QStringLiteral("S"));
        // This post fires retencionChanged, which returns at once because LoadCbtesAEC has
        // m_loading set.
        details.Post();
        addToLine(article, text(articles, "COD_ART"), text(articles, "DESCRIPCION"), integer(articles, "ART_CLASIF_ID"),
                  importe);
        Total = Total + importe;
    }
}

// Starts the rows and lines from nothing, then makes one row for each capital line of each aid.
// Amounts go into the lines in step with the rows: refinancing first, then withholdings, then what
// is left for the capital article.
void TdlgCliOrdenDePago::LoadCbtesAEC()
{
    using namespace CliOrdenDePagoUnit;
    TMDC& mdc = MDC();
    TMDO& mdo = RequireModule<TMDO>();
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    TFBClientDataSet& rows = *mdc.tbCbteRetenc;
    lines.DisableControls();
    rows.DisableControls();
    // Guards run in reverse order, so the controls are enabled again while m_loading is still set.
    // They also run if the load raises an error, which leaves neither the grids frozen nor the
    // handler silenced.
    const auto enable = qScopeGuard([&] {
        lines.EnableControls();
        rows.EnableControls();
    });
    lines.DeleteAll();
    m_capitalLines.clear();
    rows.Close();
    // The order has no number yet, so the rows are opened for -1, the same id the new rows carry
    // in CBTE_ID.
    rows.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    rows.Open();
    // The clone has a cursor of its own, so the walk does not move the current row of tbCbtesAEC.
    TClientDataSet aids;
    aids.CloneCursor(mdc.tbCbtesAEC, true);
    for (aids.First(); !aids.Eof(); aids.Next()) {
        const int aid = integer(aids, "CBTE_ID");
        mdo.OpenCbteDetByArtClasif(aid, InterestClass);
        // The interest must be summed before the next call, which opens the same tbCbteDet again
        // for the capital lines.
        const Currency interest = sumOf(*mdo.tbCbteDet, "IMPORTE");
        mdo.OpenCbteDetClasif1(aid);
        TClientDataSet capitals;
        capitals.CloneCursor(mdo.tbCbteDet, true);
        for (capitals.First(); !capitals.Eof(); capitals.Next()) {
            // What the aid refinances: the vouchers it cancels.
            TFBClientDataSet& refinanced = *mdc.tbCbtesAecImputDet;
            refinanced.Close();
            refinanced.ClearConditions();
            refinanced.AddCondition(QStringLiteral("CBTE_CBTE.CBTE_ID"), aid, opEqual, true);
            refinanced.AddCondition(QStringLiteral("CBTE_CBTE.CBTEREL_CLASIF_ID"), RefinancedRelation, opEqual, true);
            refinanced.Open();
            const Currency refinancing = sumOf(refinanced, "MONTO_IMPUT");
            refinanced.Close();
            if (refinancing > Currency()) {
                mdc.OpenArtCptoTotalByPrc(RefinancingProcess);
                const auto close = qScopeGuard([&mdc] { mdc.CloseArtCptoTotal(); });
                TFBClientDataSet& refinancingArt = *mdc.tbArtCptoTotal;
                // The concept is needed only when something is refinanced, so a setup without it
                // still allows orders for aids that refinance nothing.
                if (refinancingArt.IsEmpty())
                    RaiseCliError(QStringLiteral("Debe configurar el concepto de refinanciación."));
                refinancingArt.First();
                addToLine(integer(refinancingArt, "ART_ID"), text(refinancingArt, "COD_ART"),
                          text(refinancingArt, "DESCRIPCION"), integer(refinancingArt, "ART_CLASIF_ID"), refinancing);
            }
            const Currency capital = amount(capitals, "IMPORTE");
            rows.Append();
            fieldOf(rows, "CBTE_ID")->SetAsInteger(-1);
            fieldOf(rows, "CBTE_REL_ID")->SetAsInteger(aid);
            for (const char* name : {"BZO_ID", "ID", "CBTETIPO_ID", "CBTEDEF_ID", "CBTE_DSCR", "CBTE_CLASIF",
                                     "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION"})
                fieldOf(rows, name)->SetValue(fieldOf(aids, name)->Value());
            fieldOf(rows, "IMP_CBTE")->SetAsCurrency(capital);
            fieldOf(rows, "IMP_REFINANC")->SetAsCurrency(refinancing);
            fieldOf(rows, "AEC_IMP_CAPITAL")->SetAsCurrency(capital);
            fieldOf(rows, "AEC_IMP_TASA")->SetAsCurrency(interest);
            fieldOf(rows, "AEC_IMP_SOLICITADO")->SetAsCurrency(amount(aids, "IMP_SOLICITADO"));
            fieldOf(rows, "AEC_IMP_DOCUMENTADO")->SetAsCurrency(amount(aids, "IMP_DOCUMENTADO"));
            fieldOf(rows, "AEC_IMPORTE")->SetAsCurrency(amount(aids, "IMPORTE"));
            fieldOf(rows, "IMP_RETENC")->SetAsCurrency(Currency());
            fieldOf(rows, "SUBTOTAL")->SetAsCurrency(capital - refinancing);
            rows.Post();
            // The withholdings hang from the row, which takes their sum after them.
            Currency withheld;
            loadRetenciones(aid, integer(aids, "LN_CRED_ID"), withheld);
            // A capital of 1000 with 200 refinanced and 50 withheld leaves 750. The result may be
            // negative here; the load accepts it and PostData rejects it.
            const Currency subtotal = capital - refinancing - withheld;
            rows.Edit();
            fieldOf(rows, "IMP_RETENC")->SetAsCurrency(withheld);
            fieldOf(rows, "SUBTOTAL")->SetAsCurrency(subtotal);
            rows.Post();
            const CapitalLine capitalLine{integer(capitals, "ART_ID"), text(capitals, "COD_ART"),
                                          text(capitals, "DESCRIPCION"), integer(capitals, "ART_CLASIF_ID"),
                                          fieldOf(capitals, "CANT")->Value()};
            // Remembers which article the row's capital came from, keyed by the row's own id. The
            // row itself has no article, and RecalcCbteDet needs one to rebuild the lines.
            m_capitalLines.insert(integer(rows, "CBTE_RETENC_ID"), capitalLine);
            addToLine(capitalLine.ArtID, capitalLine.CodArt, capitalLine.Descripcion, capitalLine.ArtClasifID, subtotal,
                      capitalLine.Cant);
        }
        mdo.tbCbteDet->Close();
    }
    rows.First();
}

// Recomputes the current row from its ticked details after one of them is posted. With a capital
// of 1000 and 200 refinanced, unticking the only withholding of 50 takes the subtotal from 750 to
// 800. The article lines are left alone until PostData calls RecalcCbteDet.
void TdlgCliOrdenDePago::retencionChanged()
{
    using namespace CliOrdenDePagoUnit;
    if (m_loading)
        return;
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCbteRetenc;
    TFBClientDataSet& details = *mdc.tbCbteRetencDet;
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    Currency kept;
    TClientDataSet others;
    // Sums through a clone so that the cursor stays on the detail the user has just changed.
    others.CloneCursor(&details, true);
    for (others.First(); !others.Eof(); others.Next())
        if (text(others, "SELEC") == u"S")
            kept = kept + amount(others, "IMPORTE");
    rows.Edit();
    fieldOf(rows, "IMP_RETENC")->SetAsCurrency(kept);
    fieldOf(rows, "SUBTOTAL")
        ->SetAsCurrency(amount(rows, "IMP_CBTE") - amount(rows, "IMP_REFINANC") - kept);
    rows.Post();
}

void TdlgCliOrdenDePago::showCbteRetenc()
{
    using namespace CliOrdenDePagoUnit;
    const TFBClientDataSet& rows = *MDC().tbCbteRetenc;
    lbCbteRetenc->setText(rows.Active() && !rows.IsEmpty() ? text(rows, "CbteDscr") : QString());
}

// Shows the order's total, not the amount to pay. Unticking a withholding moves money from its
// line to the capital line, so once the lines are rebuilt the total is the same.
void TdlgCliOrdenDePago::UpdateCbtePie()
{
    SetSettlementTotal(*DataSet(), GetTotalOrden());
}

// Brings the article lines in step with the rows and ticks as they stand now. Lines of other
// classes, such as a refinancing concept with its own class, keep the amounts from the load.
void TdlgCliOrdenDePago::RecalcCbteDet()
{
    using namespace CliOrdenDePagoUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    // Capital lines start again from nothing and withholding lines go: each
    // row then adds what it pays to its own capital article's line.
    for (lines.First(); !lines.Eof();) {
        const int kind = integer(lines, "ART_CLASIF_ID");
        if (kind == WithholdingClass) {
            // Deleting makes the following line current, so the loop goes on without Next; calling
            // it would skip a line.
            lines.Delete();
            continue;
        }
        if (kind == CapitalClass) {
            // Reset instead of deleted, so the line keeps its place and quantity when addToLine
            // finds it again.
            lines.Edit();
            setPrices(lines, Currency());
            lines.Post();
        }
        lines.Next();
    }
    {
        TClientDataSet each;
        each.CloneCursor(mdc.tbCbteRetenc, true);
        for (each.First(); !each.Eof(); each.Next()) {
            const CapitalLine capital = m_capitalLines.value(integer(each, "CBTE_RETENC_ID"));
            if (capital.ArtID > 0)
                addToLine(capital.ArtID, capital.CodArt, capital.Descripcion, capital.ArtClasifID,
                          amount(each, "SUBTOTAL"), capital.Cant);
        }
    }
    TFBClientDataSet& rows = *mdc.tbCbteRetenc;
    TFBClientDataSet& details = *mdc.tbCbteRetencDet;
    // Walks the real rows, not a clone, because the details follow the current row of
    // tbCbteRetenc. The amounts are added only for ticked details above zero.
    for (rows.First(); !rows.Eof(); rows.Next())
        for (details.First(); !details.Eof(); details.Next())
            if (text(details, "SELEC") == u"S" && amount(details, "IMPORTE") > Currency())
                addToLine(integer(details, "ART_ID"), text(details, "COD_ART"), text(details, "DESCRIPCION"),
                          integer(details, "ART_CLASIF_ID"), amount(details, "IMPORTE"));
    // Drops lines left with nothing. An aid of 1000 refinanced in full has a subtotal of 0, so its
    // capital line goes and the refinancing line of 1000 stays.
    for (lines.First(); !lines.Eof();) {
        if (amount(lines, "IMPORTE") <= Currency())
            lines.Delete();
        else
            lines.Next();
    }
}

// The state PostData gives to the aids' relations. An order that pays nothing always uses InForce,
// as its confirmation message says; otherwise the header's own state is used, then the one from
// GetCbteEstId, and DefaultState when neither is above zero.
int TdlgCliOrdenDePago::aidState() const
{
    using namespace CliOrdenDePagoUnit;
    if (GetTotalAPagar() == Currency())
        return InForce;
    const TField* own = DataSet()->FindField(QStringLiteral("CBTE_EST_ID"));
    if (own && !own->IsNull() && own->AsInteger() > 0)
        return own->AsInteger();
    const int state = GetCbteEstId();
    return state > 0 ? state : DefaultState;
}

// The order of steps matters: the header is opened empty before the inherited call, the definition
// is set before any line, and the totals are read only after LoadCbtesAEC has made the rows.
void TdlgCliOrdenDePago::BeforeShow()
{
    using namespace CliOrdenDePagoUnit;
    TMDC& mdc = MDC();
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    PtoVtaPedido = m_ptoVta;
    TdlgCustomCbteCli::BeforeShow();
    if (m_cliID > 0)
        frmCliente->SetCliID(m_cliID);
    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    // A deferred order takes no payment values now, so their tab is hidden and their data is not
    // opened. PostData skips the values check under the same condition.
    if (pagoDiferido()) {
        totales->SetTabVisible(false);
    } else {
        totales->SetTabVisible(true);
        frmValores->CtaDstID = GetCtaCajeroId();
        frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
        frmValores->OpenData(PrcID);
        frmValores->BzoID = CbteDef->BzoID;
        frmValores->ID = m_cliID;
        frmValores->PerID = frmCliente->PerID();
    }
    frmCliente->setEnabled(false);
    // Lines hang from the header, which must name its definition before the first one.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    // The handlers capture this dialog but sit on datasets of a shared module. AfterShow clears
    // them, otherwise a later post or scroll would call into a dialog that is gone.
    mdc.tbCbteRetencDet->AfterPost = [this](TClientDataSet&) { retencionChanged(); };
    mdc.tbCbteRetenc->AfterScroll = [this](TClientDataSet&) { showCbteRetenc(); };
    LoadCbtesAEC();
    if (!pagoDiferido())
        frmValores->ImporteCbte = GetTotalAPagar();
    UpdateCbtePie();
    // The panel opens only when something is withheld; F12 can still bring it up or hide it.
    pnlRetenciones->setVisible(GetTotalRetenciones() > Currency());
    showCbteRetenc();
    tvCbtes->setFocus();
    pcCbtes->tabBar()->hide();
}

void TdlgCliOrdenDePago::CheckPagoTotal(bool Skip)
{
    using namespace CliOrdenDePagoUnit;
    Q_UNUSED(Skip);
    // The order holds its values against what it pays in PostData.
    TdlgCustomCbteCli::CheckPagoTotal(true);
}

// Everything that can refuse the order comes first, so a rejected attempt adds no relations and
// leaves the lines as they were. The relations, lines, total and note are then prepared for the
// inherited post.
void TdlgCliOrdenDePago::PostData()
{
    using namespace CliOrdenDePagoUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCbteRetenc;
    {
        TClientDataSet each;
        each.CloneCursor(&rows, true);
        for (each.First(); !each.Eof(); each.Next())
            if (amount(each, "SUBTOTAL") < Currency())
                RaiseCliError(QStringLiteral("El total a pagar por cada comprobante debe ser mayor o igual a 0."));
    }
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    // Read once from the rows, as the ticks left them, and compared below with the payment values.
    // The article lines may still be out of date at this point.
    const Currency toPay = GetTotalAPagar();
    if (toPay == Currency()
        && AskConfirm(QStringLiteral("Se va a generar una Orden de Pago con Importe 0.\r\r\nLos comprobantes asociados se "
                                     "guardarán con estado Vigente.\r\r\n¿Confirma?"))
               != mrYes)
        Abort();
    if (!pagoDiferido()) {
        // With no values the sum is zero, so an order of 0 passes without any payment. An order of
        // 750 with values for 700, or for 800, is refused.
        const Currency values = frmValores->IsEmpty() ? Currency() : frmValores->GetTotalValores();
        if ((toPay > Currency() && frmValores->IsEmpty()) || toPay != values)
            RaiseCliError(QStringLiteral("El total a pagar del comprobante no coincide\r\ncon el monto total de la forma "
                                         "de pago."));
        if (frmValores->HasValTipo(MutualSavingsType))
            frmValores->CheckAhorroMutual(m_cliID, cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    }
    const int state = aidState();
    TClientDataSet each;
    each.CloneCursor(&rows, true);
    // Links each row's aid to the order, every one with the same state, since aidState looks at
    // the whole order and not at a single row.
    for (each.First(); !each.Eof(); each.Next())
        AddPaymentRelation(*mdc.tbCbteCbte, integer(each, "CBTE_REL_ID"), state, Approved, state);
    RecalcCbteDet();
    UpdateCbtePie();
    StoreNota();
    TdlgCustomCbteCli::PostData();
}

// Saves the order with its own call and sets Handled before the inherited ApplyData runs. Printing
// comes last, so a failed save prints nothing.
void TdlgCliOrdenDePago::ApplyData(bool& Handled)
{
    using namespace CliOrdenDePagoUnit;
    TMDC& mdc = MDC();
    Handled = true;
    try {
        // The due dates are built from the header first, because their rows travel in the same
        // save as the data and the payment values.
        mdc.BuildCbteVenc(*mdc.tbCbte);
        TCbteData data;
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[1] = mdc.tbFPValores->DataWithRows();
        data[8] = mdc.tbCbteVenc->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCbteRetenc}, data);
    } catch (...) {
        // After a failed save the header goes back to editing, so the user can correct it and try
        // again. The error is passed on and still reaches the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCliOrdenDePago::AfterShow()
{
    using namespace CliOrdenDePagoUnit;
    // Looks the module up and accepts its absence, since the dialog may be closing when the module
    // no longer exists. The handlers go before Close, so closing the rows cannot call them.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbteRetencDet->AfterPost = nullptr;
        mdc->tbCbteRetenc->AfterScroll = nullptr;
        mdc->tbCbteRetenc->Close();
    }
    frmValores->CloseData();
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCliOrdenDePago.cpp"
