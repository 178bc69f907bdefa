/*
 * Builds a month's service liquidation: for the chosen definition and period it reads the pending
 * services and turns each into a line with its tax rows, which the clerk then corrects. Choosing a
 * definition enables the fetch and loads the categories that can narrow it; GetConceptosPeriodo
 * then replaces the lines and hands over to the grid. Lines and taxes live in the shared MDC
 * datasets, while the queries that feed them belong to the dialog. The watch m_watch is suspended
 * whenever this code posts lines itself, so that only the clerk's edits reach LinePosted.
 */
#include "qntrcli/services/uEmpCbteLiqSrvInsert.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/ServiceSettlementLines.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>

namespace EmpCbteLiqSrvInsertUnit {

using namespace BoundControls;

constexpr int SearchSize = 22;

// Hands back a writable field although the dataset is taken as const, so the one helper serves
// both reading and setting.
TField* col(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// Default stands in for null only; a stored zero comes back as zero. Callers that pass 0 and test
// for >= 1 therefore treat null and zero alike, as "none".
int integerOr(const TClientDataSet& DataSet, const char* Name, int Default)
{
    const TField* field = col(DataSet, Name);
    return field->IsNull() ? Default : field->AsInteger();
}

// What a line copies of its pending service, as it comes.
constexpr const char* CopiedFields[] = {
    "CLI_ID", "IVA_CLASIF_ID", "IVA_CLASIF", "ART_ID", "NRO_SERVICIO", "PER_REL_ID", "PER_REL_RZ_SOC", "RZ_SOC",
    "CUIT", "COD_ART", "ART_DSCR_EDIT", "ART_CATEG_ID", "ART_CATEG", "CLI_SERV_ID",
};

// A function's amount first, then the service's price list, then its own amount.
Currency serviceAmount(const TClientDataSet& Service)
{
    // The first id of 1 or more decides and the rest is not looked at. With EXT_FUNC_ID null,
    // LST_PR_ID 3 and IMPORTE 500, the price comes from list 3 and the 500 is ignored.
    if (const int function = integerOr(Service, "EXT_FUNC_ID", 0); function >= 1) {
        // Without the module the fetch stops with an error; falling through to the price list or
        // the service's own amount would bill a wrong figure unnoticed.
        TMDS* scripts = TCustomDM::Find<TMDS>();
        if (!scripts)
            RaiseCliError(QStringLiteral("Falta el módulo de funciones para calcular el importe."));
        return scripts->EvalLiqSrvImporte(function);
    }
    if (const int list = integerOr(Service, "LST_PR_ID", 0); list >= 1) {
        TMDA* articles = TCustomDM::Find<TMDA>();
        if (!articles)
            RaiseCliError(QStringLiteral("Falta el módulo de artículos para obtener el precio."));
        return articles->GetArtLstPrNeto(integerOr(Service, "ART_ID", 0), list);
    }
    // The last resort: a service with no function, list or amount still gets a line, at zero.
    const TField* amount = col(Service, "IMPORTE");
    return amount->IsNull() ? Currency() : amount->AsCurrency();
}

} // namespace EmpCbteLiqSrvInsertUnit

TdlgEmpCbteLiqSrv::TdlgEmpCbteLiqSrv(QWidget* owner)
    : TdlgEmpCbteLiqInsertBase(*MDC().tbCbteLiqSrv, owner)
    , tbSrvCptosPeriodo(LiqDialogParts::OwnDataSet(*this, "tbSrvCptosPeriodo", MDC().shcMDC(), "prSrvCptosPeriodo", false))
    , tbSrvCptosImptosPeriodo(
          LiqDialogParts::OwnDataSet(*this, "tbSrvCptosImptosPeriodo", MDC().shcMDC(), "prSrvCptosImptosPeriodo", false))
    , tbArtCategServ(LiqDialogParts::OwnDataSet(*this, "tbArtCategServ", PersonsModules::MDL().shcMDL(), "prArtCategServ",
                                                false))
{
    // GetConceptosPeriodo fills these parameters by name before each opening, so the names here
    // and there must stay the same.
    for (const char* date : {"PERIODO", "FEC_INI_PERIODO", "FEC_FIN_PERIODO"})
        tbSrvCptosPeriodo->Params().CreateParam(ftDate, QString::fromLatin1(date), TParamType::Input);
    tbSrvCptosPeriodo->Params().CreateParam(ftString, QStringLiteral("PERIODO_STR"), TParamType::Input);
    tbSrvCptosPeriodo->Params().CreateParam(ftInteger, QStringLiteral("CBTEDEF_ID"), TParamType::Input);
    tbSrvCptosImptosPeriodo->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    acTalonario->SetCaption(QStringLiteral("Talonario"));
    createControls();
}

int TdlgEmpCbteLiqSrv::NewCbte(int PRC_ID) { return Execute<TdlgEmpCbteLiqSrv>({int(dmInsert), 0, PRC_ID}); }

void TdlgEmpCbteLiqSrv::createControls()
{
    using namespace EmpCbteLiqSrvInsertUnit;
    TMDC& mdc = MDC();
    // Taken before anything is added, so the four rows built here go below those the base class
    // already placed.
    const int row = lyCbteHeader->rowCount();
    cbCbteDef = CreateComponent<TLookupComboBox>(QStringLiteral("cbCbteDef"), pnlCbteHeader);
    cbCbteDef->SetListSource(SourceOf(*this, QStringLiteral("dsCliCbteDef"),
                                      PersonsModules::MDL().List(QStringLiteral("tbCliCbteDef"))));
    cbCbteDef->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
    cbCbteDef->SetListFieldNames(QStringLiteral("cbte_descripcion"));
    cbCategoria = CreateComponent<TLookupComboBox>(QStringLiteral("cbCategoria"), pnlCbteHeader);
    cbCategoria->SetListSource(SourceOf(*this, QStringLiteral("dsArtCategServ"), tbArtCategServ));
    cbCategoria->SetKeyFieldNames(QStringLiteral("ART_CATEG_ID"));
    cbCategoria->SetListFieldNames(QStringLiteral("ART_CATEG"));
    // The group and the due date are bound to the voucher header and write straight into it. The
    // definition and the category are plain lookups: their choice lives only in the boxes, and the
    // code reads it from there.
    TDataSource* header = SourceOf(*this, QStringLiteral("dsCbteSrv"), mdc.tbCbte);
    cbGrupo = BoundLookup(*this, QStringLiteral("cbGrupo"), pnlCbteHeader, header, "CBTEGRP_ID",
                          SourceOf(*this, QStringLiteral("dsCbteGruposPrc"),
                                   PersonsModules::MDL().List(QStringLiteral("tbCbteGruposPrc"))),
                          QStringLiteral("CBTEGRP_ID"), QStringLiteral("GRP_DSCR"));
    edFecVenc = Bound<TDBDateEdit>(*this, QStringLiteral("edFecVenc"), pnlCbteHeader, header, "FEC_VENC");
    edBuscar = CreateComponent<TTextEdit>(QStringLiteral("edBuscar"), pnlCbteHeader);
    edBuscar->setMaxLength(SearchSize);
    QObject::connect(edBuscar, &QLineEdit::returnPressed, this, [this] { searchServicio(); });

    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Comprobante : "), cbCbteDef), row, 0);
    lyCbteHeader->addWidget(cbCbteDef, row, 1);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Categoría : "), cbCategoria), row, 2);
    lyCbteHeader->addWidget(cbCategoria, row, 3);
    // The month, year and fetch button come from the base class and are only placed here, side by
    // side in one grid cell.
    auto* period = new QHBoxLayout;
    period->addWidget(cbMeses);
    period->addWidget(seAnos);
    period->addWidget(btnQuery);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Período :"), cbMeses), row + 1, 0);
    lyCbteHeader->addLayout(period, row + 1, 1);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Número :"), edCbteNroText), row + 1, 2);
    lyCbteHeader->addWidget(edCbteNroText, row + 1, 3);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Grupo :"), cbGrupo), row + 2, 0);
    lyCbteHeader->addWidget(cbGrupo, row + 2, 1);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. Venc :"), edFecVenc), row + 2, 2);
    lyCbteHeader->addWidget(edFecVenc, row + 2, 3);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Buscar :"), edBuscar), row + 3, 0);
    lyCbteHeader->addWidget(edBuscar, row + 3, 1);
    // Tab follows the rows, so the fetch comes right after the definition it
    // needs, not before it.
    QWidget* previous = cbCategoria;
    for (QWidget* next : {static_cast<QWidget*>(cbMeses), static_cast<QWidget*>(seAnos),
                          static_cast<QWidget*>(btnQuery), static_cast<QWidget*>(edCbteNroText)}) {
        // Each call links one pair, so previous must advance with every step for the four controls
        // to form a single chain after the category.
        setTabOrder(previous, next);
        previous = next;
    }

    barLines->setObjectName(QStringLiteral("barCbtesLiqSrv"));
    tvCbtesLiqSrv = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqSrv"), ClientArea());
    tvCbtesLiqSrv->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqSrv"), &Lines()));
    WireGridMouse(*tvCbtesLiqSrv);
    PlaceLinesGrid(*tvCbtesLiqSrv);

    QObject::connect(cbCbteDef, &QComboBox::currentIndexChanged, this, [this] { definitionChanged(); });
}

void TdlgEmpCbteLiqSrv::InitForm()
{
    TdlgEmpCbteLiqInsertBase::InitForm();
    // The form's permissions may have left the category box disabled.
    m_categoryUsable = cbCategoria->isEnabled();
}

void TdlgEmpCbteLiqSrv::FormCreate()
{
    TdlgEmpCbteLiqInsertBase::FormCreate();
    // With manual VAT an amount changes only in the concept dialog.
    ServiceSettlementLines::SetUpGrid(*tvCbtesLiqSrv, !ParamSys().UsaLiqServIVAManual);
    // Enter in the search box looks the number up instead of moving on.
    if (KeyControl())
        KeyControl()->Exclude(edBuscar);
}

int TdlgEmpCbteLiqSrv::CbteDefID() const
{
    // Callers test for >= 1, so -1 and a stored zero both count as no definition.
    const Variant chosen = cbCbteDef->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

void TdlgEmpCbteLiqSrv::definitionChanged()
{
    const int definition = CbteDefID();
    // Mirrors the check in GetConceptosPeriodo, which raises without a definition.
    acQuery->SetEnabled(definition >= 1);
    btnQuery->setFlat(definition < 1);
    // The chosen category is cleared along with its list, so an old one cannot go on filtering a
    // later fetch.
    if (definition < 1) {
        tbArtCategServ->Close();
        cbCategoria->setEnabled(false);
        cbCategoria->SetEditValue(Variant());
        return;
    }
    // Only the category is withheld here: the fetch was already enabled above and then brings
    // services of all categories.
    if (!m_categoryUsable)
        return;
    tbArtCategServ->Close();
    // Without this the conditions of earlier choices would pile up, and two different definitions
    // together would match nothing.
    tbArtCategServ->ClearConditions();
    tbArtCategServ->AddCondition(QStringLiteral("CLI_SERVICIOS.CBTEDEF_ID"), definition, coEqual, false);
    // Leaves out articles whose category is zero, since the fetch reads an id below 1 as "no
    // category chosen".
    tbArtCategServ->AddCondition(QStringLiteral("ARTICULOS.ART_CATEG_ID"), 0, coNotEqual, false);
    tbArtCategServ->Open();
    // Only after the opening, so that the box lists the new definition's categories.
    cbCategoria->RefreshList();
    cbCategoria->setEnabled(true);
}

// ---- the lines -------------------------------------------------------------------

void TdlgEmpCbteLiqSrv::GetConceptosPeriodo()
{
    using namespace EmpCbteLiqSrvInsertUnit;
    const auto hourglass = NewCursorSnapshot();
    // Checked before anything is touched, so a refusal leaves the lines already fetched as they
    // are.
    const int definition = CbteDefID();
    if (definition < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un comprobante."));
    TFBClientDataSet& services = *tbSrvCptosPeriodo;
    TFBClientDataSet& taxesOf = *tbSrvCptosImptosPeriodo;
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteLiqSrv;
    TFBClientDataSet& taxes = *mdc.tbCbteLiqSrvImpto;
    const TDateTime periodo = GetPeriodo();
    // With -1 the loop below takes the services of every category.
    const Variant category = cbCategoria->EditValue();
    const int categoryID = category.isEmptyOrNull() ? -1 : category.toInt();
    {
        // Each line is posted twice below, and those posts must not be handled as the clerk's
        // edits. The block ends before EnterLines, so the watch is back on when the grid is handed
        // over.
        const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
        lines.DisableControls();
        // Runs also when an amount or a query raises, so the grid does not stay frozen. Being
        // declared after the suspension it is undone first: the controls come back while the watch
        // is still off.
        const auto finish = qScopeGuard([&] {
            services.ClearOrderBy();
            services.Close();
            lines.EnableControls();
        });
        // Closed first so that opening it again runs the query with the new parameters.
        services.Close();
        services.Params().ParamByName(QStringLiteral("PERIODO")).SetValue(periodo);
        services.Params().ParamByName(QStringLiteral("FEC_INI_PERIODO")).SetValue(periodo);
        services.Params().ParamByName(QStringLiteral("FEC_FIN_PERIODO"))
            .SetValue(LiqDialogParts::GetFecPeriodoFin(*cbMeses, *seAnos));
        // The period goes as text too, with a two-digit month: March 2024 is sent as 03/2024,
        // while the line's own text below says 3/2024.
        services.Params().ParamByName(QStringLiteral("PERIODO_STR"))
            .SetValue(FormatDateTime(QStringLiteral("mm/yyyy"), periodo));
        services.Params().ParamByName(QStringLiteral("CBTEDEF_ID")).SetValue(definition);
        services.Open();
        // Only once the query has opened: if that fails, the former lines are still there.
        lines.DeleteAll();
        const QString month = QString::number(periodo.month());
        const QString year = QString::number(periodo.year());
        for (services.First(); !services.Eof(); services.Next()) {
            // The category is not a parameter of the query, so the filter is applied here. A
            // service with a null category counts as 0 and drops out whenever one is chosen.
            if (categoryID >= 1 && integerOr(services, "ART_CATEG_ID", 0) != categoryID)
                continue;
            lines.Append();
            col(lines, "CBTE_ID")->SetAsInteger(-1);
            for (const char* name : CopiedFields)
                col(lines, name)->SetValue(col(services, name)->Value());
            col(lines, "CBTEDEF_ID")->SetAsInteger(definition);
            const QString description = col(services, "DESCRIPCION")->AsString();
            const QString number = col(services, "NRO_SERVICIO")->AsString();
            // For March 2024, a service "Abono" numbered 123 reads "Abono (123) 3/2024", and
            // without a number "Abono 3/2024". Passing all the values in one arg call keeps a "%1"
            // inside a description from being replaced in turn.
            col(lines, "TEXTO")->SetAsString(
                number.isEmpty() ? QStringLiteral("%1 %2/%3").arg(description, month, year)
                                 : QStringLiteral("%1 (%2) %3/%4").arg(description, number, month, year));
            // Worked out once per service: the same figure becomes the line's amount, each tax's
            // base and part of the total.
            const Currency amount = serviceAmount(services);
            col(lines, "IMPORTE")->SetAsCurrency(amount);
            // Zero for now: the line is posted before its taxes, which take their CBTE_LIQ_SERV_ID
            // from it, and the real sum is written after them.
            col(lines, "MONTO_IMPTOS")->SetAsCurrency(Currency());
            lines.Post();
            Currency taxTotal;
            {
                // One opening per line, for its article; the guard closes it even when a tax row
                // fails, so the next line or fetch starts from a closed dataset.
                const auto closeTaxes = qScopeGuard([&] { taxesOf.Close(); });
                taxesOf.Close();
                taxesOf.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(col(lines, "ART_ID")->Value());
                taxesOf.Open();
                for (taxesOf.First(); !taxesOf.Eof(); taxesOf.Next()) {
                    taxes.Append();
                    col(taxes, "CBTE_LIQ_SERV_ID")->SetValue(col(lines, "CBTE_LIQ_SERV_ID")->Value());
                    for (const char* name : {"IMPTO_ID", "ALICUOTA", "IMPUESTO", "IMPTOCLASIF_ID", "AFIP_PARENT_ID"})
                        col(taxes, name)->SetValue(col(taxesOf, name)->Value());
                    // Every tax gets the line's full amount as its base, also one with a fixed
                    // amount.
                    col(taxes, "BASE_IMPONIBLE")->SetAsCurrency(amount);
                    col(taxes, "MONTO_FIJO")->SetValue(col(taxesOf, "MONTO_IMPTO")->Value());
                    const TField* fixedField = col(taxesOf, "MONTO_IMPTO");
                    const TField* rateField = col(taxesOf, "ALICUOTA");
                    const Currency fixed = fixedField->IsNull() ? Currency() : fixedField->AsCurrency();
                    const Currency rate = rateField->IsNull() ? Currency() : rateField->AsCurrency();
                    Currency taxAmount;
                    // A fixed amount wins over a rate: with 50 fixed and a rate of 21, the tax is
                    // 50. With neither above zero the row is still added, at zero, and can be
                    // filled in later.
                    if (fixed > Currency()) {
                        taxAmount = fixed;
                    } else if (rate > Currency()) {
                        // Replaces the copied value, which may be null, with a plain zero on rows
                        // that go by rate.
                        col(taxes, "MONTO_FIJO")->SetAsCurrency(Currency());
                        taxAmount = TMDC::LiqSrvImptoImporte(rate, amount);
                    }
                    col(taxes, "IMPORTE")->SetAsCurrency(taxAmount);
                    taxTotal += taxAmount;
                    taxes.Post();
                }
            }
            // The second post completes the line: an amount of 1000 with taxes of 50 and 210 gives
            // MONTO_IMPTOS 260 and IMPORTE_TOTAL 1260.
            lines.Edit();
            col(lines, "MONTO_IMPTOS")->SetAsCurrency(taxTotal);
            col(lines, "IMPORTE_TOTAL")->SetAsCurrency(amount + taxTotal);
            lines.Post();
        }
    }
    EnterLines();
    // BeforeShow turned the search off; it comes on only if the fetch left lines to search.
    edBuscar->setEnabled(hasLines());
    UpdateTotales();
}

Currency TdlgEmpCbteLiqSrv::LinesTotal() { return ServiceSettlementLines::Total(Lines()); }

bool TdlgEmpCbteLiqSrv::EditLine()
{
    // On false neither the focus nor the current line moves.
    if (!ServiceSettlementLines::EditLine(m_watch))
        return false;
    // Back in the grid the clerk goes on with the next line's amount, as after Enter.
    tvCbtesLiqSrv->setFocus();
    m_linesPath->Next();
    return true;
}

void TdlgEmpCbteLiqSrv::LinePosted()
{
    // What AmountPosted posts in turn must not lead back here; the totals are taken after it, from
    // the updated lines.
    const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
    ServiceSettlementLines::AmountPosted();
    UpdateTotales();
}

void TdlgEmpCbteLiqSrv::searchServicio()
{
    const QString number = edBuscar->text().trimmed();
    // FindServicio stands last so that it runs only with lines and a number; acEdit follows only
    // on a hit, and the focus returns to the box either way.
    if (hasLines() && !number.isEmpty() && ServiceSettlementLines::FindServicio(number))
        acEdit->Execute();
    edBuscar->setFocus();
}

// ---- showing and saving ---------------------------------------------------------

void TdlgEmpCbteLiqSrv::BeforeShow()
{
    using namespace EmpCbteLiqSrvInsertUnit;
    // The proposed month is that of the session's work date.
    LiqDialogParts::SetFecPeriodo(*cbMeses, *seAnos, ::UserSession().GetWorkDate());
    edBuscar->clear();
    edBuscar->setEnabled(false);
    cbCbteDef->SetEditValue(Variant());
    acQuery->SetEnabled(false);
    cbCategoria->setEnabled(false);
    TFBClientDataSet& definitions = *PersonsModules::MDL().List(QStringLiteral("tbCliCbteDef"));
    // A single definition is chosen for the clerk. The box is then enabled only for two or more:
    // with one it is locked on it, with none it stays empty and disabled.
    if (definitions.Active() && definitions.RecordCount() == 1) {
        definitions.First();
        cbCbteDef->SetEditValue(col(definitions, "CBTEDEF_ID")->Value());
    }
    cbCbteDef->setEnabled(definitions.Active() && definitions.RecordCount() > 1);
    // Called outright, because the box signals only a change of index: if it was empty and stays
    // empty, nothing else would reset the fetch button and the categories.
    definitionChanged();

    TdlgEmpCbteLiqInsertBase::BeforeShow();
    // Set after the base's BeforeShow, so that the period is the value left in the field.
    DataSet()->FieldByName(QStringLiteral("FEC_IMPUT"))->SetAsDateTime(GetPeriodo());
}

void TdlgEmpCbteLiqSrv::HeaderOpened()
{
    using namespace EmpCbteLiqSrvInsertUnit;
    TFBClientDataSet& groups = *PersonsModules::MDL().List(QStringLiteral("tbCbteGruposPrc"));
    // Reopened for this process's PRC_ID, as the list is shared and may hold another process's
    // groups.
    groups.Close();
    groups.Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(PrcID);
    groups.Open();
    // With none or several groups CBTEGRP_ID is left alone, and the choice is the clerk's.
    if (groups.RecordCount() == 1) {
        groups.First();
        DataSet()->FieldByName(QStringLiteral("CBTEGRP_ID"))->SetValue(col(groups, "CBTEGRP_ID")->Value());
    }
}

int TdlgEmpCbteLiqSrv::CountCbtesPeriodo(TDateTime Periodo) { return MDC().CountCbteLiqSrvPeriodo(Periodo); }

void TdlgEmpCbteLiqSrv::AfterShow()
{
    // The tax query is not among these, since GetConceptosPeriodo closes it after each line.
    tbSrvCptosPeriodo->Close();
    tbArtCategServ->Close();
    TdlgEmpCbteLiqInsertBase::AfterShow();
}

#include "moc_uEmpCbteLiqSrvInsert.cpp"
