/*
 * Builds the browse windows over client vouchers: a general one, one restricted to the session's
 * user, and one for deposit-taking with a second tab of certificate balances. The constructor
 * picks the field and column tables from the provider name, then wires grid, actions and
 * navigation bar. Queries pass through openWith, which clears the old conditions, adds the new
 * ones, lets the subclass add its own through BeforeOpenList and reopens the list. Actions read
 * the current row through RowInt, and their enabled state is recomputed by updateActions.
 * Subclasses vary the behaviour by overriding a few small methods instead of the flow itself.
 */
#include "qntrcli/vouchers/uCliCbtes.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/VoucherProcesses.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/uFactElecCAE.h"
#include "qntrcli/fiscal/uFactElecTest.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteFiltro.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

#include <initializer_list>

namespace CliCbtesUnit {

// One dataset field to declare. Names are read as Latin-1 and labels as UTF-8, so accented text
// belongs in the label only.
struct FieldSpec
{
    const char* name;
    TFieldType type;
    // Length for string fields; the other types in these tables give 0.
    int size;
    const char* label; // empty: the field's name
};

// The list's fields in the provider's order; the second list omits the
// client's category and the book's fiscal printer.
const std::initializer_list<FieldSpec> ListFields{
    {"CBTE_ID", ftInteger, 0, "CID"},
    {"BZO_ID", ftSmallint, 0, ""},
    {"FEC_EMISION", ftDate, 0, "Fec. Emisión"},
    {"FEC_IMPUT", ftDate, 0, "Fec. Imput."},
    {"CBTEDEF_ID", ftSmallint, 0, ""},
    {"CBTETIPO_ID", ftSmallint, 0, ""},
    {"COD_CBTE", ftString, 5, "Cód. Cbte."},
    {"CBTE_DSCR", ftString, 50, "Comprobante"},
    {"CBTE_CLASIF", ftString, 50, "Clasificación"},
    {"CBTE_EST_ID", ftSmallint, 0, ""},
    {"CBTE_ESTADO", ftString, 30, "Estado"},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto.Vta."},
    {"CBTE_NRO", ftInteger, 0, "Número"},
    {"CBTE_LETRA", ftString, 1, "Letra"},
    {"IMPORTE", ftBCD, 0, "Importe"},
    {"SALDO", ftBCD, 0, "Saldo"},
    {"COD_CLI", ftString, 15, "Cód. Cli."},
    {"NOMBRE", ftString, 30, "Categoría"},
    {"RZ_SOC", ftString, 170, "Razón social"},
    {"NOM_FANTASIA", ftString, 110, ""},
    {"CLI_ID", ftInteger, 0, ""},
    {"FEC_VENC", ftDate, 0, ""},
    {"CBTEGRP_ID", ftSmallint, 0, ""},
    {"GRP_DSCR", ftString, 70, "Grupo"},
    {"NRO_CBTE", ftString, 20, "Nro. C"},
    {"CONV_CLI", ftString, 50, "Convenio"},
    {"PORC_INTERES", ftBCD, 0, "Porc. Int."},
    {"LN_DESCRIPCION", ftString, 70, "Línea"},
    {"TASA_INTERES", ftString, 50, "Tasa Int."},
    {"CUENTA", ftString, 90, "Cuenta"},
    {"NRO_CTA", ftString, 30, "Nº Cuenta"},
    {"COND_VTA", ftString, 50, "Cond. Vta"},
    {"USR_NAME", ftString, 50, "Usuario"},
    {"FEC_ALTA", ftDateTime, 0, "Fec. Alta"},
    {"TAL_ID", ftSmallint, 0, ""},
    {"CAE", ftString, 14, "C.A.E."},
    {"IMPR_FISCAL_ID", ftSmallint, 0, ""},
    {"WEB_SERV_ID", ftSmallint, 0, ""},
    {"TAL_DSCR", ftString, 50, "Talonario"},
    {"CAE_FEC_VENC", ftDate, 0, "C.A.E. Fec. Venc."},
    {"CAE_OBS", ftString, 255, "C.A.E. Observaciones"},
    {"COD_BARRA", ftString, 70, "Nº Código Barra"},
    {"FEC_MAIL", ftDateTime, 0, ""},
    {"FEC_PAGO", ftDate, 0, "Fec. Pago"},
};

// One grid column, tied by name to a field that must be declared first, because addGridColumns
// passes over names the dataset lacks.
struct ColumnSpec
{
    const char* field;
    const char* caption; // empty: the field's label
    bool visible;
};

// Several declared fields have no column here yet are still read from the row: CBTEDEF_ID when
// printing and accepting, CBTETIPO_ID when fiscalizing. A field missing from this table is
// therefore not necessarily unused.
const std::initializer_list<ColumnSpec> ListColumns{
    {"CBTE_ID", "", false},
    {"FEC_EMISION", "", true},
    {"FEC_IMPUT", "", true},
    {"FEC_VENC", "Vencimiento", true},
    {"CBTE_DSCR", "", true},
    {"CBTE_CLASIF", "", true},
    {"CBTE_ESTADO", "", true},
    {"CBTE_PTOVTA", "", true},
    {"CBTE_NRO", "", true},
    {"CBTE_LETRA", "", true},
    {"IMPORTE", "", true},
    {"SALDO", "", true},
    {"COD_CLI", "", true},
    {"NOMBRE", "", true},
    {"RZ_SOC", "", true},
    {"GRP_DSCR", "", true},
    {"LN_DESCRIPCION", "", true},
    {"COND_VTA", "", true},
    {"CUENTA", "", true},
    {"CONV_CLI", "", true},
    {"TAL_DSCR", "", true},
    {"FEC_PAGO", "", false},
    {"COD_CBTE", "", false},
    {"CBTE_EST_ID", "", false},
    {"PORC_INTERES", "", false},
    {"NRO_CBTE", "Nro. Cbte.", false},
    {"TASA_INTERES", "", false},
    {"USR_NAME", "", false},
    {"FEC_ALTA", "", false},
    {"TAL_ID", "TalID", false},
    {"CAE", "", false},
    {"CAE_FEC_VENC", "", false},
    {"CAE_OBS", "", false},
    {"COD_BARRA", "", false},
    {"FEC_MAIL", "Fec. Envio Mail", false},
};

// The deposit-taking list has its own fields: it adds ImpCapital and ImpEstimulo and has no CAE,
// which is why cae() looks that field up tolerantly. CBTECLASIF_ID is the field BeforeOpenList
// filters on.
const std::initializer_list<FieldSpec> CaptureFields{
    {"CBTE_ID", ftInteger, 0, "CID"},
    {"BZO_ID", ftSmallint, 0, ""},
    {"CBTEDEF_ID", ftSmallint, 0, ""},
    {"FEC_EMISION", ftDate, 0, "Fec. Emisión"},
    {"FEC_IMPUT", ftDate, 0, "Fec. Imput."},
    {"FEC_VENC", ftDate, 0, "Fec. Venc."},
    {"CBTETIPO_ID", ftSmallint, 0, ""},
    {"COD_CBTE", ftString, 5, "Cód. Cbte."},
    {"CBTE_DSCR", ftString, 50, "Descripción"},
    {"CBTE_CLASIF", ftString, 50, "Clasificación"},
    {"CBTE_EST_ID", ftSmallint, 0, ""},
    {"CBTE_ESTADO", ftString, 30, "Estado"},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta."},
    {"CBTE_NRO", ftInteger, 0, "Número"},
    {"CBTE_LETRA", ftString, 1, "Letra"},
    {"CBTECLASIF_ID", ftSmallint, 0, ""},
    {"COD_CLI", ftString, 15, "Cód. Cli."},
    {"CLI_ID", ftInteger, 0, ""},
    {"RZ_SOC", ftString, 170, "Razón Social"},
    {"NOM_FANTASIA", ftString, 110, "Nombre Fantasía"},
    {"CBTEGRP_ID", ftSmallint, 0, ""},
    {"IMPORTE", ftBCD, 0, "Importe"},
    {"SALDO", ftBCD, 0, "Saldo"},
    {"TAL_ID", ftSmallint, 0, ""},
    {"CTA_ID", ftInteger, 0, ""},
    {"USR_NAME", ftString, 50, ""},
    {"ImpCapital", ftBCD, 0, "Capital"},
    {"ImpEstimulo", ftBCD, 0, "Estímulo"},
    {"GRP_DSCR", ftString, 70, "Grupo"},
};

// CBTE_ID is visible here, while the general list hides it. USR_NAME takes its heading from this
// table because its field entry has no label.
const std::initializer_list<ColumnSpec> CaptureColumns{
    {"CBTE_ID", "", true},         {"FEC_EMISION", "", true},   {"FEC_IMPUT", "", true},
    {"FEC_VENC", "", true},        {"CBTE_DSCR", "", true},     {"CBTE_CLASIF", "", true},
    {"CBTE_ESTADO", "", true},     {"CBTE_PTOVTA", "", true},   {"CBTE_NRO", "", true},
    {"CBTE_LETRA", "", true},      {"ImpCapital", "", true},    {"ImpEstimulo", "", true},
    {"IMPORTE", "", true},         {"SALDO", "", true},         {"COD_CLI", "", true},
    {"RZ_SOC", "", true},          {"GRP_DSCR", "", true},      {"COD_CBTE", "", false},
    {"CBTE_EST_ID", "", false},    {"TAL_ID", "TalID", false},  {"USR_NAME", "Usuario", false},
};

// Serves as the key that selects the capture tables: declareFields and addColumns both compare the
// dataset's provider name with it, so the constructor of the capture window must pass this same
// constant.
const QString CaptureProvider = QStringLiteral("prCliCbtesCaptacion");

// Two sections, for positive and negative amounts, with thousands grouping and two decimals:
// 1234.5 is shown as 1,234.50 and its negative as -1,234.50, with the separators of the locale.
const QString MoneyFormat = QStringLiteral(",0.00;-,0.00");

// Declares the table's fields on the dataset in table order, except the names in Left. Fields have
// to exist before addGridColumns runs, as it takes its captions from them.
void addFields(TFBClientDataSet& List, const std::initializer_list<FieldSpec>& Fields, const QStringList& Left)
{
    for (const FieldSpec& column : Fields) {
        const QString name = QString::fromLatin1(column.name);
        if (Left.contains(name))
            continue;
        TField* field = List.AddField(name, column.type, column.size);
        // Tests the first character, so an empty label leaves the field with its default one.
        if (*column.label)
            field->SetDisplayLabel(QString::fromUtf8(column.label));
        // PORC_INTERES is a BCD field too, but it holds a percentage and so keeps its own format
        // instead of the money one.
        if (column.type == ftBCD && name != u"PORC_INTERES")
            field->SetDisplayFormat(MoneyFormat);
    }
}

// Adds the columns in table order, which is the order they start with in the grid. It can serve
// lists with different field sets from one table, since absent fields are dropped.
void addGridColumns(GridTableView& Grid, const TClientDataSet& List, const std::initializer_list<ColumnSpec>& Columns)
{
    for (const ColumnSpec& listed : Columns) {
        const QString name = QString::fromLatin1(listed.field);
        TField* field = List.FindField(name);
        // The per-user list does not declare NOMBRE, for instance, so that column is left out
        // there instead of pointing at nothing.
        if (!field)
            continue;
        GridColumn column;
        column.fieldName = name;
        // The table's caption wins over the field's label. In the general list FEC_VENC has no
        // label and appears as "Vencimiento", while CBTE_CLASIF has no caption and appears under
        // its label "Clasificación".
        column.caption = *listed.caption ? QString::fromUtf8(listed.caption) : field->DisplayLabel();
        column.visible = listed.visible;
        Grid.AddColumn(column);
    }
}

} // namespace CliCbtesUnit

