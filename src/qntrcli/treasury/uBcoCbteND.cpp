/*
 * Lets the clerk gather a client's internal receipts and favour vouchers to reverse, and settles
 * them with one new voucher for their total. ObtenerCbtes loads two lists for the client and
 * period, and a tick in either one passes through reverTicked into the shared table tbCbteRever.
 * That table, not the ticks, feeds the total and the save, while the voucher's single detail line
 * takes its price from the total. m_updating marks changes made by code, so that the handlers of
 * the client and of the ticks leave them alone. Posting needs a client, a concept and at least one
 * reversal.
 */
#include "qntrcli/treasury/uBcoCbteND.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/SettlementList.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace BcoCbteNDUnit {

TField* fieldOf(const TClientDataSet& dataSet, const char* name) { return DataModuleFields::field(dataSet, name); }

// Compared with CBTEDEF_ID: in the first list, a tick holds just on rows of this definition.
constexpr int InternalReceipt = 30;
// This and Annulled are values of CBTE_EST_ID. Reversed also blocks a tick in both lists, while
// Annulled is used here for the look of the favour grid.
constexpr int Reversed = 14;
constexpr int Annulled = 0;
constexpr int ClientObject = 1;
constexpr int ConceptGroup = 5;

Variant value(const TClientDataSet& dataSet, const char* name) { return fieldOf(dataSet, name)->Value(); }

bool isSet(const TClientDataSet& dataSet, const char* name) { return !fieldOf(dataSet, name)->IsNull(); }

// With null read as -1, tests such as "> 0" or "== 1" fail on a missing value, and a missing
// CBTE_EST_ID is not taken for Annulled, which is 0.
int integer(const TClientDataSet& dataSet, const char* name)
{
    return isSet(dataSet, name) ? fieldOf(dataSet, name)->AsInteger() : -1;
}

// A missing amount counts as zero, so a row without a balance is not drawn as owing.
Currency amount(const TClientDataSet& dataSet, const char* name)
{
    return isSet(dataSet, name) ? fieldOf(dataSet, name)->AsCurrency() : Currency();
}

// Both data sets must have each field under the same name, and the target must already be in
// insert or edit state. Nulls are copied too and overwrite what the target had.
void copy(const TClientDataSet& source, TClientDataSet& target, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        fieldOf(target, name)->SetValue(value(source, name));
}

// These go to the voucher's row and to the rows of its receipts alike, so CbteParentDscr can be
// worked out on either.
const std::initializer_list<const char*> ParentFields{
    "CBTE_PARENT_ID",  "CBTE_PARENT_DSCR",   "CBTE_PARENT_CLASIF", "CBTE_PARENT_PTOVTA",
    "CBTE_PARENT_NRO", "CBTE_PARENT_LETRA", "CBTE_PARENT_CUOTAS", "CBTE_PARENT_FEC_EMISION"};

QString textOf(const TClientDataSet& row, const char* name) { return fieldOf(row, name)->AsString(); }

// The voucher's own description: of its class when it is not the common one.
QString voucherDescription(const TClientDataSet& row)
{
    // With description FAC, point of sale 3, number 120 and letter A, class 1 gives "FAC 3-120/A";
    // another class named ESP gives "FAC - ESP 3-120/A".
    const bool common = integer(row, "CBTECLASIF_ID") == 1;
    return common ? QStringLiteral("%1 %2-%3/%4").arg(textOf(row, "CBTE_DSCR"), textOf(row, "CBTE_PTOVTA"),
                                                     textOf(row, "CBTE_NRO"), textOf(row, "CBTE_LETRA"))
                  : QStringLiteral("%1 - %2 %3-%4/%5")
                        .arg(textOf(row, "CBTE_DSCR"), textOf(row, "CBTE_CLASIF"), textOf(row, "CBTE_PTOVTA"),
                             textOf(row, "CBTE_NRO"), textOf(row, "CBTE_LETRA"));
}

void cbteSaldosAuxCalcFields(TClientDataSet& row)
{
    // The two descriptions are internal-calc fields, kept with the row, so they are written just
    // in that state and calls in other states change nothing.
    if (row.State() != dsInternalCalc)
        return;
    const bool common = integer(row, "CBTECLASIF_ID") == 1;
    const bool withParent = integer(row, "CBTE_PARENT_ID") > 0;
    // The first layout that fits wins. A receipt row (CBTE_TIPO_AUX 1) is indented by three blanks
    // to sit under its voucher; a voucher with a parent shows the parent's CBTE_PARENT_CUOTAS
    // after its number, so 12 gives "FAC 3-120/12-A"; the rest use voucherDescription. The blanks
    // are part of the stored text, which is why addRever trims it.
    QString description;
    if (integer(row, "CBTE_TIPO_AUX") == 1)
        description = common ? QStringLiteral("   %1 %2-%3/%4").arg(textOf(row, "CBTE_DSCR"), textOf(row, "CBTE_PTOVTA"),
                                                                   textOf(row, "CBTE_NRO"), textOf(row, "CBTE_LETRA"))
                             : QStringLiteral("   %1 %2 %3-%4/%5")
                                   .arg(textOf(row, "CBTE_DSCR"), textOf(row, "CBTE_CLASIF"), textOf(row, "CBTE_PTOVTA"),
                                        textOf(row, "CBTE_NRO"), textOf(row, "CBTE_LETRA"));
    else if (withParent)
        description = QStringLiteral("%1 %2-%3/%4-%5")
                          .arg(textOf(row, "CBTE_DSCR"), textOf(row, "CBTE_PTOVTA"), textOf(row, "CBTE_NRO"),
                               textOf(row, "CBTE_PARENT_CUOTAS"), textOf(row, "CBTE_LETRA"));
    else
        description = voucherDescription(row);
    fieldOf(row, "CbteDscr")->SetAsString(description);
    fieldOf(row, "CbteParentDscr")
        ->SetAsString(withParent ? QStringLiteral("%1 %2-%3-%4 (%5)  |  %6  |  Cuotas: %7")
                                       .arg(textOf(row, "CBTE_PARENT_DSCR"), textOf(row, "CBTE_PARENT_PTOVTA"),
                                            textOf(row, "CBTE_PARENT_NRO"), textOf(row, "CBTE_PARENT_LETRA"),
                                            textOf(row, "CBTE_PARENT_CLASIF"), textOf(row, "CBTE_PARENT_FEC_EMISION"))
                                       .arg(integer(row, "CBTE_PARENT_CUOTAS"))
                                 : QString());
}

