/*
 * Browses the liquidations of one kind and invoices those that are final. TKind gives the
 * providers, processes and texts; its LiquidationNamesDefinition decides whether the invoices'
 * definition and group come from the liquidation or from the panel's boxes. A query fills the
 * first tab, and each move to another row proposes dates on the panel through liquidationChanged.
 * acFacturarExecute checks the input, asks and hands over to Facturar. The second tab loads the
 * vouchers generated from the current liquidation when shown and drops them when left.
 */
#include "qntrcli/services/uCustomEmpCbteLiq.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/PeriodEdits.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"
#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/GenSelection.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>

namespace CustomEmpCbteLiqUnit {

using namespace BoundControls;

// The CBTE_EST_ID that the messages call "Definitivo", the one state acFacturarExecute accepts. A
// draft, still open to editing, has 11.
constexpr int Final = 12;
// Passed to GetPrcFilterIds to get the points of sale offered in cbPtoVta; the next constant asks
// the same call for the rate to propose.
constexpr int PointsOfSaleList = 16;
constexpr int DefaultRateList = 20;
// Sent as PRCSEC_ID when FormCreate loads the groups of the invoice process.
constexpr int InvoicingSection = 25;
constexpr int CurrentAccountSale = 2;

// One row of the tables below. declare makes a field of every row, while columns makes a grid
// column of those with a caption, in the order of the table; visible matters to columns alone.
struct ListField
{
    const char* name;
    TFieldType type;
    // The length of a text field; the other types in these tables carry 0.
    int size;
    const char* caption; // empty: not a column
    bool visible;
};

// Periodo is calculated by the window and the rest come from the server; declare tells them apart
// by the case of the name. Fields without a column are not idle: CBTE_EST_ID, for one, decides
// whether the row can be edited or invoiced. FEC_IMPUT and FEC_VENC, hidden at first, feed the
// dates on the panel.
const ListField LiquidationFields[] = {
    {"CBTE_ID", ftInteger, 0, "CID", true},
    {"FEC_EMISION", ftDate, 0, "Fec. Emisión", true},
    {"Periodo", ftString, 10, "Período", true},
    {"CBTE_DSCR", ftString, 50, "Comprobante", true},
    {"CBTE_ESTADO", ftString, 30, "Estado", true},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta.", true},
    {"CBTE_NRO", ftInteger, 0, "Número", true},
    {"CBTE_LETRA", ftString, 1, "Letra", true},
    {"IMPORTE", ftBCD, 0, "Importe", true},
    {"SALDO", ftBCD, 0, "Saldo", true},
    {"RZ_SOC", ftString, 170, "Razón Social", true},
    {"BZO_ID", ftSmallint, 0, "", false},
    {"FEC_IMPUT", ftDate, 0, "Fec. Imput.", false},
    {"CBTEDEF_ID", ftSmallint, 0, "", false},
    {"CBTETIPO_ID", ftSmallint, 0, "", false},
    {"COD_CBTE", ftString, 5, "", false},
    {"CBTE_CLASIF", ftString, 50, "", false},
    {"CBTE_EST_ID", ftSmallint, 0, "", false},
    {"TAL_ID", ftSmallint, 0, "", false},
    {"CONV_CLI", ftString, 50, "", false},
    {"CUENTA", ftString, 90, "", false},
    {"USR_NAME", ftString, 50, "", false},
    {"FEC_ALTA", ftDateTime, 0, "", false},
    {"CONV_CLI_ID", ftInteger, 0, "", false},
    {"FEC_VENC", ftDate, 0, "Fec. Venc.", false},
    {"GRP_DSCR", ftString, 70, "Grupo", false},
};

// The CAE column also works as a condition: a voucher where it is blank cannot be reversed with
// acFE_CbteAnular.
const ListField GeneratedFields[] = {
    {"CBTE_ID", ftInteger, 0, "CID", true},
    {"RZ_SOC", ftString, 170, "Razón Social", true},
    {"CBTE_DSCR", ftString, 50, "Comprobante", true},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta.", true},
    {"CBTE_NRO", ftInteger, 0, "Número", true},
    {"CBTE_LETRA", ftString, 1, "Letra", true},
    {"IMPORTE", ftBCD, 0, "Importe", true},
    {"SALDO", ftBCD, 0, "Saldo", true},
    {"FEC_EMISION", ftDate, 0, "Fec. Emisión", true},
    {"FEC_IMPUT", ftDate, 0, "Fec. Imput.", true},
    {"FEC_VENC", ftDate, 0, "Fec. Venc.", true},
    {"CBTE_ESTADO", ftString, 30, "Estado", true},
    {"CAE", ftString, 14, "C.A.E.", true},
    {"CAE_FEC_VENC", ftDate, 0, "Venc. C.A.E.", true},
    {"CAE_OBS", ftString, 255, "C.A.E. Obs.", true},
    {"BZO_ID", ftSmallint, 0, "", false},
    {"CBTETIPO_ID", ftSmallint, 0, "", false},
    {"CBTEDEF_ID", ftSmallint, 0, "", false},
    {"CBTE_EST_ID", ftSmallint, 0, "", false},
    {"CBTE_CLASIF", ftString, 50, "", false},
    {"COD_BARRA", ftString, 70, "", false},
    {"COD_BZO", ftString, 15, "", false},
    {"CUIT", ftString, 11, "", false},
    {"MAIL", ftString, 50, "", false},
    {"CLI_FACT_ID", ftInteger, 0, "", false},
};

// A liquidation that names its invoices' definition and group.
const ListField NamedDefinitionFields[] = {
    {"LIQ_SRV_CBTEDEF_ID", ftSmallint, 0, "Cbtedef", false},
    {"LIQ_SRV_CBTE_DSCR", ftString, 50, "", false},
    {"CBTEGRP_ID", ftSmallint, 0, "", false},
};

// Goes with kinds whose liquidation names the definition. The constructor declares these fields
// and createGeneratedPage adds their column under that same condition; the two tests have to stay
// alike, or the grid would get a column without a field.
const ListField MailedFields[] = {
    {"CLI_CBTE_ID", ftInteger, 0, "", false},
    {"FEC_MAIL", ftDateTime, 0, "Fec. Envío Mail", true},
};

void declare(TFBClientDataSet& DataSet, const ListField* Fields, int Count)
{
    for (int i = 0; i < Count; ++i) {
        const ListField& declared = Fields[i];
        // The server's columns are upper case; the window's own texts (Periodo) are not.
        const QString name = QString::fromLatin1(declared.name);
        // CBTE_ID equals its upper case form and is data; Periodo differs from PERIODO and is
        // calculated. A server column added here in mixed case would be taken for calculated and
        // would not be filled from the server.
        const bool calculated = name != name.toUpper();
        TField* field = DataSet.AddField(name, declared.type, declared.size,
                                         calculated ? fkInternalCalc : fkData);
        if (*declared.caption)
            field->SetDisplayLabel(QString::fromUtf8(declared.caption));
        if (declared.type == ftBCD)
            field->SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
}

void columns(GridTableView& Grid, const ListField* Fields, int Count)
{
    for (int i = 0; i < Count; ++i) {
        // BZO_ID, with no caption, gets no column at all; FEC_IMPUT in the liquidations gets one
        // that starts hidden.
        if (!*Fields[i].caption)
            continue;
        GridColumn column;
        column.fieldName = QString::fromLatin1(Fields[i].name);
        column.caption = QString::fromUtf8(Fields[i].caption);
        column.visible = Fields[i].visible;
        // Adds up the amounts in whichever grid is built; createGeneratedPage turns the footer on
        // for its own.
        if (column.fieldName == u"IMPORTE")
            column.footerSummary = TcxSummaryKind::skSum;
        Grid.AddColumn(column);
    }
}

// Runs from the constructor's initializer list, when only the base and the members already
// initialized exist. For that reason it asks nothing of Form but CreateComponent.
TFBClientDataSet* listOf(TCustomEmpCbteLiq& Form, const char* Name, TSharedConnection& Connection, const char* Provider)
{
    auto* dataSet = Form.CreateComponent<TFBClientDataSet>(QString::fromLatin1(Name));
    dataSet->SetRemoteServer(&Connection);
    dataSet->SetProviderName(QString::fromLatin1(Provider));
    dataSet->SetFetchOnDemand(false);
    return dataSet;
}

QString text(const TClientDataSet& Row, const char* Name) { return Row.FieldByName(QLatin1String(Name))->AsString(); }

// The length is taken from the first day of the month: for 15/02/2024 it is 29, which gives
// 29/02/2024. Leap years need no case of their own, and a time of day in Date is dropped.
TDateTime monthEnd(TDateTime Date)
{
    return TDateTime::encodeDate(Date.year(), Date.month(), QDate(Date.year(), Date.month(), 1).daysInMonth());
}

} // namespace CustomEmpCbteLiqUnit

// The lists take their providers from the Kind argument and not from m_kind, which is listed after
// them. The Latin-1 temporaries last until listOf returns, and by then it has turned them into
// QString.
TCustomEmpCbteLiq::TCustomEmpCbteLiq(const TKind& Kind, QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtesLiq(CustomEmpCbteLiqUnit::listOf(*this, "tbCbtesLiq", RequireModule<TMDQ>().shcMDQ(),
                                               Kind.ListProvider.toLatin1().constData()))
    , tbCbteLiqFact(CustomEmpCbteLiqUnit::listOf(*this, "tbCbteLiqFact", RequireModule<TMDO>().shcMDO(),
                                                  Kind.GeneratedProvider.toLatin1().constData()))
    , tbCbteDefPrc(CustomEmpCbteLiqUnit::listOf(*this, "tbCbteDefPrc", RequireModule<TMDL>().shcMDL(), "prCbteDefPrc"))
    , tbTasasInt(CustomEmpCbteLiqUnit::listOf(*this, "tbTasasInt", RequireModule<TMDO>().shcMDO(), "prTasasInt"))
    , tbCbteGruposPrc(
          CustomEmpCbteLiqUnit::listOf(*this, "tbCbteGruposPrc", RequireModule<TMDL>().shcMDL(), "prCbteGruposPrc"))
    , m_kind(Kind)
{
    using namespace CustomEmpCbteLiqUnit;
    // Filled in by addKindConditions, which therefore has to run before the list opens.
    tbCbtesLiq->Params().CreateParam(ftInteger, QStringLiteral("USR_ID"), TParamType::Input);
    declare(*tbCbtesLiq, LiquidationFields, int(std::size(LiquidationFields)));
    if (Kind.LiquidationNamesDefinition)
        declare(*tbCbtesLiq, NamedDefinitionFields, int(std::size(NamedDefinitionFields)));
    // Added by hand and not through LiquidationFields, so they get no grid column. They serve the
    // labels and the questions that name a liquidation.
    for (const char* calculated : {"FecPeriodo", "CbteDscrNro", "CbteDscrFull"})
        tbCbtesLiq->AddField(QString::fromLatin1(calculated), ftString, 100, fkInternalCalc);
    tbCbtesLiq->FieldByName(QStringLiteral("FecPeriodo"))->SetDisplayLabel(QStringLiteral("Período texto"));
    // Writes in the internal calculation pass alone, the kind these fields are declared with. The
    // period is the month of FEC_IMPUT: 31/03/2024 gives a Periodo of year 2024 and month 03, an
    // order in which text sorts by date, and a FecPeriodo with the month's name, "de" and 2024.
    // CbteDscrFull joins the description, a number such as 3-125-A and that month in brackets.
    tbCbtesLiq->OnCalcFields = [](TClientDataSet& Row) {
        if (Row.State() != dsInternalCalc)
            return;
        const TDateTime period = Row.FieldByName(QStringLiteral("FEC_IMPUT"))->AsDateTime();
        Row.FieldByName(QStringLiteral("Periodo"))->SetAsString(FormatDateTime(QStringLiteral("yyyy/mm"), period));
        const QString month = FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"), period);
        Row.FieldByName(QStringLiteral("FecPeriodo"))->SetAsString(month);
        const QString number =
            QStringLiteral("%1-%2-%3").arg(text(Row, "CBTE_PTOVTA"), text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA"));
        Row.FieldByName(QStringLiteral("CbteDscrNro"))->SetAsString(number);
        Row.FieldByName(QStringLiteral("CbteDscrFull"))
            ->SetAsString(QStringLiteral("%1 %2 (%3)").arg(text(Row, "CBTE_DSCR"), number, month));
    };
    // Holds the id of the liquidation, not of a generated voucher; openGenerated sets it.
    tbCbteLiqFact->Params().CreateParam(ftInteger, QStringLiteral("CBTE_ID"), TParamType::Input);
    declare(*tbCbteLiqFact, GeneratedFields, int(std::size(GeneratedFields)));
    if (Kind.LiquidationNamesDefinition)
        declare(*tbCbteLiqFact, MailedFields, int(std::size(MailedFields)));
    tbCbteLiqFact->AddField(QStringLiteral("CbteDscrNro"), ftString, 75, fkInternalCalc);
    tbCbteLiqFact->OnCalcFields = [](TClientDataSet& Row) {
        if (Row.State() != dsInternalCalc)
            return;
        // Ends with the id in brackets, as in "Factura 3-125-A [9001]"; the question before a
        // reversal shows this text.
        Row.FieldByName(QStringLiteral("CbteDscrNro"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4 [%5]")
                              .arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_PTOVTA"), text(Row, "CBTE_NRO"),
                                   text(Row, "CBTE_LETRA"), text(Row, "CBTE_ID")));
    };
    // From here on the parameters are only created. FormCreate sets their values from m_kind and
    // opens the lists.
    tbCbteDefPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    tbTasasInt->Params().CreateParam(ftSmallint, QStringLiteral("TASASCATEG_ID"), TParamType::Input);
    tbCbteGruposPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    tbCbteGruposPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRCSEC_ID"), TParamType::Input);

    grdBrowser()->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtesLiq"), tbCbtesLiq));
    columns(*grdBrowser(), LiquidationFields, int(std::size(LiquidationFields)));
    // The voucher and the party show whole; the grid scrolls sideways for the rest.
    grdBrowser()->SetFitToRows({QStringLiteral("CBTE_DSCR"), QStringLiteral("RZ_SOC")});
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    edFecDesde = CreateComponent<TDateEdit>(QStringLiteral("edFecDesde"));
    edFecHasta = CreateComponent<TDateEdit>(QStringLiteral("edFecHasta"));
    chkIncAnulados = CreateComponent<TCheckBox>(QStringLiteral("chkIncAnulados"));
    chkIncAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    // The order of these three calls matters. The panel creates acFacturar, lbPeriodo and the date
    // boxes, and the second call creates tsCbtesGen. addActions then gives acFacturar its
    // handlers, compares the current tab with tsCbtesGen and hooks AfterScroll, which writes to
    // the panel.
    createInvoicingPanel();
    createGeneratedPage();
    addActions();
}

void TCustomEmpCbteLiq::createInvoicingPanel()
{
    using namespace CustomEmpCbteLiqUnit;
    pnlFacturar = new QWidget(tsData());
    pnlFacturar->setObjectName(QStringLiteral("pnlFacturar"));
    auto* grid = new QGridLayout(pnlFacturar);
    lbPeriodo = new QLabel(pnlFacturar);
    lbPeriodo->setObjectName(QStringLiteral("lbPeriodo"));
    cbPtoVta = CreateComponent<TComboBox>(QStringLiteral("cbPtoVta"), pnlFacturar);
    cbCbteDef = CreateComponent<TLookupComboBox>(QStringLiteral("cbCbteDef"), pnlFacturar);
    cbCbteDef->SetListSource(SourceOf(*this, QStringLiteral("dsCbteDefPrc"), tbCbteDefPrc));
    cbCbteDef->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
    cbCbteDef->SetListFieldNames(QStringLiteral("CBTE_DSCR"));
    // Shows which voucher will be issued but does not let the user change it; FormCreate selects
    // the first definition of the invoice process.
    cbCbteDef->setEnabled(false);
    cbTasaPunit = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasaPunit"), pnlFacturar);
    cbTasaPunit->SetListSource(SourceOf(*this, QStringLiteral("dsTasasInt"), tbTasasInt));
    cbTasaPunit->SetKeyFieldNames(QStringLiteral("TASAS_INT_ID"));
    cbTasaPunit->SetListFieldNames(QStringLiteral("DESCRIPCION;CURRENT_PORC"));
    edFecVenc = CreateComponent<TDateEdit>(QStringLiteral("edFecVenc"), pnlFacturar);
    cbGrupo = CreateComponent<TLookupComboBox>(QStringLiteral("cbGrupo"), pnlFacturar);
    cbGrupo->SetListSource(SourceOf(*this, QStringLiteral("dsCbteGruposPrc"), tbCbteGruposPrc));
    cbGrupo->SetKeyFieldNames(QStringLiteral("CBTEGRP_ID"));
    cbGrupo->SetListFieldNames(QStringLiteral("GRP_DSCR"));
    pbFacturar = new QProgressBar(pnlFacturar);
    pbFacturar->setObjectName(QStringLiteral("pbFacturar"));
    pbFacturar->setValue(0);
    auto* generate = CreateComponent<TButton>(QStringLiteral("btnFacturar"), pnlFacturar);
    acFacturar = CreateAction(QStringLiteral("acFacturar"), QStringLiteral("Generar"));
    acFacturar->SetHint(QStringLiteral("Facturar la liquidación activa en la grilla"));
    generate->SetAction(acFacturar);
    // Created for both sorts of kind because FormCreate writes to it in either case; where the
    // liquidation does not name the definition it is just hidden further down.
    edFecEmision = CreateComponent<TDateEdit>(QStringLiteral("edFecEmision"), pnlFacturar);
    lbFecVenc = BuddyLabel(pnlFacturar, QStringLiteral("Fec. Venc. :"), edFecVenc);
    grid->addWidget(BuddyLabel(pnlFacturar, QStringLiteral("Período :"), lbPeriodo), 0, 0);
    grid->addWidget(lbPeriodo, 0, 1);
    grid->addWidget(BuddyLabel(pnlFacturar, QStringLiteral("Pto. Vta. :"), cbPtoVta), 0, 2);
    grid->addWidget(cbPtoVta, 0, 3);
    grid->addWidget(BuddyLabel(pnlFacturar, QStringLiteral("Comprobante :"), cbCbteDef), 0, 4);
    grid->addWidget(cbCbteDef, 0, 5);
    grid->addWidget(BuddyLabel(pnlFacturar, QStringLiteral("Tasa Punit. : "), cbTasaPunit), 1, 0);
    grid->addWidget(cbTasaPunit, 1, 1);
    grid->addWidget(lbFecVenc, 1, 2);
    grid->addWidget(edFecVenc, 1, 3);
    grid->addWidget(BuddyLabel(pnlFacturar, QStringLiteral("Grupo :"), cbGrupo), 1, 4);
    grid->addWidget(cbGrupo, 1, 5);
    if (m_kind.LiquidationNamesDefinition) {
        // No definition nor group to pick: the issue date takes their place.
        for (QWidget* box : {static_cast<QWidget*>(cbCbteDef), static_cast<QWidget*>(cbGrupo)}) {
            box->hide();
            // The labels are kept in no member, so they are found by their place: row 0 for the
            // definition and row 1 for the group, both in column 4. Moving either box in the
            // layout above means changing this too.
            if (QWidget* label = grid->itemAtPosition(box == cbCbteDef ? 0 : 1, 4)->widget())
                label->hide();
        }
        grid->addWidget(BuddyLabel(pnlFacturar, QStringLiteral("Fec. Emisión :"), edFecEmision), 2, 0);
        grid->addWidget(edFecEmision, 2, 1);
        // The due date is judged against the issue date here, so a change in either box calls for
        // the check.
        QObject::connect(edFecEmision, &QLineEdit::textChanged, this, [this] { dueDateChanged(); });
    } else {
        edFecEmision->hide();
    }
    // The boxes share the width: the point of sale's column took it all and
    // cut the definition's name.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    grid->addWidget(pbFacturar, 3, 0, 1, 5);
    grid->addWidget(generate, 3, 5);
    if (auto* layout = qobject_cast<QBoxLayout*>(tsData()->layout()))
        layout->addWidget(pnlFacturar);
    // textChanged also fires on setText, so the dates proposed by liquidationChanged are checked
    // just like typed ones.
    QObject::connect(edFecVenc, &QLineEdit::textChanged, this, [this] { dueDateChanged(); });
}

void TCustomEmpCbteLiq::createGeneratedPage()
{
    using namespace CustomEmpCbteLiqUnit;
    tsData()->setWindowTitle(QStringLiteral("Liquidaciones"));
    pcData()->setTabText(pcData()->indexOf(tsData()), QStringLiteral("Liquidaciones"));
    pcData()->tabBar()->show();
    tsCbtesGen = new TTabSheet(pcData(), QStringLiteral("Comprobantes generados"));
    tsCbtesGen->setObjectName(QStringLiteral("tsCbtesGen"));
    auto* layout = new QVBoxLayout(tsCbtesGen);
    lbCbteDscrFull = new QLabel(tsCbtesGen);
    lbCbteDscrFull->setObjectName(QStringLiteral("lbCbteDscrFull"));
    layout->addWidget(lbCbteDscrFull);
    tvCbteLiqFact = CreateComponent<GridTableView>(QStringLiteral("tvCbteLiqFact"), tsCbtesGen);
    tvCbteLiqFact->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqFact"), tbCbteLiqFact));
    columns(*tvCbteLiqFact, GeneratedFields, int(std::size(GeneratedFields)));
    if (m_kind.LiquidationNamesDefinition)
        columns(*tvCbteLiqFact, MailedFields, int(std::size(MailedFields)));
    tvCbteLiqFact->SetFitToRows({QStringLiteral("RZ_SOC"), QStringLiteral("CBTE_DSCR")});
    tvCbteLiqFact->SetFooterVisible(true);
    tvCbteLiqFact->SetMultiSelect(true);
    tvCbteLiqFact->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(tvCbteLiqFact->Columns(), Row, Style, false, false);
    });
    WireGridMouse(*tvCbteLiqFact, [this] {
        if (tbCbteLiqFact->Active() && !tbCbteLiqFact->IsEmpty())
            ShowCbteFromDataSet(*tbCbteLiqFact);
    });
    layout->addWidget(tvCbteLiqFact, 1);
    // The list follows the tab: entering loads it for the liquidation current at that moment,
    // leaving closes it. A liquidation picked afterwards is thus not shown with the vouchers of
    // the one before.
    QObject::connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (onGeneratedPage())
            openGenerated();
        else
            tbCbteLiqFact->Close();
    });
}

