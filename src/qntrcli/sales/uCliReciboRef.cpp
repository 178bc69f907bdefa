/*
 * Runs a receipt dialog that cancels a client's owed vouchers without taking values: the amount
 * imputed becomes a concept line of the receipt. A new client or issue date reloads the owed
 * vouchers into the shared tbCbteSaldos, whose detail lines are in tbCbteImputDet. In manual mode
 * the clerk imputes row by row; in automatic mode the ticked rows set a minimum and a maximum, and
 * ImputAutomatic reaches a typed amount between them by granting discounts and giving part of them
 * back. Both modes end in RecalcTotales, which rewrites the concept line and the balance. The
 * object that loads the list lives from InitForm to AfterShow, and PostData checks the totals
 * before saving.
 */
#include "qntrcli/sales/uCliReciboRef.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/vouchers/uCbteImputDet.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QScopeGuard>


namespace CliReciboRefUnit {

using namespace ReceiptDialogTools;
using namespace ReceiptSupport;

// Article classes of the two interests, whose discounts are never given back.
constexpr int CompensatoryClass = 4;
constexpr int PunitiveClass = 5;
// Value of ART_DTO_RGO_ID that marks the detail lines whose discount restoreDtoRgo gives back
// before the others are touched.
constexpr int SurchargeLine = 2;

TField* refField(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }
Currency refAmount(TClientDataSet& DataSet, const char* Name) { return refField(DataSet, Name)->AsCurrency(); }
int refInteger(TClientDataSet& DataSet, const char* Name) { return refField(DataSet, Name)->AsInteger(); }
// SELEC holds "S" for a ticked row; another value, such as the "N" that SelecAll writes, counts as
// not ticked.
bool refSelected(TClientDataSet& Row) { return refField(Row, "SELEC")->AsString() == u"S"; }

GridColumn refColumn(const char* name, const QString& caption, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

// The current line gives back up to Excedente of its discount; its balance
// is then imputed whole.
void giveBackDiscount(TClientDataSet& Line, Currency& Excedente)
{
    // The discount is read before the edit because both branches need its old value. With an
    // Excedente of 50, a discount of 30 goes to zero and leaves 20; a next discount of 30 is then
    // cut to 10 and Excedente ends at zero.
    const Currency discount = refAmount(Line, "IMP_DTO_RGO");
    Line.Edit();
    // The percentage is cleared even when part of the amount stays. The callers take only lines
    // with a percentage above zero, so a line already handled is not given back twice.
    refField(Line, "PORC_DTO_RGO")->SetAsCurrency(Currency());
    if (discount < Excedente) {
        refField(Line, "IMP_DTO_RGO")->SetAsCurrency(Currency());
        Excedente = Excedente - discount;
    } else {
        refField(Line, "IMP_DTO_RGO")->SetAsCurrency(discount - Excedente);
        Excedente = Currency();
    }
    // The new discount is posted before SaldoFinal is read, so that the imputed amount is taken
    // from the balance after the change and not from the one before it.
    Line.Post();
    Line.Edit();
    refField(Line, "IMP_IMPUT")->SetAsCurrency(refAmount(Line, "SaldoFinal"));
    Line.Post();
}

// The current owed row imputed whole, net of its lines' discounts.
void recalcRow()
{
    // Must run after the detail lines of the row have changed, since the discount is summed from
    // them. With SALDO 1000, IMP_RGO 200 and line discounts of 150, both SALDO_FINAL and
    // MONTO_IMPUT become 1050.
    TMDC& mdc = MDC();
    TClientDataSet& row = *mdc.tbCbteSaldos;
    const Currency discount = mdc.tbCbteImputDet->SumField(QStringLiteral("IMP_DTO_RGO"));
    row.Edit();
    refField(row, "IMP_DTO")->SetAsCurrency(discount);
    const Currency final = refAmount(row, "SALDO") + refAmount(row, "IMP_RGO") - discount;
    refField(row, "SALDO_FINAL")->SetAsCurrency(final);
    refField(row, "MONTO_IMPUT")->SetAsCurrency(final);
    row.Post();
}

} // namespace CliReciboRefUnit

using namespace CliReciboRefUnit;

// Builds what does not depend on the footer: pcImput has to exist before createCbtes puts its page
// there, and the actions are made here because createTotales later hangs a button on
// acImputAutomatic. The totals themselves wait for FormCreate.
TdlgCliReciboRef::TdlgCliReciboRef(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Cobrador :"));
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout()))
        grid->addWidget(frmPersonal, 3, 2, 1, 2);
    dsCbteSaldos = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), this);
    pcImput = CreateComponent<TPageControl>(QStringLiteral("pcImput"), ClientArea());
    createCbtes();
    if (auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        area->insertWidget(1, pcImput, 1);
    createActions();
    // The signal also comes when the field is left unchanged; FecEmisionChange filters that out.
    // Exceptions are handled inside the lambda, as Qt does not support letting them escape from a
    // slot.
    connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        try {
            FecEmisionChange();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

// Defined here and not in the header because the unique_ptr member needs the complete TCbteSaldos
// to delete it, and the header only declares that class.
TdlgCliReciboRef::~TdlgCliReciboRef() = default;

// ---- creation ----------------------------------------------------------------

void TdlgCliReciboRef::createCbtes()
{
    tsCbtes = new TTabSheet(pcImput, QStringLiteral("Comprobantes adeudados"));
    auto* layout = new QVBoxLayout(tsCbtes);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    // Lets eventFilter see the grid's key presses first, which is how the imputing keys work in
    // manual mode.
    tvCbtes->installEventFilter(this);
    layout->addWidget(tvCbtes);
}

// Has to follow the base FormCreate, whose footer pages it searches, and createActions, whose
// acImputAutomatic it uses. The mode buttons read by IsAutomatic do not exist until it has run.
void TdlgCliReciboRef::createTotales()
{
    TTabSheet* totales = nullptr;
    // The page is matched by the end of its caption, so a prefix before "Totales" does no harm. If
    // several match, the last one is used; if none does, the boxes go to the client area.
    for (TTabSheet* page : pcCbteFooter()->Pages())
        if (page->Caption().endsWith(QStringLiteral("Totales")))
            totales = page;
    QWidget* parent = totales ? static_cast<QWidget*>(totales) : ClientArea();
    auto* row = new QHBoxLayout();
    if (totales)
        new QVBoxLayout(totales);
    parent->layout()->addItem(row);

    rgImputacion = CreateComponent<QGroupBox>(QStringLiteral("rgImputacion"), parent);
    rgImputacion->setTitle(QStringLiteral(" Imputación "));
    auto* modes = new QVBoxLayout(rgImputacion);
    rbManual = new TRadioButton(QStringLiteral("Manual"), rgImputacion);
    rbAutomatica = new TRadioButton(QStringLiteral("Automática"), rgImputacion);
    modes->addWidget(rbManual);
    modes->addWidget(rbAutomatica);
    row->addWidget(rgImputacion);
    // The buttons are wired to clicked, which setChecked does not emit. SetAutomatic and
    // BeforeShow can therefore set the mode in code without starting another reload.
    connect(rbAutomatica, &QAbstractButton::clicked, this, [this] {
        try {
            SetAutomatic(true);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    connect(rbManual, &QAbstractButton::clicked, this, [this] {
        try {
            SetAutomatic(false);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });

    pnlAutomatic = new QWidget(parent);
    pnlAutomatic->setObjectName(QStringLiteral("pnlAutomatic"));
    auto* automatic = new QGridLayout(pnlAutomatic);
    // Takes the edit pointer by reference so that each call fills the dialog's own field. The
    // buddy link ties the caption to its box.
    const auto box = [this](QWidget* owner, QGridLayout* grid, TCurrencyEdit*& edit, const char* name,
                            const QString& caption, int line, bool editable) {
        edit = CreateComponent<TCurrencyEdit>(QString::fromLatin1(name), owner);
        StyleMoneyBox(edit, editable);
        auto* label = new TLabel(caption, owner);
        label->setBuddy(edit);
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
    };
    box(pnlAutomatic, automatic, edMinimo, "edMinimo", QStringLiteral("Mín. a Refinanc. :"), 0, false);
    box(pnlAutomatic, automatic, edMaximo, "edMaximo", QStringLiteral("Máx. a Refinanc. :"), 1, false);
    box(pnlAutomatic, automatic, edMontoRefinanc, "edMontoRefinanc", QStringLiteral("Monto Refinanc. :"), 2, true);
    auto* button = new TButton(pnlAutomatic);
    button->SetAction(acImputAutomatic);
    automatic->addWidget(button, 3, 1);
    row->addWidget(pnlAutomatic);
    row->addStretch(1);

    auto* totals = new QWidget(parent);
    auto* grid = new QGridLayout(totals);
    box(totals, grid, edAPagar, "edAPagar", QStringLiteral("A Pagar :"), 0, false);
    box(totals, grid, edSaldo, "edSaldo", QStringLiteral("Saldo :"), 1, false);
    box(totals, grid, edTotal, "edTotal", QStringLiteral("Total :"), 2, false);
    row->addWidget(totals);
}

void TdlgCliReciboRef::createActions()
{
    const auto make = [this](TAction*& action, const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> run, std::function<bool()> enabled) {
        // The enabled conditions that call IsAutomatic read rbAutomatica, so they must not be
        // evaluated before createTotales has made the radio buttons. An empty condition is passed
        // for the actions that set no requirement.
        action = BoundControls::GuardedAction(*this, QString::fromLatin1(name), caption, key, std::move(enabled),
                                              std::move(run));
    };
    make(acImputAutomatic, "acImputAutomatic", QStringLiteral("Imput. Autom."), QKeySequence(),
         [this] { ImputAutomatic(); }, [this] { return IsAutomatic() && hasSaldos(); });
    make(acSelecAll, "acSelecAll", QStringLiteral("Seleccionar todos"), QKeySequence(Qt::CTRL | Qt::Key_A),
         [this] { SelecAll(true); }, {});
    make(acUnSelectAll, "acUnSelectAll", QStringLiteral("Quitar selección"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { SelecAll(false); }, {});
    make(acEditImput, "acEditImput", QStringLiteral("Imputar"), QKeySequence(Qt::Key_F8), [this] { EditImput(); },
         [this] { return hasSaldos(); });
    make(acLoadDto, "acLoadDto", QStringLiteral("Descuento"), QKeySequence(Qt::Key_F7), [this] { LoadDto(); },
         [this] { return !IsAutomatic() && hasSaldos(); });
    make(acSetFilter, "acSetFilter", QStringLiteral("Filtrar vencidos"), QKeySequence(Qt::CTRL | Qt::Key_F),
         [this] { SetFilter(); }, {});
}

void TdlgCliReciboRef::FormCreate()
{
    // The base goes first because createTotales looks for a place in its footer.
    TdlgCustomCbteCli::FormCreate();
    createTotales();
    SetDataSet(MDC().tbRecibo);
    SetFullWorkArea(true);
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
    edFecVencimiento->setEnabled(false);
    // The label has no field of its own here, so it is found as the one whose buddy is the due
    // date box, and is greyed along with it.
    for (QLabel* label : pnlCbteHeader->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->buddy() == edFecVencimiento)
            label->setEnabled(false);
    if (frmCta)
        frmCta->SetReadOnly(true);

    TMDC& mdc = MDC();
    dsCbteSaldos->SetDataSet(mdc.tbCbteSaldos);
    // The field is null when the notification is not about a single field, hence the test.
    // SelecChange is queued because it posts the row, which would otherwise happen while the data
    // set is still announcing the change.
    dsCbteSaldos->OnDataChange = [this](TDataSource&, TField* changed) {
        if (changed && changed->FieldName() == u"SELEC")
            QMetaObject::invokeMethod(
                this,
                [this] {
                    try {
                        SelecChange();
                    } catch (...) {
                        HandleException(std::current_exception());
                    }
                },
                Qt::QueuedConnection);
    };
    using Kind = TcxSummaryKind;
    GridColumn tick = refColumn("SELEC", QStringLiteral("Selec."));
    tick.checkColumn = true;
    tick.editable = true;
    GridTableView& owed = *tvCbtes;
    owed.SetDataSource(dsCbteSaldos);
    owed.SetColumns({
        tick,
        refColumn("CbteDscr", QStringLiteral("Comprobante")),
        refColumn("FEC_EMISION", QStringLiteral("Fec. Emisión")),
        refColumn("FEC_IMPUT", QStringLiteral("Fec. Imput.")),
        refColumn("FEC_VENC", QStringLiteral("Fec. Venc.")),
        refColumn("IMPORTE", QStringLiteral("Importe")),
        refColumn("SALDO", QStringLiteral("Saldo"), true, Kind::skSum),
        refColumn("IMP_RGO", QStringLiteral("Recargo"), true, Kind::skSum),
        refColumn("IMP_DTO", QStringLiteral("Descuento"), true, Kind::skSum),
        refColumn("SALDO_FINAL", QStringLiteral("Saldo Final"), true, Kind::skSum),
        refColumn("MONTO_IMPUT", QStringLiteral("Monto Imput."), true, Kind::skSum),
        refColumn("CBTEDEF_ID", QString(), false),
        refColumn("CBTE_CLASIF", QString(), false),
        refColumn("MinimoImput", QStringLiteral("Mínimo a Imput."), false),
        refColumn("RZ_SOC", QString(), false),
        refColumn("CUENTA", QString(), false),
        refColumn("CUOTA_DTO", QString(), false),
        refColumn("APLIC_DTOS_LINEA", QStringLiteral("Aplica Dtos. Línea"), false),
        refColumn("CONV_DSCR", QString(), false),
        refColumn("CbteParentDscr", QString(), false),
    });
    // Groups by a column that is itself hidden. This and the sort below come after SetColumns, as
    // ColumnByFieldName can only find columns that are already in the grid.
    owed.SetGroupFields({QStringLiteral("CbteParentDscr")});
    // The clerk's order is also the order the automatic imputation walks.
    owed.SortByColumn(owed.ColumnByFieldName(QStringLiteral("FEC_VENC")), Qt::AscendingOrder);
    owed.SetFooterVisible(true);
    WireVoucherGrid(owed, owed);
}

void TdlgCliReciboRef::InitForm()
{
    TdlgCustomCbteCli::InitForm();
    // Created anew for each run with the current PrcID and dropped in AfterShow; OpenSaldos does
    // nothing while it is null.
    m_cbteSaldos = std::make_unique<TCbteSaldos>(PrcID);
}

// ---- mode and amounts ------------------------------------------------------------

bool TdlgCliReciboRef::IsAutomatic() const { return rbAutomatica->isChecked(); }

// The tick column and the refinancing boxes only matter to the automatic imputation, so manual
// mode hides both.
void TdlgCliReciboRef::showModo()
{
    const bool automatic = IsAutomatic();
    tvCbtes->SetColumnVisible(tvCbtes->ColumnByFieldName(QStringLiteral("SELEC")), automatic);
    pnlAutomatic->setVisible(automatic);
}

// Changing the mode starts over: the typed amount is cleared, the owed vouchers are loaded again
// and the receipt's lines are emptied. Without an issue date there is nothing to load, and only
// the display changes.
void TdlgCliReciboRef::SetAutomatic(bool Automatic)
{
    (Automatic ? rbAutomatica : rbManual)->setChecked(true);
    showModo();
    ShowAmount(edMontoRefinanc, Currency());
    if (fecEmision().value() > 0) {
        OpenSaldos();
        ResetTotales();
    }
}

Currency TdlgCliReciboRef::GetTotalImput() const { return TotalImputSaldos(); }

Currency TdlgCliReciboRef::GetTotalConceptos() const { return TotalConceptos(); }

// The least the ticked rows can be settled for, summed from MinimoImput. A closed list gives zero,
// so the limits can be shown before a client is chosen.
Currency TdlgCliReciboRef::GetMinimoSelec() const
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!owed.Active())
        return Currency();
    return MDC().SumSelected(owed, QStringLiteral("MinimoImput"), false);
}

// The most the ticked rows can take, which is balance plus surcharge with no discount. Rows of
// 1000 and 500 with surcharges of 200 and 0 give 1700. ImputRefinanc compares with this same sum
// to decide whether discounts apply at all.
Currency TdlgCliReciboRef::GetMaximoSelec() const
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!owed.Active())
        return Currency();
    return MDC().SumSelected(owed, QStringLiteral("SALDO"), false) +
           MDC().SumSelected(owed, QStringLiteral("IMP_RGO"), false);
}

Currency TdlgCliReciboRef::GetMontoRefinanc() const { return TypedMoney(edMontoRefinanc); }

bool TdlgCliReciboRef::hasCliente() const { return frmCliente->CliID() > 0; }

bool TdlgCliReciboRef::hasSaldos() const
{
    const TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    return owed.Active() && !owed.IsEmpty();
}

// Read from the receipt and not from the edit box. A closed data set, an absent field or a null
// all give an empty date, which OpenSaldos and FecEmisionChange recognise by a value that is not
// above zero.
TDateTime TdlgCliReciboRef::fecEmision() const
{
    const TFBClientDataSet* receipt = DataSet();
    const TField* issued = receipt && receipt->Active() ? receipt->FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    return issued && !issued->IsNull() ? issued->AsDateTime() : TDateTime();
}

void TdlgCliReciboRef::showLimites()
{
    ShowAmount(edMaximo, GetMaximoSelec());
    ShowAmount(edMinimo, GetMinimoSelec());
}

// ---- loading -------------------------------------------------------------------------

void TdlgCliReciboRef::ClienteChange()
{
    OpenSaldos();
    ResetTotales();
}

void TdlgCliReciboRef::FecEmisionChange()
{
    const TDateTime fecha = fecEmision();
    // Without this test, merely passing through the date box would reload the list and lose the
    // imputations made so far.
    if (fecha == m_fecEmision)
        return;
    // Remembered before the empty check on purpose: if the date is cleared and the same one is
    // typed again, it differs from the stored empty date and the list is loaded.
    m_fecEmision = fecha;
    if (fecha.value() <= 0)
        return;
    OpenSaldos();
    ResetTotales();
}

// Needs an issue date, a client and the object made in InitForm; if one is missing it returns and
// leaves the current list as it is. Callers follow it with ResetTotales, because the receipt's
// totals belong to the former list.
void TdlgCliReciboRef::OpenSaldos()
{
    const TDateTime fecha = fecEmision();
    if (fecha.value() <= 0 || !hasCliente() || !m_cbteSaldos)
        return;
    ReceiptSupport::OpenSaldos(*m_cbteSaldos, CbteDef->BzoID, frmCliente->CliID(), 0, fecha);
    // The flag and the grid's criteria are cleared together so that the next SetFilter turns the
    // filter on. The limits go to zero until ticks are changed again.
    m_filterOn = false;
    tvCbtes->SetFilterCriteria({});
    ShowAmount(edMinimo, Currency());
    ShowAmount(edMaximo, Currency());
}

// ---- totals --------------------------------------------------------------------------

void TdlgCliReciboRef::FillCptoTotal()
{
    TMDC& mdc = MDC();
    if (!mdc.tbRecibo->Active())
        return;
    mdc.OpenArtCptoTotalByPrc(PrcID);
    const auto close = qScopeGuard([&mdc] { mdc.CloseArtCptoTotal(); });
    TFBClientDataSet& article = *mdc.tbArtCptoTotal;
    if (article.IsEmpty())
        return;
    TFBClientDataSet& lines = *mdc.tbRecDet;
    const Variant artID = refField(article, "ART_ID")->Value();
    // An existing line for the article is updated, so repeated recalculations do not pile up
    // lines. Only a new line gets its code, description and quantity of 1.
    if (lines.Locate(QStringLiteral("ART_ID"), artID)) {
        lines.Edit();
    } else {
        lines.Append();
        refField(lines, "ART_ID")->SetValue(artID);
        refField(lines, "COD_ART")->SetValue(refField(article, "COD_ART")->Value());
        refField(lines, "DESCRIPCION")->SetValue(refField(article, "DESCRIPCION")->Value());
        refField(lines, "ART_CLASIF_ID")->SetValue(refField(article, "ART_CLASIF_ID")->Value());
        refField(lines, "CANT")->SetAsInteger(1);
    }
    const Currency neto = GetTotalImput();
    for (const char* price : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR"})
        refField(lines, price)->SetAsCurrency(neto);
    // The quantity is read back from the line, not assumed: with 1 and an imputed 350.40 the
    // amount is 350.40, with 2 it is 700.80.
    refField(lines, "IMPORTE")->SetAsCurrency(RoundDecimals(2, refAmount(lines, "CANT") * neto));
    lines.Post();
}

void TdlgCliReciboRef::RecalcTotales()
{
    // The concept line is refreshed before the totals are read, so that the imputed amount and the
    // concepts are compared in the same state. Concepts of 550 against 500 imputed leave a balance
    // of 50.
    FillCptoTotal();
    const Currency imputed = GetTotalImput();
    const Currency importe = GetTotalConceptos();
    ShowAmount(edAPagar, imputed);
    SetImporteSaldo(importe, imputed);
    ShowAmount(edSaldo, importe - imputed, true);
    ShowAmount(edTotal, importe);
}

// The boxes are cleared in every case, but the data only if the receipt is open. Emptying tbRecDet
// removes all the concept lines, not just the one written by FillCptoTotal.
void TdlgCliReciboRef::ResetTotales()
{
    for (TCurrencyEdit* box : {edAPagar, edTotal, edMontoRefinanc})
        ShowAmount(box, Currency());
    ShowAmount(edSaldo, Currency(), true);
    TMDC& mdc = MDC();
    if (!mdc.tbRecibo->Active())
        return;
    SetImporteSaldo(Currency(), Currency());
    if (mdc.tbRecDet->Active())
        mdc.tbRecDet->DeleteAll();
}

// ---- imputing by hand -----------------------------------------------------------------

void TdlgCliReciboRef::ImputSaldo(bool Imputar)
{
    if (IsAutomatic() || !hasSaldos())
        return;
    if (!ReceiptSupport::ImputSaldo(Imputar))
        return;
    RecalcTotales();
    if (Imputar)
        MDC().tbCbteSaldos->Next();
}

void TdlgCliReciboRef::EditImput()
{
    if (!hasSaldos())
        return;
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (IsAutomatic()) {
        // What the automatic imputation left, to look at only.
        TdlgCbteImputDet::ExecuteView(PrcID, fecEmision(), refInteger(owed, "CBTE_PARENT_ID"));
        return;
    }
    // In manual mode the editor may change the imputation, and the totals are recalculated only
    // when it reports a change.
    if (EditImputSaldo(PrcID, fecEmision(), true))
        RecalcTotales();
}

void TdlgCliReciboRef::LoadDto()
{
    if (IsAutomatic() || !hasSaldos())
        return;
    if (LoadDtoSaldo(fecEmision()))
        RecalcTotales();
}

void TdlgCliReciboRef::SetFilter()
{
    m_filterOn = !m_filterOn;
    // The criteria are built from the issue date at the moment of switching on. A later date
    // change passes through OpenSaldos, which removes the filter.
    tvCbtes->SetFilterCriteria(m_filterOn ? VencFilter(fecEmision()) : QList<GridFilterCriterion>());
}

bool TdlgCliReciboRef::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvCbtes && event->type() == QEvent::KeyPress && !IsAutomatic()) {
        // The sign of the key value tells the action: positive imputes, negative undoes, and zero
        // is a key for the grid or the base class.
        if (const int key = ImputKeyOf(*static_cast<QKeyEvent*>(event)); key != 0) {
            try {
                ImputSaldo(key > 0);
            } catch (...) {
                HandleException(std::current_exception());
            }
            // The key counts as handled even if the imputation failed or had nothing to do, so the
            // grid does not act on it too.
            return true;
        }
    }
    return TdlgCustomCbteCli::eventFilter(watched, event);
}

// ---- selection and automatic imputation ----------------------------------------------

void TdlgCliReciboRef::SelecAll(bool Selec)
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (owed.Active()) {
        owed.DisableControls();
        const auto enable = qScopeGuard([&owed] { owed.EnableControls(); });
        // The position is kept because the loop leaves the cursor at the end. It is restored
        // before the controls are enabled again, so the grid does not jump.
        const TBookmark kept = owed.GetBookmark();
        for (owed.First(); !owed.Eof(); owed.Next()) {
            owed.Edit();
            refField(owed, "SELEC")->SetAsString(Selec ? QStringLiteral("S") : QStringLiteral("N"));
            owed.Post();
        }
        if (owed.BookmarkValid(kept))
            owed.GotoBookmark(kept);
    }
    showLimites();
}

void TdlgCliReciboRef::SelecChange()
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    // The tick is posted before the limits are summed. The call arrives queued, so by then the row
    // may already have been posted or the list closed, and both are checked.
    if (owed.Active() && owed.IsEditing())
        owed.Post();
    showLimites();
}

