/*
 * Generates the grid of instalment coefficients of a credit line, one row per number of
 * instalments, and saves it. InitForm loads the line, its voucher definition and its rate periods;
 * the user picks a rate and a range, and TLineaGrillaCalc fills the detail rows for it. The header
 * row and the detail rows are separate datasets, and work on the details can post the header, so
 * the code puts the header back into editing afterwards. The loaded line serves both generation
 * and PostData and is gone after AfterShow.
 */
#include "qntrcli/credit/uLineaGrilla.h"

#include "qntrcli/credit/uLineaGrillaCalc.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/credit/uSysCalcProvider.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace LineaGrillaUnit {

const QString Money = QStringLiteral("$ #,##0.00");

// The cast lets read-only code look up a field, as FieldByName is not const. The returned field
// can still be written, so callers with a const dataset should only read from it.
TField* gridField(const TClientDataSet& rows, const char* name)
{
    return const_cast<TClientDataSet&>(rows).FieldByName(QString::fromLatin1(name));
}

// The scratch voucher's concept lines post it; it goes on being edited and
// is never saved.
void editing(TClientDataSet& voucher)
{
    // Acts from dsBrowse alone: a row in insert or edit keeps its state, so a repeated call
    // changes nothing. The grid's header row is passed here as well.
    if (voucher.State() == dsBrowse)
        voucher.Edit();
}

// The list belongs to the shared MDL module. InitForm narrows it to one line and AfterShow closes
// it, so another user of it must open it with its own parameter.
TFBClientDataSet& ratePeriods() { return *PersonsModules::MDL().List(QStringLiteral("tbLineaTasasIntDet")); }

} // namespace LineaGrillaUnit

using namespace LineaGrillaUnit;