void TCustomEmpCbteLiq::addActions()
{
    using namespace CustomEmpCbteLiqUnit;
    // Adds the tab's condition to an action's own: it stays off while the generated vouchers are
    // shown.
    const auto firstPage = [this](TAction& action, bool enabled) { action.SetEnabled(enabled && !onGeneratedPage()); };
    acConsultar = CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar"));
    acConsultar->SetOnExecute([this](TAction&) { acConsultarExecute(); });
    acCbteAnular = CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Liquidación"));
    acCbteAnular->SetHint(QStringLiteral("Anula el comprobante seleccionado"));
    acCbteAnular->SetOnExecute([this](TAction&) { acCbteAnularExecute(); });
    acCbteAnular->SetOnUpdate([this, firstPage](TAction& action) {
        firstPage(action, hasRows() && ::UserSession().CanAnnul());
    });
    acFacturar->SetOnExecute([this](TAction&) { acFacturarExecute(); });
    // Asks just for some text in the box; that it is a number of 1 or more is checked by
    // acFacturarExecute, which can tell the user what is missing.
    acFacturar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(hasRows() && !cbPtoVta->currentText().trimmed().isEmpty());
    });
    acGenPDF = CreateAction(QStringLiteral("acGenPDF"), QStringLiteral("Generar PDF"));
    acGenPDF->SetOnExecute([this](TAction&) { acGenPDFExecute(); });
    acSendEmail = CreateAction(QStringLiteral("acSendEmail"), QStringLiteral("Enviar Email"));
    acSendEmail->SetOnExecute([this](TAction&) { acSendEmailExecute(); });
    for (TAction* action : {acGenPDF, acSendEmail})
        action->SetOnUpdate([this](TAction& action) {
            action.SetEnabled(onGeneratedPage() && tbCbteLiqFact->Active() && !tbCbteLiqFact->IsEmpty());
        });
    acFE_CbteAnular = CreateAction(QStringLiteral("acFE_CbteAnular"), QStringLiteral("Revertir con NC/ND"));
    acFE_CbteAnular->SetHint(QStringLiteral("Revertir el comprobante electrónico seleccionado mediante NC/ND"));
    acFE_CbteAnular->SetOnExecute([this](TAction&) { acFE_CbteAnularExecute(); });
    acFE_CbteAnular->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(onGeneratedPage() && tbCbteLiqFact->Active() && !tbCbteLiqFact->IsEmpty()
                          && !tbCbteLiqFact->FieldByName(QStringLiteral("CAE"))->AsString().trimmed().isEmpty());
    });

    acInsert()->SetCaption(QStringLiteral("Nueva Liquidación"));
    // Before the first query there is no open list to refresh, and the new liquidation will come
    // with the query.
    acInsert()->SetOnExecute([this](TAction&) {
        if (NewLiquidacion() == mrOk && tbCbtesLiq->Active())
            acRefresh()->Execute();
    });
    acEdit()->SetCaption(QStringLiteral("Editar Liquidación"));
    acEdit()->SetOnExecute([this](TAction&) {
        // Only a draft is edited; any other state, silently nothing.
        if (!hasRows() || rowInt("CBTE_EST_ID") != 11)
            return;
        if (EditLiquidacion(rowInt("CBTE_ID")) == mrOk)
            acRefresh()->Execute();
    });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtesLiq);
    });
    // While the generated vouchers show, the liquidations' own actions rest.
    for (TAction* action : {acInsert(), acEdit(), acDelete(), acView(), acRefresh()}) {
        // SetOnUpdate replaces the handler, so the existing one is copied into the closure and run
        // first. Its conditions keep their effect, and what is added here can disable the action
        // but not enable it.
        auto previous = action->OnUpdate();
        action->SetOnUpdate([this, previous](TAction& sender) {
            if (previous)
                previous(sender);
            if (onGeneratedPage())
                sender.SetEnabled(false);
        });
    }

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : {acCbteAnular, acGenPDF, acSendEmail, acFE_CbteAnular})
        tools->AddLink(action);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edFecDesde);
    fields->addRow(QStringLiteral("Hasta :"), edFecHasta);
    fields->addRow(chkIncAnulados);
    query->AddLink(acConsultar);
    // Keeps the period and the proposed dates in step with the current row whenever the list
    // moves.
    tbCbtesLiq->AfterScroll = [this](TClientDataSet&) { liquidationChanged(); };
}

