/*
 * Edits a journal entry with its account lines and linked vouchers, held in datasets of the shared
 * MDB data module rather than in the dialog. BeforeShow opens or inserts the entry, fills it from
 * a voucher when given one, and then loads the accounts of the fiscal year's plan. Typed codes and
 * picked accounts both end in takeAccount, which copies the account into the current line.
 * PostData checks lines, balance, dates and description in that order, and a check that throws or
 * aborts keeps the entry from being saved. Two free functions at the end guard editing and
 * deleting from outside the dialog.
 */
#include "qntrcli/accounting/uCblAsiento.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblAccountDelegate.h"
#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/accounting/CblCbtesFilter.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/uCblAsiCbtes.h"
#include "qntrcli/accounting/uCblAsientoDet.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/KeyControl.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>

namespace CblAsientoUnit {

// Compared with CBL_ASI_TIPO_ID. On an automatic entry the voucher links are fixed, while its
// lines can still be changed.
constexpr int ManualEntry = 2;
constexpr int AutomaticEntry = 1;
// Compared with CBL_ASI_EST_ID: in this state checkBalance refuses an unbalanced entry instead of
// asking.
constexpr int DefinitiveState = 1;
constexpr quint8 OpEqual = 1;
constexpr quint8 OpInList = 12;

TField* field(const TClientDataSet& data, const char* name) { return data.FieldByName(QString::fromLatin1(name)); }

int integer(const TClientDataSet& data, const char* name)
{
    const TField* value = field(data, name);
    return value->IsNull() ? 0 : value->AsInteger();
}

// A line normally fills one side, so the null on the other side counts as zero in the sums.
Currency amount(const TClientDataSet& data, const char* name)
{
    const TField* value = field(data, name);
    return value->IsNull() ? Currency() : value->AsCurrency();
}

// Lines and links belong to the data module, so whatever is set on them here, such as a field
// handler, outlives the dialog unless it is taken off.
TFBClientDataSet& lines() { return *AccountingModules::MDB().tbCblAsiDet; }

TFBClientDataSet& links() { return *AccountingModules::MDB().tbCblAsiCbte; }

GridColumn column(const char* name, const char* caption, bool editable = false,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = QString::fromUtf8(caption);
    made.editable = editable;
    made.footerSummary = footer;
    // The sums read as the amounts above them, thousands marked.
    if (footer == TcxSummaryKind::skSum)
        made.footerFormat = CblMoneyFormat();
    return made;
}

// The sixteen fields a voucher link copies from the voucher.
const char* const LinkFields[] = {"CBTE_ID",     "CBTEDEF_ID",  "BZO_ID",      "OBJ_NAME",   "CBTE_DSCR", "CBTETIPO_ID",
                                  "CBTE_CLASIF", "CBTECLASIF_ID", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION",
                                  "FEC_ALTA",    "FEC_CBL",     "RZ_SOC",      "IMPORTE"};

} // namespace CblAsientoUnit