// First step for a ticked row: each detail line gets its highest discount, or none if
// SinDescuento, and is then imputed whole. Old amounts are zeroed and posted first, so SaldoFinal
// is read without what an earlier run had left.
void TdlgCliReciboRef::imputSaldoMaxDto(bool SinDescuento)
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        lines.Edit();
        refField(lines, "IMP_DTO_RGO")->SetAsCurrency(Currency());
        refField(lines, "IMP_IMPUT")->SetAsCurrency(Currency());
        refField(lines, "PORC_DTO_RGO")->SetAsCurrency(SinDescuento ? Currency() : refAmount(lines, "PORC_MAX_DTO"));
        lines.Post();
        lines.Edit();
        refField(lines, "IMP_IMPUT")->SetAsCurrency(refAmount(lines, "SaldoFinal"));
        lines.Post();
    }
    recalcRow();
}

// Takes Excedente by reference and lowers it by what the surcharge lines give back, stopping as
// soon as it reaches zero. The row is recalculated at the end even if no line changed.
void TdlgCliReciboRef::restoreDtoRgo(Currency& Excedente)
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    for (lines.First(); !lines.Eof() && Excedente > Currency(); lines.Next())
        if (refInteger(lines, "ART_DTO_RGO_ID") == SurchargeLine && refAmount(lines, "PORC_DTO_RGO") > Currency())
            giveBackDiscount(lines, Excedente);
    recalcRow();
}

