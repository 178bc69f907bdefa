/*
 * Edits a liquidation held in two datasets: tbCbteLiqEdit with a row per member, and the voucher
 * rows from Vouchers(), tied to a member by ID. An amount typed, keyed or set in bulk on a member
 * is posted; BeforePost corrects the amounts and AfterPost has ImputarSocio spread the member's
 * total over the vouchers. FRecalcImput switches that spreading off during loading and when code
 * settles the rows itself. The second page filters the voucher grid to the current member. Imports
 * hand the members to LoadFile, with a chosen file or with automatic debit results.
 */
#include "qntrcli/services/uCliCbteLiqEdit.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDebitResults.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/LiqSocioImputation.h"
#include "qntrcli/services/uCliCbteLiqEditDet.h"
#include "qntrcli/services/uCliCbteLiqSelect.h"
#include "qntrcli/services/uCliPagoService.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>

namespace CliCbteLiqEditUnit {

using LiqDialogParts::Column;

// FCbteEstIni must equal this for the actions that add vouchers, delete one, or delete those of
// the selected members.
constexpr int Draft = 11;
// A CBTEDEF_ID, used to tell a Cuota Social voucher when one is deleted. The next constant is an
// index in rgOpciones; the two are unrelated although their value is the same.
constexpr int CuotaSocialDef = 1;
constexpr int Servicios = 1;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    // An empty amount counts as zero, so sums and comparisons here need no null test of their own.
    const TField* f = field(DataSet, Name);
    return f->IsNull() ? Currency() : f->AsCurrency();
}

void setAmount(TClientDataSet& DataSet, const char* Name, Currency Value) { field(DataSet, Name)->SetAsCurrency(Value); }

// Sum of a field over every row, through a clone so that the cursor stays.
Currency sum(TClientDataSet& DataSet, const char* Name, int OnlyID = -1)
{
    // A negative OnlyID takes every row: with 100 and 50 for ID 5 and 30 for ID 7, asking for 5
    // gives 150 and the default gives 180. memberID() answers -1 when there is no member, so a
    // per-member sum needs a current one to mean anything. A closed dataset sums to zero.
    Currency total;
    if (!DataSet.Active())
        return total;
    TClientDataSet clone;
    clone.CloneCursor(&DataSet, true);
    for (clone.First(); !clone.Eof(); clone.Next())
        if (OnlyID < 0 || field(clone, "ID")->AsInteger() == OnlyID)
            total = total + amount(clone, Name);
    return total;
}

const char* const Info =
    "Los comprobantes guardados como Borrador pueden volver a editarse para corregir y agregar pagos; sus pagos "
    "cuentan como pagos pendientes de confirmación.\r\nUn comprobante guardado como Definitivo aplica los pagos al "
    "socio sin vuelta atrás.";

} // namespace CliCbteLiqEditUnit

