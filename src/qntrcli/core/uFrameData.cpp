/*
 * Builds a grid above a bar of four icon buttons and runs the record operations against whatever
 * dataset the grid holds at that moment. Each operation goes through GetDataSet, so a dataset
 * swapped on the grid is picked up without telling the frame. A missing or closed dataset makes
 * the operations do nothing or answer false, and IsDataEmpty answers true. The buttons do nothing
 * by themselves until an action is attached to them.
 */
#include "qntrcli/core/uFrameData.h"

#include "vcl/Actions.h"
#include "qntrcli/core/DMIImages.h"
#include "midas/FBSnap.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uDMI.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmData::TfrmData(QWidget* parent) : TFrame(parent)
{
    SetName(QStringLiteral("frmData"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_grdData = CreateComponent<GridTableView>(QStringLiteral("grdData"), this);
    m_grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdData->setTextElideMode(Qt::ElideRight);
    m_barData = CreateComponent<QToolBar>(QStringLiteral("barData"), this);
    m_barData->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The bar must exist before these calls, since addButton makes it the parent; the order of the
    // calls is the order on screen.
    m_btnInsert = addButton(QStringLiteral("btnInsert"), DMIImages::dsInsert);
    m_btnEdit = addButton(QStringLiteral("btnEdit"), DMIImages::dsEdit);
    m_btnDelete = addButton(QStringLiteral("btnDelete"), DMIImages::dsDelete);
    m_btnUndo = addButton(QStringLiteral("btnUndo"), DMIImages::dsUndo);
    layout->addWidget(m_grdData, 1);
    layout->addWidget(m_barData);
}

QToolButton* TfrmData::addButton(const QString& name, int imageIndex)
{
    auto* button = CreateComponent<QToolButton>(name, m_barData);
    button->setAutoRaise(true);
    button->setIcon(DMI().ilDataSet->Icon(imageIndex));
    m_barData->addWidget(button);
    return button;
}

// The cast gives null when the grid has no dataset or one of another class, so callers test the
// result before using it.
TFBClientDataSet* TfrmData::GetDataSet()
{
    m_dataSet = qobject_cast<TFBClientDataSet*>(m_grdData->DataSet());
    return m_dataSet;
}

// The tests run from left to right, so IsEmpty is asked only of an open dataset.
bool TfrmData::IsDataEmpty()
{
    const TFBClientDataSet* dataSet = GetDataSet();
    return !dataSet || !dataSet->Active() || dataSet->IsEmpty();
}

bool TfrmData::IsDataModified()
{
    const TFBClientDataSet* dataSet = GetDataSet();
    return dataSet && dataSet->Active() && (dataSet->Modified() || dataSet->ChangeCount() > 0);
}

bool TfrmData::DeleteData()
{
    if (IsDataEmpty())
        return false;
    GetDataSet()->Delete();
    return true;
}

void TfrmData::CloseData()
{
    if (TFBClientDataSet* dataSet = GetDataSet(); dataSet && dataSet->Active())
        dataSet->Close();
}

void TfrmData::ClearData()
{
    if (TFBClientDataSet* dataSet = GetDataSet(); dataSet && dataSet->Active())
        dataSet->DeleteAll();
}

void TfrmData::FocusGrid()
{
    if (m_grdData->isVisible() && m_grdData->isEnabled())
        m_grdData->setFocus();
}

bool TfrmData::UndoData()
{
    TFBClientDataSet* dataSet = GetDataSet();
    return dataSet && dataSet->Active() && dataSet->UndoLastChange(true);
}

// The flag is kept even without a dataset, but the setting reaches only the dataset the grid holds
// now, so attach the dataset first. Passing false enables the actions of all four buttons again.
void TfrmData::SetReadOnly(bool Value)
{
    m_readOnly = Value;
    if (TFBClientDataSet* dataSet = GetDataSet())
        dataSet->SetReadOnly(Value);
    m_barData->setVisible(!Value);
    for (QToolButton* button : {m_btnInsert, m_btnEdit, m_btnDelete, m_btnUndo}) {
        // A button without a default action, or with one that is not a TAction, is skipped.
        if (auto* action = qobject_cast<TAction*>(button->defaultAction()))
            action->SetEnabled(!Value);
    }
}

void TfrmData::SetToolbarLocked(bool Value)
{
    m_toolbarLocked = Value;
    m_barData->setEnabled(!Value);
}

#include "moc_uFrameData.cpp"