// The general window delegates with the provider name that AddCliCbtesListFields is told to treat
// as the complete list; another provider gets the shorter field set.
TwndCliCbtes::TwndCliCbtes(QWidget* owner) : TwndCliCbtes(owner, QStringLiteral("tbCbtesCli"), QStringLiteral("prCbtesCli"))
{
}

// Shared by the three windows. The body's order matters: the provider name is set before
// declareFields and addColumns, which branch on it, and the fields are declared before the columns
// that look them up.
TwndCliCbtes::TwndCliCbtes(QWidget* owner, const QString& ListName, const QString& Provider)
    : TSearchBrowser(owner)
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , chkAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkAnulados")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Reimpresión ")))
    , acFiscalizar(CreateAction(QStringLiteral("acFiscalizar"), QStringLiteral("Fiscalizar")))
    , acGenCblAsiento(CreateAction(QStringLiteral("acGenCblAsiento"), QStringLiteral("Generar Asiento")))
    , acDelAsiento(CreateAction(QStringLiteral("acDelAsiento"), QStringLiteral("Borrar Asiento")))
    , acFE_CbteSolicCAE(CreateAction(QStringLiteral("acFE_CbteSolicCAE"), QStringLiteral("Solicitar C.A.E.")))
    , acFE_CbteAnular(CreateAction(QStringLiteral("acFE_CbteAnular"), QStringLiteral("Revertir con NC/ND")))
    , acFCE_Aceptar(CreateAction(QStringLiteral("acFCE_Aceptar"), QStringLiteral("Aceptar FCE")))
    , acFE_CbteUltAutorizado(
          CreateAction(QStringLiteral("acFE_CbteUltAutorizado"), QStringLiteral("Ult. Cbte. autorizado")))
    , acFE_CbteConsultar(CreateAction(QStringLiteral("acFE_CbteConsultar"), QStringLiteral("Consultar comprobante")))
    , acFE_TestConnect(CreateAction(QStringLiteral("acFE_TestConnect"), QStringLiteral("Testear conexión")))
    , m_tbCbtes(CreateComponent<TFBClientDataSet>(ListName))
{
    m_tbCbtes->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    m_tbCbtes->SetProviderName(Provider);
    // In issue-date order a packet comes straight off the date index, however
    // many vouchers the period holds.
    m_tbCbtes->AddOrderBy(QStringLiteral("FEC_EMISION"), false);
    m_tbCbtes->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    declareFields();
    m_tbCbtes->OnCalcFields = [this](TClientDataSet& DataSet) { cbtesCalcFields(DataSet); };
    dsCbtes->SetDataSet(m_tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    addColumns();
    grdBrowser()->SetFitToRows({QStringLiteral("CBTE_DSCR"), QStringLiteral("RZ_SOC")});
    // The styling callback receives the row being painted, so the look of a cell follows that
    // row's data and not the selected one.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    addActions();
}

void TwndCliCbtes::declareFields()
{
    using namespace CliCbtesUnit;
    // The capture provider is tested first because its fields differ in more than the two that the
    // AllUsers flag can drop.
    if (m_tbCbtes->ProviderName() == CaptureProvider) {
        addFields(*m_tbCbtes, CaptureFields, {});
        // The calculated field is added by hand in this branch; the other branch gets it from
        // AddCliCbtesListFields. Both need it, since cbtesCalcFields fills it and the confirmation
        // questions quote it.
        m_tbCbtes->AddField(QStringLiteral("CbteDscrNro"), ftString, 60, fkInternalCalc);
        return;
    }
    AddCliCbtesListFields(*m_tbCbtes, m_tbCbtes->ProviderName() == u"prCbtesCli");
}

void TwndCliCbtes::addColumns()
{
    using namespace CliCbtesUnit;
    if (m_tbCbtes->ProviderName() == CaptureProvider)
        addGridColumns(*grdBrowser(), *m_tbCbtes, CaptureColumns);
    else
        AddCliCbtesListColumns(*grdBrowser(), *m_tbCbtes);
}

// A free function, so a list outside these windows can declare the same fields. A caller that does
// so also has to fill CbteDscrNro itself, because the calculation handler is attached by the
// window's constructor.
void AddCliCbtesListFields(TFBClientDataSet& List, bool AllUsers)
{
    using namespace CliCbtesUnit;
    addFields(List, ListFields, AllUsers ? QStringList() : QStringList{u"NOMBRE"_qs, u"IMPR_FISCAL_ID"_qs});
    List.AddField(QStringLiteral("CbteDscrNro"), ftString, 60, fkInternalCalc);
}

void AddCliCbtesListColumns(GridTableView& Grid, const TClientDataSet& List)
{
    CliCbtesUnit::addGridColumns(Grid, List, CliCbtesUnit::ListColumns);
}

void TwndCliCbtes::addActions()
{
    acCbteAnular->SetHint(QStringLiteral("Anula el comprobante seleccionado"));
    acFE_CbteSolicCAE->SetHint(QStringLiteral("Autorizar el comprobante electrónico seleccionado"));
    acFE_CbteAnular->SetHint(QStringLiteral("Revertir el comprobante electrónico seleccionado mediante NC/ND"));
    acFCE_Aceptar->SetHint(QStringLiteral("Aceptar factura de crédito o nota de débito electrónica"));
    acFE_CbteUltAutorizado->SetHint(QStringLiteral("Consultar último comprobante electrónico autorizado"));
    acFE_CbteConsultar->SetHint(QStringLiteral("Consultar comprobante electrónico autorizado"));
    acFE_TestConnect->SetHint(QStringLiteral("Probar conexión con Web Service de A.F.I.P."));

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    acCbteAnular->SetOnExecute([this](TAction&) { CbteAnular(); });
    // RowInt turns a null into -1, so a voucher without a TAL_ID is passed to printing with -1.
    // The handler does not test for rows itself; updateActions disables the action on an empty
    // list.
    acPrint->SetOnExecute([this](TAction&) {
        PrintCbte(RowInt(QStringLiteral("CBTE_ID")), RowInt(QStringLiteral("TAL_ID")), RowInt(QStringLiteral("CBTEDEF_ID")));
    });
    acFiscalizar->SetOnExecute([this](TAction&) { Fiscalizar(); });
    acGenCblAsiento->SetOnExecute(
        [this](TAction&) { CblService().GenerateCbteAsiento(RowInt(QStringLiteral("CBTE_ID")), 0, true); });
    acDelAsiento->SetOnExecute([this](TAction&) { CblService().DeleteCbteAsiento(RowInt(QStringLiteral("CBTE_ID")), true); });
    acFE_CbteSolicCAE->SetOnExecute([this](TAction&) { SolicitarCAE(); });
    acFE_CbteAnular->SetOnExecute([this](TAction&) { RevertirCbte(); });
    acFCE_Aceptar->SetOnExecute([this](TAction&) { AceptarFCE(); });
    // The three service dialogs use nothing from the selected row, so they need no row check and
    // are left out of the update loop below.
    acFE_CbteUltAutorizado->SetOnExecute([](TAction&) { ShowFactElecTest(2); });
    acFE_CbteConsultar->SetOnExecute([](TAction&) { ShowFactElecTest(3); });
    acFE_TestConnect->SetOnExecute([](TAction&) { ShowFactElecTest(1); });
    // Opening the viewer has its own row check because this action is not among those that
    // updateActions enables and disables.
    acView()->SetOnExecute([this](TAction&) {
        if (HasRows())
            ShowCbteFromDataSet(*m_tbCbtes);
    });
    // The eight row-dependent actions share one handler that recomputes all their states together,
    // so a new action of this kind has to be added both here and in updateActions.
    for (TAction* action : {acCbteAnular, acPrint, acFiscalizar, acGenCblAsiento, acDelAsiento, acFE_CbteSolicCAE,
                            acFE_CbteAnular, acFCE_Aceptar})
        action->SetOnUpdate([this](TAction&) { updateActions(); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : {acCbteAnular, acPrint, acFiscalizar, acGenCblAsiento, acDelAsiento})
        tools->AddLink(action);
    TNavBarGroup* electronic = nbNavBar()->AddGroup(QStringLiteral("Fact. Electrónica"));
    InsertComponent(electronic, QStringLiteral("nbFactElectronica"));
    // Kept so that a subclass without electronic invoicing can hide the whole group, as the
    // capture window does.
    m_nbFactElectronica = electronic;
    for (TAction* action : {acFE_CbteSolicCAE, acFE_CbteAnular, acFCE_Aceptar, acFE_CbteUltAutorizado,
                            acFE_CbteConsultar, acFE_TestConnect})
        electronic->AddLink(action);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    addQueryControls(query);
}

void TwndCliCbtes::addQueryControls(TNavBarGroup* group)
{
    QFormLayout* fields = AddNavGroupFields(group);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    group->AddLink(acConsultar);
}

// Evaluates the state of the row actions in one place. Each RowInt call stands behind a test of
// rows, so no field is read while the list is closed or empty.
void TwndCliCbtes::updateActions()
{
    const bool rows = HasRows();
    // Having rows is not enough: ToolsAvailable lets a subclass withdraw the tools while another
    // tab is in front.
    const bool tools = rows && ToolsAvailable();
    const bool manageEntries = tools && CblService().CanManageAsientos();
    acCbteAnular->SetEnabled(tools && ::UserSession().CanAnnul());
    acPrint->SetEnabled(tools);
    // A number of -1 marks a voucher not yet fiscalized. RowInt also gives -1 for a null number,
    // so both cases enable the action; a voucher numbered 125 does not.
    acFiscalizar->SetEnabled(rows && RowInt(QStringLiteral("CBTE_NRO")) == -1);
    acGenCblAsiento->SetEnabled(manageEntries);
    acDelAsiento->SetEnabled(manageEntries);
    // Both comparisons also reject nulls, which arrive as -1. State 1 with TAL_ID 4 enables the
    // request; state 0 or a null TAL_ID disables it.
    acFE_CbteSolicCAE->SetEnabled(rows && RowInt(QStringLiteral("CBTE_EST_ID")) > 0 && RowInt(QStringLiteral("TAL_ID")) > 0);
    acFE_CbteAnular->SetEnabled(rows && !cae().isEmpty());
    // Visibility is tested first, so windows that hide the acceptance never evaluate CanAcceptFCE.
    acFCE_Aceptar->SetEnabled(acFCE_Aceptar->Visible() && rows && CanAcceptFCE());
}

// Returns an empty string both when the field is not declared and when it holds no text, so
// callers need a single test for "no code".
QString TwndCliCbtes::cae() const
{
    // The capture list carries no authorisation code.
    const TField* field = m_tbCbtes->FindField(QStringLiteral("CAE"));
    return field ? field->AsString() : QString();
}

// Requires a code, definition 107 or 108, and a state other than 15, 18 and 19. With a code,
// definition 107 in state 1 passes, while the same voucher in state 19 does not. Needs a current
// row, which its callers check beforehand.
bool TwndCliCbtes::CanAcceptFCE() const
{
    const int definition = RowInt(QStringLiteral("CBTEDEF_ID"));
    const int state = RowInt(QStringLiteral("CBTE_EST_ID"));
    return !cae().isEmpty() && (definition == 107 || definition == 108) && state != 19 && state != 15 && state != 18;
}

void TwndCliCbtes::AceptarFCE()
{
    constexpr int Accepted = 19;
    if (!HasRows())
        return;
    // Checked before CanAcceptFCE, which also refuses this state, so that an invoice already
    // accepted gets its own message instead of the general one.
    if (RowInt(QStringLiteral("CBTE_EST_ID")) == Accepted)
        RaiseCliError(QStringLiteral("La factura de crédito electrónica ya fue aceptada."));
    if (!CanAcceptFCE())
        RaiseCliError(QStringLiteral("Esta opción es válida solo para facturas de crédito electrónicas con C.A.E. "
                                     "que no estén anuladas ni rechazadas."));
    {
        // The block ends the life of the cursor snapshot before the message below appears. If the
        // server call raises, both the refresh and the success message are skipped.
        const auto hourglass = NewCursorSnapshot();
        TCustomDM::Find<TMDC>()->AcceptCbteFCE(RowInt(QStringLiteral("CBTE_ID")), Accepted);
        m_tbCbtes->Refresh();
    }
    MsgInfo(QStringLiteral("La aceptación de la factura de crédito electrónica fue exitosa."));
}

void TwndCliCbtes::cbtesCalcFields(TClientDataSet& DataSet)
{
    // The display text is an internally calculated field, stored with the row, so it is written
    // only in that calculation state and left alone in the others.
    if (DataSet.State() != dsInternalCalc)
        return;
    auto text = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    // Description "Factura", point of sale 3, number 125 and letter A give "Factura 3-125-A". The
    // four texts go into one arg call, which substitutes them in a single pass, so a percent sign
    // inside a description is not taken for a placeholder.
    DataSet.FieldByName(QStringLiteral("CbteDscrNro"))
        ->SetAsString(QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                        text("CBTE_LETRA")));
}

void TwndCliCbtes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes clientes"));
    SetReadOnly(true);
    // Both ends of the period start at the session's work date, not the computer's clock, so the
    // first query covers that one day.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
    chkAnulados->setChecked(false);
    acCustomSearch()->SetShortCut(QKeySequence(Qt::Key_F3));
    // Enter in either date box runs the same action as the button.
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    // The annulled box's caption is the panel's widest line.
    FitNavBarTo(*chkAnulados);
}