// C++ initialises these members in the order the class declares them, not in the order listed
// here, so tsDetalle has to be declared before lbCta, which takes it as its parent.
TdlgCliCbteLiqEdit::TdlgCliCbteLiqEdit(QWidget* owner)
    : TLiqEditDialog(owner)
    , tbCbteLiqEdit(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLiqEdit")))
    , tvCbtes(CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsLiquidacion))
    , tvCbteDet(CreateComponent<GridTableView>(QStringLiteral("tvCbteDet")))
    , tsDetalle(new TTabSheet(pcCbteDet, QStringLiteral("Detalle de Liquidación")))
    , lbCta(CreateComponent<TLabel>(QStringLiteral("lbCta"), QString(), tsDetalle))
    , chkPagoDigital(CreateComponent<TCheckBox>(QStringLiteral("chkPagoDigital")))
    , rgOpciones(CreateComponent<TComboBox>(QStringLiteral("rgOpciones")))
    , chkAcumula(CreateComponent<TCheckBox>(QStringLiteral("chkAcumula")))
    , acImputAll(CreateAction(QStringLiteral("acImputAll"), QStringLiteral("Imputar todo")))
    , acUnImputAll(CreateAction(QStringLiteral("acUnImputAll"), QStringLiteral("Desimputar todo")))
    , acDelImputGuardAll(
          CreateAction(QStringLiteral("acDelImputGuardAll"), QStringLiteral("Borrar todas las imputaciones guardadas")))
    , acDelImputGuard(CreateAction(QStringLiteral("acDelImputGuard"), QStringLiteral("Borrar imputación guardada")))
    , acDelCbtesSelec(CreateAction(QStringLiteral("acDelCbtesSelec"),
                                   QStringLiteral("Borrar los comprobantes de los socios seleccionados (sin imputación "
                                                  "guardada)")))
    , acInsertCbtes(CreateAction(QStringLiteral("acInsertCbtes"), QStringLiteral("Agregar comprobante/s")))
    , acDeleteCbtes(CreateAction(QStringLiteral("acDeleteCbtes"), QStringLiteral("Eliminar comprobante")))
    , acEditMode(CreateAction(QStringLiteral("acEditMode"), QStringLiteral("Modo edición")))
    , acEditImput(CreateAction(QStringLiteral("acEditImput"), QStringLiteral("Detalle de imputación")))
{
    using namespace CliCbteLiqEditUnit;
    tbCbteLiqEdit->SetRemoteServer(&MDC().shcMDC());
    tbCbteLiqEdit->SetProviderName(QStringLiteral("prCbteLiqEdit"));
    tbCbteLiqEdit->Params().CreateParam(ftInteger, QStringLiteral("CBTE_ID"), TParamType::Input);
    tbCbteLiqEdit->SetNegativeKeys(false);
    // The calculated fields exist only once this has run, and the columns below name them.
    declareMemberFields();

    GridColumn cuota = Column("IMPUT_CUOTA", QStringLiteral("Cuota Social"), true, TcxSummaryKind::skSum);
    cuota.editable = true;
    // The flag is read when the grid asks, so SetImputEditable needs only to change it and the
    // column need not be set up again.
    cuota.editableOnRow = [this] { return FImputEditable; };
    cuota.buttonColumn = true;
    cuota.buttonText = QStringLiteral("x");
    // Clears this kind alone; the amount in Servicios and the saved part stay. The Post then makes
    // ImputarSocio spread the smaller total: 50 saved, 100 of Cuota and 200 of Servicios go from
    // 350 to 250.
    cuota.onButtonClick = [this](int) {
        if (GetSocioImput() <= Currency())
            return;
        tbCbteLiqEdit->Edit();
        setAmount(*tbCbteLiqEdit, "IMPUT_CUOTA", Currency());
        tbCbteLiqEdit->Post();
    };
    GridColumn servicios = Column("IMPUT_SERVICIOS", QStringLiteral("Servicios"), true, TcxSummaryKind::skSum);
    servicios.editable = true;
    servicios.editableOnRow = [this] { return FImputEditable; };
    servicios.buttonColumn = true;
    servicios.buttonText = QStringLiteral("x");
    servicios.onButtonClick = [this](int) {
        if (GetSocioImput() <= Currency())
            return;
        tbCbteLiqEdit->Edit();
        setAmount(*tbCbteLiqEdit, "IMPUT_SERVICIOS", Currency());
        tbCbteLiqEdit->Post();
    };
    tvCbtes->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiqEdit"), tbCbteLiqEdit));
    tvCbtes->SetColumns({
        Column("ID", QStringLiteral("ID"), false),
        Column("COD_EXT", QStringLiteral("Nro. Soc."), true, TcxSummaryKind::skCount),
        Column("COD_BZO", QStringLiteral("Código")),
        Column("RZ_SOC", QStringLiteral("Razón Social")),
        Column("IMPORTE", QStringLiteral("Importe"), true, TcxSummaryKind::skSum),
        Column("MONTO_IMPUT", QStringLiteral("Imput. Guardada"), true, TcxSummaryKind::skSum),
        Column("MONTO_APLIC", QStringLiteral("Monto Aplicado"), false, TcxSummaryKind::skSum),
        cuota,
        servicios,
        Column("Imputacion", QStringLiteral("Imputación"), true, TcxSummaryKind::skSum),
        Column("TieneImputParc", QStringLiteral("Imput. Parc."), false),
        Column("TIENE_IMPUT_PARCIAL", QString(), false),
        Column("NRO_DOC", QStringLiteral("Nro. Doc."), false),
        Column("CUIT", QStringLiteral("CUIT"), false),
        Column("FEC_DEBITO", QStringLiteral("Fec. Débito")),
        Column("EST_DEBITO", QStringLiteral("Est. Débito")),
        Column("EST_DEBITO_OBS", QStringLiteral("Est. Débito Obs"), false),
    });
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetMultiSelect(true);
    // Bold tells that something is imputed, saved or new; red is added when the flag kept by
    // setImputParcial is S. A member at zero keeps the plain style.
    tvCbtes->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (amount(Row, "Imputacion") <= Currency())
            return;
        Style.bold = true;
        if (field(Row, "TIENE_IMPUT_PARCIAL")->AsString() == u"S")
            Style.textColor = QColor(Qt::red);
    });
    WireGridMouse(*tvCbtes);
    // Needed so that eventFilter sees the grid's keys before the grid does.
    tvCbtes->installEventFilter(this);

    auto* barImput = new QToolBar(tsLiquidacion);
    barImput->setObjectName(QStringLiteral("barImput"));
    for (TAction* action : {acImputAll, acUnImputAll, acDelImputGuardAll, acDelImputGuard, acDelCbtesSelec})
        barImput->addAction(action);
    chkPagoDigital->setText(QStringLiteral("Pago Digital"));
    rgOpciones->addItems({QStringLiteral("Cuota Social"), QStringLiteral("Servicios")});
    chkAcumula->setText(QStringLiteral("Acumular Imput. Guardada"));
    auto* options = new QHBoxLayout;
    options->addWidget(chkPagoDigital);
    options->addWidget(rgOpciones);
    options->addWidget(chkAcumula);
    auto* importButton = CreateComponent<TButton>(QStringLiteral("btnConsultar"), FilePanel());
    importButton->SetAction(acImportar);
    options->addWidget(importButton);
    // The cast is unchecked: FilePanel() must have a QGridLayout, and the options go into row 2
    // across three columns.
    static_cast<QGridLayout*>(FilePanel()->layout())->addLayout(options, 2, 0, 1, 3);
    auto* liquidation = new QVBoxLayout(tsLiquidacion);
    liquidation->addWidget(barImput);
    liquidation->addWidget(tvCbtes, 1);
    liquidation->addWidget(FilePanel());

    tvCbteDet->setParent(tsDetalle);
    tvCbteDet->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiquidacion"), MDC().tbCbteLiquidacion));
    tvCbteDet->SetColumns({
        Column("ID", QStringLiteral("Ent.ID"), false),
        Column("CBTE_CANCEL_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("FEC_EMISION", QStringLiteral("Fec. Emisión")),
        Column("FEC_VENC", QStringLiteral("Vencimiento")),
        Column("CbteDscr", QStringLiteral("Comprobante")),
        Column("CBTE_ESTADO", QStringLiteral("Estado actual")),
        Column("IMPORTE", QStringLiteral("Enviado"), true, TcxSummaryKind::skSum),
        Column("MONTO_IMPUT", QStringLiteral("Imputación"), true, TcxSummaryKind::skSum),
        Column("MONTO_APLIC", QStringLiteral("Monto Aplicado"), false),
        Column("SaldoFinal", QStringLiteral("Saldo Final"), true, TcxSummaryKind::skSum),
        Column("IMPUT_GUARDADA", QStringLiteral("Imput. Guardada"), false),
    });
    // The voucher's number shows whole; the grid scrolls sideways for the rest.
    tvCbteDet->SetFitToRows({QStringLiteral("CbteDscr")});
    tvCbteDet->SetFooterVisible(true);
    LiqDialogParts::SetImputStyle(*tvCbteDet);
    WireGridMouse(*tvCbteDet, [] {
        TClientDataSet& rows = *MDC().tbCbteLiquidacion;
        if (rows.Active() && !rows.IsEmpty())
            ShowCbte(field(rows, "CBTE_CANCEL_ID")->AsInteger(), field(rows, "BZO_ID")->AsInteger(),
                     field(rows, "CBTETIPO_ID")->AsInteger(), field(rows, "CBTEDEF_ID")->AsInteger());
    });
    auto* barCbtes = new QToolBar(tsDetalle);
    barCbtes->setObjectName(QStringLiteral("barCbtes"));
    for (TAction* action : {acInsertCbtes, acDeleteCbtes, acDelImputGuard})
        barCbtes->addAction(action);
    auto* detail = new QVBoxLayout(tsDetalle);
    detail->addWidget(lbCta);
    detail->addWidget(barCbtes);
    detail->addWidget(tvCbteDet, 1);
    QObject::connect(pcCbteDet, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    createActions();
}

int TdlgCliCbteLiqEdit::EditCbte(int CBTE_ID) { return Execute<TdlgCliCbteLiqEdit>({int(dmEdit), 1, CBTE_ID}); }

void TdlgCliCbteLiqEdit::declareMemberFields()
{
    struct Declared
    {
        const char* name;
        TFieldType type;
        int size;
    };
    static const Declared fields[] = {
        {"BZO_ID", ftSmallint, 0},        {"ID", ftInteger, 0},           {"CBTE_ID", ftInteger, 0},
        {"COD_BZO", ftString, 15},        {"COD_EXT", ftString, 30},      {"RZ_SOC", ftString, 170},
        {"NRO_DOC", ftInteger, 0},        {"CUIT", ftString, 11},         {"FEC_DEBITO", ftDate, 0},
        {"EST_DEBITO", ftString, 50},     {"EST_DEBITO_OBS", ftString, 255}, {"IMPORTE", ftCurrency, 0},
        {"MONTO_IMPUT", ftCurrency, 0},   {"IMPUT_CUOTA", ftCurrency, 0}, {"IMPUT_SERVICIOS", ftCurrency, 0},
        {"MONTO_APLIC", ftCurrency, 0},   {"IMPUT_MONTO_EXACTO", ftCurrency, 0}, {"TIENE_IMPUT_PARCIAL", ftString, 1},
    };
    for (const Declared& declared : fields) {
        TField* made = tbCbteLiqEdit->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        if (declared.type == ftCurrency)
            made->SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
    tbCbteLiqEdit->AddField(QStringLiteral("Imputacion"), ftCurrency, 0, fkInternalCalc)
        ->SetDisplayFormat(QStringLiteral("#,##0.00"));
    tbCbteLiqEdit->AddField(QStringLiteral("TieneImputParc"), ftString, 2, fkInternalCalc);
    tbCbteLiqEdit->OnCalcFields = [](TClientDataSet& row) {
        using namespace CliCbteLiqEditUnit;
        if (row.State() != dsInternalCalc)
            return;
        // Everything that counts as imputed, saved or not: 100 of Cuota, 50 saved and 200 of
        // Servicios give 350. The grid's style and GetTotalImputacion read this field.
        setAmount(row, "Imputacion",
                  amount(row, "IMPUT_CUOTA") + amount(row, "MONTO_IMPUT") + amount(row, "IMPUT_SERVICIOS"));
        field(row, "TieneImputParc")
            ->SetAsString(field(row, "TIENE_IMPUT_PARCIAL")->AsString() == u"S" ? QStringLiteral("Sí")
                                                                               : QStringLiteral("No"));
    };
    tbCbteLiqEdit->BeforePost = [](TClientDataSet& row) {
        using namespace CliCbteLiqEditUnit;
        LiqSocioImputation::TSocioMontos montos{amount(row, "IMPUT_CUOTA"), amount(row, "IMPUT_SERVICIOS"),
                                                amount(row, "MONTO_IMPUT")};
        // The check may change the amounts it is given, so they are compared with the row
        // afterwards and only a changed Cuota or Servicios is written back. MONTO_IMPUT takes part
        // but is not written.
        LiqSocioImputation::CheckMontosNegativos(montos);
        if (montos.Cuota != amount(row, "IMPUT_CUOTA"))
            setAmount(row, "IMPUT_CUOTA", montos.Cuota);
        if (montos.Servicios != amount(row, "IMPUT_SERVICIOS"))
            setAmount(row, "IMPUT_SERVICIOS", montos.Servicios);
    };
    // Posting a member is what moves an amount onto the vouchers. The flag is off while rows are
    // loaded or adjusted by code that needs no new spreading.
    tbCbteLiqEdit->AfterPost = [this](TClientDataSet&) {
        if (FRecalcImput)
            ImputarSocio();
    };
}

void TdlgCliCbteLiqEdit::createActions()
{
    using namespace CliCbteLiqEditUnit;
    acImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acImputAll->SetOnExecute([this](TAction&) { acImputAllExecute(); });
    acImputAll->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasMembers() && !FPagoDigital); });
    acUnImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    acUnImputAll->SetOnExecute([this](TAction&) { acUnImputAllExecute(); });
    acUnImputAll->SetOnUpdate([this](TAction& action) { action.SetEnabled(GetTotalImputacion() > Currency()); });
    acDelImputGuardAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    acDelImputGuardAll->SetOnExecute([this](TAction&) { acDelImputGuardAllExecute(); });
    acDelImputGuardAll->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(!FLiqAcumulada && GetTotalImputGuardada() > Currency()); });
    acDelImputGuard->SetOnExecute([this](TAction&) { acDelImputGuardExecute(); });
    acDelImputGuard->SetOnUpdate([this](TAction& action) {
        // A saved part can be dropped only while nothing of it is applied: an amount in
        // MONTO_APLIC other than zero keeps the action off.
        const bool enabled = hasMembers() && amount(*tbCbteLiqEdit, "MONTO_IMPUT") > Currency()
                             && amount(*tbCbteLiqEdit, "MONTO_APLIC") == Currency();
        action.SetEnabled(enabled);
        const QString name = hasMembers() ? field(*tbCbteLiqEdit, "RZ_SOC")->AsString() : QString();
        action.setToolTip(!name.isEmpty() ? QStringLiteral("Borrar imputación guardada de los comprobantes de: %1").arg(name)
                          : onDetalle()   ? QStringLiteral("Borrar imputación guardada de los comprobantes visibles")
                                          : QStringLiteral("Borrar imputación guardada del registro activo"));
    });
    acDelCbtesSelec->SetOnExecute([this](TAction&) { acDelCbtesSelecExecute(); });
    acDelCbtesSelec->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(!onDetalle() && FCbteEstIni == Draft && hasMembers()
                          && field(*tbCbteLiqEdit, "FEC_DEBITO")->IsNull());
    });
    acInsertCbtes->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertCbtes->SetOnExecute([this](TAction&) { acInsertCbtesExecute(); });
    acInsertCbtes->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(FCbteEstIni == Draft);
        const QString name = hasMembers() ? field(*tbCbteLiqEdit, "RZ_SOC")->AsString() : QString();
        action.setToolTip(name.isEmpty() ? QStringLiteral("Agregar comprobante/s")
                                         : QStringLiteral("Agregar a la Liquidación comprobante/s de: %1").arg(name));
    });
    acDeleteCbtes->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDeleteCbtes->SetOnExecute([this](TAction&) { acDeleteCbtesExecute(); });
    acDeleteCbtes->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(FCbteEstIni == Draft && onDetalle() && Vouchers().Active() && !Vouchers().IsEmpty());
    });
    acEditMode->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditMode->SetOnExecute([this](TAction&) {
        // Neither an exact amount nor a digital payment lets the clerk type in the cells, so F2
        // does nothing there.
        if (!FMontoExacto && !FPagoDigital)
            SetImputEditable(!FImputEditable);
    });
    acEditImput->SetShortCut(QKeySequence(Qt::Key_F8));
    acEditImput->SetOnExecute([this](TAction&) { acEditImputExecute(); });
    acEditImput->SetOnUpdate([this](TAction& action) { action.SetEnabled(FMontoExacto && !onDetalle() && hasMembers()); });
    acImportar->SetOnExecute([this](TAction&) { acImportarExecute(); });
    acImportar->SetOnUpdate([this](TAction& action) {
        // Digital payment needs no path, because LoadDebitosAut writes its own temporary file.
        action.SetEnabled(!edArchivo->text().trimmed().isEmpty() || chkPagoDigital->isChecked());
    });
    QObject::connect(chkPagoDigital, &QCheckBox::toggled, this, [this](bool on) { edArchivo->setEnabled(!on); });
}

