/*
 * Loads a cost concept by ID, by typed code or from a dialog, on top of the shared picker base.
 * Rows come through MDO.tbCostos, which is closed again before FireChange, so listeners read the
 * frame and not the dataset. An ID of 0 or less means nothing chosen, and SetCostoID alone fires
 * no change.
 */
#include "qntrcli/stock/uFrameCosto.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uSelectCostos.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

TfrmCosto::TfrmCosto(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Cod. Costo :"), QStringLiteral("lbCosto"), QStringLiteral("edCodCosto"),
                 QStringLiteral("edDescripcion"))
{
    setObjectName(QStringLiteral("frmCosto"));
}

void TfrmCosto::Clear()
{
    m_costoID = -1;
    m_codCosto.clear();
    m_costoDscr.clear();
    ShowChosen(QString(), QString());
}

void TfrmCosto::PutFocus() { TrySetFocus(CodeEdit()); }

// Needs tbCostos open on a row.
void TfrmCosto::LoadFromMDO()
{
    const TFBClientDataSet& cost = *ArticleModules::MDO().tbCostos;
    m_costoID = ArticleModules::FieldOf(cost, "COSTO_ID")->AsInteger();
    m_codCosto = ArticleModules::FieldOf(cost, "COD_COSTO")->AsString();
    m_costoDscr = ArticleModules::FieldOf(cost, "COSTO_DSCR")->AsString();
    ShowChosen(m_codCosto, m_costoDscr);
}

// An ID without a row leaves -1, so Chosen() turns false.
void TfrmCosto::fetchById(int ID)
{
    TMDO& mdo = ArticleModules::MDO();
    const auto close = qScopeGuard([&mdo] { mdo.CloseCosto(); });
    mdo.OpenCosto(ID);
    if (mdo.tbCostos->Active() && !mdo.tbCostos->IsEmpty())
        LoadFromMDO();
    else
        m_costoID = -1;
}

void TfrmCosto::SetCostoID(int ID)
{
    if (ID == m_costoID)
        return;
    fetchById(ID);
}

bool TfrmCosto::SelectCosto()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectCostos>({}, result) != mrOk)
        return false;
    m_costoID = result[0].toInt();
    m_codCosto = result[1].toString();
    m_costoDscr = result[2].toString();
    ShowChosen(m_codCosto, m_costoDscr);
    return true;
}

void TfrmCosto::CodeEnter(const QString& Typed)
{
    // Forgets the old concept first; the test after the lookup then tells whether the code was
    // found.
    m_costoID = -1;
    TMDO& mdo = ArticleModules::MDO();
    {
        // The inner block closes the dataset before the picker opens and fetchById uses the same
        // dataset.
        const auto close = qScopeGuard([&mdo] { mdo.CloseCosto(); });
        mdo.OpenCostoByCod(Typed);
        if (mdo.tbCostos->Active() && !mdo.tbCostos->IsEmpty())
            LoadFromMDO();
    }
    // Reads the picked concept again by ID, so its values come from the row itself.
    if (m_costoID <= 0 && SelectCosto())
        fetchById(m_costoID);
    FireChange();
}

void TfrmCosto::CodeButtonClick()
{
    if (!SelectCosto())
        return;
    fetchById(m_costoID);
    FireChange();
}

#include "moc_uFrameCosto.cpp"