void favourCalcFields(TClientDataSet& row)
{
    if (row.State() != dsInternalCalc)
        return;
    fieldOf(row, "CbteDscr")->SetAsString(voucherDescription(row));
    // The origin text stays empty unless CBTE_ORG_ID is above 0, so vouchers without an origin do
    // not show a row of bare separators.
    fieldOf(row, "CbteOrgDscr")
        ->SetAsString(integer(row, "CBTE_ORG_ID") > 0
                          ? QStringLiteral("%1 %2-%3-%4 |  %5  |  Convenio: %6")
                                .arg(textOf(row, "CBTE_ORG_DSCR"), textOf(row, "CBTE_ORG_PTOVTA"),
                                     textOf(row, "CBTE_ORG_NRO"), textOf(row, "CBTE_ORG_LETRA"),
                                     textOf(row, "CBTE_ORG_FEC_EMISION"), textOf(row, "CONV_ORG_CLI"))
                          : QString());
}

void declareSaldosAux(TClientDataSet& dataSet)
{
    // The fields are declared by hand because appendVoucherRows fills this list row by row from
    // another data set. A field added to its copy lists needs an entry here under the same name.
    DataModuleFields::addFields(
        dataSet, {{"CBTESALDOSAUX_ID", ftInteger},      {"CBTE_TIPO_AUX", ftSmallint},
                  {"CBTEIMPUT_CBTE_ID", ftInteger},     {"CBTE_CANCEL_ID", ftInteger},
                  {"BZO_ID", ftSmallint},               {"ENT_ID", ftInteger},
                  {"CBTE_ID", ftInteger},               {"CBTEDEF_ID", ftSmallint},
                  {"CBTETIPO_ID", ftSmallint},          {"CBTECLASIF_ID", ftSmallint},
                  {"CBTE_DSCR", ftString, 120},         {"CBTE_CLASIF", ftString, 120},
                  {"CBTE_PTOVTA", ftSmallint},          {"CBTE_NRO", ftInteger},
                  {"CBTE_LETRA", ftString, 1},          {"FEC_EMISION", ftDate},
                  {"FEC_IMPUT", ftDate},                {"FEC_VENC", ftDate},
                  {"IMPORTE", ftBCD},                   {"CUOTAS", ftSmallint},
                  {"FEC_PAGO", ftDate},                 {"CONV_CLI_ID", ftInteger},
                  {"CONV_CLI", ftString, 100},          {"CBTE_PARENT_ID", ftInteger},
                  {"CBTE_PARENT_DSCR", ftString, 120},  {"CBTE_PARENT_CLASIF", ftString, 120},
                  {"CBTE_PARENT_PTOVTA", ftSmallint},   {"CBTE_PARENT_NRO", ftInteger},
                  {"CBTE_PARENT_LETRA", ftString, 1},   {"CBTE_PARENT_CUOTAS", ftSmallint},
                  {"CBTE_PARENT_FEC_EMISION", ftDate},  {"PORC_DR", ftBCD},
                  {"MONTO_DR", ftBCD},                  {"IMP_RGO", ftBCD},
                  {"IMP_DTO", ftBCD},                   {"DEBITO", ftBCD},
                  {"CREDITO", ftBCD},                   {"SALDO_CBTE", ftBCD},
                  {"SALDO_ACUM", ftBCD},                {"SALDO", ftBCD},
                  {"CBTE_EST_ID", ftSmallint},          {"CTAMOV_EST_ID", ftSmallint},
                  {"SELEC", ftString, 1},               {"TIENE_IMPUT", ftString, 1},
                  {"CbteDscr", ftString, 150, fkInternalCalc}, {"CbteParentDscr", ftString, 200, fkInternalCalc}});
    for (const char* name : {"DEBITO", "CREDITO", "IMPORTE", "SALDO"})
        fieldOf(dataSet, name)->SetDisplayFormat(QStringLiteral("#,##0.00"));
}