// Builds the labels, the inputs and the grid of coefficients. Nothing about the line is known yet;
// InitForm fills in texts, ranges and rates.
TdlgLineaGrilla::TdlgLineaGrilla(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsLineaGrilla(BoundControls::SourceOf(*this, QStringLiteral("dsLineaGrilla"), PersonsModules::MDG().tbLineaGrilla))
    , dsLineaGrillaDet(
          BoundControls::SourceOf(*this, QStringLiteral("dsLineaGrillaDet"), PersonsModules::MDG().tbLineaGrillaDet))
    , dsTasas(BoundControls::SourceOf(*this, QStringLiteral("dsTasas"), &ratePeriods()))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Borrar")))
{
    auto* main = new QVBoxLayout(ClientArea());
    auto* header = new QFormLayout;
    // A label without a caption takes the full width of the form row, as the line's description
    // does.
    const auto label = [&](const QString& caption) {
        auto* shown = new TLabel(QString(), ClientArea());
        if (caption.isEmpty())
            header->addRow(shown);
        else
            header->addRow(caption, shown);
        return shown;
    };
    lbLinea = label({});
    lbLinea->setAlignment(Qt::AlignRight);
    lbTipoCbte = label(QStringLiteral("Tipo de cbte. : "));
    lbSistCalc = label(QStringLiteral("Sist. de cálculo : "));
    lbVigencia = label(QStringLiteral("Vigencia :"));
    lbRangoCapital = label(QStringLiteral("Rango de capital :"));
    lbRangoCuotas = label(QStringLiteral("Rango de cuotas :"));
    main->addLayout(header);

    auto* inputs = new QGridLayout;
    cbTasa = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasa"), ClientArea());
    cbTasa->SetListSource(dsTasas);
    // The combo's value is the ID of the rate period, which showRate and GenerarCoeficientes use
    // to look up the other columns.
    cbTasa->SetKeyFieldNames(QStringLiteral("TASAS_INT_DET_ID"));
    cbTasa->SetListFieldNames(QStringLiteral("DESCRIPCION;TASAS_TIPO;FEC_INI;FEC_FIN;PORC_TASA"));
    connect(cbTasa, &QComboBox::currentIndexChanged, this, [this] { showRate(); });
    inputs->addWidget(new TLabel(QStringLiteral("Tasa de servicio :"), ClientArea()), 0, 0);
    inputs->addWidget(cbTasa, 0, 1, 1, 3);
    lbPorcTasa = new TLabel(QString(), ClientArea());
    inputs->addWidget(lbPorcTasa, 0, 4);
    edCapitalStep = BoundControls::Bound<TDBCurrencyEdit>(*this, QStringLiteral("edCapitalStep"), ClientArea(),
                                                          dsLineaGrilla, "CAPITAL_STEP");
    inputs->addWidget(new TLabel(QStringLiteral("Incremento de capital :"), ClientArea()), 1, 0);
    inputs->addWidget(edCapitalStep, 1, 1);
    inputs->addWidget(new TLabel(QStringLiteral("(Solo aplicable a canales electrónicos)"), ClientArea()), 1, 2, 1, 3);
    seDesde = CreateComponent<TSpinEdit>(QStringLiteral("seDesde"), ClientArea());
    seHasta = CreateComponent<TSpinEdit>(QStringLiteral("seHasta"), ClientArea());
    // A provisional range, replaced in InitForm by the line's own minimum and maximum.
    for (TSpinEdit* box : {seDesde, seHasta})
        box->setRange(1, 10000);
    inputs->addWidget(new TLabel(QStringLiteral("N° cuota desde :"), ClientArea()), 2, 0);
    inputs->addWidget(seDesde, 2, 1);
    inputs->addWidget(new TLabel(QStringLiteral("N° cuota hasta :"), ClientArea()), 2, 2);
    inputs->addWidget(seHasta, 2, 3);
    auto* generate = new QToolButton(ClientArea());
    generate->setDefaultAction(acGenerar);
    inputs->addWidget(generate, 2, 4);
    main->addLayout(inputs);

    auto* bar = new QHBoxLayout;
    auto* remove = new QToolButton(ClientArea());
    remove->setDefaultAction(acDelete);
    bar->addWidget(remove);
    bar->addStretch();
    main->addLayout(bar);
    grdCoef = CreateComponent<GridTableView>(QStringLiteral("grdCoef"), ClientArea());
    grdCoef->SetDataSource(dsLineaGrillaDet);
    // Coefficients are calculated, so the cells cannot be typed into; rows change only by
    // generating and deleting.
    grdCoef->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCoef->AddFieldColumns({"CUOTAS", "COEF", "TASA_DESCRIPCION", "PORC_TASA"});
    main->addWidget(grdCoef);
    main->addWidget(
        new TLabel(QStringLiteral("Obs.: el Importe de una cuota será Capital solicitado * Coeficiente, según Cuotas"),
                   ClientArea()));

    acGenerar->SetHint(QStringLiteral("Generar grilla de cuotas con coeficientes"));
    acDelete->SetHint(QStringLiteral("Borrar el registro seleccionado"));
    acGenerar->SetOnExecute([this](TAction&) { acGenerarExecute(); });
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    // Needs a real line and a chosen rate, because generation looks up the rate by the combo's
    // value.
    acGenerar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(Mode() != dmView && m_lineaID > 0 && !cbTasa->EditValue().isEmptyOrNull());
    });
    acDelete->SetOnUpdate([this](TAction& action) {
        const TFBClientDataSet& rows = *PersonsModules::MDG().tbLineaGrillaDet;
        action.SetEnabled(Mode() != dmView && rows.Active() && !rows.IsEmpty());
    });
}

// Defined in this file, where the types held by m_linea and m_cbteDef are complete, as their smart
// pointers need to destroy them.
TdlgLineaGrilla::~TdlgLineaGrilla() = default;

void TdlgLineaGrilla::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Grilla"));
    SetDataSet(PersonsModules::MDG().tbLineaGrilla);
}

// The line's ID is the parameter at index 2. Without it the ID is -1 and the generate action stays
// disabled. This has to run before InitForm, which loads everything by that ID.
void TdlgLineaGrilla::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_lineaID = GetParam(Params, 2, -1).toInt();
}