void TdlgCliCbteLiqEdit::FormCreate()
{
    TLiqEditDialog::FormCreate();
    SetInfo(QString::fromUtf8(CliCbteLiqEditUnit::Info));
    chkAcumula->setChecked(true);
    rgOpciones->setCurrentIndex(CliCbteLiqEditUnit::Servicios);
    FRecalcImput = false;
}

void TdlgCliCbteLiqEdit::BeforeShow()
{
    using namespace CliCbteLiqEditUnit;
    // Stays off until the end of this method; a post during loading would otherwise rewrite the
    // vouchers.
    FRecalcImput = false;
    TLiqEditDialog::BeforeShow();
    // The box only reports the mode: it is disabled in either case and shown ticked when
    // FPagoDigital is set, and acImportarExecute reads it to choose the source.
    chkPagoDigital->setChecked(false);
    chkPagoDigital->setEnabled(false);
    chkPagoDigital->setVisible(false);
    const bool debitColumns = FConvCliID <= 0 || FPagoDigital;
    for (const char* name : {"FEC_DEBITO", "EST_DEBITO"})
        tvCbtes->SetColumnVisible(tvCbtes->ColumnByFieldName(QLatin1String(name)), debitColumns);
    if (FPagoDigital) {
        chkPagoDigital->setVisible(true);
        chkPagoDigital->setChecked(true);
    }
    rgOpciones->setEnabled(!FMontoExacto);
    chkAcumula->setEnabled(!FLiqAcumulada);
    tbCbteLiqEdit->Close();
    // The parameter is set between Close and Open, so that the rows fetched are those of this
    // liquidation and not of one opened before.
    tbCbteLiqEdit->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(FCbteID);
    tbCbteLiqEdit->Open();
    // The dialog writes these fields itself, and a read-only field refuses the write, so the mark
    // is lifted before anything is imputed.
    for (const char* name : {"MONTO_IMPUT", "IMPUT_CUOTA", "IMPUT_SERVICIOS", "IMPUT_MONTO_EXACTO", "TIENE_IMPUT_PARCIAL",
                             "IMPORTE"})
        field(*tbCbteLiqEdit, name)->SetReadOnly(false);
    // With exact amounts the Cuota Social column is hidden and typing is off; the clerk goes
    // through acEditImput instead.
    tvCbtes->SetColumnVisible(tvCbtes->ColumnByFieldName(QStringLiteral("IMPUT_CUOTA")), !FMontoExacto);
    SetImputEditable(!FMontoExacto && !FPagoDigital);
    FRecalcImput = true;
    if (tvCbtes->isVisible())
        tvCbtes->setFocus();
}