void TwndCliCbtes::FormClose(TCloseAction& action)
{
    // The list is closed before the base class handles the closing of the form.
    m_tbCbtes->Close();
    TSearchBrowser::FormClose(action);
}

TDateTime TwndCliCbtes::DateFrom() const
{
    return DateFromOrMin(TypedDate(edDesde->text()));
}

TDateTime TwndCliCbtes::DateTo() const
{
    return DateToOrMax(TypedDate(edHasta->text()));
}

// The guard for handlers that need a current row. A list that was never opened counts as empty,
// and Active is tested first so that IsEmpty is asked only of an open one.
bool TwndCliCbtes::HasRows() const
{
    return m_tbCbtes->Active() && !m_tbCbtes->IsEmpty();
}

// Nulls become -1, so callers can test with > 0 or == -1 without a separate null check. A stored
// -1 and a null cannot be told apart through this method.
int TwndCliCbtes::RowInt(const QString& FieldName) const
{
    TField* field = m_tbCbtes->FieldByName(FieldName);
    return field->IsNull() ? -1 : field->AsInteger();
}

QString TwndCliCbtes::CbteDscrNro() const
{
    return m_tbCbtes->FieldByName(QStringLiteral("CbteDscrNro"))->AsString();
}

// The common path of both kinds of query. Each condition is an array of field name, value and
// operator, in that order; for coBetween the value is itself an array of two limits.
void TwndCliCbtes::openWith(const QList<Variant>& Conditions)
{
    // Old conditions are cleared with the list closed, so one query does not narrow the next.
    m_tbCbtes->Close();
    m_tbCbtes->ClearConditions();
    for (const Variant& condition : Conditions)
        m_tbCbtes->AddCondition(condition[0].toString(), condition[1], quint8(condition[2].toInt()), false);
    // Without the box ticked only states above 0 are requested. A voucher in state 0 or below
    // appears only when annulled ones are included, whichever search was used.
    if (!chkAnulados->isChecked())
        m_tbCbtes->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coGreater, false);
    // Called after the clearing and before the reopening: conditions a subclass adds here survive,
    // and parameters it sets are in place when the request is sent.
    BeforeOpenList();
    SetFetchAll(true);
    m_tbCbtes->Reopen(true);
}