void declareFavour(TClientDataSet& dataSet)
{
    // The client's key is ID in this list and ENT_ID in the other one; addRever picks the name by
    // its Favour argument.
    DataModuleFields::addFields(
        dataSet, {{"FEC_EMISION", ftDate},          {"CBTE_ID", ftInteger},           {"CBTEDEF_ID", ftSmallint},
                  {"BZO_ID", ftSmallint},           {"CBTETIPO_ID", ftSmallint},      {"CBTECLASIF_ID", ftSmallint},
                  {"CBTE_DSCR", ftString, 50},      {"CBTE_CLASIF", ftString, 50},    {"ID", ftInteger},
                  {"CBTE_PTOVTA", ftSmallint},      {"CBTE_NRO", ftInteger},          {"CBTE_LETRA", ftString, 1},
                  {"FEC_IMPUT", ftDate},            {"FEC_VENC", ftDate},             {"FEC_REVER", ftDate},
                  {"IMPORTE", ftBCD},               {"SALDO", ftBCD},                 {"CBTE_EST_ID", ftSmallint},
                  {"CBTE_ESTADO", ftString, 30},    {"FEC_ALTA", ftDateTime},         {"CBTE_ORG_ID", ftInteger},
                  {"CBTE_ORG_DSCR", ftString, 50},  {"CBTE_ORG_CLASIF", ftString, 50}, {"CBTE_ORG_PTOVTA", ftSmallint},
                  {"CBTE_ORG_NRO", ftInteger},      {"CBTE_ORG_LETRA", ftString, 1},  {"CBTE_ORG_FEC_EMISION", ftDate},
                  {"CONV_ORG_CLI", ftString, 50},   {"SELEC", ftString, 1},
                  {"CbteDscr", ftString, 150, fkInternalCalc}, {"CbteOrgDscr", ftString, 200, fkInternalCalc}});
    for (const char* name : {"IMPORTE", "SALDO"})
        fieldOf(dataSet, name)->SetDisplayFormat(QStringLiteral("#,##0.00"));
}

void periodParams(TClientDataSet& dataSet, bool relation)
{
    // The relation parameter is created just for the imputations query; setPeriod detects it by
    // looking it up, so both lists share the rest.
    if (relation)
        dataSet.Params().CreateParam(ftSmallint, QStringLiteral("CBTEREL_CLASIF_ID"), TParamType::Input);
    dataSet.Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    dataSet.Params().CreateParam(ftInteger, QStringLiteral("ID"), TParamType::Input);
    dataSet.Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    dataSet.Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
}

void setPeriod(TClientDataSet& dataSet, int client, TDateTime from, TDateTime to)
{
    TParams& params = dataSet.Params();
    // FindParam gives null for the favour list, which has no such parameter. The four below must
    // exist, so periodParams has to run on the data set first.
    if (TParam* relation = params.FindParam(QStringLiteral("CBTEREL_CLASIF_ID")))
        relation->SetValue(2);
    params.ParamByName(QStringLiteral("BZO_ID")).SetValue(ClientObject);
    params.ParamByName(QStringLiteral("ID")).SetValue(client);
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(from);
    params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(to);
}

// The ticks are the clerk's: every field of the lists may change.
void editable(TClientDataSet& dataSet)
{
    // Walks the data set's current fields, so it is called after each Open. Besides the clerk's
    // ticks, reverTicked needs this to set a refused tick back.
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        dataSet.Fields(i)->SetReadOnly(false);
}

} // namespace BcoCbteNDUnit