// Opens the rate periods of this line, then loads the line and shows its limits. The definition is
// loaded after the line because its ID comes from there.
void TdlgLineaGrilla::InitForm()
{
    TFBClientDataSet& rates = ratePeriods();
    // The parameter takes effect on opening, so the list is closed first; conditions left by
    // another user are cleared so that they cannot hide periods.
    rates.Close();
    rates.ClearConditions();
    rates.Params().ParamByName(QStringLiteral("LN_CRED_ID")).SetAsInteger(m_lineaID);
    rates.Open();
    TDataBaseDialog::InitForm();
    // With a single period there is nothing to choose, so it is preselected. With none or several
    // the combo is left for the user.
    if (rates.RecordCount() == 1)
        cbTasa->SetEditValue(gridField(rates, "TASAS_INT_DET_ID")->Value());
    m_linea = std::make_unique<TLineaCredito>(m_lineaID);
    m_cbteDef = std::make_unique<TCbteDef>(m_linea->CbteDefID);
    lbLinea->setText(m_linea->LnDescripcion);
    lbTipoCbte->setText(m_cbteDef->Caption);
    lbSistCalc->setText(m_linea->SisCalculo);
    lbVigencia->setText(QStringLiteral("%1 hasta %2").arg(DateTimeToStr(m_linea->FecIni), DateTimeToStr(m_linea->FecFin)));
    lbRangoCapital->setText(
        QStringLiteral("%1 hasta %2").arg(FormatCurr(Money, m_linea->CapMin), FormatCurr(Money, m_linea->CapMax)));
    lbRangoCuotas->setText(QStringLiteral("%1 hasta %2").arg(m_linea->CuotaMin).arg(m_linea->CuotaMax));
    // The range goes in before the values because a spin box clamps a value to its current range.
    // For a line of 6 to 24 instalments, the boxes end up at 6 and 24.
    for (TSpinEdit* box : {seDesde, seHasta})
        box->setRange(m_linea->CuotaMin, m_linea->CuotaMax);
    seDesde->setValue(m_linea->CuotaMin);
    seHasta->setValue(m_linea->CuotaMax);
}

void TdlgLineaGrilla::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    lbLinea->setText(m_linea->LnDescripcion);
    // Ties a new grid to its line; an existing one already carries the ID.
    if (Mode() == dmInsert)
        DataSet()->FieldByName(QStringLiteral("LN_CRED_ID"))->SetAsInteger(m_lineaID);
    if (Mode() == dmView)
        for (QWidget* control : std::initializer_list<QWidget*>{cbTasa, edCapitalStep, seDesde, seHasta})
            control->setEnabled(false);
}

// Frees what the showing loaded and closes the shared datasets. Generation and PostData read
// m_linea without a check, so neither may run after this.
void TdlgLineaGrilla::AfterShow()
{
    m_linea.reset();
    m_cbteDef.reset();
    TMDC& mdc = MDC();
    if (mdc.tbAyudasDet->Active())
        mdc.tbAyudasDet->Close();
    if (mdc.tbCbte->Active())
        mdc.tbCbte->Close();
    ratePeriods().Close();
    TDataBaseDialog::AfterShow();
}

// Shows the percentage of the selected period, or nothing while no period is chosen.
void TdlgLineaGrilla::showRate()
{
    const Variant key = cbTasa->EditValue();
    lbPorcTasa->setText(key.isEmptyOrNull()
                            ? QString()
                            : ratePeriods().Lookup(QStringLiteral("TASAS_INT_DET_ID"), key, QStringLiteral("PORC_TASA"))
                                  .toString());
}

// Tells whether a row already exists for a count within From and To, both included: for 6 to 12, a
// row of 12 matches and one of 13 does not. A closed or empty dataset has none.
bool TdlgLineaGrilla::ExisteCuotas(int From, int To) const
{
    TFBClientDataSet& rows = *PersonsModules::MDG().tbLineaGrillaDet;
    if (!rows.Active() || rows.IsEmpty())
        return false;
    const CreditFields::ControlsOff off(rows);
    // The scan moves the shared cursor, so the position is kept and restored; otherwise the user's
    // selected row would change.
    const TBookmark here = rows.GetBookmark();
    bool found = false;
    for (rows.First(); !rows.Eof() && !found; rows.Next()) {
        const int count = gridField(rows, "CUOTAS")->AsInteger();
        found = count >= From && count <= To;
    }
    if (rows.BookmarkValid(here))
        rows.GotoBookmark(here);
    return found;
}