void TwndCliCbtes::Consultar()
{
    const TDateTime from = DateFrom();
    const TDateTime to = DateTo();
    // Runs before openWith closes the list, so if the check raises, the rows of the previous query
    // stay on screen.
    CheckPeriodDates(from, to);
    openWith({Variant::arrayOf({QStringLiteral("FEC_EMISION"), Variant::arrayOf({from, to}), int(coBetween)})});
}

// Offers the typed period to the filter dialog and then runs whatever conditions it gives back.
// Cancelling returns before openWith, leaving the current list as it was.
void TwndCliCbtes::CustomSearch()
{
    constexpr int ClientDefinitions = 1;
    auto dialog = CreateUnownedForm<TdlgCbteFiltro>();
    Variant conditions;
    if (dialog->ShowWithParams({0, DateFrom(), DateTo(), ClientDefinitions}, conditions) != mrOk)
        return;
    const auto hourglass = NewCursorSnapshot();
    QList<Variant> list;
    // A result that is not an array gives an empty list of conditions; the query still runs,
    // limited only by the annulled box and by BeforeOpenList.
    if (conditions.isArray())
        for (const Variant& condition : conditions.array())
            list.append(condition);
    openWith(list);
}

void TwndCliCbtes::CbteAnular()
{
    if (!HasRows())
        return;
    AnularCbte(RowInt(QStringLiteral("CBTE_ID")), QStringLiteral("¿ Anula el comprobante: %1 ?").arg(CbteDscrNro()),
               *m_tbCbtes, true);
}