TdlgBcoCbteND::TdlgBcoCbteND(QWidget* owner)
    : TdlgBcoCbteCta(owner)
    , tbCtaCteCbteImput(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtaCteCbteImput")))
    , tbCbteSaldosAux(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteSaldosAux")))
    , tbCbtesFavorRever(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesFavorRever")))
{
    using namespace BcoCbteNDUnit;
    using namespace BoundControls;
    TMDQ& mdq = RequireModule<TMDQ>();
    tbCtaCteCbteImput->SetRemoteServer(&mdq.shcMDQ());
    tbCtaCteCbteImput->SetProviderName(QStringLiteral("prCbteImputRecInt"));
    tbCtaCteCbteImput->SetFetchOnDemand(false);
    periodParams(*tbCtaCteCbteImput, true);
    tbCbteSaldosAux->SetRemoteServer(&mdq.shcMDQ());
    tbCbteSaldosAux->SetProviderName(QStringLiteral("prCbteSaldosAux"));
    // The keys are the running numbers appendVoucherRows assigns from 1, so the data set is not to
    // make up keys of its own.
    tbCbteSaldosAux->SetNegativeKeys(false);
    declareSaldosAux(*tbCbteSaldosAux);
    tbCbteSaldosAux->OnCalcFields = cbteSaldosAuxCalcFields;
    // appendVoucherRows does not set SELEC or CTAMOV_EST_ID and relies on these defaults, so each
    // loaded row starts unticked.
    tbCbteSaldosAux->OnNewRecord = [](TClientDataSet& row) {
        fieldOf(row, "CTAMOV_EST_ID")->SetAsInteger(-1);
        fieldOf(row, "SELEC")->SetAsString(QStringLiteral("N"));
        fieldOf(row, "TIENE_IMPUT")->SetAsString(QStringLiteral("N"));
    };
    // Works just while the list is set to filtered. A voucher and its receipts carry the same
    // TIENE_IMPUT, so the filter keeps or hides them as a group.
    tbCbteSaldosAux->OnFilterRecord = [](TClientDataSet& row, bool& accept) {
        accept = textOf(row, "TIENE_IMPUT") == QLatin1String("S");
    };
    tbCbtesFavorRever->SetRemoteServer(&mdq.shcMDQ());
    tbCbtesFavorRever->SetProviderName(QStringLiteral("prCbtesFavorRever"));
    tbCbtesFavorRever->SetFetchOnDemand(false);
    periodParams(*tbCbtesFavorRever, false);
    declareFavour(*tbCbtesFavorRever);
    tbCbtesFavorRever->OnCalcFields = favourCalcFields;

    // Client, concept and period under the account.
    auto* band = CreateComponent<QWidget>(QStringLiteral("pnlCliente"), ClientArea());
    auto* bandLayout = new QGridLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    frmCliente = CreateComponent<TfrmCliente>(QStringLiteral("frmCliente"), band);
    m_frmArticulo = CreateArticleFrame(band);
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    m_frmArticulo->SetCaption(QStringLiteral("Concepto :"));
    edFechaIni = CreateComponent<TDateEdit>(QStringLiteral("edFechaIni"), band);
    edFechaFin = CreateComponent<TDateEdit>(QStringLiteral("edFechaFin"), band);
    acObtener = CreateAction(QStringLiteral("acObtener"), QStringLiteral("Obtener comprobantes"));
    auto* obtener = new QPushButton(acObtener->Caption(), band);
    obtener->setObjectName(QStringLiteral("btnObtener"));
    QObject::connect(obtener, &QPushButton::clicked, this, [this] { acObtener->Execute(); });
    cbSoloRecInt = new QCheckBox(QStringLiteral(" Sólo comprobantes con recibos internos"), band);
    cbSoloRecInt->setObjectName(QStringLiteral("cbSoloRecInt"));
    bandLayout->addWidget(frmCliente, 0, 0, 1, 6);
    bandLayout->addWidget(m_frmArticulo->Widget(), 1, 0, 1, 6);
    bandLayout->addWidget(BuddyLabel(band, QStringLiteral("Desde :"), edFechaIni), 2, 0);
    bandLayout->addWidget(edFechaIni, 2, 1);
    bandLayout->addWidget(BuddyLabel(band, QStringLiteral("Hasta :"), edFechaFin), 2, 2);
    bandLayout->addWidget(edFechaFin, 2, 3);
    bandLayout->addWidget(obtener, 2, 4);
    bandLayout->addWidget(cbSoloRecInt, 2, 5);

    pcCbtes = CreateComponent<TPageControl>(QStringLiteral("pcCbtes"), ClientArea());
    tsCbtes = new TTabSheet(pcCbtes, QStringLiteral("Comprobantes"));
    tsCbtesFavor = new TTabSheet(pcCbtes, QStringLiteral("Comprobantes a favor"));
    tsCbteRever = new TTabSheet(pcCbtes, QStringLiteral("Comprobantes a revertir"));
    dsCbteSaldosAux = SourceOf(*this, QStringLiteral("dsCbteSaldosAux"), tbCbteSaldosAux);
    dsCbtesFavorRever = SourceOf(*this, QStringLiteral("dsCbtesFavorRever"), tbCbtesFavorRever);
    dsCbteRever = SourceOf(*this, QStringLiteral("dsCbteRever"), MDC().tbCbteRever);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    tvCbtes->SetDataSource(dsCbteSaldosAux);
    // The unnamed column holds the tick, S or N in SELEC. Its change reaches cbteSelecChange
    // through the data source's handler set at the end of this constructor.
    QList<GridColumn> vouchers{CaptionedColumn("SELEC", "", true, true)};
    vouchers += CaptionedColumns({{"CbteDscr", "Comprobante"}, {"FEC_EMISION", "Fecha"}, {"FEC_VENC", "Fecha Venc."},
                                  {"DEBITO", "Débito"}, {"CREDITO", "Crédito"}, {"SALDO", "Saldo"},
                                  {"CONV_CLI", "Convenio"}, {"CbteParentDscr", "Comprobante Principal"}});
    tvCbtes->SetColumns(vouchers);
    tvCbtes->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        // Receipt rows are told apart by bold, and gray once reversed. Red is for voucher rows
        // with a balance above zero, so a null or zero balance stays plain.
        if (integer(row, "CBTE_TIPO_AUX") == 1) {
            style.bold = true;
            if (integer(row, "CBTE_EST_ID") == Reversed)
                style.textColor = QColor(Qt::gray);
        } else if (amount(row, "SALDO") > Currency()) {
            style.textColor = QColor(Qt::red);
        }
    });
    tvCbtesFavor = CreateComponent<GridTableView>(QStringLiteral("tvCbtesFavor"), tsCbtesFavor);
    tvCbtesFavor->SetDataSource(dsCbtesFavorRever);
    QList<GridColumn> favour{CaptionedColumn("SELEC", "", true, true)};
    favour += CaptionedColumns({{"CbteDscr", "Comprobante"}, {"FEC_EMISION", "Fecha"}, {"IMPORTE", "Importe"},
                                {"SALDO", "Saldo"}, {"CBTE_ESTADO", "Estado"}, {"FEC_REVER", "Fec. Reversión"},
                                {"CbteOrgDscr", "Comprobante de origen"}});
    tvCbtesFavor->SetColumns(favour);
    tvCbtesFavor->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        // The state is tested before the balance, so an annulled or reversed voucher is not drawn
        // red even if it still has one. A null state reads as -1 and takes the last branch, where
        // a reversal date makes the row bold.
        const int state = integer(row, "CBTE_EST_ID");
        if (state == Annulled) {
            style.strikeOut = true;
        } else if (state == Reversed) {
            style.bold = true;
            style.textColor = QColor(Qt::gray);
        } else {
            style.bold = isSet(row, "FEC_REVER");
            if (amount(row, "SALDO") > Currency())
                style.textColor = QColor(Qt::red);
        }
    });
    tvCbteRever = CreateComponent<GridTableView>(QStringLiteral("tvCbteRever"), tsCbteRever);
    tvCbteRever->SetDataSource(dsCbteRever);
    // This grid has no tick column: a row enters and leaves it through the ticks of the other two
    // pages.
    tvCbteRever->SetColumns(CaptionedColumns({{"CBTEREVER_DSCR", "Comprobante"},
                                              {"CBTEREVER_FEC_EMISION", "Fecha"},
                                              {"IMPORTE", "Importe"},
                                              {"CBTEREVER_PARENT_DSCR", "Comprobante Principal"}}));
    for (auto [page, grid] : {std::pair{tsCbtes, tvCbtes}, std::pair{tsCbtesFavor, tvCbtesFavor},
                              std::pair{tsCbteRever, tvCbteRever}})
        (new QVBoxLayout(page))->addWidget(grid);
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(1, band);
    area->insertWidget(2, pcCbtes, 3);

    acObtener->SetOnExecute([this](TAction&) { ObtenerCbtes(); });
    // Without a client there is nothing to ask for, since both queries take the client's key.
    acObtener->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCliente->CliID() > 0); });
    QObject::connect(cbSoloRecInt, &QCheckBox::toggled, this, [this] { soloRecIntChange(); });
    // Both lists end up in reverTicked; they differ in which rows may be ticked and in which
    // fields the reversal is taken from.
    dsCbteSaldosAux->OnDataChange = [this](TDataSource&, TField* changed) {
        if (changed && changed->FieldName() == QLatin1String("SELEC"))
            cbteSelecChange(*changed);
    };
    dsCbtesFavorRever->OnDataChange = [this](TDataSource&, TField* changed) {
        if (changed && changed->FieldName() == QLatin1String("SELEC"))
            favorSelecChange(*changed);
    };
}

