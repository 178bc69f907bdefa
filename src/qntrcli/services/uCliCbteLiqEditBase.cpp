/*
 * Lets the user edit a saved liquidation voucher by voucher, by key, by action or from an input
 * file. The constructor builds the grid, toolbar and file panel, and createActions then ties each
 * action to its Execute method and to the test that enables it. Amount changes go through Edit and
 * Post on the dataset Vouchers() returns, either on its current row or on the rows forEachRow
 * walks. BeforeShow opens the input formats that the combo lists and acImportarExecute depends on,
 * and AfterShow closes them. Totals are summed from the rows on demand rather than kept in a
 * field.
 */
#include "qntrcli/services/uCliCbteLiqEditBase.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/uCliCbteLiqSelect.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace CliCbteLiqEditBaseUnit {

using LiqDialogParts::Column;

// Value of FCbteEstIni under which vouchers can be added or removed; with another value both
// actions stay disabled.
constexpr int Draft = 11;
constexpr int InputFiles = 1;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// Reads a null field as zero, so the comparisons below need no null test: a row with no
// MONTO_IMPUT yet counts as having nothing imputed.
Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// Over every row, whatever the dataset's filter.
Currency sum(TClientDataSet& DataSet, const char* Name)
{
    return SumCurrencyField(&DataSet, QString::fromLatin1(Name), {}, false);
}

const char* const Info =
    "Una liquidación guardada como Borrador o Confirmada puede volver a editarse para corregir o agregar pagos y para "
    "agregar o quitar comprobantes.\r\nUna liquidación guardada como Definitiva aplica los pagos al socio sin vuelta "
    "atrás.";

} // namespace CliCbteLiqEditBaseUnit