void TCustomEmpCbteLiq::FormCreate()
{
    using namespace CustomEmpCbteLiqUnit;
    TSearchBrowser::FormCreate();
    SetCaption(m_kind.Caption);
    FitNavBarTo(*chkIncAnulados);
    acDelete()->SetVisible(false);
    // The range starts on the first of the month and ends today by the server's date: on 18 May it
    // goes from 1 to 18 May.
    const TDateTime today = MD().FetchServerDate();
    edFecDesde->setText(DateToStr(TDateTime::encodeDate(today.year(), today.month(), 1)));
    edFecHasta->setText(DateToStr(today));

    cbPtoVta->clear();
    const Variant points = GetCbteService().GetPrcFilterIds(m_kind.InvoiceProcess, PointsOfSaleList);
    // A result that is not an array adds nothing, and the box is left without items.
    if (points.isArray())
        for (const Variant& point : points.array())
            cbPtoVta->addItem(point.toString());
    // A single point of sale is chosen outright. With several, or with none, the index is -1, so
    // that the user has to decide and does not invoice from whichever came first.
    cbPtoVta->setCurrentIndex(cbPtoVta->count() == 1 ? 0 : -1);

    tbCbteDefPrc->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_kind.InvoiceProcess);
    tbCbteDefPrc->Open();
    cbCbteDef->RefreshList();
    // With the box disabled, this choice is final. If the process has no definition the box stays
    // empty, and acFacturarExecute stops there for kinds whose liquidation does not name one.
    if (!tbCbteDefPrc->IsEmpty()) {
        tbCbteDefPrc->First();
        cbCbteDef->SetEditValue(tbCbteDefPrc->FieldByName(QStringLiteral("CBTEDEF_ID"))->Value());
    }

    tbTasasInt->Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetAsInteger(m_kind.RateCategory);
    // Offers just the rates marked as fixed, within the kind's category.
    tbTasasInt->AddCondition(QStringLiteral("IS_FIXED"), QStringLiteral("S"), coEqual, false);
    tbTasasInt->Open();
    cbTasaPunit->RefreshList();
    if (!tbTasasInt->IsEmpty()) {
        // The first id of the list is proposed if it is above 0 and among the rates loaded above.
        // Otherwise the box stays empty, which is allowed: acFacturarExecute then goes on with a
        // rate id of -1 and a percentage of zero.
        const Variant rates = GetCbteService().GetPrcFilterIds(m_kind.InvoiceProcess, DefaultRateList);
        const Variant first = rates.isArray() && rates.count() > 0 ? rates[0] : Variant();
        if (!first.isEmptyOrNull() && first.toInt() > 0 && tbTasasInt->Locate(QStringLiteral("TASAS_INT_ID"), first))
            cbTasaPunit->SetEditValue(first);
    }

    // Where the liquidation brings its own group the box is hidden, so the list is not even
    // opened. Elsewhere a single group is selected, and with more the choice is left to the user.
    if (!m_kind.LiquidationNamesDefinition) {
        tbCbteGruposPrc->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_kind.InvoiceProcess);
        tbCbteGruposPrc->Params().ParamByName(QStringLiteral("PRCSEC_ID")).SetAsInteger(InvoicingSection);
        tbCbteGruposPrc->Open();
        cbGrupo->RefreshList();
        if (tbCbteGruposPrc->RecordCount() == 1) {
            tbCbteGruposPrc->First();
            cbGrupo->SetEditValue(tbCbteGruposPrc->FieldByName(QStringLiteral("CBTEGRP_ID"))->Value());
        }
    }
    edFecEmision->setText(DateToStr(TDateTime::encodeDate(today.year(), today.month(), today.day())));
    pcData()->setCurrentWidget(tsData());
}