// Checks the request before any row is calculated. One existing count blocks the whole range: with
// a row for 12, asking for 6 to 24 raises and adds nothing.
void TdlgLineaGrilla::acGenerarExecute()
{
    const Currency capital = GrillaCapital(m_linea->CapMin, m_linea->CapMax);
    // Without a positive capital no coefficient can be worked out, so the action ends without a
    // message.
    if (capital <= Currency())
        return;
    const int from = seDesde->value();
    const int to = seHasta->value();
    // Equal bounds are allowed and produce a single count.
    if (to < from)
        RaiseCliError(QStringLiteral("El número de cuota Hasta debe ser mayor o igual al número de cuota Desde."));
    if (ExisteCuotas(from, to))
        RaiseCliError(
            QStringLiteral("Ya ha generado el coeficiente para al menos uno de los números de cuotas de este rango."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor also when generation throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    GenerarCoeficientes(from, to, capital);
}

// Collects the chosen rate once, so that each row of the run shares it, and hands the range to the
// calculator, with a progress window between counts.
void TdlgLineaGrilla::GenerarCoeficientes(int From, int To, Currency Capital)
{
    // The rows' posts post the grid; the clerk goes on editing it.
    const auto editAgain = qScopeGuard([this] { editing(*DataSet()); });
    TFBClientDataSet& rates = ratePeriods();
    const Variant period = cbTasa->EditValue();
    TGrillaTasa rate;
    rate.PorcTasa = rates.Lookup(QStringLiteral("TASAS_INT_DET_ID"), period, QStringLiteral("PORC_TASA"));
    rate.TasaIntID = rates.Lookup(QStringLiteral("TASAS_INT_DET_ID"), period, QStringLiteral("TASAS_INT_ID"));
    rate.Descripcion = cbTasa->currentText();
    TLineaGrillaCalc calc(*m_linea, *PersonsModules::MDG().tbLineaGrillaDet);
    // Many counts take a while: the window stays alive and the clerk may stop
    // between two of them.
    QProgressDialog progress(QStringLiteral("Generando coeficientes..."), QStringLiteral("Cancelar"), 0, To - From + 1,
                             this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The calculator reports its progress here and takes false as the signal to stop. For a modal
    // progress dialog setValue processes events itself, which lets a click on Cancel arrive; the
    // further call repaints without letting user input in.
    calc.OnProgress = [&progress](int Done, int) {
        progress.setValue(Done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    };
    calc.Generar(From, To, Capital, rate);
}

void TdlgLineaGrilla::acDeleteExecute()
{
    TFBClientDataSet& rows = *PersonsModules::MDG().tbLineaGrillaDet;
    if (!rows.Active() || rows.IsEmpty())
        return;
    if (AskWarning(QStringLiteral("No se podrá generar una solicitud en [%1] cuotas.\r\r\n¿Confirma que desea eliminar "
                                  "este registro?")
                       .arg(gridField(rows, "CUOTAS")->AsInteger()))
        == mrNo)
        return;
    // The deletion can post the header, so it is put back into editing for the user to go on.
    rows.Delete();
    editing(*DataSet());
}

// Requires at least one coefficient and a capital step above 0 and not above the line's maximum
// capital, then asks for confirmation. A refusal at any point leaves before the base saves.
void TdlgLineaGrilla::PostData()
{
    TClientDataSet& grid = *DataSet();
    // The header may be back in browse after work on the details, and the save needs it open.
    editing(grid);
    const TFBClientDataSet& rows = *PersonsModules::MDG().tbLineaGrillaDet;
    if (!rows.Active() || rows.IsEmpty())
        RaiseCliError(QStringLiteral("La grilla de coeficientes debe tener al menos un registro para poder guardar."));
    const Currency step = gridField(grid, "CAPITAL_STEP")->AsCurrency();
    if (step <= Currency())
        RaiseCliError(QStringLiteral("El incremento de capital debe ser mayor a 0."));
    if (step > m_linea->CapMax)
        RaiseCliError(QStringLiteral("El incremento de capital debe ser menor al capital máximo de la línea."));
    // Anything but a yes aborts, which ends the save without an error message and keeps the
    // generated rows.
    if (AskConfirm(QStringLiteral("¿Confirma la generación de la grilla con un total de %1 coeficiente/s")
                       .arg(rows.RecordCount()))
        != mrYes)
        Abort();
    TDataBaseDialog::PostData();
}

// Pending changes in the detail rows count too; otherwise a grid whose coefficients alone were
// generated or deleted could pass as unchanged.
bool TdlgLineaGrilla::IsDataModified()
{
    const TFBClientDataSet& rows = *PersonsModules::MDG().tbLineaGrillaDet;
    return TDataBaseDialog::IsDataModified() || (rows.Active() && rows.ChangeCount() > 0);
}

#include "moc_uLineaGrilla.cpp"
