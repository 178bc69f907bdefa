/*
 * Shows one account's ledger, driven by four parameters. SetParams stores them; BeforeShow turns
 * them into labels, date editors and the limits of the year, then runs the first query; AfterShow
 * closes both datasets. Both queries take their dates from the two editors, and Consultar copies
 * them back into m_fecIni and m_fecFin, which a double click on a movement hands on. The actions
 * that create, edit or delete an entry end in Consultar when they succeed, so rows and balances
 * are worked out again together. The inventory page is queried apart, by its own button.
 */
#include "qntrcli/accounting/uCblMayorView.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/accounting/CblDateRange.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/uCblAsiView.h"
#include "qntrcli/accounting/uCblAsiento.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace CblMayorViewUnit {

// The grid shows only part of these fields: CBL_EJER_ID, for one, has no column but is read by the
// edit action. SALDO_DEUDOR and SALDO_ACREEDOR are worked out after each opening, so a set that is
// opened again needs the calculation again.
const DataModuleFields::FieldSpec MovementFields[] = {
    {"FECHA", ftDate},                {"NRO_ASIENTO", ftInteger},      {"CBL_ASI_DET_ID", ftInteger},
    {"CBL_ID", ftInteger},            {"CBL_ASI_ID", ftInteger},       {"CBL_ASIENTO_DSCR", ftString, 200},
    {"DEBE", ftBCD},                  {"HABER", ftBCD},                {"SALDO_DEUDOR", ftBCD},
    {"SALDO_ACREEDOR", ftBCD},        {"CBTE_ID", ftInteger},          {"OBJ_NAME", ftString, 50},
    {"CBTE_DSCR", ftString, 50},      {"CBTE_CLASIF", ftString, 50},   {"NRO_MINUTA", ftInteger},
    {"CBL_EJER_ID", ftInteger},       {"CBL_ASI_TIPO_ID", ftSmallint}, {"CBL_ASI_TIPO", ftString, 30},
    {"CBL_ASI_ESTADO", ftString, 30}, {"CBL_ASI_CLASIF", ftString, 50},
};

QString money(Currency amount) { return FormatCurr(QStringLiteral("$ #,##0.00;-$ #,##0.00"), amount); }

// The button takes its text, tooltip and enabled state from the action, so the SetOnUpdate
// handlers of the constructor govern the buttons without touching them.
void addButton(QWidget* parent, QBoxLayout* layout, TAction* action)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    layout->addWidget(button);
}

} // namespace CblMayorViewUnit

// Must run before the dataset is opened and before money formats are set on its fields. The
// parameters are later looked up by these same names in Consultar, so a name changed here has to
// change there and in the provider too.
void DeclareCblMayorDet(TFBClientDataSet& Movements)
{
    Movements.SetRemoteServer(&AccountingModules::MDB().shcMDB());
    Movements.SetProviderName(QStringLiteral("prCblMayorDet"));
    Movements.SetFetchOnDemand(false);
    for (const char* name : {"CBL_ID", "CBL_EJER_ID"})
        Movements.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    Movements.Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    Movements.Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    DataModuleFields::addFields(Movements, CblMayorViewUnit::MovementFields);
}