void TCustomEmpCbteLiq::FormClose(TCloseAction& Action)
{
    TSearchBrowser::FormClose(Action);
    tbCbtesLiq->ClearConditions();
    tbCbtesLiq->Close();
    tbCbteLiqFact->Close();
    tbCbteGruposPrc->Close();
}

// Gives 0 both without a row and for a null field. In CBTE_EST_ID a 0 is also the state of an
// annulled voucher, so the methods here ask hasRows before they rely on it.
int TCustomEmpCbteLiq::rowInt(const char* Field) const
{
    if (!hasRows())
        return 0;
    const TField* field = tbCbtesLiq->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? 0 : field->AsInteger();
}

bool TCustomEmpCbteLiq::hasRows() const { return tbCbtesLiq->Active() && !tbCbtesLiq->IsEmpty(); }

bool TCustomEmpCbteLiq::onGeneratedPage() const { return pcData()->currentWidget() == tsCbtesGen; }

// Brings the current liquidation to the panel. Without a row the period is cleared and the due
// date is left as it stands, and the issue date goes back to today where the liquidation names the
// definition.
void TCustomEmpCbteLiq::liquidationChanged()
{
    using namespace CustomEmpCbteLiqUnit;
    if (!hasRows()) {
        lbPeriodo->clear();
        if (m_kind.LiquidationNamesDefinition) {
            const TDateTime today = MD().FetchServerDate();
            edFecEmision->setText(DateToStr(TDateTime::encodeDate(today.year(), today.month(), today.day())));
        }
        return;
    }
    lbPeriodo->setText(tbCbtesLiq->FieldByName(QStringLiteral("FecPeriodo"))->AsString());
    const TDateTime period = tbCbtesLiq->FieldByName(QStringLiteral("FEC_IMPUT"))->AsDateTime();
    const TField* due = tbCbtesLiq->FieldByName(QStringLiteral("FEC_VENC"));
    if (m_kind.LiquidationNamesDefinition) {
        // A due date saved with the liquidation is proposed; else its month's end.
        edFecEmision->setText(DateToStr(tbCbtesLiq->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime()));
        // A date with value 0 counts as none, the same as null, and falls through to the month's
        // end.
        if (!due->IsNull() && due->AsDateTime().value() > 0) {
            edFecVenc->setText(DateToStr(due->AsDateTime()));
            return;
        }
    }
    // A FEC_IMPUT of 10/02/2024 proposes 29/02/2024. Kinds whose liquidation does not name the
    // definition always come here, even when the row has a FEC_VENC. Without a period the box
    // keeps its former date.
    if (period.value() > 0)
        edFecVenc->setText(DateToStr(monthEnd(period)));
}