TdlgCblAsiento::TdlgCblAsiento(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblAsi))
    , dsLines(BoundControls::SourceOf(*this, QStringLiteral("dsLines"), AccountingModules::MDB().tbCblAsiDet))
    , dsCbtes(BoundControls::SourceOf(*this, QStringLiteral("dsCbtes"), AccountingModules::MDB().tbCblAsiCbte))
    , tbCblEjer(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblEjer")))
    , dsCblEjer(BoundControls::SourceOf(*this, QStringLiteral("dsCblEjer"), tbCblEjer))
    , tbCbls(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbls")))
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsClasif(BoundControls::SourceOf(*this, QStringLiteral("dsClasif"),
                                       AccountingModules::MDL().List(QStringLiteral("tbCblAsiClasif"))))
    , dsEstado(BoundControls::SourceOf(*this, QStringLiteral("dsEstado"),
                                       AccountingModules::MDL().List(QStringLiteral("tbCblAsiEstado"))))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Borrar")))
    , acRight(CreateAction(QStringLiteral("acRight"), QStringLiteral("Siguiente celda")))
    , acLeft(CreateAction(QStringLiteral("acLeft"), QStringLiteral("Celda anterior")))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    using namespace BoundControls;
    using namespace CblAsientoUnit;
    tbCblEjer->SetRemoteServer(&m_shcMDL);
    tbCblEjer->SetProviderName(QStringLiteral("prCblEjerc"));
    tbCblEjer->SetFetchOnDemand(false);
    tbCbls->SetRemoteServer(&m_shcMDL);
    tbCbls->SetProviderName(QStringLiteral("prCbls"));
    tbCbls->SetFetchOnDemand(false);
    // Given its value by openAccounts once the fiscal year is known.
    tbCbls->Params().CreateParam(ftInteger, QStringLiteral("CBL_PLAN_ID"), TParamType::Input);
    tbCbtes->SetRemoteServer(&m_shcMDB);
    tbCbtes->SetProviderName(QStringLiteral("prCbtesCbl"));
    tbCbtes->SetFetchOnDemand(false);
    DeclareCbtesCblFields(*tbCbtes, false);
    SetCblMoneyFormat(CblAsientoUnit::links(), {"IMPORTE"});

    auto* layout = new QVBoxLayout(ClientArea());
    auto* header = new QFormLayout();
    edFecha = Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsRecord, "FECHA");
    header->addRow(QStringLiteral("Fecha :"), edFecha);
    cbEjercicio = BoundLookup(*this, QStringLiteral("cbEjercicio"), ClientArea(), dsRecord, "CBL_EJER_ID", dsCblEjer,
                              QStringLiteral("CBL_EJER_ID"), QStringLiteral("CBL_EJER_DSCR"));
    header->addRow(QStringLiteral("Ejercicio :"), cbEjercicio);
    cbClasif = BoundLookup(*this, QStringLiteral("cbClasif"), ClientArea(), dsRecord, "CBL_ASI_CLASIF_ID", dsClasif,
                           QStringLiteral("CBL_ASI_CLASIF_ID"), QStringLiteral("CBL_ASI_CLASIF"));
    header->addRow(QStringLiteral("Clasificación :"), cbClasif);
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), ClientArea(), dsRecord, "CBL_ASI_EST_ID", dsEstado,
                           QStringLiteral("CBL_ASI_EST_ID"), QStringLiteral("CBL_ASI_ESTADO"));
    header->addRow(QStringLiteral("Estado :"), cbEstado);
    edDscr = Bound<TDBTextEdit>(*this, QStringLiteral("edDscr"), ClientArea(), dsRecord, "CBL_ASIENTO_DSCR");
    header->addRow(QStringLiteral("Descripción :"), edDscr);
    layout->addLayout(header);

    pcAsiento = CreateComponent<TPageControl>(QStringLiteral("pcAsiento"), ClientArea());
    layout->addWidget(pcAsiento, 1);
    tsCuentas = CreateComponent<TTabSheet>(QStringLiteral("tsCuentas"), pcAsiento, QStringLiteral("Cuentas"));
    grdLines = CreateComponent<GridTableView>(QStringLiteral("grdLines"), tsCuentas);
    grdLines->SetDataSource(dsLines);
    grdLines->SetColumns({column("CBL_COD", "Cód. Int.", true), column("CBL_DSCR", "Cta. Contable", true),
                          column("CBL_CODCTA", "Código"),
                          column("IMP_DEBE", "Debe", true, TcxSummaryKind::skSum),
                          column("IMP_HABER", "Haber", true, TcxSummaryKind::skSum)});
    grdLines->SetFooterVisible(true);
    (new QVBoxLayout(tsCuentas))->addWidget(grdLines);
    // takeAccount copies from the current row of tbCbls, so the picked account has to be located
    // first. When it isn't found, the line stays as it was.
    grdLines->setItemDelegateForColumn(grdLines->ColumnByFieldName(QStringLiteral("CBL_DSCR")),
                                       new TCblAccountDelegate(*grdLines, *tbCbls, [this](int CblID) {
                                           if (tbCbls->Locate(QStringLiteral("CBL_ID"), CblID))
                                               takeAccount();
                                       }));
    // Lets eventFilter post or drop the pending line when the focus leaves the grid.
    grdLines->installEventFilter(this);
    grdLines->SetAppendRow([this] { AppendLine(); });
    tsCbtes = CreateComponent<TTabSheet>(QStringLiteral("tsCbtes"), pcAsiento, QStringLiteral("Comprobantes"));
    grdCbtes = CreateComponent<GridTableView>(QStringLiteral("grdCbtes"), tsCbtes);
    grdCbtes->SetDataSource(dsCbtes);
    grdCbtes->SetColumns({column("CBTE_ID", "CID"), column("OBJ_NAME", "Entidad"), column("CbteDscr", "Comprobante"),
                          column("CBTE_CLASIF", "Clasificación"), column("FEC_CBL", "Fec. Contable"),
                          column("RZ_SOC", "Razón Social"), column("IMPORTE", "Importe")});
    grdCbtes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(tsCbtes))->addWidget(grdCbtes);
    // Wide enough for a line's account, debit and credit side by side.
    resize(820, 540);
    grdLines->SetColumnAutoWidth(true);
    grdCbtes->SetColumnAutoWidth(true);
    // A voucher's name and number read whole; the other columns share the
    // rest, so its amount stays in sight.
    grdCbtes->horizontalHeader()->setSectionResizeMode(grdCbtes->ColumnByFieldName(QStringLiteral("CbteDscr")),
                                                       QHeaderView::ResizeToContents);
    connect(grdCbtes, &QAbstractItemView::doubleClicked, this, [] {
        if (CblAsientoUnit::links().Active() && !CblAsientoUnit::links().IsEmpty())
            CblCbteLinks().View(CblAsientoUnit::links());
    });

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Asks for the active page at each call, so one action serves both grids. The actions below
    // capture it by value, as this local is gone once the constructor ends.
    const auto pageData = [this]() -> TFBClientDataSet& { return onCuentas() ? CblAsientoUnit::lines() : CblAsientoUnit::links(); };
    // Lines can be added to any entry outside view mode, but voucher links only to one that is not
    // automatic.
    acInsert->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(Mode() != dmView && (onCuentas() || !isAutomatic()));
    });
    acEdit->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(Mode() != dmView && onCuentas() && CblAsientoUnit::lines().Active() && !CblAsientoUnit::lines().IsEmpty());
    });
    acDelete->SetOnUpdate([this, pageData](TAction& action) {
        const TFBClientDataSet& data = pageData();
        action.SetEnabled(Mode() != dmView && data.Active() && !data.IsEmpty() && (onCuentas() || !isAutomatic()));
    });
    acInsert->SetOnExecute([this](TAction&) { insertOnPage(); });
    acEdit->SetOnExecute([this](TAction&) {
        if (onCuentas() && CblAsientoUnit::lines().Active() && !CblAsientoUnit::lines().IsEmpty())
            TdlgCblAsientoDet::EditDet(yearPlan());
    });
    // The conditions of the update handler are tested again, since the enabled state is only as
    // fresh as its last update.
    acDelete->SetOnExecute([this, pageData](TAction&) {
        TFBClientDataSet& data = pageData();
        if (data.Active() && !data.IsEmpty() && (onCuentas() || !isAutomatic()))
            data.Delete();
    });
    acRight->SetOnExecute([this](TAction&) { MoveNextCell(); });
    acLeft->SetOnExecute([this](TAction&) { MovePriorCell(); });
}