void TwndCliCbtes::RevertirCbte()
{
    if (!HasRows())
        return;
    // Repeats the condition that enables the action, so a call that does not pass through the
    // enabled state is refused with a message.
    if (m_tbCbtes->FieldByName(QStringLiteral("CAE"))->AsString().isEmpty())
        RaiseCliError(QStringLiteral("Esta opción es válida solo para comprobantes con C.A.E."));
    RevertirCbteElectr(RowInt(QStringLiteral("CBTE_ID")),
                       QStringLiteral("¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: %1 ?")
                           .arg(CbteDscrNro()),
                       *m_tbCbtes, true);
}

// Checks the row before asking the user, and relies on RaiseCliError to leave the method, as no
// return follows it. Types 1 to 3 are accepted; a null type arrives as -1 and is refused by the
// first test.
void TwndCliCbtes::Fiscalizar()
{
    const int type = RowInt(QStringLiteral("CBTETIPO_ID"));
    if (type < 1 || type > 3)
        RaiseCliError(QStringLiteral("No se puede fiscalizar este tipo de comprobante."));
    if (RowInt(QStringLiteral("CBTE_NRO")) != -1)
        RaiseCliError(QStringLiteral("El comprobante ya ha sido fiscalizado o no pertenece a un talonario fiscal."));
    // Any answer other than yes cancels, including closing the question.
    if (AskConfirm(QStringLiteral("¿ Fiscaliza el comprobante: %1 ?").arg(CbteDscrNro())) != mrYes)
        return;
    MDR().FiscalizeCbte(RowInt(QStringLiteral("CBTE_ID")));
    // Reads the list again with the same conditions, so the row shows what the server now holds,
    // and the action is disabled once the number is no longer -1.
    m_tbCbtes->Reopen(true);
}