// Builds the controls in the order they are laid out and wires the actions last, since their
// handlers use the grids, editors and pages created above. No data is read here: the account is
// not known until SetParams.
TdlgCblMayorView::TdlgCblMayorView(QWidget* owner)
    : TBaseDialog(owner)
    , tbMayorDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMayorDet")))
    , tbCbtesInv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesInv")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acConsultarCbtes(CreateAction(QStringLiteral("acConsultarCbtes"), QStringLiteral("Consultar comprobantes")))
    , acImprimir(CreateAction(QStringLiteral("acImprimir"), QStringLiteral(" Imprimir")))
    , acGenCblAsi(CreateAction(QStringLiteral("acGenCblAsi"), QStringLiteral("Generar Asiento")))
    , acEditCblAsi(CreateAction(QStringLiteral("acEditCblAsi"), QStringLiteral("Editar asiento contable")))
    , acDelCblAsi(CreateAction(QStringLiteral("acDelCblAsi"), QStringLiteral("Eliminar asiento contable")))
{
    using namespace CblMayorViewUnit;
    DeclareCblMayorDet(*tbMayorDet);

    auto* layout = new QVBoxLayout(ClientArea());
    lbCuenta = CreateComponent<TLabel>(QStringLiteral("lbCuenta"), QString(), ClientArea());
    layout->addWidget(lbCuenta);
    auto* header = new QFormLayout();
    lbCodigo = CreateComponent<TLabel>(QStringLiteral("lbCodigo"), QString(), ClientArea());
    header->addRow(QStringLiteral("Código :"), lbCodigo);
    lbCodInterno = CreateComponent<TLabel>(QStringLiteral("lbCodInterno"), QString(), ClientArea());
    header->addRow(QStringLiteral("Cód. Interno :"), lbCodInterno);
    lbEjercicio = CreateComponent<TLabel>(QStringLiteral("lbEjercicio"), QString(), ClientArea());
    header->addRow(QStringLiteral("Ejercicio :"), lbEjercicio);
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"), ClientArea());
    header->addRow(QStringLiteral("Desde :"), edDesde);
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"), ClientArea());
    header->addRow(QStringLiteral("Hasta :"), edHasta);
    layout->addLayout(header);
    auto* buttons = new QHBoxLayout();
    for (TAction* action : {acConsultar, acImprimir, acGenCblAsi, acEditCblAsi, acDelCblAsi})
        addButton(ClientArea(), buttons, action);
    buttons->addStretch();
    layout->addLayout(buttons);

    pcMayor = CreateComponent<TPageControl>(QStringLiteral("pcMayor"), ClientArea());
    layout->addWidget(pcMayor, 1);
    tsMayor = CreateComponent<TTabSheet>(QStringLiteral("tsMayor"), pcMayor, QStringLiteral("Mayor"));
    grdMayor = CreateComponent<GridTableView>(QStringLiteral("grdMayor"), tsMayor);
    auto* movements = CreateComponent<TDataSource>(QStringLiteral("dsMayorDet"), this);
    movements->SetDataSet(tbMayorDet);
    grdMayor->SetDataSource(movements);
    grdMayor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Works on fields that DeclareCblMayorDet has already added; the grid columns are then tied to
    // them by name.
    SetCblMoneyFormat(*tbMayorDet, {"DEBE", "HABER", "SALDO_DEUDOR", "SALDO_ACREEDOR"});
    // The movement, its amounts and both balances in sight, the rest after them.
    struct Shown
    {
        const char* field;
        const char* caption;
        int width;
    };
    for (const auto& [field, caption, width] : std::initializer_list<Shown>{
             {"FECHA", "Fecha", 80}, {"CBL_ASI_ID", "Asi. Id.", 60}, {"CBL_ASIENTO_DSCR", "Asiento", 200},
             {"DEBE", "Debe", 105}, {"HABER", "Haber", 105}, {"SALDO_DEUDOR", "Saldo Deudor", 110},
             {"SALDO_ACREEDOR", "Saldo Acreedor", 110}, {"CBTE_ID", "CID", 60}, {"NRO_ASIENTO", "Nro. Asiento", 0},
             {"NRO_MINUTA", "Nro. Minuta", 0}, {"CBL_ASI_TIPO", "Tipo", 0}, {"CBL_ASI_ESTADO", "Estado", 0}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        column.width = width;
        // Only the two movement columns get a total. A running balance cannot be summed: debits of
        // 100 and 50 leave balances of 100 and 150, and their sum, 250, means nothing.
        if (column.fieldName == u"DEBE" || column.fieldName == u"HABER")
            column.footerSummary = TcxSummaryKind::skSum;
        grdMayor->AddColumn(column);
    }
    grdMayor->SetFooterVisible(true);
    resize(900, 600);
    (new QVBoxLayout(tsMayor))->addWidget(grdMayor);
    auto* balances = new QFormLayout();
    lbSaldoAnterior = CreateComponent<TLabel>(QStringLiteral("lbSaldoAnterior"), QString(), ClientArea());
    balances->addRow(QStringLiteral("Saldo anterior :"), lbSaldoAnterior);
    lbSaldoFinal = CreateComponent<TLabel>(QStringLiteral("lbSaldoFinal"), QString(), ClientArea());
    balances->addRow(QStringLiteral("Saldo final :"), lbSaldoFinal);
    layout->addLayout(balances);

    tsCbtes = CreateComponent<TTabSheet>(QStringLiteral("tsCbtes"), pcMayor, QStringLiteral("Comprobantes de inventario"));
    auto* inventory = new QVBoxLayout(tsCbtes);
    auto* inventoryButtons = new QHBoxLayout();
    addButton(tsCbtes, inventoryButtons, acConsultarCbtes);
    inventoryButtons->addStretch();
    inventory->addLayout(inventoryButtons);
    // This grid gets no columns here and its dataset no fields, because the vouchers' columns are
    // known only once the data arrives; ConsultarCbtes builds them.
    grdCbtes = CreateComponent<GridTableView>(QStringLiteral("grdCbtes"), tsCbtes);
    auto* vouchers = CreateComponent<TDataSource>(QStringLiteral("dsCbtesInv"), this);
    vouchers->SetDataSet(tbCbtesInv);
    grdCbtes->SetDataSource(vouchers);
    grdCbtes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inventory->addWidget(grdCbtes);

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    acConsultarCbtes->setToolTip(QStringLiteral("Obtener comprobantes de inventario en el período seleccionado"));
    acConsultarCbtes->SetOnExecute([this](TAction&) { ConsultarCbtes(); });
    acImprimir->SetOnExecute([this](TAction&) {
        // Prints the grid of the page in front, so the same action serves the ledger and the
        // vouchers.
        GridTableView* grid = pcMayor->ActivePage() == tsCbtes ? grdCbtes : grdMayor;
        TPrintConfig config;
        config.ShowHeaders = true;
        config.UsePageHeader = true;
        // Both values go in one arg call, so a "%" sequence inside the account's code is not taken
        // for a place to fill. Code 1.1.01 and name Caja give "[1.1.01] Caja".
        config.PageHeaderLeft = QStringLiteral("[%1] %2").arg(m_cblCodCta, m_cblDscr);
        config.UsePageFooter = true;
        config.PageFooterRight = QStringLiteral("Pág. [Page # of Pages #]");
        PreviewGrid(*grid, config);
    });
    acGenCblAsi->setToolTip(QStringLiteral("Generar asiento manual contable"));
    // Creating an entry needs only the permission, so it works on an empty ledger; editing and
    // deleting also need a row to act on. The permission is asked first, and without it the rows
    // are not looked at.
    const auto entries = [this](bool needsRows) {
        return CblService().CanManageAsientos() && (!needsRows || hasMovements());
    };
    acGenCblAsi->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(false)); });
    acEditCblAsi->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(true)); });
    acDelCblAsi->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(true)); });
    acGenCblAsi->SetOnExecute([this](TAction&) {
        // Only a result of 1 brings a new query; with any other the rows and balances on screen
        // stay as they are.
        if (TdlgCblAsiento::NewAsientoCbte(-1) == 1)
            Consultar();
    });
    acEditCblAsi->SetOnExecute([this](TAction&) {
        // Checked again here because the enabled state is only as fresh as the action's last
        // update, and movementInt needs a current row.
        if (!hasMovements())
            return;
        // The year checked is the one stored in the movement's row, and the check comes before the
        // editor opens.
        CheckCblAsientoEditable(movementInt("CBL_EJER_ID"));
        if (TdlgCblAsiento::EditAsiento(movementInt("CBL_ASI_ID")) == 1)
            Consultar();
    });
    acDelCblAsi->SetOnExecute([this](TAction&) {
        // The order matters: with no movement the right side is not evaluated, so nothing is asked
        // and no id is read.
        if (hasMovements() && DeleteCblAsientoAsked(movementInt("CBL_ASI_ID")))
            Consultar();
    });
    // Opens the entry for viewing, so it needs a row but not the permission the edit action asks
    // for. The period passed is the one last consulted, not dates typed since.
    connect(grdMayor, &QAbstractItemView::doubleClicked, this, [this] {
        if (hasMovements())
            TdlgCustomCblAsiView::ViewAsiento(movementInt("CBL_ASI_ID"), m_fecIni, m_fecFin);
    });
    connect(grdCbtes, &QAbstractItemView::doubleClicked, this, [this] {
        // m_cbteKeys tells whether the last result had the key columns; without them the rows are
        // listed but a double click does nothing.
        if (m_cbteKeys && tbCbtesInv->Active() && !tbCbtesInv->IsEmpty())
            CblCbteLinks().View(*tbCbtesInv);
    });
}