// SetParams reads the entry id at position 2 and the voucher id at position 3; the two leading
// zeros keep them there.
int TdlgCblAsiento::ExecuteAsiento(int CblAsiID, int CbteID) { return Execute<TdlgCblAsiento>({0, 0, CblAsiID, CbteID}); }

// The entry is opened before the dialog exists because FormCreate takes the original date from the
// open dataset. BeforeShow later closes it and opens it again by the id passed here.
int TdlgCblAsiento::EditAsiento(int CblAsiID)
{
    TFBClientDataSet& entry = *AccountingModules::MDB().tbCblAsi;
    entry.Close();
    entry.Params().ParamByName(QStringLiteral("CBL_ASI_ID")).SetValue(CblAsiID);
    entry.Open();
    entry.Edit();
    return ExecuteAsiento(CblAsientoUnit::integer(entry, "CBL_ASI_ID"), -1);
}

// Entry id -1 makes BeforeShow insert a new entry, which it then fills from the voucher.
int TdlgCblAsiento::NewAsientoCbte(int CbteID) { return ExecuteAsiento(-1, CbteID); }

void TdlgCblAsiento::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetDataSet(AccountingModules::MDB().tbCblAsi);
    const TFBClientDataSet& entry = *DataSet();
    // checkDates compares against this date, so that an entry whose date has not moved isn't
    // tested for a closed subperiod.
    if (entry.Active() && !entry.IsEmpty() && !CblAsientoUnit::field(entry, "FECHA")->IsNull())
        m_fechaOriginal = CblAsientoUnit::field(entry, "FECHA")->AsDateTime();
    pcAsiento->SetActivePage(tsCuentas);
    // Enter in the lines moves between their cells, not to the next control.
    GridEnterPath::Options path;
    path.walk = GridEnterPath::Walk::Across;
    // Asked at each key press, so in view mode Enter is not used for walking the cells.
    path.active = [this] { return Mode() != dmView; };
    m_linesPath = new GridEnterPath(*grdLines, KeyControl(), path);
    // Enter in the description reaches the page tabs; Enter there goes on
    // into the page's list (the tabs are no field for Enter to end on).
    pcAsiento->tabBar()->installEventFilter(this);
}