// Warns and nothing more: the date and its label turn red and the label gets a tooltip. Refusing
// the date is up to acFacturarExecute.
void TCustomEmpCbteLiq::dueDateChanged()
{
    using namespace CustomEmpCbteLiqUnit;
    const TDateTime due = TypedDate(edFecVenc->text());
    const TDateTime limit =
        m_kind.LiquidationNamesDefinition ? issueDate(TypedDate(edFecEmision->text())) : MD().FetchServerDate();
    // A due date equal to the limit is not marked: against an issue date of 10/05 the 9th shows
    // red and the 10th does not. A box that yields no date is not marked either.
    const bool past = due.value() > 0 && due.toMSecs() < limit.toMSecs();
    QPalette palette = edFecVenc->palette();
    // The normal colour comes from the application's palette, since the box's own may still hold
    // the red of the previous check.
    palette.setColor(QPalette::Text, past ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    edFecVenc->setPalette(palette);
    QPalette labelPalette = lbFecVenc->palette();
    labelPalette.setColor(QPalette::WindowText,
                          past ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    lbFecVenc->setPalette(labelPalette);
    const QString warning = m_kind.LiquidationNamesDefinition
                                ? QStringLiteral("Advertencia: la fecha de primer vencimiento es menor que la fecha de "
                                                 "emisión.")
                                : QStringLiteral("Advertencia: la fecha de primer vencimiento es menor que la fecha "
                                                 "actual.");
    lbFecVenc->setToolTip(past ? warning : QString());
}

// Falls back to the server's today when no date is given. It is rebuilt from year, month and day
// because acFacturarExecute compares in milliseconds: with a time of day left in, a due date of
// today would come before the issue and be refused.
TDateTime TCustomEmpCbteLiq::issueDate(TDateTime Typed) const
{
    if (Typed.value() > 0)
        return Typed;
    const TDateTime today = MD().FetchServerDate();
    return TDateTime::encodeDate(today.year(), today.month(), today.day());
}

// Closes before looking for a row, so that without a liquidation the tab is left empty and not
// with earlier vouchers. The heading and the parameter are taken from the same current row.
void TCustomEmpCbteLiq::openGenerated()
{
    tbCbteLiqFact->Close();
    if (!hasRows())
        return;
    lbCbteDscrFull->setText(tbCbtesLiq->FieldByName(QStringLiteral("CbteDscrFull"))->AsString());
    tbCbteLiqFact->Params().ParamByName(QStringLiteral("CBTE_ID")).SetAsInteger(rowInt("CBTE_ID"));
    tbCbteLiqFact->Open();
}

void TCustomEmpCbteLiq::acConsultarExecute()
{
    using namespace CustomEmpCbteLiqUnit;
    const TDateTime from = DateFromOrMin(TypedDate(edFecDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFecHasta->text()));
    tbCbtesLiq->Close();
    tbCbtesLiq->ClearConditions();
    tbCbtesLiq->AddCondition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({Variant(from), Variant(to)}), coBetween,
                             false);
    // Leaves out state 0, the annulled ones, and no other.
    if (!chkIncAnulados->isChecked())
        tbCbtesLiq->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coNotEqual, false);
    // Has to follow ClearConditions, which also removes the condition on the kind.
    addKindConditions();
    tbCbtesLiq->Open();
    // If the generated vouchers were showing, the change of tab closes their list too, so they do
    // not outlast the liquidation they belong to.
    pcData()->setCurrentWidget(tsData());
    // Called directly so that a query without results clears the period as well, without depending
    // on a move between rows.
    liquidationChanged();
}