// The places in this list are the indexes SetParams reads; moving one means moving both.
void TdlgCblMayorView::ViewMayor(int CblID, int CblEjerID, TDateTime FecIni, TDateTime FecFin)
{
    Execute<TdlgCblMayorView>({CblID, CblEjerID, Variant(FecIni), Variant(FecFin)});
}

void TdlgCblMayorView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Mayor"));
    SetViewOnly(true);
    pcMayor->SetActivePage(tsMayor);
}

// A parameter that is missing or null becomes -1 for the ids and an empty TDateTime for the dates,
// so BeforeShow can test plain values instead of variants.
void TdlgCblMayorView::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    const auto integer = [&Params](int index) {
        const Variant value = GetParam(Params, index, -1);
        return value.isEmptyOrNull() ? -1 : value.toInt();
    };
    const auto date = [&Params](int index) {
        const Variant value = GetParam(Params, index, Variant());
        return value.isEmptyOrNull() ? TDateTime() : value.toDateTime();
    };
    m_cblID = integer(0);
    m_cblEjerID = integer(1);
    m_fecIni = date(2);
    m_fecFin = date(3);
}

// The order counts: the account and the year's limits are read before Consultar, which needs
// m_yearStart and m_yearEnd to check the dates and to ask for the opening balance.
void TdlgCblMayorView::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // A date that was not given has the value 0 and leaves its editor blank rather than showing
    // the zero day as a date.
    edDesde->setText(m_fecIni.value() > 0 ? DateToStr(m_fecIni) : QString());
    edHasta->setText(m_fecFin.value() > 0 ? DateToStr(m_fecFin) : QString());
    TMDO& mdo = AccountingModules::MDO();
    {
        // Set before the account is opened, so it is closed on leaving these braces even if a read
        // throws, and before Consultar runs.
        const auto closeAtEnd = qScopeGuard([&] { mdo.CloseCbl(); });
        mdo.OpenCbl(m_cblID);
        // If the account is not found the texts stay empty and m_hasSqlText stays false, which
        // hides the inventory page below.
        if (mdo.tbCbl->Active() && !mdo.tbCbl->IsEmpty()) {
            m_cblDscr = DataModuleFields::text(*mdo.tbCbl, "CBL_DSCR");
            m_cblCodCta = DataModuleFields::text(*mdo.tbCbl, "CBL_CODCTA");
            lbCodInterno->setText(DataModuleFields::text(*mdo.tbCbl, "CBL_COD"));
            // FindField gives null for a field that does not exist, so a missing field, an empty
            // text and one of blanks only all count as no query.
            const TField* sql = mdo.tbCbl->FindField(QStringLiteral("SQL_TEXT"));
            m_hasSqlText = sql && !sql->AsString().trimmed().isEmpty();
        }
    }
    lbCuenta->setText(m_cblDscr);
    lbCodigo->setText(m_cblCodCta);
    TCblService& service = CblService();
    m_yearDscr = service.GetCblEjerDscr(m_cblEjerID);
    lbEjercicio->setText(m_yearDscr);
    m_yearStart = service.GetCblEjerFecIni(m_cblEjerID);
    m_yearEnd = service.GetCblEjerFecFin(m_cblEjerID);
    Consultar();
    // Without an inventory query only the ledger page remains, so the tab bar goes as well.
    if (!m_hasSqlText) {
        tsCbtes->SetTabVisible(false);
        pcMayor->tabBar()->hide();
    }
}

