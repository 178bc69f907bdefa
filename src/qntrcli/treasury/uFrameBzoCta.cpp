/*
 * Joins a grid over the shared tbCuenta data set and its buttons to an account manager that does
 * the actual work. Opening, inserting, editing and viewing first copy the frame's settings into
 * m_manager, so that it works for the owner the frame names at that moment. Clicks go through run,
 * which shows any exception; code that calls the operations directly gets it thrown.
 */
#include "qntrcli/treasury/uFrameBzoCta.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/grid/GridTableView.h"

#include <QToolButton>

TfrmBzoCta::TfrmBzoCta(QWidget* parent)
    : TfrmCustomBzoCta(parent)
{
    SetName(QStringLiteral("frmBzoCta"));
    auto* source = CreateComponent<TDataSource>(QStringLiteral("dsCuenta"), this);
    source->SetDataSet(PersonsModules::MDP().tbCuenta);
    grdData()->SetDataSource(source);
    for (const auto& [field, caption] : {std::pair{"NRO_CTA", "Nro. Cta."}, std::pair{"CUENTA", "Cuenta"},
                                         std::pair{"CTA_TIPO", "Tipo"}, std::pair{"CTA_ESTADO", "Estado"},
                                         std::pair{"FEC_INI", "Fecha Inicio"}, std::pair{"FEC_FIN", "Fecha Cierre"},
                                         std::pair{"DEFECTO", "Por Defecto"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        column.checkColumn = column.fieldName == QStringLiteral("DEFECTO");
        grdData()->AddColumn(column);
    }
    btnUndo()->setVisible(false);
    connect(btnInsert(), &QToolButton::clicked, this, [this] { run(&TfrmBzoCta::InsertData); });
    connect(btnEdit(), &QToolButton::clicked, this, [this] { run(&TfrmBzoCta::EditData); });
    connect(btnDelete(), &QToolButton::clicked, this, [this] { run(&TfrmBzoCta::DeleteData); });
    connect(grdData(), &QAbstractItemView::doubleClicked, this, [this] {
        // A double click on an empty grid does nothing; on a read-only frame it shows the account
        // without editing it.
        if (!IsDataEmpty())
            run(GetReadOnly() ? &TfrmBzoCta::viewData : &TfrmBzoCta::EditData);
    });
}

// Takes the operation as a member pointer so that the click handlers share one try block: an
// exception must not escape into Qt's event loop. The operation's result is not used here.
void TfrmBzoCta::run(bool (TfrmBzoCta::*operation)())
{
    try {
        (this->*operation)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TfrmBzoCta::copySettings()
{
    m_manager.BzoID = BzoID();
    m_manager.ID = EntID();
    m_manager.CtaTipoRaiz = CtaTipoRaiz();
    m_manager.CtaNombre = CtaNombre();
    m_manager.NroCtaPrefijo = NroCtaPrefijo();
    m_manager.PrintButton = PrintButton();
    // The manager must not apply changes itself: they stay in memory and are saved with the
    // entity.
    m_manager.ApplyChanges = false;
}

void TfrmBzoCta::OpenData()
{
    copySettings();
    m_manager.Open();
}

void TfrmBzoCta::CloseData()
{
    m_manager.Close();
    TfrmCustomBzoCta::CloseData();
}

bool TfrmBzoCta::InsertData()
{
    if (GetReadOnly())
        return false;
    copySettings();
    return m_manager.InsertCta();
}

bool TfrmBzoCta::EditData()
{
    if (IsDataEmpty())
        return false;
    copySettings();
    if (GetReadOnly()) {
        m_manager.ViewCta();
        // Viewing changes nothing, so the caller is told false, as in viewData.
        return false;
    }
    return m_manager.EditCta();
}

bool TfrmBzoCta::viewData()
{
    copySettings();
    m_manager.ViewCta();
    return false;
}

bool TfrmBzoCta::DeleteData()
{
    if (IsDataEmpty() || GetReadOnly())
        return false;
    TFBClientDataSet* accounts = GetDataSet();
    // An account that is not the default goes straight to the manager. The default one, marked
    // "S", takes the other path, which also gets the account type, because the default is kept per
    // type.
    if (accounts->FieldByName(QStringLiteral("DEFECTO"))->AsString() != QStringLiteral("S"))
        return m_manager.DeleteCta();
    DeleteCtaDefecto(accounts, accounts->FieldByName(QStringLiteral("CTA_TIPO_ID"))->AsInteger());
    return true;
}

#include "moc_uFrameBzoCta.cpp"
