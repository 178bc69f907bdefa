/*
 * Lets the user pick a stored function and returns the chosen row's values as an array. SetParams
 * keeps the category filter and the edit permission; BeforeShow, BeforeSearch and the action
 * handlers read them afterwards, so the parameters have to be set before the dialog is shown or
 * searched. The list binding and the insert and edit operations are those of TwndExtFunctions.
 */
#include "qntrcli/fiscal/uSelectExtFunction.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/fiscal/uExtFunctions.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TdlgSelectExtFunction::TdlgSelectExtFunction(QWidget* owner)
    : TSearchSelect(owner)
    , tbExtFunctions(CreateComponent<TFBClientDataSet>(QStringLiteral("tbExtFunctions")))
    , dsExtFunctions(CreateComponent<TDataSource>(QStringLiteral("dsExtFunctions")))
{
    TwndExtFunctions::BindExtFunctionList(*this, *tbExtFunctions, *dsExtFunctions);
}

void TdlgSelectExtFunction::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de fórmulas"));
    // The permission is tested when the action runs, not when the handler is installed, so it
    // follows the latest SetParams and holds even if the action is reached without the navigation
    // bar.
    acInsert()->SetOnExecute([this](TAction&) {
        if (m_allowEdit && TwndExtFunctions::InsertExtFunction() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (m_allowEdit)
            TwndExtFunctions::EditExtFunction(*tbExtFunctions);
    });
}

void TdlgSelectExtFunction::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    // The filter stays a Variant because it may hold nothing, one id or an array, which
    // BeforeSearch tells apart.
    m_categFilter = GetParam(Params, 0, Variant::null());
    m_allowEdit = GetParam(Params, 1, false).toBool();
}

void TdlgSelectExtFunction::BeforeShow()
{
    TSearchSelect::BeforeShow();
    SetShowNavBar(m_allowEdit);
}

void TdlgSelectExtFunction::BeforeSearch()
{
    if (m_categFilter.isEmptyOrNull())
        return;
    // A filter of 3 becomes an equality condition and [3, 5] an in-list one. An empty array adds
    // no condition, so like Null it lists all categories.
    if (!m_categFilter.isArray()) {
        tbExtFunctions->AddCondition(QStringLiteral("EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"), m_categFilter, coEqual, true);
        return;
    }
    if (!m_categFilter.array().isEmpty())
        tbExtFunctions->AddCondition(QStringLiteral("EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"), m_categFilter, coInList, true);
}

void TdlgSelectExtFunction::GetResult(Variant& Result)
{
    const auto value = [this](const char* name) {
        return tbExtFunctions->FieldByName(QString::fromLatin1(name))->AsVariant();
    };
    // Callers read these values by position, so their order must not change.
    Result = Variant::arrayOf({value("EXT_FUNC_ID"), value("DESCRIPCION"), value("FUNCION"),
                               value("EXT_FUNC_CATEG_ID"), value("EXT_FUNC_CATEGORIA")});
}

#include "moc_uSelectExtFunction.cpp"