// With both sets closed hasMovements answers false. The two balances are kept in their members and
// can still be read through SaldoAnterior and SaldoFinal.
void TdlgCblMayorView::AfterShow()
{
    TBaseDialog::AfterShow();
    tbMayorDet->Close();
    tbCbtesInv->Close();
}

bool TdlgCblMayorView::hasMovements() const { return tbMayorDet->Active() && !tbMayorDet->IsEmpty(); }

// A null gives -1, which callers pass on as the id. The ledger must be open, so callers test
// hasMovements first.
int TdlgCblMayorView::movementInt(const char* Field) const
{
    const TField* field = tbMayorDet->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? -1 : field->AsInteger();
}

// Returns nothing, and its callers go straight on, so a refused range can stop them only by an
// exception.
void TdlgCblMayorView::checkDates() const
{
    CheckCblDateRange(CblDateRange(*edDesde, *edHasta),
                      QStringLiteral("La Fecha de Inicio de la consulta no puede ser mayor a la Fecha Final"), m_yearStart,
                      m_yearEnd, QStringLiteral("Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [%1]"),
                      m_yearDscr);
}

void TdlgCblMayorView::Consultar()
{
    using CblMayorViewUnit::money;
    const auto busy = NewCursorSnapshot();
    // Comes before any date is stored or the ledger closed, so a refused range leaves the previous
    // ledger and its period in place.
    checkDates();
    const TCblDateRange range = CblDateRange(*edDesde, *edHasta);
    m_fecIni = range.FecIni;
    m_fecFin = range.FecFin;
    tbMayorDet->Close();
    tbMayorDet->Params().ParamByName(QStringLiteral("CBL_ID")).SetValue(m_cblID);
    tbMayorDet->Params().ParamByName(QStringLiteral("CBL_EJER_ID")).SetValue(m_cblEjerID);
    tbMayorDet->Params().ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(range.FecIni));
    tbMayorDet->Params().ParamByName(QStringLiteral("FEC_FIN")).SetValue(Variant(range.FecFin));
    tbMayorDet->Open();
    TCblService& service = CblService();
    // The opening balance runs from the start of the year to the consulted start, not from the
    // start of the account. It has to be known before the next call, which carries it through the
    // movements.
    m_saldoAnterior = service.GetCblCtaSaldo(m_cblEjerID, m_cblID, m_yearStart, range.FecIni);
    lbSaldoAnterior->setText(money(m_saldoAnterior));
    // Goes through the rows just opened, writes each one's running balance into the two SALDO
    // fields and returns the closing one.
    m_saldoFinal = TCblService::CalcMayorSaldos(*tbMayorDet, QStringLiteral("DEBE"), m_saldoAnterior,
                                                QStringLiteral("HABER"), QStringLiteral("SALDO_DEUDOR"),
                                                QStringLiteral("SALDO_ACREEDOR"));
    lbSaldoFinal->setText(money(m_saldoFinal));
    // The query can be started while the vouchers are in front, so the ledger is brought back into
    // view.
    pcMayor->SetActivePage(tsMayor);
}