// Missing and null parameters both become -1, and BeforeShow tests for "> 0", so -1 and 0 alike
// mean none.
void TdlgCblAsiento::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    const auto at = [&Params](int index) {
        const Variant value = GetParam(Params, index, -1);
        return value.isEmptyOrNull() ? -1 : value.toInt();
    };
    m_cblAsiID = at(2);
    m_cbteID = at(3);
}

// The fiscal years have to be open before BeforeShow, which searches them by the voucher's date
// and reads the plan from them.
void TdlgCblAsiento::InitForm()
{
    TDataBaseDialog::InitForm();
    tbCblEjer->Close();
    tbCblEjer->ClearConditions();
    tbCblEjer->AddCondition(QStringLiteral("CBL_EJER.CBL_EJER_EST_ID"), Variant::arrayOf({2, 1}),
                            CblAsientoUnit::OpInList, false);
    tbCblEjer->Open();
    OpenLookups();
}

void TdlgCblAsiento::BeforeShow()
{
    using namespace CblAsientoUnit;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& entry = *DataSet();
    // Closed first so that the new parameter value is used. For a new entry the id is -1, and the
    // record comes from Insert.
    entry.Close();
    entry.Params().ParamByName(QStringLiteral("CBL_ASI_ID")).SetValue(m_cblAsiID > 0 ? m_cblAsiID : -1);
    entry.Open();
    if (m_cblAsiID > 0)
        entry.Edit();
    else
        entry.Insert();
    if (m_cblAsiID > 0) {
        QString caption = integer(entry, "CBL_ASI_TIPO_ID") == ManualEntry ? QStringLiteral("Asiento Manual")
                                                                           : QStringLiteral("Asiento Automático");
        // The date of an entry that isn't manual cannot be changed here.
        if (integer(entry, "CBL_ASI_TIPO_ID") != ManualEntry)
            edFecha->setEnabled(false);
        caption += QStringLiteral("  [Número: %1 - Minuta: %2]")
                       .arg(field(entry, "NRO_ASIENTO")->AsString(), field(entry, "NRO_MINUTA")->AsString());
        SetCaption(caption);
        // An existing entry stays in its fiscal year; only a new one lets the user choose.
        cbEjercicio->setEnabled(false);
    } else {
        SetCaption(QStringLiteral("Asiento Manual"));
        edFecha->setFocus();
    }
    // The entry takes over description, date and fiscal year from the voucher, and the voucher
    // itself becomes its first link.
    if (m_cbteID > 0) {
        field(entry, "CBL_ASIENTO_DSCR")->SetAsString(CblService().GetCbteCblAsiDscr(m_cbteID));
        tbCbtes->Close();
        tbCbtes->ClearConditions();
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.CBTE_ID"), m_cbteID, OpEqual, false);
        tbCbtes->Open();
        if (!tbCbtes->IsEmpty()) {
            copyCbte(*tbCbtes);
            // Posting the link posted the entry too.
            if (!entry.IsEditing())
                entry.Edit();
            const TDateTime date = field(*tbCbtes, "FEC_CBL")->AsDateTime();
            field(entry, "FECHA")->SetAsDateTime(date);
            // Takes the first listed year that contains the date, both ends included: 2024-12-31
            // still belongs to a year from 2024-01-01 to 2024-12-31. When no year fits,
            // CBL_EJER_ID is left as it is, and checkDates has the last word on saving.
            for (tbCblEjer->First(); !tbCblEjer->Eof(); tbCblEjer->Next())
                if (field(*tbCblEjer, "FEC_INI")->AsDateTime() <= date && date <= field(*tbCblEjer, "FEC_FIN")->AsDateTime()) {
                    field(entry, "CBL_EJER_ID")->SetAsInteger(integer(*tbCblEjer, "CBL_EJER_ID"));
                    break;
                }
        }
        tbCbtes->Close();
    }
    // Comes after the voucher block, because the plan is derived from the fiscal year set there.
    openAccounts();
    // The handler captures this dialog but sits on a field of the shared dataset, so AfterShow has
    // to remove it.
    CblAsientoUnit::lines().FieldByName(QStringLiteral("CBL_COD"))->OnChange = [this](TField&) { codeTyped(); };
}

