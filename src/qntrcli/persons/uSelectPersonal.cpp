/*
 * Searches staff and returns the current row, plus the ids of ticked rows when multiple selection
 * is on. SetParams sets that mode, and BeforeShow shows or hides the tick column and the button
 * panel to match. The button runs acAceptar, which leads to accept; that closes the dialog with
 * mrOk if at least one row is ticked. GetResult then walks the ticks again to build the list.
 */
#include "qntrcli/persons/uSelectPersonal.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

TdlgSelectPersonal::TdlgSelectPersonal(QWidget* owner)
    : TSearchSelect(owner)
    , tbPersonales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonales")))
    , dsPersonales(CreateComponent<TDataSource>(QStringLiteral("dsPersonales")))
    , acAceptar(CreateAction(QStringLiteral("acAceptar"), QStringLiteral("Aceptar")))
{
    BindRoleList(*this, *tbPersonales, *dsPersonales, QStringLiteral("prPersonales"), {{"LEGAJO"}, {"RZ_SOC"}});
    GridColumn selec;
    selec.fieldName = QStringLiteral("SELEC");
    selec.checkColumn = true;
    selec.editable = true;
    // The column is added in both modes and its index kept, because the mode is not known until
    // SetParams; BeforeShow uses the index to show or hide it.
    m_selecColumn = grdBrowser()->AddColumn(selec);
    // The mark is the clerk's own: the list is never saved.
    tbPersonales->AfterOpen = [](TClientDataSet& list) {
        // The field is made writable at each opening, as the ticks are typed into the list itself.
        // A list without SELEC is left as it is.
        if (TField* mark = list.FindField(QStringLiteral("SELEC")))
            mark->SetReadOnly(false);
    };

    pnlButtons = new QWidget(pnlData());
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->addStretch();
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), pnlButtons);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    buttons->addWidget(btnAceptar);
    pnlData()->layout()->addWidget(pnlButtons);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { acAceptar->Execute(); });
    acAceptar->SetOnExecute([this](TAction&) { accept(); });
}

void TdlgSelectPersonal::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Personal"));
}

void TdlgSelectPersonal::SetParams(const Variant& Params)
{
    m_multiSelect = GetParam(Params, 0, false).toBool();
}

void TdlgSelectPersonal::BeforeShow()
{
    TSearchSelect::BeforeShow();
    pnlButtons->setVisible(m_multiSelect);
    grdBrowser()->SetColumnVisible(m_selecColumn, m_multiSelect);
}

void TdlgSelectPersonal::AfterShow()
{
    TSearchSelect::AfterShow();
    // Conditions are dropped along with the rows, so a filter from this use does not narrow the
    // next one.
    tbPersonales->ClearConditions();
    tbPersonales->Close();
}

QList<int> TdlgSelectPersonal::markedIDs()
{
    QList<int> ids;
    if (!tbPersonales->Active() || tbPersonales->IsEmpty())
        return ids;
    // The walk moves the dataset's own cursor, so the place is kept and restored, and controls are
    // disabled to stop the grid from following. Rows 7 "S", 9 "N" and 12 "S" give [7, 12].
    const TBookmark current = tbPersonales->GetBookmark();
    tbPersonales->DisableControls();
    for (tbPersonales->First(); !tbPersonales->Eof(); tbPersonales->Next()) {
        if (tbPersonales->FieldByName(QStringLiteral("SELEC"))->AsString() == QStringLiteral("S"))
            ids.append(tbPersonales->FieldByName(QStringLiteral("PERSONAL_ID"))->AsInteger());
    }
    tbPersonales->GotoBookmark(current);
    tbPersonales->EnableControls();
    return ids;
}

void TdlgSelectPersonal::accept()
{
    // A tick may still sit in a row being edited; it is posted before the rows are walked.
    if (tbPersonales->Active() && !tbPersonales->IsEmpty() && tbPersonales->IsEditing())
        tbPersonales->Post();
    if (!markedIDs().isEmpty()) {
        SetModalResult(mrOk);
        return;
    }
    MsgInfo(QStringLiteral("Debe seleccionar al menos una persona para realizar esta operación."));
}

void TdlgSelectPersonal::GetResult(Variant& Result)
{
    VariantArray items;
    // These three come from the current row, which in multiple selection need not be a ticked one.
    for (const char* name : {"PERSONAL_ID", "LEGAJO", "RZ_SOC"})
        items.append(tbPersonales->FieldByName(QString::fromLatin1(name))->Value());
    if (m_multiSelect) {
        VariantArray ids;
        for (int id : markedIDs())
            ids.append(id);
        // The ids go in as one nested array in slot [3], empty if no row is ticked. In single
        // selection the result has just three slots.
        items.append(Variant(ids));
    }
    Result = Variant(items);
}

#include "moc_uSelectPersonal.cpp"
