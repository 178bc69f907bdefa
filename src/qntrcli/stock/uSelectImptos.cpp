/*
 * Lets the clerk pick a tax, with the choice narrowed by a single signed number. SetParams stores
 * that number, BeforeSearch turns its sign into one of two conditions or none, and GetResult hands
 * back the chosen row.
 */
#include "qntrcli/stock/uSelectImptos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "vcl/grid/GridTableView.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

TdlgSelectImptos::TdlgSelectImptos(QWidget* owner)
    : TSearchSelect(owner)
    , tbImptos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImptos")))
    , dsImptos(CreateComponent<TDataSource>(QStringLiteral("dsImptos")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbImptos->SetRemoteServer(&m_shcMDA);
    tbImptos->SetProviderName(QStringLiteral("prImpuestos"));
    dsImptos->SetDataSet(tbImptos);
    grdBrowser()->SetDataSource(dsImptos);
    // The captions hold accented letters and are read as UTF-8; the field names are plain ASCII,
    // for which Latin-1 is enough.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"IMPUESTO", "Impuesto"}, {"IMPTO_CLASIF", "Clasificación"}, {"MONTO_IMPTO", "Monto"},
             {"ALICUOTA", "Alícuota"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
}

void TdlgSelectImptos::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Impuestos"));
}

void TdlgSelectImptos::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    m_filter = GetParam(Params, 0, -1).toInt();
}

void TdlgSelectImptos::BeforeSearch()
{
    // The sign chooses the column: -2 asks for taxes whose class has PARENT_ID 2, while 5 asks for
    // the tax with IMPTO_ID 5. With 0 neither branch applies and no condition is added.
    if (m_filter < 0)
        tbImptos->AddCondition(QStringLiteral("IMPTO_CLASIF.PARENT_ID"), std::abs(m_filter), coEqual, false);
    else if (m_filter > 0)
        tbImptos->AddCondition(QStringLiteral("IMPUESTOS.IMPTO_ID"), m_filter, coEqual, false);
}

void TdlgSelectImptos::GetResult(Variant& Result)
{
    const auto value = [this](const char* name) { return tbImptos->FieldByName(QString::fromLatin1(name))->Value(); };
    // The fifth entry is a yes or no worked out here and not a field's value: PARENT_ID 2 gives
    // true, 1 gives false. Callers read the list by position, so new values belong at its end.
    Result = Variant::arrayOf({value("IMPTO_ID"), value("IMPUESTO"), value("ALICUOTA"), value("MONTO_IMPTO"),
                               Variant(tbImptos->FieldByName(QStringLiteral("PARENT_ID"))->AsInteger() == 2),
                               value("IMPTOCLASIF_ID"), value("AFIP_PARENT_ID")});
}

#include "moc_uSelectImptos.cpp"