TdlgBcoCbteND::~TdlgBcoCbteND() = default;

// The second value is the continue flag, set here, whereas NewLiquidacion passes 0. The third is
// the process that SetParams reads back.
int TdlgBcoCbteND::NewCbte(int PRC_ID) { return Execute<TdlgBcoCbteND>({int(dmInsert), 1, PRC_ID}); }

void TdlgBcoCbteND::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    FillWorkAreaWithRows();
    frmCliente->OnChange = [this](TfrmPicker&, bool Found) { clienteChange(Found); };
}

void TdlgBcoCbteND::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    PrcID = GetParam(Params, 2, -1).toInt();
}

void TdlgBcoCbteND::InitForm()
{
    TdlgBcoCbteCta::InitForm();
    // Limits the concepts offered to those of the group; the chosen one becomes the voucher's
    // detail line in buildLinea.
    m_frmArticulo->SetFilterArtGrpID(BcoCbteNDUnit::ConceptGroup);
    m_frmArticulo->SetAllowDscrEdit(ArtDscrEdit());
    WireGridMouse(*tvCbtes, [this] {
        if (tbCbteSaldosAux->Active() && !tbCbteSaldosAux->IsEmpty())
            ShowCbteFromDataSet(*tbCbteSaldosAux);
    });
    WireGridMouse(*tvCbtesFavor, [this] {
        if (tbCbtesFavorRever->Active() && !tbCbtesFavorRever->IsEmpty())
            ShowCbteFromDataSet(*tbCbtesFavorRever);
    });
    // The reversal table keeps the voucher's keys under its own CBTEREVER_ names, so they are
    // passed one by one instead of with ShowCbteFromDataSet.
    WireGridMouse(*tvCbteRever, [] {
        using BcoCbteNDUnit::integer;
        TFBClientDataSet& rows = *MDC().tbCbteRever;
        if (rows.Active() && !rows.IsEmpty())
            ShowCbte(integer(rows, "CBTE_REC_ID"), integer(rows, "CBTEREVER_BZO_ID"),
                     integer(rows, "CBTEREVER_TIPO_ID"), integer(rows, "CBTEREVER_DEF_ID"));
    });
}

void TdlgBcoCbteND::BeforeShow()
{
    TMDC& mdc = MDC();
    TdlgBcoCbteCta::BeforeShow();
    SetCbteLetra(QStringLiteral("X"));
    const TDateTime issued = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    // The period starts twelve months before the issue date, or before the work date when the
    // voucher has no issue date, and it ends on the work date. A voucher issued on 15/03/2024
    // starts at 15/03/2023.
    edFechaIni->setText(DateToStr((issued.value() > 0 ? issued : ::UserSession().WorkDate).addMonths(-12)));
    edFechaFin->setText(DateToStr(::UserSession().WorkDate));
    // Clearing the pickers can fire their change events; with the flag set, clienteChange does not
    // start loading lists while the dialog is being prepared.
    m_updating = true;
    const auto updated = qScopeGuard([this] { m_updating = false; });
    frmCliente->Clear();
    m_frmArticulo->Clear();
    // The table is shared with the data module and must be open and empty before BuildCbtePie sums
    // it and before the first tick appends to it.
    mdc.CreateEmpty(*mdc.tbCbteRever);
    closeLists();
    BuildCbtePie();
}

void TdlgBcoCbteND::AfterShow()
{
    closeLists();
    tbCtaCteCbteImput->Close();
    // The reversals belong to the shared module, not to this dialog, so they are closed just if
    // that module still exists.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbteRever->Close();
    TdlgBcoCbteCta::AfterShow();
}

void TdlgBcoCbteND::closeLists()
{
    // Closing the lists drops their ticks but not the reversals, which the callers reset on their
    // own.
    tbCbteSaldosAux->Close();
    tbCbtesFavorRever->Close();
}

void TdlgBcoCbteND::clienteChange(bool Found)
{
    if (!Found || m_updating)
        return;
    // A new client reloads both lists at once, using the dates now in the period boxes.
    ObtenerCbtes();
    // The box sends toggled just when its state changes. The direct call below applies the filter
    // when it was ticked already, and repeating it gives the same list.
    cbSoloRecInt->setChecked(true);
    soloRecIntChange();
}

