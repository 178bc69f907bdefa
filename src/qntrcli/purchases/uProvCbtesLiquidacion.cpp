#include "qntrcli/purchases/uProvCbtesLiquidacion.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/purchases/uProvCbteLiqEdit.h"
#include "qntrcli/purchases/uProvCbteLiquidacion.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

namespace ProvCbtesLiquidacionUnit {

constexpr int LiquidationProcess = 54;
constexpr int Draft = 11;

struct ListField
{
    const char* name;
    TFieldType type;
    int size;
    const char* caption; // empty: not a column
    bool visible;
};

// The grid's columns in their order, then the fields the window only reads.
const ListField Fields[] = {
    {"CBTE_ID", ftInteger, 0, "CID", false},
    {"BZO_ID", ftSmallint, 0, "BzoID", false},
    {"FEC_EMISION", ftDate, 0, "Fec. Emisión", true},
    {"FEC_IMPUT", ftDate, 0, "Fec. Imput.", true},
    {"FEC_VENC", ftDate, 0, "Fec. Venc.", true},
    {"CBTETIPO_ID", ftSmallint, 0, "CbteTipoID", false},
    {"CBTEDEF_ID", ftSmallint, 0, "CbteDefID", false},
    {"COD_CBTE", ftString, 5, "Cód. Cbte.", false},
    {"CBTE_DSCR", ftString, 50, "Comprobante", true},
    {"CBTE_CLASIF", ftString, 50, "Clasificación", false},
    {"CBTE_EST_ID", ftSmallint, 0, "EstID", false},
    {"CBTE_ESTADO", ftString, 30, "Estado", true},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta.", true},
    {"CBTE_NRO", ftInteger, 0, "Número", true},
    {"CBTE_LETRA", ftString, 1, "Letra", true},
    {"IMPORTE", ftBCD, 0, "Importe", true},
    {"SALDO", ftBCD, 0, "Saldo", true},
    {"ImpComision", ftBCD, 0, "Comisión", true},
    {"PorcComision", ftFloat, 0, "Porc. Comisión", true},
    {"ImpRecargo", ftBCD, 0, "Recargo", true},
    {"COD_PROV", ftString, 15, "Cód. Prov.", true},
    {"RZ_SOC", ftString, 170, "Razón Social", true},
    {"NOM_FANTASIA", ftString, 110, "Nombre Fantasía", true},
    {"CONV_PROV", ftString, 50, "Convenio", false},
    {"USR_NAME", ftString, 50, "Usuario", false},
    {"COND_VTA", ftString, 50, "", false},
    {"CONV_PROV_ID", ftSmallint, 0, "", false},
    {"IMP_SOLICITADO", ftBCD, 0, "", false},
    {"IMP_DOCUMENTADO", ftBCD, 0, "", false},
};

} // namespace ProvCbtesLiquidacionUnit

TwndProvCbtesLiquidacion::TwndProvCbtesLiquidacion(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtesProv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesProv")))
    , dsCbtesProv(CreateComponent<TDataSource>(QStringLiteral("dsCbtesProv")))
    , edFecDesde(CreateComponent<TDateEdit>(QStringLiteral("edFecDesde")))
    , edFecHasta(CreateComponent<TDateEdit>(QStringLiteral("edFecHasta")))
    , chkIncAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkIncAnulados")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
    , acRePrint(CreateAction(QStringLiteral("acRePrint"), QStringLiteral("Reimpresión")))
{
    using namespace ProvCbtesLiquidacionUnit;
    tbCbtesProv->SetRemoteServer(&RequireModule<TMDQ>().shcMDQ());
    tbCbtesProv->SetProviderName(QStringLiteral("prCbtesProvLiq"));
    tbCbtesProv->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    tbCbtesProv->Params().CreateParam(ftSmallint, QStringLiteral("CBTETIPO_ID"), TParamType::Input);
    for (const auto& declared : Fields) {
        TField* field = tbCbtesProv->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        if (*declared.caption)
            field->SetDisplayLabel(QString::fromUtf8(declared.caption));
        if (declared.type == ftBCD)
            field->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    }
    tbCbtesProv->AddField(QStringLiteral("CbteDscrNro"), ftString, 75, fkInternalCalc);
    tbCbtesProv->OnCalcFields = [this](TClientDataSet& DataSet) { tbCbtesProvCalcFields(DataSet); };
    dsCbtesProv->SetDataSet(tbCbtesProv);
    grdBrowser()->SetDataSource(dsCbtesProv);
    for (const auto& listed : Fields) {
        if (!*listed.caption)
            continue;
        GridColumn column;
        column.fieldName = QString::fromLatin1(listed.name);
        column.caption = QString::fromUtf8(listed.caption);
        column.visible = listed.visible;
        grdBrowser()->AddColumn(column);
    }
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    chkIncAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));

    acConsultar->SetOnExecute([this](TAction&) { acConsultarExecute(); });
    acInsert()->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit()->SetOnExecute([this](TAction&) { acEditExecute(); });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtesProv);
    });
    acCbteAnular->SetOnExecute([this](TAction&) { acCbteAnularExecute(); });
    acCbteAnular->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(hasRows() && ::UserSession().CanAnnul()); });
    acRePrint->SetOnExecute([this](TAction&) { acRePrintExecute(); });
    acRePrint->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows() && grdBrowser()->isVisible()); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    tools->AddLink(acCbteAnular);
    tools->AddLink(acRePrint);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edFecDesde);
    fields->addRow(QStringLiteral("Hasta :"), edFecHasta);
    fields->addRow(chkIncAnulados);
    query->AddLink(acConsultar);
}