// Only this kind's liquidations: the search box narrows them, never lists
// every voucher.
void TCustomEmpCbteLiq::BeforeSearch() { addKindConditions(); }

// A kind is recognised by the CBTEDEF_ID that its settlement process issues. This adds to the
// conditions and clears none, so calling it twice without clearing in between would repeat the
// condition.
void TCustomEmpCbteLiq::addKindConditions()
{
    tbCbtesLiq->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    const int definition = GetCbteService().GetPrcCbteDefId(m_kind.SettlementProcess);
    tbCbtesLiq->AddCondition(QStringLiteral("CBTEDEF_ID"), definition, coEqual, false);
}

void TCustomEmpCbteLiq::acCbteAnularExecute()
{
    if (!hasRows())
        return;
    AnularCbte(rowInt("CBTE_ID"),
               QStringLiteral("¿ Anula el comprobante: %1 ?")
                   .arg(tbCbtesLiq->FieldByName(QStringLiteral("CbteDscrNro"))->AsString()),
               *tbCbtesLiq, true);
}

// Reads the row and the panel, checks them, asks, and only then disables the panels and runs
// Facturar; a failed check leaves before anything has changed. In the definition, rate and group
// ids a -1 stands for nothing chosen.
void TCustomEmpCbteLiq::acFacturarExecute()
{
    using namespace CustomEmpCbteLiqUnit;
    if (!hasRows())
        return;
    const int liquidation = rowInt("CBTE_ID");
    bool isNumber = false;
    const int pointOfSale = cbPtoVta->currentText().trimmed().toInt(&isNumber);
    const bool named = m_kind.LiquidationNamesDefinition;
    // Where the liquidation names the definition, the value in its row counts and the hidden box
    // is ignored; the group further down follows the same rule.
    const Variant definition = named ? tbCbtesLiq->FieldByName(QStringLiteral("LIQ_SRV_CBTEDEF_ID"))->Value()
                                     : cbCbteDef->EditValue();
    const int cbteDefID = definition.isEmptyOrNull() ? -1 : definition.toInt();
    const Variant rate = cbTasaPunit->EditValue();
    const int rateID = rate.isEmptyOrNull() ? -1 : rate.toInt();
    // Stays zero when no rate is chosen, when the rate is not among those loaded or when its
    // CURRENT_PORC is null.
    Currency ratePercent;
    if (rateID >= 1 && tbTasasInt->Locate(QStringLiteral("TASAS_INT_ID"), rateID)) {
        const TField* current = tbTasasInt->FieldByName(QStringLiteral("CURRENT_PORC"));
        ratePercent = current->IsNull() ? Currency() : current->AsCurrency();
    }
    const Variant group = named ? tbCbtesLiq->FieldByName(QStringLiteral("CBTEGRP_ID"))->Value() : cbGrupo->EditValue();
    const int groupID = group.isEmptyOrNull() ? -1 : group.toInt();

    // The state is checked here and not in the action's OnUpdate, so the button stays enabled and
    // the user is told why the liquidation cannot be invoiced.
    if (rowInt("CBTE_EST_ID") != Final) {
        MsgWarning(QStringLiteral("Solo puede facturar liquidaciones en estado Definitivo."));
        return;
    }
    if (!named && cbteDefID < 1) {
        MsgInfo(QStringLiteral("Antes debe seleccionar el comprobante a generar."));
        return;
    }
    if (!isNumber || pointOfSale < 1) {
        MsgInfo(QStringLiteral("Antes debe seleccionar el punto de venta."));
        return;
    }
    // A day that does not exist is refused as such: neither issued today nor
    // taken for a due date before the issue.
    const TDateTime issue = named ? issueDate(TypedDateOrFocus(*edFecEmision)) : issueDate(TDateTime());
    const TDateTime due = TypedDateOrFocus(*edFecVenc);
    // The same day is accepted: issued on 10/05, a voucher may fall due on 10/05 but not on 09/05.
    // A missing due date is refused with the same message.
    if (due.value() <= 0 || issue.toMSecs() > due.toMSecs()) {
        MsgInfo(named ? QStringLiteral("La fecha de vencimiento no puede ser menor a la fecha de emisión.")
                      : QStringLiteral("La fecha de vencimiento no puede ser menor a la fecha actual."));
        return;
    }
    // The run carries two counts: Pending tells whether anything is left to invoice, and Walked,
    // the items gone through, sizes the progress bar and appears in the closing message.
    const TInvoicingRun run = InvoicingRun(liquidation);
    if (run.Pending <= 0) {
        MsgInfo(m_kind.NoPendingText);
        return;
    }
    const QString issueLine =
        named ? QStringLiteral("- Fec. Emisión Comprobantes: %1\r\r\n").arg(DateToStr(issue)) : QString();
    // Each arg call fills the lowest markers still open: the first takes %1 and %2, the next %3,
    // the last %4 to %6. issueLine brings its own line break, so that when it is empty no blank
    // line remains.
    const QString question =
        QStringLiteral("El proceso de facturación se realizará según la siguiente configuración:\r\r\n- Liquidación a "
                       "procesar: %1 (%2)\r\r\n- Punto de Venta: %3\r\r\n%4- Fec. Venc. Comprobantes: %5\r\r\n- Tasa de "
                       "Punitorios: %6\r\r\n\r\r\n¿CONFIRMA?")
            .arg(tbCbtesLiq->FieldByName(QStringLiteral("CbteDscrNro"))->AsString(),
                 tbCbtesLiq->FieldByName(QStringLiteral("FecPeriodo"))->AsString().toUpper())
            .arg(pointOfSale)
            .arg(issueLine, DateToStr(due), rateID >= 1 ? cbTasaPunit->currentText() : QString());
    if (AskConfirm(question) != mrYes)
        return;
    pbFacturar->setRange(0, run.Walked);
    pbFacturar->setValue(0);
    pbFacturar->show();
    // A disabled panel drops the focus, and the main window, next activated,
    // would hand it to the first window open: the clerk stays on the list
    // meanwhile, and is back where "Generar" was pressed from afterwards.
    const QPointer<QWidget> pressedFrom = QApplication::focusWidget();
    for (QWidget* panel : {pnlFacturar, pnlSearch()}) {
        if (panel->isAncestorOf(QApplication::focusWidget()))
            grdBrowser()->setFocus();
        panel->setEnabled(false);
    }
    {
        // The guard enables the panels again even if Facturar throws. The block around it ends
        // before the closing message, so the window is already usable when that appears.
        const auto enable = qScopeGuard([this, &pressedFrom] {
            pbFacturar->setValue(0);
            for (QWidget* panel : {pnlFacturar, pnlSearch()})
                panel->setEnabled(true);
            // The QPointer is null if the widget was destroyed during the run, and a widget
            // outside this window does not get the focus from here.
            if (pressedFrom && isAncestorOf(pressedFrom))
                pressedFrom->setFocus();
        });
        Facturar(liquidation, cbteDefID, groupID, pointOfSale, rateID, ratePercent,
                 tbCbtesLiq->FieldByName(QStringLiteral("FEC_IMPUT"))->AsDateTime(), issue, due);
    }
    // Walked is the number of items gone through, not of vouchers issued, which is why the text
    // sends the user to the log for the outcome.
    MsgInfo(QStringLiteral("Se procesaron %1 %2 para generar comprobante/s [%3].\r\nConsulte el log del proceso para "
                           "más información.")
                .arg(run.Walked)
                .arg(m_kind.ItemsName,
                     (named ? tbCbtesLiq->FieldByName(QStringLiteral("LIQ_SRV_CBTE_DSCR"))->AsString()
                            : cbCbteDef->currentText())
                         .toUpper()));
}

