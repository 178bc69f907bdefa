/*
 * Lets the user pick a withholding definition and returns its RET_ID. The constructor connects the
 * list to prRetenciones and builds the grid; SetParams then stores the type filter and the edit
 * permission. BeforeSearch turns the filter into a query condition, while BeforeShow and the
 * action handlers obey the permission, so the parameters must come before showing or searching.
 */
#include "qntrcli/fiscal/uSelectRetencion.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/fiscal/uRetencion.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <initializer_list>
#include <utility>

TdlgSelectRetencion::TdlgSelectRetencion(QWidget* owner)
    : TSearchSelect(owner)
    , tbRetenciones(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetenciones")))
    , dsRetenciones(CreateComponent<TDataSource>(QStringLiteral("dsRetenciones")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    // The list uses this dialog's own shared connection to rdmMDA, held as a member, instead of
    // the one in the TMDA module.
    tbRetenciones->SetRemoteServer(&m_shcMDA);
    tbRetenciones->SetProviderName(QStringLiteral("prRetenciones"));
    dsRetenciones->SetDataSet(tbRetenciones);
    grdBrowser()->SetDataSource(dsRetenciones);
    // Captions contain accented letters and are decoded as UTF-8; field names are plain ASCII, so
    // Latin-1 is enough for them.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"RET_ABREV", "Abrev."}, {"RET_TIPO", "Tipo"}, {"COD_ART", "Código"}, {"COD_REG", "Régimen"},
             {"DESCRIPCION", "Descripción"}, {"FEC_VIG_INI", "Vigencia desde"}, {"FEC_VIG_FIN", "Vigencia hasta"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
}

void TdlgSelectRetencion::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de retenciones"));
    acInsert()->SetOnExecute([this](TAction&) {
        // The permission comes first in the test, so without it the insert dialog never opens. The
        // list is searched again only after an OK.
        if (m_allowEdit && InsertRetencion() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (m_allowEdit)
            EditRetencion(*tbRetenciones);
    });
}

void TdlgSelectRetencion::BeforeShow()
{
    TSearchSelect::BeforeShow();
    SetShowNavBar(m_allowEdit);
}

void TdlgSelectRetencion::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    // Without parameters the dialog lists definitions of any type and allows no changes.
    m_retTipoFilter = GetParam(Params, 0, -1).toInt();
    m_allowEdit = GetParam(Params, 1, false).toBool();
}

void TdlgSelectRetencion::BeforeSearch()
{
    // Only a positive type narrows the list: 2 adds RET_TIPO_ID = 2, whereas -1 and 0 add nothing
    // and leave all types in.
    if (m_retTipoFilter > 0)
        tbRetenciones->AddCondition(QStringLiteral("RETENCIONES.RET_TIPO_ID"), m_retTipoFilter, coEqual, true);
}

void TdlgSelectRetencion::GetResult(Variant& Result)
{
    // The result is a single integer from the current row, not an array.
    Result = tbRetenciones->FieldByName(QStringLiteral("RET_ID"))->AsInteger();
}

#include "moc_uSelectRetencion.cpp"