// The voucher types for which this window lets an authorisation be requested. Virtual because the
// per-user window accepts fewer.
QList<int> TwndCliCbtes::CaeCbteTipos() const
{
    return {1, 2, 3, 27, 33, 34, 35};
}

void TwndCliCbtes::SolicitarCAE()
{
    if (!HasRows())
        return;
    // The list is reopened only when the request reports success; otherwise the rows and the
    // selection stay untouched.
    if (SolicitarCbteCAE(*m_tbCbtes, CbteDscrNro(), {CaeCbteTipos(), true, CaeWebServFromCbte()}))
        m_tbCbtes->Reopen(true);
}

// The base constructor has already created the dataset and its columns, so this one only adds the
// user parameter and changes a column's visibility. The parameter gets its value later, in
// BeforeOpenList.
TwndCliCbtesUsr::TwndCliCbtesUsr(QWidget* owner)
    : TwndCliCbtes(owner, QStringLiteral("tbCbtesCliUsr"), QStringLiteral("prCbtesCliUsr"))
{
    tbCbtes()->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    // Its own list shows the key.
    grdBrowser()->SetColumnVisible(grdBrowser()->ColumnByFieldName(QStringLiteral("CBTE_ID")), true);
}

void TwndCliCbtesUsr::FormCreate()
{
    TwndCliCbtes::FormCreate();
    // This list has no acceptance of credit invoices.
    acFCE_Aceptar->SetVisible(false);
}

