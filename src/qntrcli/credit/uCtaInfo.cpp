/*
 * Shows labelled amounts for one account in a two-column grid. OpenData finds the query configured
 * for a process, the owner sets CtaID and Fecha, and Refresh then fetches the rows into a dataset
 * the frame owns. Without a positive query and account id, Refresh does nothing.
 */
#include "qntrcli/credit/uCtaInfo.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDS.h"
#include "vcl/grid/GridTableView.h"

#include <QVBoxLayout>

namespace CtaInfoUnit {

// The process configuration's item that names the query.
constexpr int CtaInfoQueryItem = 24;

} // namespace CtaInfoUnit

TfrmCtaInfo::TfrmCtaInfo(QWidget* parent)
    : TFrame(parent)
    , m_rows(std::make_unique<TClientDataSet>())
{
    using namespace CtaInfoUnit;
    m_source = CreateComponent<TDataSource>(QStringLiteral("dsCtaInfo"), this);
    m_source->SetDataSet(m_rows.get());
    tvCtaInfo = CreateComponent<GridTableView>(QStringLiteral("tvCtaInfo"), this);
    tvCtaInfo->SetDataSource(m_source);
    tvCtaInfo->SetColumns({FieldColumn("CONCEPTO", QStringLiteral("Concepto")), FieldColumn("VALOR", QStringLiteral("Valor"))});
    tvCtaInfo->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        // A row with no COLOR field or a null in it keeps the grid's own text colour; text that
        // does not parse is treated as clDefault.
        const TField* color = Row.FindField(QStringLiteral("COLOR"));
        if (!color || color->IsNull())
            return;
        if (const auto painted = ColorToQColor(StrToColorDef(color->AsString(), clDefault)))
            Style.textColor = *painted;
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvCtaInfo);
}

TfrmCtaInfo::~TfrmCtaInfo()
{
    // The rows are destroyed with the members, before the QObject base deletes the data source, so
    // the source must let go of them here.
    m_source->SetDataSet(nullptr);
}

void TfrmCtaInfo::OpenData(int PrcID_)
{
    PrcID = PrcID_;
    // Reset first, so a process without a configured query does not keep the id of the previous
    // one.
    QryID = -1;
    const Variant ids = GetCbteService().GetPrcFilterIds(PrcID, CtaInfoUnit::CtaInfoQueryItem);
    if (ids.isArray() && ids.count() > 0 && !ids[0].isEmptyOrNull())
        QryID = ids[0].toInt();
}

void TfrmCtaInfo::CloseData()
{
    m_rows->Close();
}

void TfrmCtaInfo::Clear()
{
    // Zero is as good as -1 for "no account", because Refresh rejects every id up to 0.
    CtaID = 0;
    Fecha = MD().GetServerDate();
    m_rows->Close();
}

void TfrmCtaInfo::Refresh()
{
    // Returns before the Close, so rows already shown stay until Clear or CloseData.
    if (CtaID <= 0 || QryID <= 0)
        return;
    m_rows->Close();
    m_rows->SetData(RequireModule<TMDS>().GetCtaInfoData(QryID, CtaID, Fecha));
    // The stored query's sums come typed as its database reads them (a whole 0,
    // a float): every figure is an amount and reads as one.
    if (TField* valor = m_rows->FindField(QStringLiteral("VALOR")); valor && !IsStringFieldType(valor->DataType()))
        valor->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
}