// The initializer list creates the actions before the toolbar and the import button take them;
// their handlers are attached last, by createActions.
TdlgCliCbteLiqEditBase::TdlgCliCbteLiqEditBase(QWidget* owner)
    : TLiqEditDialog(owner)
    , tvCbtes(CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsLiquidacion))
    , cbArchEntrada(CreateComponent<TLookupComboBox>(QStringLiteral("cbArchEntrada")))
    , acImputAll(CreateAction(QStringLiteral("acImputAll"), QStringLiteral("Imputar todo")))
    , acUnImputAll(CreateAction(QStringLiteral("acUnImputAll"), QStringLiteral("Desimputar todo")))
    , acDelImputGuardAll(
          CreateAction(QStringLiteral("acDelImputGuardAll"), QStringLiteral("Borrar todas las imputaciones guardadas")))
    , acDelImputGuard(CreateAction(QStringLiteral("acDelImputGuard"),
                                   QStringLiteral("Borrar imputación guardada del registro activo")))
    , acInsertCbtes(CreateAction(QStringLiteral("acInsertCbtes"), QStringLiteral("Agregar comprobante/s a la liquidación")))
    , acDeleteCbte(CreateAction(QStringLiteral("acDeleteCbte"), QStringLiteral("Eliminar comprobante")))
{
    using namespace CliCbteLiqEditBaseUnit;
    tvCbtes->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiquidacion"), MDC().tbCbteLiquidacion));
    tvCbtes->SetColumns({
        Column("ID", QStringLiteral("Ent.ID"), false),
        Column("CBTE_CANCEL_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("COD_EXT", QStringLiteral("Cód. Ext.")),
        Column("RZ_SOC", QStringLiteral("Razón Social")),
        Column("FEC_EMISION", QStringLiteral("Fec. Emisión")),
        Column("FEC_VENC", QStringLiteral("Vencimiento")),
        Column("CbteDscr", QStringLiteral("Comprobante")),
        Column("CBTE_ESTADO", QStringLiteral("Estado actual"), false),
        Column("IMPORTE", QStringLiteral("Enviado"), true, TcxSummaryKind::skSum),
        Column("MONTO_IMPUT", QStringLiteral("Imputación"), true, TcxSummaryKind::skSum),
        Column("MONTO_APLIC", QStringLiteral("Monto Aplicado"), false),
        Column("SaldoFinal", QStringLiteral("Saldo Final"), false, TcxSummaryKind::skSum),
        Column("IMPUT_GUARDADA", QStringLiteral("Imput. Guardada"), false),
        Column("NRO_SOLIC", QStringLiteral("Nro. Solic."), false),
        Column("NRO_CUOTA", QStringLiteral("Nro. Cuota"), false),
        Column("NRO_DOC", QStringLiteral("Nro. Doc."), false),
        Column("CUIT", QStringLiteral("CUIT"), false),
    });
    // The voucher's number shows whole; the grid scrolls sideways for the rest.
    tvCbtes->SetFitToRows({QStringLiteral("CbteDscr")});
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetMultiSelect(true);
    LiqDialogParts::SetImputStyle(*tvCbtes);
    // The callback reads whatever row is current when it runs, so it first makes sure the dataset
    // is open and has one; the four ids together tell ShowCbte which voucher to open.
    WireGridMouse(*tvCbtes, [] {
        TClientDataSet& rows = *MDC().tbCbteLiquidacion;
        if (rows.Active() && !rows.IsEmpty())
            ShowCbte(field(rows, "CBTE_CANCEL_ID")->AsInteger(), field(rows, "BZO_ID")->AsInteger(),
                     field(rows, "CBTETIPO_ID")->AsInteger(), field(rows, "CBTEDEF_ID")->AsInteger());
    });
    // Routes the grid's key presses through eventFilter before the grid handles them; without it
    // the imputation keys would never reach ImputKey.
    tvCbtes->installEventFilter(this);

    auto* barImput = new QToolBar(tsLiquidacion);
    barImput->setObjectName(QStringLiteral("barImput"));
    for (TAction* action : {acImputAll, acUnImputAll, acDelImputGuardAll, acDelImputGuard, acInsertCbtes, acDeleteCbte})
        barImput->addAction(action);
    cbArchEntrada->SetListSource(
        BoundControls::SourceOf(*this, QStringLiteral("dsConvArch"), RequireModule<TMDS>().tbConv_Arch));
    cbArchEntrada->SetKeyFieldNames(QStringLiteral("ARCH_ID"));
    cbArchEntrada->SetListFieldNames(QStringLiteral("ARCH_DSCR"));
    cbArchEntrada->SetListColumnCaptions({QStringLiteral("Archivo")});
    // The cast is unchecked: the base's file panel must have a QGridLayout, and the label, combo
    // and button added here take columns 0 to 2 of its row 2. Changing that layout in the base
    // means changing these positions too.
    auto* file = static_cast<QGridLayout*>(FilePanel()->layout());
    file->addWidget(BoundControls::BuddyLabel(FilePanel(), QStringLiteral("Formato de archivo :"), cbArchEntrada), 2, 0);
    file->addWidget(cbArchEntrada, 2, 1);
    auto* importButton = CreateComponent<TButton>(QStringLiteral("btnImportar"), FilePanel());
    importButton->SetAction(acImportar);
    file->addWidget(importButton, 2, 2);
    auto* page = new QVBoxLayout(tsLiquidacion);
    page->addWidget(barImput);
    // The stretch of 1 gives the grid the spare height, while the toolbar and file panel keep
    // their own.
    page->addWidget(tvCbtes, 1);
    page->addWidget(FilePanel());
    createActions();
}

int TdlgCliCbteLiqEditBase::EditCbte(int CBTE_ID)
{
    return Execute<TdlgCliCbteLiqEditBase>({int(dmEdit), 1, CBTE_ID});
}

// The OnUpdate handlers work out the enabled state from the current data, so no command has to
// switch another action on or off after changing rows.
void TdlgCliCbteLiqEditBase::createActions()
{
    using namespace CliCbteLiqEditBaseUnit;
    acImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acImputAll->SetOnExecute([this](TAction&) { acImputAllExecute(); });
    acUnImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    acUnImputAll->SetOnExecute([this](TAction&) { acUnImputAllExecute(); });
    acUnImputAll->SetOnUpdate([this](TAction& action) { action.SetEnabled(GetTotalImput() > Currency()); });
    acDelImputGuardAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    acDelImputGuardAll->SetOnExecute([this](TAction&) { acDelImputGuardAllExecute(); });
    // One saved amount above zero is enough to enable this, as the test is on the sum over the
    // vouchers; with FLiqAcumulada set it stays disabled whatever the sum.
    acDelImputGuardAll->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(!FLiqAcumulada && GetTotalImputGuardadaCbtes() > Currency()); });
    acDelImputGuard->SetOnExecute([this](TAction&) { acDelImputGuardExecute(); });
    acDelImputGuard->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(hasRows() && amount(Vouchers(), "MONTO_IMPUT") > Currency()
                          && amount(Vouchers(), "MONTO_APLIC") == Currency());
    });
    acInsertCbtes->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertCbtes->SetOnExecute([this](TAction&) { acInsertCbtesExecute(); });
    acInsertCbtes->SetOnUpdate([this](TAction& action) { action.SetEnabled(FCbteEstIni == Draft); });
    acDeleteCbte->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDeleteCbte->SetOnExecute([this](TAction&) { acDeleteCbteExecute(); });
    acDeleteCbte->SetOnUpdate([this](TAction& action) { action.SetEnabled(FCbteEstIni == Draft && hasRows()); });
    acImportar->SetOnExecute([this](TAction&) { acImportarExecute(); });
    // Needs both a file path and a chosen format; a path of blanks alone counts as empty.
    acImportar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(!edArchivo->text().trimmed().isEmpty() && !cbArchEntrada->EditValue().isEmptyOrNull());
    });
}

