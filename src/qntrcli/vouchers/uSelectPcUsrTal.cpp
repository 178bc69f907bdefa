/*
 * Shows the voucher books a clerk may switch to and returns the chosen one. SetParams stores the
 * candidate ids and the issue date, BeforeShow reopens the list limited to those ids, and
 * calcFields fills the next number and the numbering text of each row. The date has to be stored
 * before the dataset opens, because the next number of a book that restarts by year or month
 * depends on it.
 */
#include "qntrcli/vouchers/uSelectPcUsrTal.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/grid/GridTableView.h"

namespace SelectPcUsrTalUnit {

void addColumn(GridTableView& grid, const char* field, const QString& caption, bool visible = true,
               bool checkColumn = false)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(field);
    column.caption = caption;
    column.visible = visible;
    // A check column shows the field as a box instead of its text; DEFECTO is the one that uses
    // it.
    column.checkColumn = checkColumn;
    grid.AddColumn(column);
}

} // namespace SelectPcUsrTalUnit

using DataModuleFields::field;
using SelectPcUsrTalUnit::addColumn;

TdlgSelectPcUsrTal::TdlgSelectPcUsrTal(QWidget* owner)
    : TSearchSelect(owner)
    , tbTalonarios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTalonarios")))
    , dsTalonarios(CreateComponent<TDataSource>(QStringLiteral("dsTalonarios")))
{
    SetCaption(QStringLiteral("Talonarios"));
    tbTalonarios->SetRemoteServer(&MDC().shcMDC());
    tbTalonarios->SetProviderName(QStringLiteral("prTalonario"));
    tbTalonarios->SetFetchOnDemand(false);
    DataModuleFields::addFields(*tbTalonarios, {{"PC_USR_TAL_ID", ftInteger},
                              {"TAL_ID", ftInteger},
                              {"DEFECTO", ftString, 1},
                              {"DESCRIPCION", ftString, 50},
                              {"PTO_VTA", ftInteger},
                              {"LETRA_CBTE", ftString, 1},
                              {"NRO_CBTE", ftInteger},
                              {"CANT_DEC", ftInteger},
                              {"RESET_NRO_BY", ftInteger},
                              {"NRO_CAI", ftString, 14},
                              {"FEC_VENC", ftDate},
                              {"NroCbte", ftInteger, 0, fkInternalCalc},
                              {"Numeracion", ftString, 20, fkInternalCalc}});
    // The handler must be in place before the first Open, since the two fkInternalCalc fields
    // declared above get their values from it alone.
    tbTalonarios->OnCalcFields = [this](TClientDataSet& books) { calcFields(books); };
    dsTalonarios->SetDataSet(tbTalonarios);
    GridTableView& grid = *grdBrowser();
    grid.SetDataSource(dsTalonarios);
    addColumn(grid, "DEFECTO", QStringLiteral("Predet."), true, true);
    addColumn(grid, "DESCRIPCION", QStringLiteral("Descripción"));
    addColumn(grid, "PTO_VTA", QStringLiteral("Pto. Vta."));
    addColumn(grid, "NroCbte", QStringLiteral("Próximo Nro."));
    addColumn(grid, "LETRA_CBTE", QStringLiteral("Letra"));
    addColumn(grid, "NRO_CAI", QStringLiteral("Nro. CAI"));
    addColumn(grid, "FEC_VENC", QStringLiteral("Vencimiento"));
    for (const char* hidden : {"PC_USR_TAL_ID", "TAL_ID", "NRO_CBTE", "CANT_DEC", "Numeracion"})
        addColumn(grid, hidden, QString(), false);
}

void TdlgSelectPcUsrTal::SetParams(const Variant& Params)
{
    // Position 0 of the parameters is not read here; the candidates start at position 1.
    m_candidatos = GetParam(Params, 1, Variant());
    const Variant fecha = GetParam(Params, 2, -1);
    // The default of -1 is not a DateTime, so a missing date becomes an empty TDateTime, whose
    // value calcFields tests before it asks for a number.
    m_fecha = fecha.type() == VarType::DateTime ? fecha.toDateTime() : TDateTime();
}

void TdlgSelectPcUsrTal::BeforeShow()
{
    TSearchSelect::BeforeShow();
    // Closing and clearing first keeps the candidates of an earlier run out of this one; the list
    // is opened only once the new condition is in.
    tbTalonarios->Close();
    tbTalonarios->ClearConditions();
    addCandidates();
    tbTalonarios->Open();
}

void TdlgSelectPcUsrTal::BeforeSearch() { addCandidates(); }

// Only the clerk's candidates, whatever the search asks; with none, the
// list stays empty rather than showing every book.
void TdlgSelectPcUsrTal::addCandidates()
{
    const Variant ids = m_candidatos.isArray() ? m_candidatos : Variant::arrayOf({-1});
    tbTalonarios->AddCondition(QStringLiteral("PC_USR_TAL.PC_USR_TAL_ID"), ids, coInList, true);
}

void TdlgSelectPcUsrTal::calcFields(TClientDataSet& DataSet)
{
    // The event also fires for other calculation passes. Internally calculated values are stored
    // with the row, so they are written only in dsInternalCalc, which also keeps the call to
    // GetTalonarioProxNro below out of the other passes.
    if (DataSet.State() != dsInternalCalc)
        return;
    const int reset = field(DataSet, "RESET_NRO_BY")->AsInteger();
    TField* next = field(DataSet, "NroCbte");
    TField* numbering = field(DataSet, "Numeracion");
    // Only a book that restarts its numbering needs the server-side number for the issue date.
    // With reset 2 and a date of 15 March, the number asked for is the next one of that book for
    // that date.
    if (reset > 0 && m_fecha.value() > 0)
        next->SetAsInteger(MDC().GetTalonarioProxNro(field(DataSet, "TAL_ID")->AsInteger(), reset, m_fecha));
    if (reset == 1)
        numbering->SetAsString(QStringLiteral("Por año"));
    else if (reset == 2)
        numbering->SetAsString(QStringLiteral("Por año/mes"));
    else {
        // A book that never restarts simply continues from its stored NRO_CBTE, so no call is
        // needed.
        next->SetAsInteger(field(DataSet, "NRO_CBTE")->AsInteger());
        numbering->SetAsString(QStringLiteral("-"));
    }
}

void TdlgSelectPcUsrTal::GetResult(Variant& Result)
{
    // Callers read this array by position, so its order must stay. The values come from the
    // current row, and the fourth is the stored NRO_CBTE, not the calculated NroCbte shown in the
    // grid.
    Result = Variant::arrayOf({field(*tbTalonarios, "PC_USR_TAL_ID")->Value(), field(*tbTalonarios, "TAL_ID")->Value(),
                               field(*tbTalonarios, "PTO_VTA")->Value(), field(*tbTalonarios, "NRO_CBTE")->Value(),
                               field(*tbTalonarios, "LETRA_CBTE")->Value(), field(*tbTalonarios, "DEFECTO")->Value(),
                               field(*tbTalonarios, "DESCRIPCION")->Value()});
}

#include "moc_uSelectPcUsrTal.cpp"