void TdlgCliCbteLiqEdit::AfterShow()
{
    // A filter left on the grid would hide the other members' vouchers, so it goes before the
    // members are closed and the base class finishes.
    tvCbteDet->SetFilterCriteria({});
    tbCbteLiqEdit->Close();
    TLiqEditDialog::AfterShow();
}

bool TdlgCliCbteLiqEdit::hasMembers() const { return tbCbteLiqEdit->Active() && !tbCbteLiqEdit->IsEmpty(); }

bool TdlgCliCbteLiqEdit::onDetalle() const { return pcCbteDet->currentWidget() == tsDetalle; }

int TdlgCliCbteLiqEdit::memberID() const
{
    return hasMembers() ? CliCbteLiqEditUnit::field(*tbCbteLiqEdit, "ID")->AsInteger() : -1;
}

void TdlgCliCbteLiqEdit::pageChanged()
{
    if (!onDetalle()) {
        // The spreading walks every member's rows.
        tvCbteDet->SetFilterCriteria({});
        return;
    }
    if (!hasMembers())
        return;
    // A change still being typed is posted first, so ImputarSocio has spread it before the clerk
    // sees the vouchers.
    tbCbteLiqEdit->CheckBrowseMode();
    lbCta->setText(CliCbteLiqEditUnit::field(*tbCbteLiqEdit, "RZ_SOC")->AsString());
    tvCbteDet->SetFilterCriteria({{QStringLiteral("ID"), TcxFilterOperatorKind::foEqual, Variant(memberID())}});
}