void TdlgCblAsiento::AfterShow()
{
    // Without this, a later change to the field would call into a dialog that may already be gone.
    CblAsientoUnit::lines().FieldByName(QStringLiteral("CBL_COD"))->OnChange = nullptr;
    TDataBaseDialog::AfterShow();
    DataSet()->Close();
    tbCbls->Close();
    tbCblEjer->Close();
    tbCbtes->Close();
}

// Changes already posted to the dataset's change log leave it in browse state. ChangeCount still
// sees them, for example after a voucher was linked and the entry was posted along with it.
bool TdlgCblAsiento::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || DataSet()->ChangeCount() > 0;
}

bool TdlgCblAsiento::isAutomatic() const
{
    const TFBClientDataSet& entry = *AccountingModules::MDB().tbCblAsi;
    return entry.Active() && CblAsientoUnit::integer(entry, "CBL_ASI_TIPO_ID") == CblAsientoUnit::AutomaticEntry;
}

// Whatever is not the voucher page counts as the accounts page.
bool TdlgCblAsiento::onCuentas() const { return pcAsiento->ActivePage() != tsCbtes; }

// Besides answering, this moves tbCblEjer to the entry's fiscal year. yearPlan and checkDates
// depend on that position when they read the plan and the period's ends.
bool TdlgCblAsiento::locateYear() const
{
    const int year = CblAsientoUnit::integer(*DataSet(), "CBL_EJER_ID");
    return tbCblEjer->Active() && year > 0 && tbCblEjer->Locate(QStringLiteral("CBL_EJER_ID"), year);
}

// 0 stands for no fiscal year chosen or none found in the list.
int TdlgCblAsiento::yearPlan() const { return locateYear() ? CblAsientoUnit::integer(*tbCblEjer, "CBL_PLAN_ID") : 0; }

// Limited to active accounts that accept entries, so a code outside these isn't found when typed.
void TdlgCblAsiento::openAccounts()
{
    tbCbls->Close();
    tbCbls->ClearConditions();
    tbCbls->Params().ParamByName(QStringLiteral("CBL_PLAN_ID")).SetValue(yearPlan());
    tbCbls->AddCondition(QStringLiteral("CBL.RECIBE_ASIENTO"), QStringLiteral("S"), CblAsientoUnit::OpEqual, false);
    tbCbls->AddCondition(QStringLiteral("CBL.ACTIVA"), QStringLiteral("S"), CblAsientoUnit::OpEqual, false);
    tbCbls->Open();
}

