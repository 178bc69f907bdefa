/*
 * Serves as the base of the liquidation browsers: it builds a list from a table of fields, shows
 * it in the grid and queries it by issue date. The constructor declares the fields and columns;
 * acConsultarExecute then rebuilds the conditions, lets the derived window add its own through
 * BeforeQuery and opens the list. CbteDscrNro is calculated for each row and read back to name the
 * current voucher.
 */
#include "qntrcli/services/uCustomCbtesLiquidacion.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

TwndCustomCbtesLiquidacion::TwndCustomCbtesLiquidacion(QWidget* owner, const QString& ListName,
                                                       const QString& SourceName, const QString& Provider,
                                                       std::span<const ListField> Fields, int DscrNroSize)
    : TSearchBrowser(owner)
    , m_list(CreateComponent<TFBClientDataSet>(ListName))
    , m_source(CreateComponent<TDataSource>(SourceName))
    , edFecDesde(CreateComponent<TDateEdit>(QStringLiteral("edFecDesde")))
    , edFecHasta(CreateComponent<TDateEdit>(QStringLiteral("edFecHasta")))
    , chkIncAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkIncAnulados")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
{
    m_list->SetRemoteServer(&RequireModule<TMDQ>().shcMDQ());
    m_list->SetProviderName(Provider);
    for (const ListField& declared : Fields) {
        TField* field = m_list->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        // An empty caption leaves the field without label or column, though its value can still be
        // read from the row.
        if (*declared.caption)
            field->SetDisplayLabel(QString::fromUtf8(declared.caption));
        if (declared.type == ftBCD)
            field->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    }
    // Kept apart from Fields because the server does not send it: listCalcFields composes it, and
    // the derived window gives its length.
    m_list->AddField(QStringLiteral("CbteDscrNro"), ftString, DscrNroSize, fkInternalCalc);
    m_list->OnCalcFields = [this](TClientDataSet& DataSet) { listCalcFields(DataSet); };
    m_source->SetDataSet(m_list);
    grdBrowser()->SetDataSource(m_source);
    for (const ListField& listed : Fields) {
        if (!*listed.caption)
            continue;
        GridColumn column;
        column.fieldName = QString::fromLatin1(listed.name);
        column.caption = QString::fromUtf8(listed.caption);
        // A field with a caption but not visible still gets its column, which starts hidden.
        column.visible = listed.visible;
        grdBrowser()->AddColumn(column);
    }
    // The voucher and the party show whole; the grid scrolls sideways for the rest.
    grdBrowser()->SetFitToRows({QStringLiteral("CBTE_DSCR"), QStringLiteral("RZ_SOC")});
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    chkIncAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    acConsultar->SetOnExecute([this](TAction&) { acConsultarExecute(); });
    // Here it is settled only when annulling is allowed: with a current row and a user who may
    // annul.
    acCbteAnular->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(hasRows() && ::UserSession().CanAnnul()); });
}

// The date boxes and the check box exist since the constructor but get their place on the bar
// here, so a derived window has to call this for the user to reach them.
void TwndCustomCbtesLiquidacion::AddNavGroups(std::initializer_list<TAction*> Tools)
{
    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : Tools)
        tools->AddLink(action);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edFecDesde);
    fields->addRow(QStringLiteral("Hasta :"), edFecHasta);
    fields->addRow(chkIncAnulados);
    query->AddLink(acConsultar);
}

void TwndCustomCbtesLiquidacion::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de liquidación"));
    FitNavBarTo(*chkIncAnulados);
    // New liquidations and the edit of saved ones stay on the bar.
    acDelete()->SetVisible(false);
    acView()->SetVisible(false);
    // Both ends start at the session's work date, so an unchanged query covers that single day.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edFecDesde->setText(today);
    edFecHasta->setText(today);
}

void TwndCustomCbtesLiquidacion::FormClose(TCloseAction& Action)
{
    TSearchBrowser::FormClose(Action);
    m_list->ClearConditions();
    m_list->Close();
}

// Gives 0 for a missing row and for a null field alike; a caller that must tell them apart asks
// hasRows first.
int TwndCustomCbtesLiquidacion::rowInt(const char* Field) const
{
    if (!hasRows())
        return 0;
    const TField* field = m_list->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? 0 : field->AsInteger();
}

bool TwndCustomCbtesLiquidacion::hasRows() const { return m_list->Active() && !m_list->IsEmpty(); }

// Writes in the internal calculation pass alone, since the field is of that kind. With 3, 125 and
// A, a description "Liquidación" gives "Liquidación 3-125-A". The four texts go in through one arg
// call, so a "%2" inside the description is left as it is.
void TwndCustomCbtesLiquidacion::listCalcFields(TClientDataSet& DataSet)
{
    if (DataSet.State() != dsInternalCalc)
        return;
    const auto text = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    DataSet.FieldByName(QStringLiteral("CbteDscrNro"))
        ->SetAsString(QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                        text("CBTE_LETRA")));
}

QString TwndCustomCbtesLiquidacion::CbteDscrNro() const
{
    return hasRows() ? m_list->FieldByName(QStringLiteral("CbteDscrNro"))->AsString() : QString();
}

void TwndCustomCbtesLiquidacion::acConsultarExecute()
{
    const TDateTime from = DateFromOrMin(TypedDate(edFecDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFecHasta->text()));
    // The conditions count when the list opens, so it is closed before they change. Clearing them
    // also removes what BeforeQuery added last time; an override therefore adds its own on every
    // call and finds the dates already set.
    m_list->Close();
    m_list->ClearConditions();
    m_list->AddCondition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({Variant(from), Variant(to)}), coBetween, false);
    // Keeps the states above 0, which leaves out the annulled ones.
    if (!chkIncAnulados->isChecked())
        m_list->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coGreater, false);
    BeforeQuery();
    m_list->Open();
}

#include "moc_uCustomCbtesLiquidacion.cpp"
