/*
 * Browses the record sets on one page and the members of the current set on another. Members are
 * loaded when their page is activated, by running the set's own query through the data module, so
 * the grid columns are rebuilt on each load. Inserting, editing and viewing sets work from the
 * first page alone, while removing members works from the second. After a search the browser
 * returns to the sets, because the current one may have changed.
 */
#include "qntrcli/persons/uConjuntos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uConjunto.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

TwndConjuntos::TwndConjuntos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbConjuntos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConjuntos")))
    , dsConjuntos(CreateComponent<TDataSource>(QStringLiteral("dsConjuntos")))
    , tbElementos(CreateComponent<TClientDataSet>(QStringLiteral("tbElementos")))
    , dsElementos(CreateComponent<TDataSource>(QStringLiteral("dsElementos")))
    , acDelSelecElements(CreateAction(QStringLiteral("acDelSelecElements"), QStringLiteral("Borrar seleccionados")))
{
    BindList(*this, *tbConjuntos, *dsConjuntos, PersonsModules::MDG().shcMDG(), QStringLiteral("prConjuntos"),
             {{"CONJ_ID", "Id."},
              {"CONJ_DESCRIPCION", "Descripción"},
              {"TABLA", "Tabla"},
              {"NOTA", "Nota"},
              {"TBL_ID", "TblID"},
              {"SQL_TEXT", "Consulta SQL"}});
    // Sets are fetched in packets of 20 rows rather than in one go.
    tbConjuntos->SetPacketRecords(20);
    tsData()->SetCaption(QStringLiteral("Conjuntos"));
    pcData()->tabBar()->show();

    dsElementos->SetDataSet(tbElementos);
    tsElementos = AddBrowserPage(*this, QStringLiteral("tsElementos"), pcData(), QStringLiteral("Elementos"));
    lblElementos = new QLabel(tsElementos);
    tsElementos->layout()->addWidget(lblElementos);
    grdElementos = AddPageGrid(*this, QStringLiteral("grdElementos"), tsElementos, dsElementos);
    grdElementos->SetMultiSelect(true);
    // Members are read on each visit to the page, so they follow whichever set is current at that
    // moment.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->ActivePage() == tsElementos)
            LoadElementos();
    });

    // A new set may fall anywhere in the list, so the search is run again. An edit below refreshes
    // just the current row.
    acInsert()->SetOnExecute([this](TAction&) {
        if (onSetsPage() && NewConjunto() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        // An id of zero or less means there is no current set, and the action then does nothing.
        const int id = currentSetID();
        if (onSetsPage() && id > 0 && EditConjunto(id) == mrOk)
            tbConjuntos->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = currentSetID();
        if (onSetsPage() && id > 0)
            ViewConjunto(id);
    });

    acDelSelecElements->SetHint(QStringLiteral("Borrar los elementos seleccionados"));
    // Requires loaded rows, not a selection: the action is enabled as soon as the members page has
    // at least one row.
    acDelSelecElements->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(pcData()->ActivePage() == tsElementos && tbElementos->Active() && !tbElementos->IsEmpty());
    });
    acDelSelecElements->SetOnExecute([this](TAction&) { deleteSelectedElements(); });
    m_nbElementos = nbNavBar()->AddGroup(QStringLiteral("Elementos"));
    InsertComponent(m_nbElementos, QStringLiteral("nbElementos"));
    m_nbElementos->AddLink(acDelSelecElements);
}

void TwndConjuntos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Conjuntos"));
}

void TwndConjuntos::AfterSearch()
{
    // Leaving the members page also means that coming back to it activates it again and reloads
    // the members for the new current set.
    TSearchBrowser::AfterSearch();
    pcData()->SetActivePage(tsData());
}

int TwndConjuntos::currentSetID() const
{
    return RoleListID(*tbConjuntos, "CONJ_ID");
}

bool TwndConjuntos::onSetsPage() const
{
    return pcData()->ActivePage() == tsData();
}

// The old rows, columns and title go first, so with no current set the page stays blank instead of
// showing the members of the previous one.
void TwndConjuntos::LoadElementos()
{
    const int set = currentSetID();
    tbElementos->Close();
    grdElementos->SetColumns({});
    lblElementos->clear();
    if (set <= 0)
        return;
    lblElementos->setText(tbConjuntos->FieldByName(QStringLiteral("CONJ_DESCRIPCION"))->AsString());
    tbElementos->SetData(PersonsModules::MDG().GetConjuntoElementos(set));
    // Two sets of one table may show different columns: the grid follows the packet.
    grdElementos->CreateAllItems();
    grdElementos->ApplyBestFitAll();
    // Focus moves only when the grid can be seen, since this method is public and may be called
    // while another page is active.
    if (grdElementos->isVisible())
        grdElementos->setFocus();
}

// The keys are taken from the ID column of the selected rows, which is why a set's query must
// return a column of that name. The inner block ends the busy cursor before the reload, and the
// reload shows what is really left in the set.
void TwndConjuntos::deleteSelectedElements()
{
    Variant keys;
    GetSelectedIDs(grdElementos, QStringLiteral("ID"), QString(), keys);
    {
        const auto busy = NewCursorSnapshot();
        PersonsModules::MDG().DeleteConjuntoElementos(currentSetID(), keys.array());
    }
    LoadElementos();
}

#include "moc_uConjuntos.cpp"