void TdlgCliReciboRef::restoreDtoLinea(Currency& Excedente)
{
    TMDC& mdc = MDC();
    TClientDataSet& owed = *mdc.tbCbteSaldos;
    TClientDataSet& lines = *mdc.tbCbteImputDet;
    // For a row with a credit line, the order of that line's articles decides which discounts go
    // first. Articles that have no detail line here, or whose line has no discount percentage, are
    // passed over.
    if (const int lnCredID = refInteger(owed, "LN_CRED_ID"); lnCredID > 0) {
        mdc.OpenArtLinea(lnCredID, 0);
        const auto close = qScopeGuard([&mdc] { mdc.CloseArtLinea(); });
        TClientDataSet& articles = *mdc.tbArtLinea;
        for (articles.First(); !articles.Eof() && Excedente > Currency(); articles.Next())
            if (lines.Locate(QStringLiteral("ART_ID"), refField(articles, "ART_ID")->Value()) &&
                refAmount(lines, "PORC_DTO_RGO") > Currency())
                giveBackDiscount(lines, Excedente);
    }
    // Second pass, for lines that belong to no credit line. Lines of the two interest classes keep
    // their discount.
    for (lines.First(); !lines.Eof() && Excedente > Currency(); lines.Next()) {
        const int clasif = refInteger(lines, "ART_CLASIF_ID");
        if (refInteger(lines, "LN_CRED_ID") == 0 && clasif != CompensatoryClass && clasif != PunitiveClass &&
            refAmount(lines, "PORC_DTO_RGO") > Currency())
            giveBackDiscount(lines, Excedente);
    }
    recalcRow();
}