void TdlgBcoCbteND::soloRecIntChange()
{
    // Before the first load there is no list to filter; ObtenerCbtes reads the box itself once it
    // has filled one.
    if (!tbCbteSaldosAux->Active())
        return;
    tbCbteSaldosAux->SetFiltered(cbSoloRecInt->isChecked());
    tbCbteSaldosAux->First();
}

void TdlgBcoCbteND::ObtenerCbtes()
{
    using namespace BcoCbteNDUnit;
    const auto busy = NewCursorSnapshot();
    // Opening and filling the lists must not be taken for ticks by the clerk. The guard clears the
    // flag on every way out.
    m_updating = true;
    const auto updated = qScopeGuard([this] { m_updating = false; });
    // The reversals chosen so far came from ticks in the lists about to be replaced, so they go
    // first; otherwise they would stay in the total with no tick left to remove them.
    TFBClientDataSet& rever = *MDC().tbCbteRever;
    if (rever.Active() && !rever.IsEmpty())
        rever.DeleteAll();
    const int client = frmCliente->CliID();
    const TDateTime from = TypedDate(*edFechaIni);
    const TDateTime to = TypedDate(*edFechaFin);
    tbCbteSaldosAux->Close();
    // The filter is off while the rows are appended, so that a row without receipts does not drop
    // out of view as it is posted. The box's state is applied again after the loop.
    tbCbteSaldosAux->SetFiltered(false);
    tbCbteSaldosAux->Open();
    editable(*tbCbteSaldosAux);
    tbCtaCteCbteImput->Close();
    setPeriod(*tbCtaCteCbteImput, client, from, to);
    tbCtaCteCbteImput->Open();
    {
        tbCbteSaldosAux->DisableControls();
        // Runs after an error as well: a half-filled row is cancelled, the source is closed and
        // the grid is connected again, so a failed load does not leave the list frozen.
        const auto finish = qScopeGuard([this] {
            if (tbCbteSaldosAux->State() == dsInsert)
                tbCbteSaldosAux->Cancel();
            tbCtaCteCbteImput->Close();
            tbCbteSaldosAux->EnableControls();
        });
        // Passed by reference, the number runs on across the vouchers and gives each row of the
        // list its own key.
        int number = 1;
        tbCtaCteCbteImput->First();
        // There is no Next here because appendVoucherRows moves the source past at least one row
        // on each call, and the loop depends on that to end.
        while (!tbCtaCteCbteImput->Eof())
            appendVoucherRows(number);
    }
    tbCbteSaldosAux->SetFiltered(cbSoloRecInt->isChecked());
    tbCbteSaldosAux->First();
    tbCbtesFavorRever->Close();
    setPeriod(*tbCbtesFavorRever, client, from, to);
    tbCbtesFavorRever->Open();
    editable(*tbCbtesFavorRever);
    // The reversals were emptied above, so this brings the total back to zero.
    BuildCbtePie();
}

// From the source's current row: the paid voucher's row, then one row per
// receipt that paid it. Leaves the source on the next voucher's first row.
void TdlgBcoCbteND::appendVoucherRows(int& Number)
{
    using namespace BcoCbteNDUnit;
    TClientDataSet& source = *tbCtaCteCbteImput;
    TClientDataSet& target = *tbCbteSaldosAux;
    // The source marks receipts with the integer 1; the list keeps S or N, which is what its
    // filter compares.
    const QString withReceipts = integer(source, "TIENE_IMPUT") == 1 ? QStringLiteral("S") : QStringLiteral("N");
    target.Append();
    fieldOf(target, "CBTESALDOSAUX_ID")->SetAsInteger(Number++);
    fieldOf(target, "CBTE_TIPO_AUX")->SetAsInteger(0);
    copy(source, target,
         {"CBTEIMPUT_CBTE_ID", "CBTE_CANCEL_ID", "BZO_ID", "CBTE_ID", "CBTEDEF_ID", "CBTETIPO_ID", "CBTECLASIF_ID",
          "CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION", "FEC_IMPUT", "FEC_VENC",
          "CBTE_EST_ID", "CUOTAS", "FEC_PAGO", "CONV_CLI_ID", "CONV_CLI", "IMPORTE"});
    copy(source, target, ParentFields);
    // The source's ID, the client's key, is stored as ENT_ID, and addRever later takes it from
    // there for CLI_ID.
    fieldOf(target, "ENT_ID")->SetValue(value(source, "ID"));
    // On the voucher's own row the amount is the debit and the credit stays empty. The receipt
    // rows below do the opposite, so the two columns read like an account statement.
    fieldOf(target, "DEBITO")->SetValue(value(source, "IMPORTE"));
    fieldOf(target, "CREDITO")->Clear();
    fieldOf(target, "SALDO")->SetValue(value(source, "CBTECANCEL_SALDO"));
    fieldOf(target, "TIENE_IMPUT")->SetAsString(withReceipts);
    target.Post();

    // The source has one row per receipt applied, each repeating the voucher in CBTE_CANCEL_ID,
    // and a null there means no receipt. So the voucher's key is kept before the source moves on.
    const qint64 voucher = integer(source, "CBTE_ID");
    bool taken = false;
    // Takes the following rows as long as they cancel the same voucher, which needs the source to
    // keep a voucher's rows together. Two source rows for voucher 500 and one for 501 without
    // receipts give four list rows: 500, its two receipts, and 501.
    while (!source.Eof() && isSet(source, "CBTE_CANCEL_ID") && integer(source, "CBTE_CANCEL_ID") == voucher) {
        target.Append();
        fieldOf(target, "CBTESALDOSAUX_ID")->SetAsInteger(Number++);
        fieldOf(target, "CBTE_TIPO_AUX")->SetAsInteger(1);
        copy(source, target, {"CBTEIMPUT_CBTE_ID", "CBTE_CANCEL_ID", "BZO_ID", "CUOTAS", "FEC_PAGO", "CONV_CLI_ID",
                              "CONV_CLI"});
        copy(source, target, ParentFields);
        fieldOf(target, "ENT_ID")->SetValue(value(source, "ID"));
        // What describes the receipt itself comes from the CBTE_APLIC_ fields. Its due date
        // repeats its issue date, and the amount applied goes to both CREDITO and IMPORTE; IMPORTE
        // is the one addRever reverses. The balance shown remains that of the voucher paid.
        for (const auto& [to, from] :
             {std::pair{"CBTE_ID", "CBTE_APLIC_CBTE_ID"}, std::pair{"CBTEDEF_ID", "CBTE_APLIC_CBTEDEF_ID"},
              std::pair{"CBTETIPO_ID", "CBTE_APLIC_CBTETIPO_ID"}, std::pair{"CBTECLASIF_ID", "CBTE_APLIC_CBTECLASIF_ID"},
              std::pair{"CBTE_DSCR", "CBTE_APLIC_DSCR"}, std::pair{"CBTE_CLASIF", "CBTE_APLIC_CLASIF"},
              std::pair{"CBTE_PTOVTA", "CBTE_APLIC_PTOVTA"}, std::pair{"CBTE_NRO", "CBTE_APLIC_NRO"},
              std::pair{"CBTE_LETRA", "CBTE_APLIC_LETRA"}, std::pair{"FEC_EMISION", "CBTE_APLIC_FEC_EMISION"},
              std::pair{"FEC_VENC", "CBTE_APLIC_FEC_EMISION"}, std::pair{"FEC_IMPUT", "CBTE_APLIC_FEC_IMPUT"},
              std::pair{"CBTE_EST_ID", "CBTE_APLIC_CBTE_EST_ID"}, std::pair{"IMPORTE", "MONTO_IMPUT"},
              std::pair{"CREDITO", "MONTO_IMPUT"}, std::pair{"SALDO", "CBTECANCEL_SALDO"}})
            fieldOf(target, to)->SetValue(value(source, from));
        fieldOf(target, "DEBITO")->Clear();
        fieldOf(target, "TIENE_IMPUT")->SetAsString(withReceipts);
        target.Post();
        source.Next();
        taken = true;
    }
    // A voucher without receipts has not moved the source yet. Without this step the loop in
    // ObtenerCbtes would add the same voucher forever.
    if (!taken)
        source.Next();
}