// A code typed on a line brings the account's description and ids.
void TdlgCblAsiento::codeTyped()
{
    using CblAsientoUnit::field;
    // takeAccount writes CBL_COD itself, which fires this handler again; the flag stops that
    // second round.
    if (m_lookingUp || !tbCbls->Active())
        return;
    TFBClientDataSet& line = CblAsientoUnit::lines();
    const QString code = field(line, "CBL_COD")->AsString().trimmed();
    if (code.isEmpty() || !tbCbls->Locate(QStringLiteral("CBL_COD"), code))
        return;
    takeAccount();
}

// The current line takes the accounts list's current account.
void TdlgCblAsiento::takeAccount()
{
    using CblAsientoUnit::field;
    TFBClientDataSet& line = CblAsientoUnit::lines();
    m_lookingUp = true;
    // Resets the flag even when setting a field throws; left set, it would make codeTyped ignore
    // every later code.
    const auto done = qScopeGuard([this] { m_lookingUp = false; });
    // Fields can't be set in browse state; a line already being edited or inserted keeps its
    // state.
    if (line.State() == dsBrowse)
        line.Edit();
    field(line, "CBL_ID")->SetAsInteger(CblAsientoUnit::integer(*tbCbls, "CBL_ID"));
    field(line, "CBL_COD")->SetAsString(field(*tbCbls, "CBL_COD")->AsString());
    field(line, "CBL_DSCR")->SetAsString(field(*tbCbls, "CBL_DSCR")->AsString());
    field(line, "CBL_CODCTA")->SetAsString(field(*tbCbls, "CBL_CODCTA")->AsString());
}

void TdlgCblAsiento::insertOnPage()
{
    if (onCuentas()) {
        // Finishes a line still being edited in the grid before the detail dialog starts a new one
        // on the same dataset.
        CblAsientoUnit::lines().CheckBrowseMode();
        TdlgCblAsientoDet::InsertDet(yearPlan());
        return;
    }
    if (isAutomatic())
        return;
    Variant chosen;
    if (ExecuteWithResult<TdlgCblAsiCbtes>({}, chosen) != mrOk || !chosen.isArray() || chosen.array().isEmpty())
        return;
    QList<int> ids;
    // The result is an array whose first element is itself the array of marked ids, as in [[101,
    // 102]].
    for (const Variant& id : chosen[0].array())
        ids.append(id.toInt());
    AddCbtes(ids);
}

// Copies the current voucher into a new link by field name, so both datasets must have every name
// in LinkFields. The post reaches the entry as well, so a caller that goes on to change the entry
// has to put it back into edit state.
void TdlgCblAsiento::copyCbte(const TClientDataSet& Voucher)
{
    TFBClientDataSet& link = CblAsientoUnit::links();
    link.Append();
    for (const char* name : CblAsientoUnit::LinkFields)
        CblAsientoUnit::field(link, name)->SetValue(CblAsientoUnit::field(Voucher, name)->Value());
    link.Post();
}

void TdlgCblAsiento::AddCbtes(const QList<int>& CbteIDs)
{
    if (CbteIDs.isEmpty())
        return;
    VariantArray ids;
    for (const int id : CbteIDs)
        ids.append(id);
    tbCbtes->Close();
    tbCbtes->ClearConditions();
    // The voucher rows are fetched again by id in one query, because the selection hands over ids
    // alone while copyCbte needs their fields.
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.CBTE_ID"), Variant(ids), CblAsientoUnit::OpInList, false);
    tbCbtes->Open();
    TFBClientDataSet& link = CblAsientoUnit::links();
    // Skips vouchers already linked: with 10 and 11 linked and 11 and 12 chosen, only 12 is added.
    for (tbCbtes->First(); !tbCbtes->Eof(); tbCbtes->Next()) {
        const int id = CblAsientoUnit::integer(*tbCbtes, "CBTE_ID");
        if (!link.Locate(QStringLiteral("CBTE_ID"), id))
            copyCbte(*tbCbtes);
    }
    tbCbtes->Close();
}