void TdlgCliReciboRef::ImputRefinanc(Currency Monto)
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    owed.DisableControls();
    const TBookmark kept = owed.GetBookmark();
    // Runs on each way out, including the early return and an exception. The cursor is put back
    // before the controls are enabled, and goes to the first row if the old one can no longer be
    // found.
    const auto restore = qScopeGuard([&owed, kept] {
        if (owed.BookmarkValid(kept))
            owed.GotoBookmark(kept);
        else
            owed.First();
        owed.EnableControls();
    });
    const bool sinDescuento = Monto == GetMaximoSelec();
    // UpdateSaldosImput runs on the whole list, ticked or not, before the ticked rows are imputed,
    // so each run starts from the same state whatever the one before had left.
    for (owed.First(); !owed.Eof(); owed.Next())
        MDC().UpdateSaldosImput(false);
    for (owed.First(); !owed.Eof(); owed.Next())
        if (refSelected(owed))
            imputSaldoMaxDto(sinDescuento);

    // At either limit the step above has already given the result: full discounts for the minimum,
    // none for the maximum.
    if (Monto <= GetMinimoSelec() || Monto >= GetMaximoSelec())
        return;
    // The discounts are given back until the amount is reached: first on
    // surcharges, then by the credit line's articles and on ordinary lines.
    Currency excedente = Monto - GetTotalImput();
    for (owed.First(); !owed.Eof() && excedente > Currency(); owed.Next())
        if (refSelected(owed))
            restoreDtoRgo(excedente);
    for (owed.First(); !owed.Eof() && excedente > Currency(); owed.Next())
        if (refSelected(owed))
            restoreDtoLinea(excedente);
}

