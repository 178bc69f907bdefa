/*
 * Lets the clerk search the accounts and choose one, and hands the chosen row back as a list of
 * values. SetParams() keeps the caller's chart and two filters, BeforeSearch() puts them into the
 * query, and GetResult() reads the row the data set stands on. The search window itself comes from
 * TSearchSelect.
 */
#include "qntrcli/accounting/uSelectCbl.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/uCbls.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"

#include <algorithm>

TdlgSelectCbl::TdlgSelectCbl(QWidget* owner)
    : TSearchSelect(owner)
    , tbCbls(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbls")))
    , dsCbls(CreateComponent<TDataSource>(QStringLiteral("dsCbls")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    BindList(*this, *tbCbls, *dsCbls, m_shcMDB, QStringLiteral("prCbls"),
             {{"CBL_DSCR", "Descripción"},
              {"CBL_CODCTA", "Código"},
              {"CBL_COD", "Cód. Interno"},
              {"RECIBE_ASIENTO", "Rec. Asi."},
              {"ACTIVA", "Activa"},
              {"CBL_GRUPO_DSCR", "Grupo"},
              {"CBL_PLAN", "Plan de cuenta"}});
    tbCbls->Params().CreateParam(ftInteger, QStringLiteral("CBL_PLAN_ID"), TParamType::Input);
    acEdit()->SetOnUpdate([this](TAction& action) { action.SetEnabled(RoleListID(*tbCbls, "CBL_ID") > 0); });
    acEdit()->SetOnExecute([this](TAction&) {
        // When EditCbl() returns true, the current row alone is fetched again; the search is not
        // rerun.
        if (TwndCbls::EditCbl(*tbCbls))
            tbCbls->RefreshRecord();
    });
}

void TdlgSelectCbl::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de cuentas contables"));
    // The clerk tells accounts apart by name, code, group and chart: all in sight.
    resize(std::max(width(), 900), std::max(height(), 460));
}

void TdlgSelectCbl::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    // [3, "S", ""] gives chart 3, accounts that take entries and no filter on active ones; a
    // missing or null chart becomes -1.
    const Variant chart = GetParam(Params, 0, -1);
    m_cblPlanID = chart.isEmptyOrNull() ? -1 : chart.toInt();
    m_recibeAsiento = GetParam(Params, 1, QString()).toString();
    m_activa = GetParam(Params, 2, QString()).toString();
}

void TdlgSelectCbl::BeforeSearch()
{
    // Without a search field nothing cleared the last search's conditions.
    if (cbSearch()->currentIndex() < 0)
        tbCbls->ClearConditions();
    // Keeps a row with id 0 out of the list; TfrmCbl treats ids below 1 as no account.
    tbCbls->AddCondition(QStringLiteral("CBL.CBL_ID"), 0, coNotEqual, true);
    // The chart travels as the query parameter created in the constructor, while the other two
    // filters are conditions.
    tbCbls->Params().ParamByName(QStringLiteral("CBL_PLAN_ID")).SetValue(m_cblPlanID);
    tbCbls->AddCondition(QStringLiteral("CBL.RECIBE_ASIENTO"), m_recibeAsiento, coEqual, true);
    tbCbls->AddCondition(QStringLiteral("CBL.ACTIVA"), m_activa, coEqual, true);
}

void TdlgSelectCbl::GetResult(Variant& Result)
{
    const auto value = [this](const char* name) { return tbCbls->FieldByName(QString::fromLatin1(name))->Value(); };
    // Callers index by this order: TfrmCbl::SelectCbl() takes element 0 as the id.
    Result = Variant(VariantArray{value("CBL_ID"), value("CBL_COD"), value("CBL_CODCTA"), value("CBL_DSCR"),
                                  value("CBL_PLAN")});
}

#include "moc_uSelectCbl.cpp"