void TdlgCliCbteLiqEdit::SetImputEditable(bool Editable) { FImputEditable = Editable; }

Currency TdlgCliCbteLiqEdit::sumMembers(const char* Field) { return CliCbteLiqEditUnit::sum(*tbCbteLiqEdit, Field); }

Currency TdlgCliCbteLiqEdit::GetTotalImputacion() { return sumMembers("Imputacion"); }

Currency TdlgCliCbteLiqEdit::GetTotalImporte() { return sumMembers("IMPORTE"); }

Currency TdlgCliCbteLiqEdit::GetTotalImputGuardada() { return sumMembers("MONTO_IMPUT"); }

Currency TdlgCliCbteLiqEdit::GetSocioImporte()
{
    return CliCbteLiqEditUnit::sum(Vouchers(), "IMPORTE", memberID());
}

Currency TdlgCliCbteLiqEdit::GetSocioImput()
{
    // Read from the vouchers, so it tells what was really placed, not what the member's row asks
    // for.
    return CliCbteLiqEditUnit::sum(Vouchers(), "MONTO_IMPUT", memberID());
}

void TdlgCliCbteLiqEdit::UpdateTotales() { TLiqEditDialog::UpdateTotales(GetTotalImporte()); }

void TdlgCliCbteLiqEdit::postQuietly()
{
    // The earlier value is put back, not plain true, so a call made while spreading is already off
    // leaves it off; the guard does so even when Post throws.
    const bool recalc = FRecalcImput;
    FRecalcImput = false;
    const auto restore = qScopeGuard([this, recalc] { FRecalcImput = recalc; });
    tbCbteLiqEdit->Post();
}

void TdlgCliCbteLiqEdit::ImputarSocio()
{
    using namespace CliCbteLiqEditUnit;
    TClientDataSet& member = *tbCbteLiqEdit;
    const int id = memberID();
    const Currency cuota = amount(member, "IMPUT_CUOTA");
    // The whole is spread afresh, saved part included: 50 saved and 150 of Servicios ask for 200
    // on the vouchers.
    const Currency total = amount(member, "MONTO_IMPUT") + cuota + amount(member, "IMPUT_SERVICIOS");
    TClientDataSet& rows = Vouchers();
    // The spreading moves through the voucher rows, so the clerk's row is kept and the grid
    // frozen. The guard undoes both on an exception too, and skips a bookmark whose row is gone.
    const TBookmark place = rows.GetBookmark();
    rows.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && rows.BookmarkValid(place))
            rows.GotoBookmark(place);
        rows.EnableControls();
    });
    bool partial = false;
    if (total > Currency()) {
        LiqSocioImputation::TImputMode mode;
        mode.MontoExacto = FMontoExacto;
        // A Cuota amount above zero turns on PorCuota and sets the exact amount to zero;
        // IMPUT_MONTO_EXACTO counts only when there is no Cuota.
        mode.PorCuota = cuota > Currency();
        mode.ImporteExacto = cuota > Currency() ? Currency() : amount(member, "IMPUT_MONTO_EXACTO");
        partial = LiqSocioImputation::ImputarSocio(rows, id, field(member, "RZ_SOC")->AsString(), mode, total);
    } else {
        // A total of zero takes the member's imputation off the vouchers, so clearing an amount
        // leaves nothing behind from the last spreading.
        LiqSocioImputation::DesimputarSocio(rows, id);
    }
    setImputParcial(partial);
}

void TdlgCliCbteLiqEdit::UpdateImputParcial()
{
    // Judged from the vouchers as they stand, without spreading again; acEditImputExecute needs
    // this after the clerk has been through the detail dialog.
    if (hasMembers())
        setImputParcial(LiqSocioImputation::IsSocioImputParcial(Vouchers(), memberID()));
}