// The old list is closed and m_cbteKeys cleared before anything can return or throw, so a double
// click cannot act on keys of an earlier result.
void TdlgCblMayorView::ConsultarCbtes()
{
    const auto busy = NewCursorSnapshot();
    tbCbtesInv->Close();
    m_cbteKeys = false;
    if (m_cblID <= 0)
        return;
    checkDates();
    const TCblDateRange range = CblDateRange(*edDesde, *edHasta);
    Variant data;
    CblService().GetCblMayorCbtes(m_cblID, m_cblEjerID, range.FecIni, range.FecFin, data);
    tbCbtesInv->SetData(data);
    // The columns are made from the fields that came with the data, so this has to follow SetData
    // and be repeated for each query.
    grdCbtes->CreateAllItems();
    for (const char* hidden : {"CBTE_ID", "BZO_ID", "CBTETIPO_ID", "CBTEDEF_ID"}) {
        // An id column that the result lacks gives a negative index and is skipped.
        const int column = grdCbtes->ColumnByFieldName(QString::fromLatin1(hidden));
        if (column >= 0)
            grdCbtes->SetColumnVisible(column, false);
    }
    // Three of the four hidden ids are required to open a voucher; CBTEDEF_ID may be absent.
    m_cbteKeys = tbCbtesInv->FindField(QStringLiteral("CBTE_ID")) && tbCbtesInv->FindField(QStringLiteral("BZO_ID"))
                 && tbCbtesInv->FindField(QStringLiteral("CBTETIPO_ID"));
    grdCbtes->setFocus();
}

#include "moc_uCblMayorView.cpp"