void TdlgBcoCbteND::cbteSelecChange(TField& Selec)
{
    using namespace BcoCbteNDUnit;
    // Only an internal receipt not yet reversed may be ticked.
    TFBClientDataSet& row = *tbCbteSaldosAux;
    // Rows of the paid vouchers fail this test unless they are internal receipts themselves, and
    // reverTicked then takes the tick back. The last argument says the row is not a favour
    // voucher.
    reverTicked(row, Selec, integer(row, "CBTEDEF_ID") == InternalReceipt && integer(row, "CBTE_EST_ID") != Reversed,
                false);
}

void TdlgBcoCbteND::favorSelecChange(TField& Selec)
{
    using namespace BcoCbteNDUnit;
    TFBClientDataSet& row = *tbCbtesFavorRever;
    // Any state but Reversed is accepted here, whatever the voucher's definition. The last
    // argument makes addRever take the balance instead of the amount applied.
    reverTicked(row, Selec, integer(row, "CBTE_EST_ID") != Reversed, true);
}

void TdlgBcoCbteND::reverTicked(TFBClientDataSet& Row, TField& Selec, bool Reversible, bool Favour)
{
    using namespace BcoCbteNDUnit;
    // Putting a refused tick back to N changes SELEC again and so calls the same handler; the flag
    // stops that second round.
    if (m_updating)
        return;
    m_updating = true;
    const auto updated = qScopeGuard([this] { m_updating = false; });
    const bool ticked = Selec.AsString() == QLatin1String("S");
    if (ticked && Reversible) {
        addRever(Row, Favour);
    } else {
        // Reached by an untick or by a tick that is not allowed. The refused tick is set back to N
        // and posted, so the list does not show a choice that is not among the reversals.
        if (ticked) {
            if (!Row.IsEditing())
                Row.Edit();
            Selec.SetAsString(QStringLiteral("N"));
            Row.Post();
        }
        // Harmless for a voucher that was not added, since removeRever deletes just a row it can
        // locate.
        removeRever(integer(Row, "CBTE_ID"));
    }
    BuildCbtePie();
}