void TdlgCliCbteLiqEdit::setImputParcial(bool Parcial)
{
    using namespace CliCbteLiqEditUnit;
    const QString partial = Parcial ? QStringLiteral("S") : QStringLiteral("N");
    // An unchanged flag needs no edit, which spares needless posts in the bulk actions.
    if (field(*tbCbteLiqEdit, "TIENE_IMPUT_PARCIAL")->AsString() == partial)
        return;
    tbCbteLiqEdit->Edit();
    field(*tbCbteLiqEdit, "TIENE_IMPUT_PARCIAL")->SetAsString(partial);
    // Posted quietly because ImputarSocio runs from AfterPost and ends here: an ordinary Post
    // would start the spreading again.
    postQuietly();
}

bool TdlgCliCbteLiqEdit::HasImputParcial()
{
    TClientDataSet clone;
    clone.CloneCursor(tbCbteLiqEdit, true);
    for (clone.First(); !clone.Eof(); clone.Next())
        if (CliCbteLiqEditUnit::field(clone, "TIENE_IMPUT_PARCIAL")->AsString() == u"S")
            return true;
    return false;
}

// A positive key imputes what is open to Servicios and a negative one clears both kinds; zero
// means the key has no meaning here. With 1,000 owed and 300 saved, 700 goes in; with 1,200 saved,
// qMax holds the result at 0.
void TdlgCliCbteLiqEdit::ImputKey(int Key)
{
    using namespace CliCbteLiqEditUnit;
    if (!hasMembers() || Key == 0)
        return;
    TClientDataSet& member = *tbCbteLiqEdit;
    member.Edit();
    setAmount(member, "IMPUT_CUOTA", Currency());
    // What is left beyond the saved imputation, as "Imputar todo" takes it:
    // the whole amount again would put the saved part twice on the last voucher.
    setAmount(member, "IMPUT_SERVICIOS",
              Key > 0 ? qMax(Currency(), amount(member, "IMPORTE") - amount(member, "MONTO_IMPUT")) : Currency());
    // An exact amount left from before would steer ImputarSocio's mode, so it is cleared along
    // with the Cuota.
    setAmount(member, "IMPUT_MONTO_EXACTO", Currency());
    // Moving on posts the row and puts the next member under the key, so repeated presses work
    // down the list. The test below posts an edit that the move left open.
    member.Next();
    if (tbCbteLiqEdit->IsEditing())
        member.Post();
}

bool TdlgCliCbteLiqEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // While cells can be typed in, the keys belong to the editor. Returning true consumes the key,
    // so the grid does not act on it as well.
    if (Watched == tvCbtes && Event->type() == QEvent::KeyPress && !FImputEditable) {
        const int key = LiqDialogParts::ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        if (key != 0) {
            ImputKey(key);
            return true;
        }
    }
    return TLiqEditDialog::eventFilter(Watched, Event);
}

void TdlgCliCbteLiqEdit::acImputAllExecute()
{
    using namespace CliCbteLiqEditUnit;
    const auto busy = NewCursorSnapshot();
    TClientDataSet& members = *tbCbteLiqEdit;
    const TBookmark place = members.GetBookmark();
    const bool cuota = rgOpciones->currentIndex() == 0;
    for (members.First(); !members.Eof(); members.Next()) {
        // Only what the saved part leaves open is imputed: 500 owed with 200 saved gives 300, and
        // the spreading is then asked for 500. Members with nothing open are passed over and keep
        // the amounts they have.
        const Currency open = amount(members, "IMPORTE") - amount(members, "MONTO_IMPUT");
        if (open <= Currency())
            continue;
        members.Edit();
        // The other kind is emptied in the same edit, or a member imputed before under it would be
        // counted twice.
        setAmount(members, cuota ? "IMPUT_SERVICIOS" : "IMPUT_CUOTA", Currency());
        setAmount(members, cuota ? "IMPUT_CUOTA" : "IMPUT_SERVICIOS", open);
        members.Post();
    }
    if (place.isValid() && members.BookmarkValid(place))
        members.GotoBookmark(place);
}

void TdlgCliCbteLiqEdit::acUnImputAllExecute()
{
    using namespace CliCbteLiqEditUnit;
    const auto busy = NewCursorSnapshot();
    TClientDataSet& members = *tbCbteLiqEdit;
    const TBookmark place = members.GetBookmark();
    // The saved part is not touched: 200 saved with 300 new falls back to 200, which the Post
    // spreads again; with nothing saved the vouchers are emptied.
    for (members.First(); !members.Eof(); members.Next()) {
        members.Edit();
        setAmount(members, "IMPUT_CUOTA", Currency());
        setAmount(members, "IMPUT_SERVICIOS", Currency());
        members.Post();
    }
    if (place.isValid() && members.BookmarkValid(place))
        members.GotoBookmark(place);
}

void TdlgCliCbteLiqEdit::acDelImputGuardExecute()
{
    using namespace CliCbteLiqEditUnit;
    if (!hasMembers())
        return;
    TClientDataSet& rows = Vouchers();
    const TBookmark place = rows.GetBookmark();
    // The member's rows are gathered as bookmarks first, so editing them does not depend on the
    // cursor's path. They are cleared before the member, whose Post spreads the remaining amounts
    // and must not find the old saved parts.
    for (const TBookmark& row : LiqSocioImputation::SocioRows(rows, memberID())) {
        rows.GotoBookmark(row);
        if (amount(rows, "IMPUT_GUARDADA") <= Currency())
            continue;
        rows.Edit();
        setAmount(rows, "IMPUT_GUARDADA", Currency());
        rows.Post();
    }
    tbCbteLiqEdit->Edit();
    setAmount(*tbCbteLiqEdit, "MONTO_IMPUT", Currency());
    tbCbteLiqEdit->Post();
    if (onDetalle() && place.isValid() && rows.BookmarkValid(place))
        rows.GotoBookmark(place);
}