void TdlgCliCbteLiqEditBase::FormCreate()
{
    TLiqEditDialog::FormCreate();
    // The text holds accented letters as UTF-8 bytes, so the Latin-1 conversion used for field
    // names would garble it.
    SetInfo(QString::fromUtf8(CliCbteLiqEditBaseUnit::Info));
}

void TdlgCliCbteLiqEditBase::BeforeShow()
{
    TLiqEditDialog::BeforeShow();
    TMDS& mds = RequireModule<TMDS>();
    mds.OpenConvArch(FConvCliID, CliCbteLiqEditBaseUnit::InputFiles);
    // The combo was bound to this dataset in the constructor, before the formats of FConvCliID
    // were opened, so its list has to be read again here.
    cbArchEntrada->RefreshList();
    // A single format is the one to use.
    if (mds.tbConv_Arch->RecordCount() == 1)
        cbArchEntrada->SetEditValue(mds.tbConv_Arch->FieldByName(QStringLiteral("ARCH_ID"))->Value());
    // Focus goes to the grid only if its page is the one showing.
    if (tvCbtes->isVisible())
        tvCbtes->setFocus();
}

void TdlgCliCbteLiqEditBase::AfterShow()
{
    RequireModule<TMDS>().CloseConvArch();
    TLiqEditDialog::AfterShow();
}

// Tests Active first, so IsEmpty is not asked of a closed dataset.
bool TdlgCliCbteLiqEditBase::hasRows() const { return Vouchers().Active() && !Vouchers().IsEmpty(); }

Currency TdlgCliCbteLiqEditBase::GetTotalImput() { return CliCbteLiqEditBaseUnit::sum(Vouchers(), "MONTO_IMPUT"); }

Currency TdlgCliCbteLiqEditBase::GetTotalImporteCbtes() { return CliCbteLiqEditBaseUnit::sum(Vouchers(), "IMPORTE"); }

Currency TdlgCliCbteLiqEditBase::GetTotalImputGuardadaCbtes()
{
    return CliCbteLiqEditBaseUnit::sum(Vouchers(), "IMPUT_GUARDADA");
}

// Passes on the sum of IMPORTE, not of MONTO_IMPUT, so the figure moves when vouchers are added or
// removed and not when they are imputed. That is why only the insert and delete commands call it.
void TdlgCliCbteLiqEditBase::UpdateTotales() { TLiqEditDialog::UpdateTotales(GetTotalImporteCbtes()); }

// Runs Change on each row the cursor can reach, so an active filter limits it, unlike the sums.
// Change must post its own edits and must not move the cursor or delete the row, or the walk would
// skip rows.
void TdlgCliCbteLiqEditBase::forEachRow(const std::function<void(TClientDataSet&)>& Change)
{
    const auto busy = NewCursorSnapshot();
    TClientDataSet& rows = Vouchers();
    const TBookmark place = rows.GetBookmark();
    rows.DisableControls();
    // Runs on an exception too, so the controls never stay disabled. The old row is restored
    // first, so the grid wakes up already on it and does not show the walk.
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && rows.BookmarkValid(place))
            rows.GotoBookmark(place);
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next())
        Change(rows);
}

// A positive key imputes the voucher in full and a negative one clears it. With IMPORTE 120, plus
// writes 120 and minus writes 0; if IMPUT_GUARDADA is 50, minus leaves the row as it is.
void TdlgCliCbteLiqEditBase::ImputKey(int Key)
{
    using namespace CliCbteLiqEditBaseUnit;
    TClientDataSet& rows = Vouchers();
    if (Key == 0 || !hasRows())
        return;
    if (Key > 0 || amount(rows, "IMPUT_GUARDADA") == Currency()) {
        rows.Edit();
        field(rows, "MONTO_IMPUT")->SetAsCurrency(Key > 0 ? amount(rows, "IMPORTE") : Currency());
        rows.Post();
    }
    // Moves on even when the row was left alone, so repeated presses run down the list.
    rows.Next();
}

bool TdlgCliCbteLiqEditBase::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == tvCbtes && Event->type() == QEvent::KeyPress) {
        const int key = LiqDialogParts::ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        if (key != 0) {
            ImputKey(key);
            // Marks the key as handled, so the grid does not also take it as input.
            return true;
        }
    }
    return TLiqEditDialog::eventFilter(Watched, Event);
}

// Only ever raises an imputation: with IMPORTE 100, a row at 40 goes to 100, while one at 100 or
// 130 is not touched or posted.
void TdlgCliCbteLiqEditBase::acImputAllExecute()
{
    using namespace CliCbteLiqEditBaseUnit;
    forEachRow([](TClientDataSet& rows) {
        if (amount(rows, "IMPORTE") <= amount(rows, "MONTO_IMPUT"))
            return;
        rows.Edit();
        field(rows, "MONTO_IMPUT")->SetAsCurrency(amount(rows, "IMPORTE"));
        rows.Post();
    });
}

