/*
 * Fills the modal picker with the localities list and returns three values of the chosen row. The
 * constructor connects dataset, source and grid and routes the insert, edit and view actions to
 * the locality services. TSearchSelect decides when a row counts as chosen, and GetResult then
 * reads the row the dataset stands on.
 */
#include "qntrcli/core/uSelectLoc.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uLocalityServices.h"
#include "qntrcli/core/uMD.h"

#include <initializer_list>
#include <utility>

TdlgSelectLoc::TdlgSelectLoc(QWidget* owner)
    : TSearchSelect(owner)
    , tbLocalidades(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLocalidades")))
    , dsLocalidades(CreateComponent<TDataSource>(QStringLiteral("dsLocalidades")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    tbLocalidades->SetRemoteServer(&m_shcMDG);
    tbLocalidades->SetProviderName(QStringLiteral("prLocalidades"));
    dsLocalidades->SetDataSet(tbLocalidades);
    grdBrowser()->SetDataSource(dsLocalidades);
    // Only what the user sees is listed here. LOC_ID has no column, yet GetResult can read it
    // because it takes values from the dataset, not the grid.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CP", "CP"},
             {"LOCALIDAD", "Localidad"},
             {"COD_LOC", "Cód."},
             {"COD_AREA", "Área"},
             {"DEPARTAMENTO", "Departamento"},
             {"PROVINCIA", "Provincia"},
             {"PAIS", "País"},
         }) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
    // Edit and view hand over the picker's own dataset, so they work from its current row; insert
    // needs no row and gets none.
    acInsert()->SetOnExecute([](TAction&) { LocalityServices().InsertLocalidad(); });
    acEdit()->SetOnExecute([this](TAction&) { LocalityServices().EditLocalidad(*tbLocalidades); });
    acView()->SetOnExecute([this](TAction&) { LocalityServices().ViewLocalidad(*tbLocalidades); });
}

void TdlgSelectLoc::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Localidades"));
}

// Callers depend on the positions: 0 is the integer LOC_ID, 1 the CP text, 2 the LOCALIDAD text. A
// current row is required, which the select action ensures by being disabled while the list is
// empty.
void TdlgSelectLoc::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({tbLocalidades->FieldByName(QStringLiteral("LOC_ID"))->AsInteger(),
                               tbLocalidades->FieldByName(QStringLiteral("CP"))->AsString(),
                               tbLocalidades->FieldByName(QStringLiteral("LOCALIDAD"))->AsString()});
}

#include "moc_uSelectLoc.cpp"