void TdlgCliCbteLiqEdit::acDelImputGuardAllExecute()
{
    using namespace CliCbteLiqEditUnit;
    const auto busy = NewCursorSnapshot();
    TClientDataSet& rows = Vouchers();
    rows.DisableControls();
    {
        // The inner block ends the freeze before the members are walked, since ImputarSocio
        // freezes and frees the vouchers itself for the member posted.
        const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (amount(rows, "IMPUT_GUARDADA") <= Currency())
                continue;
            rows.Edit();
            setAmount(rows, "IMPUT_GUARDADA", Currency());
            rows.Post();
        }
    }
    TClientDataSet& members = *tbCbteLiqEdit;
    const TBookmark place = members.GetBookmark();
    for (members.First(); !members.Eof(); members.Next()) {
        // The vouchers are already cleared, so this Post spreads only the Cuota and Servicios
        // still on the row.
        members.Edit();
        setAmount(members, "MONTO_IMPUT", Currency());
        members.Post();
    }
    if (place.isValid() && members.BookmarkValid(place))
        members.GotoBookmark(place);
}

void TdlgCliCbteLiqEdit::acInsertCbtesExecute()
{
    using namespace CliCbteLiqEditUnit;
    TClientDataSet& rows = Vouchers();
    const TBookmark place = rows.GetBookmark();
    rows.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && rows.BookmarkValid(place))
            rows.GotoBookmark(place);
        rows.EnableControls();
    });
    Variant result;
    // Without a member the ID passed is -1. The answer counts only when the dialog returns OK and
    // the first element of its result is true; otherwise the member's row is left as it is.
    const int answer = ExecuteWithResult<TdlgCliCbteLiqSelect>(
        {FCbteID, memberID(), Variant(field(Header(), "FEC_EMISION")->AsDateTime())}, result);
    if (answer != mrOk || !result.isArray() || !result[0].toBool() || !hasMembers())
        return;
    tbCbteLiqEdit->Edit();
    // The amount is summed again from the voucher rows, so that it agrees with them after the
    // selection. Posted quietly: what is owed may have grown, but what is imputed has not changed.
    setAmount(*tbCbteLiqEdit, "IMPORTE", GetSocioImporte());
    postQuietly();
    UpdateTotales();
}

void TdlgCliCbteLiqEdit::acDeleteCbtesExecute()
{
    using namespace CliCbteLiqEditUnit;
    TClientDataSet& rows = Vouchers();
    if (!rows.Active() || rows.IsEmpty())
        return;
    // No result is read, so only an exception from this check stops the deletion.
    CheckCbteExcluible();
    // Taken before Delete, which leaves the cursor on another row.
    const Currency imputed = amount(rows, "MONTO_IMPUT");
    const bool cuota = field(rows, "CBTEDEF_ID")->AsInteger() == CuotaSocialDef;
    rows.Delete();
    const bool recalc = FRecalcImput;
    // The Post below must not spread: the deleted voucher's share is taken off the member here,
    // and the other vouchers keep what they have.
    FRecalcImput = false;
    const auto restore = qScopeGuard([this, recalc] { FRecalcImput = recalc; });
    if (!hasMembers())
        return;
    TClientDataSet& member = *tbCbteLiqEdit;
    member.Edit();
    setAmount(member, "IMPORTE", GetSocioImporte());
    if (imputed > Currency()) {
        LiqSocioImputation::TSocioMontos montos{amount(member, "IMPUT_CUOTA"), amount(member, "IMPUT_SERVICIOS"),
                                                amount(member, "MONTO_IMPUT")};
        // The share is taken from the amounts that make up the member's total, with cuota telling
        // the kind of voucher; a voucher with nothing imputed changes IMPORTE alone.
        LiqSocioImputation::ReduceImputSocio(montos, cuota, imputed);
        setAmount(member, "IMPUT_CUOTA", montos.Cuota);
        setAmount(member, "IMPUT_SERVICIOS", montos.Servicios);
        setAmount(member, "MONTO_IMPUT", montos.MontoImput);
    }
    member.Post();
    UpdateTotales();
}

void TdlgCliCbteLiqEdit::DeleteSocioCbtes(int ID)
{
    TClientDataSet& rows = Vouchers();
    const QList<TBookmark> owned = LiqSocioImputation::SocioRows(rows, ID);
    // Deleting from the last row back keeps the bookmarks still to be used from shifting: three
    // rows go 2, 1, 0. The index is signed, so the loop ends after 0.
    for (qsizetype i = owned.size() - 1; i >= 0; --i) {
        rows.GotoBookmark(owned[i]);
        rows.Delete();
    }
}

void TdlgCliCbteLiqEdit::acDelCbtesSelecExecute()
{
    using namespace CliCbteLiqEditUnit;
    TClientDataSet& members = *tbCbteLiqEdit;
    // IDs are collected before anything is deleted, because a deletion can spoil the selection's
    // remaining bookmarks.
    QList<int> ids;
    for (const TBookmark& row : tvCbtes->SelectedBookmarks()) {
        members.GotoBookmark(row);
        ids.append(field(members, "ID")->AsInteger());
    }
    if (ids.isEmpty()) {
        MsgWarning(QStringLiteral("No ha seleccionado ningún registro."));
        return;
    }
    const bool recalc = FRecalcImput;
    FRecalcImput = false;
    members.DisableControls();
    Vouchers().DisableControls();
    const auto restore = qScopeGuard([&] {
        Vouchers().EnableControls();
        members.EnableControls();
        FRecalcImput = recalc;
    });
    for (const int id : ids) {
        // Members with a saved imputation keep their row and vouchers, as the action's caption
        // says; an ID no longer found is passed over.
        if (!members.Locate(QStringLiteral("ID"), id) || amount(members, "MONTO_IMPUT") > Currency())
            continue;
        DeleteSocioCbtes(id);
        members.Delete();
    }
    UpdateTotales();
}