void TwndCliCbtesUsr::BeforeOpenList()
{
    // Set at every opening, so the query follows the user of the current session.
    tbCbtes()->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
}

QList<int> TwndCliCbtesUsr::CaeCbteTipos() const
{
    // The general window's types without 33, 34 and 35.
    return {1, 2, 3, 27};
}

// The base constructor builds the voucher list on the first tab; this one adds the certificates
// tab with a dataset, grid and query action of its own, independent of openWith.
TwndCliCbtesCaptacion::TwndCliCbtesCaptacion(QWidget* owner)
    : TwndCliCbtes(owner, QStringLiteral("tbCbtesCaptacion"), CliCbtesUnit::CaptureProvider)
    , tbCertSaldosFecha(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCertSaldosFecha")))
    , dsCertSaldosFecha(CreateComponent<TDataSource>(QStringLiteral("dsCertSaldosFecha")))
    , tsCertificados(CreateComponent<TTabSheet>(QStringLiteral("tsCertificados"), pcData(), QStringLiteral("Certificados")))
    , tvCertificados(CreateComponent<GridTableView>(QStringLiteral("tvCertificados"), tsCertificados))
    , edFecConsulta(CreateComponent<TDateEdit>(QStringLiteral("edFecConsulta")))
    , chkSaldoFecha(CreateComponent<TCheckBox>(QStringLiteral("chkSaldoFecha")))
    , acCertificados(CreateAction(QStringLiteral("acCertificados"), QStringLiteral("Consultar")))
{
    constexpr int ClientsBzoId = 1;
    tbCertSaldosFecha->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCertSaldosFecha->SetProviderName(QStringLiteral("prCertFecha"));
    // The date and the voucher definition have no value yet; Certificados fills both before each
    // opening. Only BZO_ID is fixed here.
    tbCertSaldosFecha->Params().CreateParam(ftDate, QStringLiteral("FEC_CONS"), TParamType::Input);
    tbCertSaldosFecha->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input)
        .SetValue(ClientsBzoId);
    tbCertSaldosFecha->Params().CreateParam(ftSmallint, QStringLiteral("CBTEDEF_ID"), TParamType::Input);
    // The server filters: every certificate, or only those with a balance at the date.
    tbCertSaldosFecha->BeforeGetRecords = [this](TClientDataSet&, Variant& OwnerData) {
        // The flag is the reverse of the box: ticked sends false, for certificates with a balance
        // only, and unticked sends true, for all of them. It is read when records are requested,
        // so changing the box has no effect until the next query.
        OwnerData = Variant(!chkSaldoFecha->isChecked());
    };
    dsCertSaldosFecha->SetDataSet(tbCertSaldosFecha);
    tvCertificados->SetDataSource(dsCertSaldosFecha);
    tvCertificados->AddFieldColumns({"CBTE_ID", "FEC_EMISION", "FEC_VENC", "CBTE_ESTADO", "ImpCapital", "IMPESTIMULO",
                                     "IMPORTE", "SALDO_ACTUAL", "Saldo_Fecha", "RZ_SOC", "ESTIMULOS_DEVENGADOS",
                                     "FEC_IMPUT", "CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO",
                                     "CBTE_LETRA", "CLI_ID"});
    for (const char* hidden : {"FEC_IMPUT", "CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA",
                               "CLI_ID"})
        tvCertificados->SetColumnVisible(tvCertificados->ColumnByFieldName(QString::fromLatin1(hidden)), false);
    tvCertificados->SetMultiSelect(true);
    tvCertificados->SetIndicatorVisible(true);
    connect(tvCertificados, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        // A double click can reach the grid before a query or after one without results, so the
        // dataset is checked before a row is opened.
        if (tbCertSaldosFecha->Active() && !tbCertSaldosFecha->IsEmpty())
            ShowCbteFromDataSet(*tbCertSaldosFecha);
    });
    auto* page = new QVBoxLayout(tsCertificados);
    page->setContentsMargins(0, 0, 0, 0);
    auto* band = new QLabel(QStringLiteral(" Saldos de Certificados a Fecha"), tsCertificados);
    band->setStyleSheet(QStringLiteral("background-color: grey; color: white;"));
    page->addWidget(band);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Fecha consulta :"), tsCertificados));
    bar->addWidget(edFecConsulta);
    auto* query = new QToolButton(tsCertificados);
    query->setDefaultAction(acCertificados);
    bar->addWidget(query);
    chkSaldoFecha->setText(QStringLiteral("Sólo Saldo a Fecha > 0"));
    bar->addWidget(chkSaldoFecha);
    bar->addStretch();
    page->addLayout(bar);
    page->addWidget(tvCertificados);
    acCertificados->SetOnExecute([this](TAction&) { Certificados(); });
    acCbteAnular->SetHint(QStringLiteral("Anular el comprobante seleccionado"));
    acPrint->SetCaption(QStringLiteral("Reimpresión"));
    acDelAsiento->SetCaption(QStringLiteral("Eliminar Asiento"));
    chkAnulados->setText(QStringLiteral("Incluir Cbtes. Anulados"));
    // The tools act on the list of the first tab only.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
}