void TdlgBcoCbteND::addRever(const TFBClientDataSet& Row, bool Favour)
{
    using namespace BcoCbteNDUnit;
    TFBClientDataSet& rever = *MDC().tbCbteRever;
    const int reversed = integer(Row, "CBTE_ID");
    // A voucher is listed for reversal once: if its key is already there, the row entered first
    // stays as it is and the total does not grow.
    if (!rever.IsEmpty() && rever.Locate(QStringLiteral("CBTE_REC_ID"), reversed))
        return;
    rever.Append();
    fieldOf(rever, "CBTE_REC_ID")->SetAsInteger(reversed);
    // A receipt names the voucher it had paid. A favour voucher has no such voucher in its row, so
    // its own key takes that place.
    fieldOf(rever, "CBTE_CANCEL_ID")->SetValue(Favour ? Variant(reversed) : value(Row, "CBTE_CANCEL_ID"));
    // A favour voucher is reversed for what is left of it: one of 1000.00 with a balance of 300.00
    // enters 300.00. A receipt enters the amount it applied to the voucher above it.
    fieldOf(rever, "IMPORTE")->SetAsCurrency(amount(Row, Favour ? "SALDO" : "IMPORTE"));
    fieldOf(rever, "CLI_ID")->SetValue(value(Row, Favour ? "ID" : "ENT_ID"));
    fieldOf(rever, "CBTEREVER_DEF_ID")->SetValue(value(Row, "CBTEDEF_ID"));
    fieldOf(rever, "CBTEREVER_BZO_ID")->SetValue(value(Row, "BZO_ID"));
    fieldOf(rever, "CBTEREVER_TIPO_ID")->SetValue(value(Row, "CBTETIPO_ID"));
    fieldOf(rever, "CBTEREVER_CLASIF_ID")->SetValue(value(Row, "CBTECLASIF_ID"));
    fieldOf(rever, "CBTEREVER_FEC_EMISION")->SetValue(value(Row, "FEC_EMISION"));
    // Removes the three blanks that indent receipts in the list.
    fieldOf(rever, "CBTEREVER_DSCR")->SetAsString(textOf(Row, "CbteDscr").trimmed());
    fieldOf(rever, "CBTEREVER_PARENT_DSCR")->SetAsString(textOf(Row, Favour ? "CbteOrgDscr" : "CbteParentDscr"));
    rever.Post();
}

void TdlgBcoCbteND::removeRever(int CbteID)
{
    TFBClientDataSet& rever = *MDC().tbCbteRever;
    // The table may be closed or empty when a tick is cleared, so both are tested before the
    // search.
    if (rever.Active() && !rever.IsEmpty() && rever.Locate(QStringLiteral("CBTE_REC_ID"), CbteID))
        rever.Delete();
}

Currency TdlgBcoCbteND::TotalRever() const
{
    TFBClientDataSet& rever = *MDC().tbCbteRever;
    // A closed table counts as no reversals and gives zero.
    return rever.Active() ? rever.SumField(QStringLiteral("IMPORTE")) : Currency();
}

void TdlgBcoCbteND::BuildCbtePie()
{
    // The voucher and its footer must both be open to take the total; until then the call does
    // nothing, and PostData calls again before saving.
    if (!DataSet() || !DataSet()->Active() || !MDC().tbCbtePie->Active())
        return;
    SetSettlementTotal(*DataSet(), TotalRever());
}

void TdlgBcoCbteND::buildLinea()
{
    using BcoCbteNDUnit::fieldOf;
    TFBClientDataSet& line = *MDC().tbCbteDet;
    // Posting may be tried again after a failed save, so the line of the earlier attempt is
    // removed and the voucher keeps exactly one.
    if (!line.IsEmpty())
        line.DeleteAll();
    // The price is the voucher's amount, which BuildCbtePie has just set from the reversals;
    // called before it, this would use an older total.
    const Currency price = DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    line.Append();
    fieldOf(line, "CBTE_ID")->SetAsInteger(-1);
    fieldOf(line, "ART_ID")->SetAsInteger(m_frmArticulo->ArtID());
    fieldOf(line, "COD_ART")->SetAsString(m_frmArticulo->CodArt());
    fieldOf(line, "DESCRIPCION")->SetAsString(m_frmArticulo->GetArtDscr());
    fieldOf(line, "ART_CLASIF_ID")->SetAsInteger(m_frmArticulo->ArtClasifID());
    // A quantity that the new row already brings is kept; the 1 is for a row that starts without
    // one.
    if (fieldOf(line, "CANT")->IsNull())
        fieldOf(line, "CANT")->SetAsCurrency(Currency::fromInt(1));
    // Net and final price, with and without the DR suffix, are all the same amount, so the line
    // adds nothing on top of the reversals. With a quantity of 1 and a price of 1250.40, IMPORTE
    // is 1250.40.
    for (const char* name : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR"})
        fieldOf(line, name)->SetAsCurrency(price);
    fieldOf(line, "IMPORTE")->SetAsCurrency(RoundDecimals(2, fieldOf(line, "CANT")->AsCurrency() * price));
    fieldOf(line, "CTAMOV_OPER_ID")->SetValue(GetCtaMovOperId());
    line.Post();
}

void TdlgBcoCbteND::PostData()
{
    // The three checks come before anything is written, so a refused posting leaves the voucher
    // and its line untouched.
    if (frmCliente->CliID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un cliente."));
    if (m_frmArticulo->ArtID() < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un concepto."));
    TFBClientDataSet& rever = *MDC().tbCbteRever;
    if (!rever.Active() || rever.IsEmpty())
        RaiseCliError(QStringLiteral("No ha seleccionado comprobantes a revertir."));
    // The order matters: the total sets the voucher's amount, buildLinea takes its price from it,
    // and the base then posts a voucher that is complete.
    BuildCbtePie();
    buildLinea();
    TdlgBcoCbteCta::PostData();
}

void TdlgBcoCbteND::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        TCbteData data;
        data[0] = mdc.tbCbteDatos->DataWithRows();
        // Position 9 is where SaveCbte receives the reversals, as 6 is for the rows of a
        // liquidation; the index, not the data set, tells them apart.
        data[9] = mdc.tbCbteRever->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte}, data);
    } catch (...) {
        // A failed save puts the voucher back in edit state so the clerk can try again with the
        // reversals still chosen. The error goes on to the caller, and the base step below is
        // skipped.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    TdlgBcoCbteCta::ApplyData(Handled);
}

#include "moc_uBcoCbteND.cpp"