// Position is on the scale that acFacturarExecute gave the bar, from 0 to the run's Walked.
void TCustomEmpCbteLiq::FacturarProgress(int Position)
{
    GenShowProgress(*pbFacturar, Position);
}

void TCustomEmpCbteLiq::acGenPDFExecute()
{
    // Collects the CBTE_ID of the rows selected in the grid, where several may be marked, so one
    // request can cover many vouchers. Sending by mail gathers its ids in the same way.
    Variant ids;
    GetSelectedIDs(tvCbteLiqFact, QStringLiteral("CBTE_ID"), QString(), ids);
    ShowCliCbteCAEGenPDF(ids);
}

void TCustomEmpCbteLiq::acSendEmailExecute()
{
    Variant ids;
    GetSelectedIDs(tvCbteLiqFact, QStringLiteral("CBTE_ID"), QString(), ids);
    ShowCliCbteCAESendPDF(ids);
}

// Unlike the PDF and the mail, a reversal takes the current row and not the selection, one voucher
// at a time, and names it in the question.
void TCustomEmpCbteLiq::acFE_CbteAnularExecute()
{
    if (!tbCbteLiqFact->Active() || tbCbteLiqFact->IsEmpty())
        return;
    RevertirCbteElectr(tbCbteLiqFact->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(),
                       QStringLiteral("¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: %1 ?")
                           .arg(tbCbteLiqFact->FieldByName(QStringLiteral("CbteDscrNro"))->AsString()),
                       *tbCbteLiqFact, true);
}

#include "moc_uCustomEmpCbteLiq.cpp"