void TwndCliCbtesCaptacion::FormCreate()
{
    constexpr int CertificatesBit = 2;
    // Runs first because it sets the general window's caption, which the next line replaces.
    TwndCliCbtes::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de Captación"));
    for (TAction* absent : {acFiscalizar, acCustomSearch(), acFE_CbteSolicCAE, acFE_CbteAnular, acFCE_Aceptar,
                            acFE_CbteUltAutorizado, acFE_CbteConsultar, acFE_TestConnect})
        absent->SetVisible(false);
    nbFactElectronica()->setVisible(false);
    tsData()->SetCaption(QStringLiteral("Comprobantes"));
    SetTabCaptionNumbers(pcData(), 1);
    // The tab starts by asking only for certificates with a balance at the session's work date.
    chkSaldoFecha->setChecked(true);
    edFecConsulta->setText(DateToStr(::UserSession().GetWorkDate()));
    // Users whose groups lack this permission do not get the certificates tab.
    tsCertificados->SetTabVisible(HasPermisoBit(::UserSession().Grupos, CertificatesBit));
}

void TwndCliCbtesCaptacion::FormClose(TCloseAction& action)
{
    tbCertSaldosFecha->Close();
    TwndCliCbtes::FormClose(action);
}

void TwndCliCbtesCaptacion::BeforeOpenList()
{
    // The query can be started from the navigation bar while the certificates tab is in front;
    // switching brings its results into view and makes the tools available again.
    pcData()->SetActivePage(tsData());
    // Limits the list to classes 17 and 18. It has to be added at each opening because openWith
    // clears the conditions beforehand.
    tbCbtes()->AddCondition(QStringLiteral("CBTECLASIF_ID"), Variant::arrayOf({17, 18}), coInList, false);
}

// The tools read the voucher list's row, not the certificate's. With the certificates tab in front
// they would act on a voucher the user cannot see.
bool TwndCliCbtesCaptacion::ToolsAvailable() const
{
    return pcData()->ActivePage() == tsData();
}

// Reads the typed date before closing anything, then sets the parameters with the dataset closed
// and opens it again, so the new date applies to the whole result.
void TwndCliCbtesCaptacion::Certificados()
{
    const TDateTime date = DateToOrMax(TypedDate(edFecConsulta->text()));
    const auto hourglass = NewCursorSnapshot();
    tbCertSaldosFecha->Close();
    tbCertSaldosFecha->ClearConditions();
    tbCertSaldosFecha->Params().ParamByName(QStringLiteral("FEC_CONS")).SetValue(date);
    tbCertSaldosFecha->Params().ParamByName(QStringLiteral("CBTEDEF_ID"))
        .SetValue(GetCbteService().GetPrcCbteDefId(VoucherProcesses::FixedTermDeposit));
    tbCertSaldosFecha->Open();
}

#include "moc_uCliCbtes.cpp"