void TdlgCliReciboRef::ImputAutomatic()
{
    if (!hasCliente())
        RaiseCliError(QStringLiteral("Primero debe seleccionar un Socio."));
    const Currency monto = GetMontoRefinanc();
    if (monto < Currency())
        RaiseCliError(QStringLiteral("El total a refinanciar debe ser mayor o igual a cero."));
    // Both limits are allowed: with a minimum of 800 and a maximum of 1200, both 800 and 1200 pass
    // while 799 and 1201 do not. With nothing ticked both limits are zero, so only zero is
    // accepted.
    if (monto < GetMinimoSelec() || monto > GetMaximoSelec())
        RaiseCliError(QStringLiteral("El total a refinanciar debe ser mayor o igual al importe mínimo y menor o igual "
                                     "al importe máximo de los cbtes. seleccionados."));
    if (hasSaldos())
        ImputRefinanc(monto);
    RecalcTotales();
}

// ---- life cycle -------------------------------------------------------------------------

void TdlgCliReciboRef::BeforeShow()
{
    (ParamSys().RecImputAutomatic ? rbAutomatica : rbManual)->setChecked(true);
    showModo();
    ReopenRecibo();
    TdlgCustomCbteCli::BeforeShow();
    // Taken after the receipt has been reopened, since it is read from there. It makes
    // FecEmisionChange ignore the first exit from an unchanged date box.
    m_fecEmision = fecEmision();
    frmPersonal->Clear();
    for (TCurrencyEdit* box : {edAPagar, edMinimo, edMaximo, edTotal, edMontoRefinanc})
        ShowAmount(box, Currency());
    ShowAmount(edSaldo, Currency(), true);
    if (m_cbteSaldos)
        m_cbteSaldos->Close();
    // An untouched receipt is not recalculated, because that would already write a concept line
    // into it.
    if (IsDataModified())
        RecalcTotales();
}