void TwndProvCbtesLiquidacion::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de liquidación"));
    acDelete()->SetVisible(false);
    acView()->SetVisible(false);
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edFecDesde->setText(today);
    edFecHasta->setText(today);
}

void TwndProvCbtesLiquidacion::FormClose(TCloseAction& Action)
{
    TSearchBrowser::FormClose(Action);
    tbCbtesProv->ClearConditions();
    tbCbtesProv->Close();
}

int TwndProvCbtesLiquidacion::rowInt(const char* Field) const
{
    if (!hasRows())
        return 0;
    const TField* field = tbCbtesProv->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? 0 : field->AsInteger();
}

bool TwndProvCbtesLiquidacion::hasRows() const { return tbCbtesProv->Active() && !tbCbtesProv->IsEmpty(); }

void TwndProvCbtesLiquidacion::tbCbtesProvCalcFields(TClientDataSet& DataSet)
{
    if (DataSet.State() != dsInternalCalc)
        return;
    const auto text = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    DataSet.FieldByName(QStringLiteral("CbteDscrNro"))
        ->SetAsString(QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                        text("CBTE_LETRA")));
}

QString TwndProvCbtesLiquidacion::CbteDscrNro() const
{
    return hasRows() ? tbCbtesProv->FieldByName(QStringLiteral("CbteDscrNro"))->AsString() : QString();
}

void TwndProvCbtesLiquidacion::acConsultarExecute()
{
    using namespace ProvCbtesLiquidacionUnit;
    const TDateTime from = DateFromOrMin(TypedDate(edFecDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFecHasta->text()));
    tbCbtesProv->Close();
    tbCbtesProv->ClearConditions();
    tbCbtesProv->AddCondition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({Variant(from), Variant(to)}), coBetween,
                              false);
    if (!chkIncAnulados->isChecked())
        tbCbtesProv->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coGreater, false);
    tbCbtesProv->SetFetchOnDemand(false);
    tbCbtesProv->Open();
}

void TwndProvCbtesLiquidacion::acInsertExecute()
{
    if (TdlgProvCbteLiquidacion::NewCbte(ProvCbtesLiquidacionUnit::LiquidationProcess) == mrOk && tbCbtesProv->Active())
        acRefresh()->Execute();
}

void TwndProvCbtesLiquidacion::acEditExecute()
{
    // Only drafts are worked again: a final liquidation's payments took effect.
    if (!hasRows() || rowInt("CBTE_EST_ID") != ProvCbtesLiquidacionUnit::Draft)
        return;
    if (TdlgProvCbteLiqEdit::EditCbte(rowInt("CBTE_ID")) == mrOk)
        acRefresh()->Execute();
}

void TwndProvCbtesLiquidacion::acCbteAnularExecute()
{
    if (!hasRows())
        return;
    const TField* fantasy = tbCbtesProv->FieldByName(QStringLiteral("NOM_FANTASIA"));
    const QString holder =
        fantasy->IsNull() ? tbCbtesProv->FieldByName(QStringLiteral("RZ_SOC"))->AsString() : fantasy->AsString();
    AnularCbte(rowInt("CBTE_ID"), QStringLiteral("¿ Anula el comprobante: %1  de %2 ?").arg(CbteDscrNro(), holder),
               *tbCbtesProv, true);
}

void TwndProvCbtesLiquidacion::acRePrintExecute()
{
    if (hasRows())
        if (IReportServices* reports = ReportServices())
            reports->PrintCbteReports(rowInt("CBTE_ID"), false);
}

#include "moc_uProvCbtesLiquidacion.cpp"
