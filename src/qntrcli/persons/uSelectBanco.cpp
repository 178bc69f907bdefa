/*
 * Lets the user pick a bank branch from a searchable list and returns it as an array of values.
 * SetParams takes the caller's options, BeforeShow turns a given bank code into a first search,
 * and GetResult reads the chosen row.
 */
#include "qntrcli/persons/uSelectBanco.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uBanco.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <algorithm>

TdlgSelectBco::TdlgSelectBco(QWidget* owner)
    : TSearchSelect(owner)
    , tbBanco(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBanco")))
    , dsBanco(CreateComponent<TDataSource>(QStringLiteral("dsBanco")))
{
    tbBanco->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbBanco->SetProviderName(QStringLiteral("prBcoSelect"));
    dsBanco->SetDataSet(tbBanco);
    grdBrowser()->SetDataSource(dsBanco);
    grdBrowser()->AddFieldColumns({"COD_BCO", "RZ_SOC", "NRO_SUC", "NOM_SUC", "CUIT"});
    grdBrowser()->SetFitToRows({QStringLiteral("RZ_SOC"), QStringLiteral("NOM_SUC")});
}

void TdlgSelectBco::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Bancos"));
    // A bank's name and its branch's run long: the list opens wide enough to
    // tell the branches apart.
    resize(std::max(width(), 760), std::max(height(), 420));
    // New and edit of banks only when the caller allows them.
    SetHideDataGroup(true);
    acInsert()->SetOnExecute([this](TAction&) {
        // The flag is tested when the action runs, not only used to hide the group, so the action
        // does nothing by any other route either.
        if (m_allowEdit)
            NewBanco();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (m_allowEdit && tbBanco->Active() && !tbBanco->IsEmpty()
            && EditBanco(tbBanco->FieldByName(QStringLiteral("PER_ID"))->AsInteger()) == mrOk)
            tbBanco->Refresh();
    });
}

void TdlgSelectBco::SetParams(const Variant& Params)
{
    // Position 0 allows editing and position 1 is the bank code; missing ones count as false and
    // empty. A code of blanks only is trimmed to empty and starts no search.
    m_allowEdit = GetParam(Params, 0, false).toBool();
    SetHideDataGroup(!m_allowEdit);
    m_codBco = GetParam(Params, 1, QString()).toString().trimmed();
}

void TdlgSelectBco::BeforeShow()
{
    TSearchSelect::BeforeShow();
    if (m_codBco.isEmpty())
        return;
    // GetSearchFieldHigh is the last valid index, hence the <=. If COD_BCO is not among the
    // fields, the search runs on the field already selected.
    for (int index = 0; index <= GetSearchFieldHigh(); ++index)
        if (GetSearchField(index).compare(u"COD_BCO", Qt::CaseInsensitive) == 0) {
            cbSearch()->setCurrentIndex(index);
            break;
        }
    // Choosing the field sets its mask, which may rewrite the box.
    edSearch()->setText(m_codBco);
    DoSearch(false);
}

void TdlgSelectBco::GetResult(Variant& Result)
{
    VariantArray items;
    // Callers read the values by position, so this order is part of the contract: BCO_ID is 0,
    // PER_ID 1 and NOM_SUC 5.
    for (const char* name : {"BCO_ID", "PER_ID", "COD_BCO", "RZ_SOC", "NRO_SUC", "NOM_SUC"})
        items.append(tbBanco->FieldByName(QString::fromLatin1(name))->Value());
    Result = Variant(items);
}

#include "moc_uSelectBanco.cpp"