// Zeroes MONTO_IMPUT whatever IMPUT_GUARDADA holds, where the minus key spares rows with a saved
// imputation.
void TdlgCliCbteLiqEditBase::acUnImputAllExecute()
{
    using namespace CliCbteLiqEditBaseUnit;
    forEachRow([](TClientDataSet& rows) {
        rows.Edit();
        field(rows, "MONTO_IMPUT")->SetAsCurrency(Currency());
        rows.Post();
    });
}

void TdlgCliCbteLiqEditBase::acDelImputGuardAllExecute()
{
    using namespace CliCbteLiqEditBaseUnit;
    // Rows a partial close applied keep theirs.
    forEachRow([](TClientDataSet& rows) {
        // A row with 80 saved and nothing applied is cleared; with 80 saved and 30 applied it is
        // kept. Rows with nothing saved are skipped to avoid a needless post.
        if (amount(rows, "MONTO_APLIC") > Currency() || amount(rows, "IMPUT_GUARDADA") <= Currency())
            return;
        rows.Edit();
        field(rows, "IMPUT_GUARDADA")->SetAsCurrency(Currency());
        rows.Post();
    });
}

// Applies the same test as the command for all rows, but to the current row alone and without
// moving the cursor.
void TdlgCliCbteLiqEditBase::acDelImputGuardExecute()
{
    using namespace CliCbteLiqEditBaseUnit;
    TClientDataSet& rows = Vouchers();
    if (!hasRows() || amount(rows, "MONTO_APLIC") > Currency() || amount(rows, "IMPUT_GUARDADA") <= Currency())
        return;
    rows.Edit();
    field(rows, "IMPUT_GUARDADA")->SetAsCurrency(Currency());
    rows.Post();
}

void TdlgCliCbteLiqEditBase::acInsertCbtesExecute()
{
    TClientDataSet& rows = Vouchers();
    const TBookmark place = rows.GetBookmark();
    // The selection dialog may leave the cursor elsewhere or the rows changed, so the bookmark is
    // checked again before going back to it. On an empty liquidation there is no place to return
    // to.
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && rows.BookmarkValid(place))
            rows.GotoBookmark(place);
    });
    Variant result;
    const int answer = ExecuteWithResult<TdlgCliCbteLiqSelect>(
        {FCbteID, -1, Variant(CliCbteLiqEditBaseUnit::field(Header(), "FEC_EMISION")->AsDateTime())}, result);
    // Totals are redone only if the dialog was accepted and the first element of its result is
    // true; isArray is tested before that element is read.
    if (answer == mrOk && result.isArray() && result[0].toBool())
        UpdateTotales();
}

void TdlgCliCbteLiqEditBase::acDeleteCbteExecute()
{
    if (!hasRows())
        return;
    // Its result is not used, so it can only prevent the deletion by throwing; it must stay ahead
    // of Delete.
    CheckCbteExcluible();
    Vouchers().Delete();
    UpdateTotales();
}

// Gives -1 both when nothing is chosen and when the value is not a whole number, so callers need a
// single test: "12" gives 12, an empty choice gives -1.
int TdlgCliCbteLiqEditBase::chosenFormat() const
{
    const Variant chosen = cbArchEntrada->EditValue();
    bool ok = false;
    const int format = chosen.isEmptyOrNull() ? -1 : chosen.toString().toInt(&ok);
    return ok ? format : -1;
}

// Each check raises its own message and ends the import before a row is touched: formats
// available, one chosen, sections defined for it. Only then is the section read and the file
// loaded with it.
void TdlgCliCbteLiqEditBase::acImportarExecute()
{
    TMDS& mds = RequireModule<TMDS>();
    if (!mds.tbConv_Arch->Active() || mds.tbConv_Arch->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron archivos de entrada asociados al convenio."));
    const int format = chosenFormat();
    if (format <= 0)
        RaiseCliError(QStringLiteral("Antes debe seleccionar el archivo de entrada."));
    // Set before the sections are opened, so they are closed on every way out, including the error
    // for an empty set and a failure while loading.
    const auto close = qScopeGuard([&mds] { mds.CloseArchSec(); });
    mds.OpenArchSec(format);
    if (mds.tbArch_Sec->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron secciones asociadas al archivo."));
    TFileSection section;
    LoadFileSection(section, *mds.tbArch_Sec);
    // Voucher by voucher the saved imputations always stay.
    LoadFile(edArchivo->text().trimmed(), section, nullptr, true, 0, false);
}

#include "moc_uCliCbteLiqEditBase.cpp"