void TdlgCliCbteLiqEdit::acEditImputExecute()
{
    using namespace CliCbteLiqEditUnit;
    if (!hasMembers() || !FMontoExacto)
        return;
    tbCbteLiqEdit->CheckBrowseMode();
    const QString title = QStringLiteral("%1 - %2").arg(field(*tbCbteLiqEdit, "COD_BZO")->AsString(),
                                                        field(*tbCbteLiqEdit, "RZ_SOC")->AsString());
    if (TdlgCliCbteLiqEditDet::EditSocio(memberID(), title, amount(*tbCbteLiqEdit, "IMPUT_SERVICIOS")) == mrOk)
        UpdateImputParcial();
}

void TdlgCliCbteLiqEdit::PostPendingRows()
{
    // A row still in edit is posted here, which also spreads it, so the last amount typed is not
    // left out.
    if (tbCbteLiqEdit->Active())
        tbCbteLiqEdit->CheckBrowseMode();
}

bool TdlgCliCbteLiqEdit::ConfirmImputParcial()
{
    // Only exact amounts ask; in the other mode a voucher covered in part is accepted without a
    // question.
    if (!FMontoExacto || !HasImputParcial())
        return true;
    return AskWarning(QStringLiteral("Hay comprobantes con imputaciones parciales. ¿Desea continuar?")) == mrYes;
}

void TdlgCliCbteLiqEdit::AfterFinalSave()
{
    const int api = ParamSys().ApiPagoDigitalID;
    if (api <= 0)
        return;
    // The pages are disabled while the service works, so the clerk cannot change the rows
    // meanwhile; the guard enables them again on an exception too.
    pcCbteDet->setEnabled(false);
    const TBookmark place = tbCbteLiqEdit->GetBookmark();
    const auto restore = qScopeGuard([&] {
        pcCbteDet->setEnabled(true);
        if (place.isValid() && tbCbteLiqEdit->BookmarkValid(place))
            tbCbteLiqEdit->GotoBookmark(place);
    });
    TCliPagoService service(api, FCbteID);
    service.FDebitos = tbCbteLiqEdit->Data();
    service.CancelarDebitosLiquidacion();
}

void TdlgCliCbteLiqEdit::BeforeImportRows()
{
    // A pending edit is posted before the import writes to the same rows, and the bookmark lets
    // AfterImportRows bring the clerk back.
    tbCbteLiqEdit->CheckBrowseMode();
    m_importMember = tbCbteLiqEdit->GetBookmark();
}

void TdlgCliCbteLiqEdit::AfterImportRows()
{
    if (m_importMember.isValid() && tbCbteLiqEdit->BookmarkValid(m_importMember))
        tbCbteLiqEdit->GotoBookmark(m_importMember);
}

void TdlgCliCbteLiqEdit::acImportarExecute()
{
    if (chkPagoDigital->isChecked()) {
        LoadDebitosAut();
        return;
    }
    if (FConvCliID < 0)
        RaiseCliError(QStringLiteral("No se encontró el convenio."));
    TMDS& mds = RequireModule<TMDS>();
    // Set before the first open, so both datasets are closed again when one of the errors below is
    // raised.
    const auto close = qScopeGuard([&mds] {
        mds.CloseArchSec();
        mds.CloseConvArch();
    });
    mds.OpenConvArch(FConvCliID, 1);
    if (mds.tbConv_Arch->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron archivos de entrada asociados al convenio."));
    // Only the row the dataset stands on after opening is used, so with several files for the
    // agreement the first one counts.
    mds.OpenArchSec(mds.tbConv_Arch->FieldByName(QStringLiteral("ARCH_ID"))->AsInteger());
    if (mds.tbArch_Sec->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron secciones asociadas al archivo."));
    TFileSection section;
    LoadFileSection(section, *mds.tbArch_Sec);
    LoadFile(edArchivo->text().trimmed(), section, tbCbteLiqEdit, chkAcumula->isChecked(), rgOpciones->currentIndex(),
             false);
}

void TdlgCliCbteLiqEdit::LoadDebitosAut()
{
    // Disabled only while the lines are gathered; the inner block frees the pages before a message
    // or LoadFile needs them.
    pcCbteDet->setEnabled(false);
    QByteArray lines;
    {
        const auto enable = qScopeGuard([this] { pcCbteDet->setEnabled(true); });
        tbCbteLiqEdit->CheckBrowseMode();
        lines = DebitResultLines(*tbCbteLiqEdit);
    }
    // QTemporaryFile removes its file when destroyed, so the pointer has to live until LoadFile
    // has returned.
    const std::unique_ptr<QTemporaryFile> file = WriteDebitResultFile(lines);
    if (!file) {
        MsgError(QStringLiteral("No es posible cargar los débitos automáticos"));
        return;
    }
    TFileSection section;
    // The layout of these lines comes from TCliPagoService and not from the agreement's sections,
    // so no agreement is looked up on this path.
    TCliPagoService::GetArchSecDebitos(section);
    LoadFile(file->fileName(), section, tbCbteLiqEdit, chkAcumula->isChecked(), rgOpciones->currentIndex(), true);
}

#include "moc_uCliCbteLiqEdit.cpp"