// A journal lists every entry by its description.
void TdlgCblAsiento::requireDescription()
{
    if (CblAsientoUnit::field(*DataSet(), "CBL_ASIENTO_DSCR")->AsString().trimmed().isEmpty()) {
        edDscr->setFocus();
        throw ECliError(QStringLiteral("- Debe especificar un valor para [%1]").arg(QStringLiteral("Descripción")));
    }
}

void TdlgCblAsiento::AppendLine()
{
    // Throws before anything is appended, so no empty line is left behind when the description is
    // missing.
    requireDescription();
    TFBClientDataSet& line = CblAsientoUnit::lines();
    // Ends the pending edit first; if its post fails, the exception leaves the new line unadded.
    line.CheckBrowseMode();
    line.Append();
    grdLines->setFocus();
    // The appended line is the grid's last row.
    grdLines->setCurrentIndex(grdLines->model()->index(grdLines->model()->rowCount() - 1,
                                                       grdLines->ColumnByFieldName(QStringLiteral("CBL_COD"))));
}

void TdlgCblAsiento::MoveNextCell() { m_linesPath->Next(); }

void TdlgCblAsiento::MovePriorCell() { m_linesPath->Prior(); }

bool TdlgCblAsiento::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pcAsiento->tabBar() && event->type() == QEvent::KeyPress) {
        // Enter on the number pad carries the keypad modifier, which is masked out so that both
        // Enter keys work. With Shift or Ctrl held the event goes on to the base class.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            (onCuentas() ? grdLines : grdCbtes)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (watched == grdLines && Mode() != dmView && event->type() == QEvent::FocusOut
        && CblAsientoUnit::lines().IsEditing() && !grdLines->isAncestorOf(QApplication::focusWidget())) {
        // A cell's editor is the grid's own: the line is left only when the
        // focus leaves the grid. An untouched line goes.
        try {
            CblAsientoUnit::lines().CheckBrowseMode();
        } catch (...) {
            // Qt doesn't support exceptions thrown through its event handling, so the error is
            // shown here and the event ends.
            HandleException(std::current_exception());
            return true;
        }
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

// A debit and a credit together keep the positive one; each line needs one.
void TdlgCblAsiento::checkLines()
{
    using namespace CblAsientoUnit;
    TFBClientDataSet& line = CblAsientoUnit::lines();
    line.CheckBrowseMode();
    for (line.First(); !line.Eof(); line.Next()) {
        if (CblAsiDetSidesCrossed(line)) {
            line.Edit();
            CorrectCblAsiDetSides(line);
            line.Post();
        }
        if (!HasCblAsiDetAmount(line))
            throw ECliError(QStringLiteral("No deben ingresarse cuentas con importe 0 en el debe y haber"));
    }
}

// The totals must match exactly: debits of 1000.00 against credits of 999.99 are unbalanced. A
// definitive entry is then refused, while in another state the user may save it anyway; answering
// otherwise aborts the save.
void TdlgCblAsiento::checkBalance()
{
    using namespace CblAsientoUnit;
    TFBClientDataSet& line = CblAsientoUnit::lines();
    Currency debits;
    Currency credits;
    for (line.First(); !line.Eof(); line.Next()) {
        debits += amount(line, "IMP_DEBE");
        credits += amount(line, "IMP_HABER");
    }
    if (debits == credits)
        return;
    if (integer(*DataSet(), "CBL_ASI_EST_ID") == DefinitiveState)
        throw ECliError(QStringLiteral("El estado del asiento es Definitivo. Por lo tanto, no puede estar desbalanceado"));
    if (AskWarning(QStringLiteral("El asiento está desbalanceado.  \r\n¿Desea continuar igualmente?  ")) != mrYes)
        Abort();
}

void TdlgCblAsiento::checkDates()
{
    using namespace CblAsientoUnit;
    const TFBClientDataSet& entry = *DataSet();
    const TDateTime date = field(entry, "FECHA")->IsNull() ? TDateTime() : field(entry, "FECHA")->AsDateTime();
    // Also places tbCblEjer on the fiscal year whose fields are read next. When the year isn't
    // found, the test below stops at "!listed" and doesn't read them.
    const bool listed = locateYear();
    if (!listed || date < field(*tbCblEjer, "FEC_INI")->AsDateTime() || field(*tbCblEjer, "FEC_FIN")->AsDateTime() < date)
        throw ECliError(QStringLiteral("La fecha ingresada está fuera del período de validez del Ejercicio [%1]")
                            .arg(listed ? field(*tbCblEjer, "CBL_EJER_DSCR")->AsString() : QString()));
    // An entry dated 2024-03-15 whose subperiod has since been closed can still have its
    // description changed, as its date equals the original. Moving it to another date in a closed
    // subperiod is refused.
    if (date != m_fechaOriginal && CblService().IsCblSubPeriodoCerrado(integer(entry, "CBL_EJER_ID"), date))
        throw ECliError(QStringLiteral("La fecha del asiento está dentro de un subperíodo contable cerrado."));
    if (CblAsientoUnit::lines().IsEmpty())
        throw ECliError(QStringLiteral("El registro de detalle está vacío. Por lo tanto, no puede generar el asiento"));
    TFBClientDataSet& link = CblAsientoUnit::links();
    if (link.Active() && !link.IsEmpty()) {
        // Only the first link's accounting date is compared. A difference is put to the user as a
        // question and doesn't block the save by itself.
        link.First();
        const TDateTime voucherDate = field(link, "FEC_CBL")->IsNull() ? TDateTime() : field(link, "FEC_CBL")->AsDateTime();
        if (voucherDate != date
            && AskConfirm(QStringLiteral("La fecha contable del comprobante [%1] no se corresponde con la fecha del "
                                         "asiento [%2].\r\n¿Continúa igualmente?")
                              .arg(DateTimeToStr(voucherDate), DateTimeToStr(date)))
                   != mrYes)
            Abort();
    }
}

// The checks come first because the base class's PostData, called last, is what saves. checkLines
// and checkBalance also leave no line in edit state, which the later steps build on.
void TdlgCblAsiento::PostData()
{
    using namespace CblAsientoUnit;
    checkLines();
    checkBalance();
    checkDates();
    requireDescription();
    TFBClientDataSet& entry = *DataSet();
    // The update date is stamped on an automatic entry that has changes of its own, and it must be
    // written before the base class posts. Saving an untouched one leaves FEC_UPD alone.
    if (isAutomatic() && (entry.Modified() || entry.ChangeCount() > 0)) {
        if (!entry.IsEditing())
            entry.Edit();
        field(entry, "FEC_UPD")->SetAsDateTime(TDateTime::now());
    }
    TDataBaseDialog::PostData();
}

// Passes for the fiscal year the service gives as current or as open and throws for any other, so
// the caller simply carries on when it returns.
void CheckCblAsientoEditable(int CblEjerID)
{
    TCblService& service = CblService();
    if (CblEjerID != service.GetCurrentCblEjerID(ceCurrent) && CblEjerID != service.GetCurrentCblEjerID(ceOpen))
        throw ECliError(
            QStringLiteral("No es posible editarlo.\r\nEl asiento no se encuentra en un período vigente o abierto."));
}

// Returns false when the user declines, so the caller can tell whether its list needs reading
// again. An error from the service is not caught and reaches the caller as an exception.
bool DeleteCblAsientoAsked(int CblAsiID)
{
    if (AskWarning(QStringLiteral("Esta operación no se puede deshacer.\r\r\n¿Está seguro que desea borrar el asiento "
                                  "seleccionado?"))
        != mrYes)
        return false;
    CblService().DeleteCblAsi(CblAsiID);
    return true;
}

#include "moc_uCblAsiento.cpp"
