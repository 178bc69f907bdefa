/*
 * Read-only search window that lists guarantees of groups 1 and 2 with their member and guarantor.
 * The constructor binds the grid to the provider prGarantes, BeforeSearch narrows each search to
 * those groups, and FormClose removes the conditions again.
 */
#include "qntrcli/credit/uGarantes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"

namespace GarantesUnit {

// Guarantee groups a guarantor stands behind: a guarantor person and a surety bond.
const VariantArray PersonalGroups{1, 2};

} // namespace GarantesUnit

TwndGarantes::TwndGarantes(QWidget* owner)
    : TSearchBrowser(owner)
    , tbGarantes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGarantes")))
    , dsGarantes(CreateComponent<TDataSource>(QStringLiteral("dsGarantes")))
{
    BindList(*this, *tbGarantes, *dsGarantes, PersonsModules::MDP().shcMDP(), QStringLiteral("prGarantes"),
             {{"COD_CLI"},
              {"RZ_SOC"},
              {"CUIT"},
              {"NRO_DOC"},
              {"GARANTE"},
              {"GTE_CUIT"},
              {"GTE_NRO_DOC"},
              {"FZA_GRUPO"},
              {"NRO_FZA"},
              {"FEC_VENC"},
              {"IMPORTE"},
              {"CLI_FZA_ID"},
              {"CLI_ID"}});
}

void TwndGarantes::FormCreate()
{
    // The base class sets up first, so the settings below are the ones that remain.
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Garantes"));
    SetReadOnly(true);
    SetShowNavBar(false);
}

void TwndGarantes::FormClose(TCloseAction& action)
{
    // Conditions are held by the dataset, so they are cleared before the base class handles the
    // closing.
    tbGarantes->ClearConditions();
    TSearchBrowser::FormClose(action);
}

void TwndGarantes::BeforeSearch()
{
    TSearchBrowser::BeforeSearch();
    // Added after the base class has prepared the search, so the group limit applies whatever the
    // user looks for.
    tbGarantes->AddCondition(QStringLiteral("CLI_FZA.FZA_GRP_ID"), Variant(GarantesUnit::PersonalGroups), coInList,
                             false);
}

#include "moc_uGarantes.cpp"