void TdlgCliReciboRef::AfterShow()
{
    MDC().tbRecibo->Close();
    if (m_cbteSaldos)
        m_cbteSaldos->Close();
    // The list is closed before its object is released, and the next InitForm makes a new one.
    m_cbteSaldos.reset();
    TdlgCustomCbteCli::AfterShow();
}

// Imputations live in the owed vouchers' data sets, outside the receipt, so they have to be asked
// about separately.
bool TdlgCliReciboRef::IsDataModified() { return TdlgCustomCbteCli::IsDataModified() || IsSaldosModified(); }

void TdlgCliReciboRef::CheckPagoTotal(bool)
{
    // No values are taken: the concept line is what the receipt is worth.
    TdlgCustomCbteCli::CheckPagoTotal(true);
}

void TdlgCliReciboRef::CheckTotales()
{
    const Currency saldo = refAmount(*DataSet(), "SALDO");
    if (saldo > Currency())
        RaiseCliError(QStringLiteral("El Recibo tiene saldo sin imputar.") + LineBreak +
                      QStringLiteral("Realice imputaciones o cargue un concepto."));
    // A receipt that cancels nothing would be saved empty.
    if (GetTotalImput() == Currency() && GetTotalConceptos() == Currency())
        RaiseCliError(QStringLiteral("Realice imputaciones o cargue un concepto."));
    // Catches an amount typed after the last automatic run: if 900 was imputed and the box now
    // says 950, the receipt is still worth 900 and has to be imputed again.
    if (IsAutomatic() && GetMontoRefinanc() != refAmount(*DataSet(), "IMPORTE"))
        RaiseCliError(QStringLiteral("Debe realizar nuevamente la imputación automática."));
}

void TdlgCliReciboRef::PostData()
{
    // The checks come first, so a refused receipt stops before the collector is set or the base
    // posts it.
    CheckTotales();
    SetCobrador(frmPersonal->PersonalID());
    TdlgCustomCbteCli::PostData();
}

void TdlgCliReciboRef::ApplyData(bool& Handled)
{
    // The imputations are copied before the base applies the data. Printing comes last, so a
    // receipt whose saving raises an error is not printed.
    CopyImputaciones(false);
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintRecibo(CbteID());
}

#include "moc_uCliReciboRef.cpp"
