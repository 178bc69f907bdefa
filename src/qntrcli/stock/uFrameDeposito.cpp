/*
 * Shows the deposits as a tree inside a popup edit and offers it to the core as IDepositTree. The
 * adapter owns the frame, attaches it to the caller's edit and turns the selected key into a
 * deposit ID. The rows exist only between OpenData and CloseData, and the classification is looked
 * up in them. RegisterStockServices installs the factory, together with the dialog for existing
 * serials.
 */
#include "qntrcli/stock/uFrameDeposito.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/uArtSerialesExist.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"

#include <QPointer>

namespace FrameDepositoUnit {

TMDL& mdl() { return RequireModule<TMDL>(); }

// The frame behind the core's interface; it leaves its edit before it goes.
class DepositTree : public IDepositTree
{
public:
    explicit DepositTree(TPopupEdit& edit)
        : m_edit(&edit)
        , m_frame(std::make_unique<TfrmDeposito>())
    {
        m_frame->PopupEdit = &edit;
        // Deposits with others under them are deposits too.
        m_frame->AllowParentSelect = true;
        edit.SetPopupControl(m_frame.get());
    }
    // Runs before m_frame is destroyed, so the edit isn't left pointing at a deleted control. The
    // edit may be gone already, and a popup control that someone set later is left in place.
    ~DepositTree() override
    {
        if (m_edit && m_edit->PopupControl() == m_frame.get())
            m_edit->SetPopupControl(nullptr);
    }

    void OpenData() override { m_frame->OpenData(); }
    void CloseData() override { m_frame->CloseData(); }
    void SetDepID(int DepID) override { m_frame->SetKeyValue(DepID); }
    // No selection reads as 0, so callers need no test for an empty key.
    int DepID() const override { return m_frame->IsKeyEmpty() ? 0 : m_frame->KeyValue().toInt(); }
    QString DepClasif() const override
    {
        // Needs a chosen deposit and open data: after CloseData the result is empty even though
        // the ID may still be set.
        if (DepID() <= 0 || !m_frame->tbDepositos->Active())
            return QString();
        const Variant clasif =
            m_frame->tbDepositos->Lookup(QStringLiteral("DEP_ID"), DepID(), QStringLiteral("DEP_CLASIF"));
        return clasif.isEmptyOrNull() ? QString() : clasif.toString();
    }

private:
    // The edit is only watched, as it belongs to the caller; the frame is owned.
    QPointer<TPopupEdit> m_edit;
    std::unique_ptr<TfrmDeposito> m_frame;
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
    // Captions carry accents and are decoded as UTF-8; the field names are plain ASCII.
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
    // Opening again keeps the rows already read; only CloseData followed by OpenData reads them
    // anew.
    if (tbDepositos->Active())
        return;
    // The lookup module is asked for here and not in the constructor, so a frame can be built
    // before it is needed.
    tbDepositos->SetRemoteServer(&FrameDepositoUnit::mdl().shcMDL());
    tbDepositos->Open();
    // Expands the tree once the rows are in, then fits the picker to it.
    cxDBTreeList()->FullExpand();
    ArticleGrids::FitTreePicker(*cxDBTreeList());
}

void TfrmDeposito::CloseData()
{
    tbDepositos->Close();
}

void RegisterStockServices()
{
    SetDepositTreeFactory(FrameDepositoUnit::makeDepositTree);
    RegisterArtSerialesExist([](const Variant& Lista) { Execute<TdlgArtSerialesExist>({Lista}); });
}

#include "moc_uFrameDeposito.cpp"
