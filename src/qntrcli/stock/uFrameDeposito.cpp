#include "qntrcli/stock/uFrameDeposito.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"

namespace FrameDepositoUnit {

TMDL& mdl()
{
    if (TMDL* module = TCustomDM::Find<TMDL>())
        return *module;
    throw Exception(QStringLiteral("El módulo de datos TMDL no está disponible."));
}

// The frame behind the core's interface, living as long as its popup edit.
class DepositTree : public IDepositTree
{
public:
    explicit DepositTree(TPopupEdit& edit)
        : m_frame(new TfrmDeposito(&edit))
    {
        m_frame->PopupEdit = &edit;
        // Deposits with others under them are deposits too.
        m_frame->AllowParentSelect = true;
        edit.SetPopupControl(m_frame);
    }

    void OpenData() override { m_frame->OpenData(); }
    void CloseData() override { m_frame->CloseData(); }
    void SetDepID(int DepID) override { m_frame->SetKeyValue(DepID); }
    int DepID() const override { return m_frame->IsKeyEmpty() ? 0 : m_frame->KeyValue().toInt(); }
    QString DepClasif() const override
    {
        if (DepID() <= 0 || !m_frame->tbDepositos->Active())
            return QString();
        const Variant clasif =
            m_frame->tbDepositos->Lookup(QStringLiteral("DEP_ID"), DepID(), QStringLiteral("DEP_CLASIF"));
        return clasif.isEmptyOrNull() ? QString() : clasif.toString();
    }

private:
    TfrmDeposito* m_frame; // owned by the edit
};

std::unique_ptr<IDepositTree> makeDepositTree(TPopupEdit& Edit)
{
    return std::make_unique<DepositTree>(Edit);
}

} // namespace FrameDepositoUnit

TfrmDeposito::TfrmDeposito(QWidget* AOwner)
    : TfrmTreeList(AOwner)
    , tbDepositos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDepositos")))
    , dsDepositos(CreateComponent<TDataSource>(QStringLiteral("dsDepositos")))
{
    setObjectName(QStringLiteral("frmDeposito"));
    tbDepositos->SetProviderName(QStringLiteral("prDepositos"));
    tbDepositos->SetFetchOnDemand(false);
    dsDepositos->SetDataSet(tbDepositos);
    GridTreeListView* tree = cxDBTreeList();
    tree->SetKeyField(QStringLiteral("DEP_ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    QList<GridColumn> columns;
    for (const auto& [field, caption] : {std::pair{"DEP_ID", "Id."}, {"DEP_DSCR", "Descripción"},
                                         {"DEP_CLASIF", "Clasificación"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        columns.append(column);
    }
    tree->SetColumns(columns);
    tree->SetDataSource(dsDepositos);
}

void TfrmDeposito::OpenData()
{
    if (tbDepositos->Active())
        return;
    tbDepositos->SetRemoteServer(&FrameDepositoUnit::mdl().shcMDL());
    tbDepositos->Open();
    cxDBTreeList()->FullExpand();
}

void TfrmDeposito::CloseData()
{
    tbDepositos->Close();
}

void RegisterStockServices()
{
    SetDepositTreeFactory(FrameDepositoUnit::makeDepositTree);
}

#include "moc_uFrameDeposito.cpp"
