/*
 * Shows the alerts of the session's user in an upper grid and the executions of the current alert
 * in a lower one. FormCreate opens the upper list for the user, and each scroll in it calls
 * readExecutions, which closes the lower list and opens it for the new alert. From there
 * ViewAlertaDet opens the live detail of the alert and ShowAlertaDetLog opens one stored execution
 * for reading and noting. The two lists use separate shared connections, one for each remote
 * module.
 */
#include "qntrcli/files/uAlertasUsr.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uMainForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/files/uAlertaDet.h"
#include "qntrcli/files/uAlertaDetLog.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>
#include <QLayout>

namespace AlertasUsrUnit {

// Field names are plain ASCII, but captions carry accents such as the one in Descripción, so they
// have to be read as UTF-8.
GridColumn column(const char* Field, const char* Caption)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(Field);
    result.caption = QString::fromUtf8(Caption);
    return result;
}

} // namespace AlertasUsrUnit

TwndAlertasUsr::TwndAlertasUsr(QWidget* owner)
    : TSearchBrowser(owner)
    , tbUsrAlertas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrAlertas")))
    , dsUsrAlertas(CreateComponent<TDataSource>(QStringLiteral("dsUsrAlertas")))
    , tbAlertasDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlertasDet")))
    , dsAlertasDet(CreateComponent<TDataSource>(QStringLiteral("dsAlertasDet")))
    , acAlertaDetLog(CreateAction(QStringLiteral("acAlertaDetLog"), QStringLiteral("Ver ejecución")))
    , m_shcMDU(MD().SharedConnectionParent(), QStringLiteral("rdmMDU"))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    using namespace AlertasUsrUnit;
    tbUsrAlertas->SetRemoteServer(&m_shcMDU);
    tbUsrAlertas->SetProviderName(QStringLiteral("prUsrAlertas"));
    // The parameter is created here without a value; FormCreate sets it before the list is opened.
    tbUsrAlertas->Params().CreateParam(ftInteger, QStringLiteral("USR_ID"), TParamType::Input);
    tbUsrAlertas->SetFetchOnDemand(false);
    dsUsrAlertas->SetDataSet(tbUsrAlertas);
    grdBrowser()->SetDataSource(dsUsrAlertas);
    grdBrowser()->SetColumns({column("ALERTA_ID", "Id."), column("DESCRIPCION", "Descripción"),
                              column("PRIORIDAD", "Prioridad"), column("Valor", "Valor")});
    // A COLOR that is empty or cannot be read as a colour falls back to clDefault, so a bad value
    // does not stop the grid from painting.
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        Style.textColor = ColorToQColor(StrToColorDef(Row.FieldByName(QStringLiteral("COLOR"))->AsString(), clDefault));
    });

    tbAlertasDet->SetRemoteServer(&m_shcMDG);
    tbAlertasDet->SetProviderName(QStringLiteral("prAlertasDetView"));
    tbAlertasDet->Params().CreateParam(ftInteger, QStringLiteral("ALERTA_ID"), TParamType::Input);
    tbAlertasDet->SetFetchOnDemand(false);
    dsAlertasDet->SetDataSet(tbAlertasDet);
    lblEjecuciones = new TLabel(QStringLiteral(" Ejecuciones "), tsData());
    lblEjecuciones->setObjectName(QStringLiteral("lblEjecuciones"));
    grdAlertasDet = CreateComponent<GridTableView>(QStringLiteral("grdAlertasDet"), tsData());
    grdAlertasDet->SetDataSource(dsAlertasDet);
    GridColumn open = column("ACCION", "");
    open.buttonColumn = true;
    // The button, F12 and the navigation bar link all end in ShowAlertaDetLog, which works on the
    // current row of tbAlertasDet.
    open.onButtonClick = [this](int) { ShowAlertaDetLog(); };
    grdAlertasDet->SetColumns({column("ALERTA_DET_ID", "Id."), column("FEC_INI", "Fecha"), column("Estado", "Estado"),
                               column("FEC_LEIDO", "Fec. leído"), column("USR_NAME", "Usuario"),
                               column("NOTA", "Nota"), open});
    // The bold type follows FEC_LEIDO, so a row turns normal once it is read again after its
    // execution was marked as read.
    grdAlertasDet->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        Style.bold = Row.FieldByName(QStringLiteral("FEC_LEIDO"))->IsNull();
    });
    tsData()->layout()->addWidget(lblEjecuciones);
    tsData()->layout()->addWidget(grdAlertasDet);
    // This callback is what ties the two grids together; without it the lower one would keep the
    // executions of the alert selected before.
    tbUsrAlertas->AfterScroll = [this](TClientDataSet&) { readExecutions(); };

    acAlertaDetLog->SetShortCut(QKeySequence(Qt::Key_F12));
    acAlertaDetLog->SetOnUpdate([this](TAction& action) { action.SetEnabled(executionsListed()); });
    acAlertaDetLog->SetOnExecute([this](TAction&) { ShowAlertaDetLog(); });
    nbData()->AddLink(acAlertaDetLog);
    // View leads to the live detail of the alert in the upper grid, not to the execution selected
    // below.
    acView()->SetOnExecute([this](TAction&) { ViewAlertaDet(); });
}

void TwndAlertasUsr::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Alertas de usuario"));
    // The list is fixed by the user's id alone, so searching is hidden and switched off.
    SetReadOnly(true);
    SetHideSearch(true);
    SetSearchEnabled(false);
    // The dataset is closed first so that the Open below runs with the user id just set.
    tbUsrAlertas->Close();
    tbUsrAlertas->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    tbUsrAlertas->Open();
    // With no alerts for the user this call leaves the lower list closed.
    readExecutions();
}

void TwndAlertasUsr::FormClose(TCloseAction& action)
{
    tbAlertasDet->Close();
    tbUsrAlertas->Close();
    TSearchBrowser::FormClose(action);
}

// Reloads the executions for the current alert. The early return comes after the Close, so an
// empty upper list leaves no executions of another alert on screen.
void TwndAlertasUsr::readExecutions()
{
    tbAlertasDet->Close();
    if (!tbUsrAlertas->Active() || tbUsrAlertas->IsEmpty())
        return;
    // Conditions from the previous call are dropped first; otherwise every scroll would add one
    // more. The alert goes in as a parameter and the user as a condition, which keeps other users'
    // executions of the same alert out of the list.
    tbAlertasDet->ClearConditions();
    tbAlertasDet->Params().ParamByName(QStringLiteral("ALERTA_ID"))
        .SetAsInteger(tbUsrAlertas->FieldByName(QStringLiteral("ALERTA_ID"))->AsInteger());
    tbAlertasDet->AddCondition(QStringLiteral("ALERTA_DET.USR_ID"), ::UserSession().UsrID, coEqual, false);
    tbAlertasDet->Open();
}

// Active is tested first, because readExecutions leaves the dataset closed when there is no
// current alert.
bool TwndAlertasUsr::executionsListed() const
{
    return tbAlertasDet->Active() && !tbAlertasDet->IsEmpty();
}

void TwndAlertasUsr::ViewAlertaDet()
{
    // The order matters: the field is read only once the list is known to be open and to hold a
    // row.
    if (!tbUsrAlertas->Active() || tbUsrAlertas->IsEmpty()
        || tbUsrAlertas->FieldByName(QStringLiteral("Valor"))->AsString().isEmpty())
        return;
    TdlgAlertaDet::ShowAlertaDet(tbUsrAlertas->FieldByName(QStringLiteral("ALERTA_ID"))->AsInteger(),
                                 tbUsrAlertas->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
}

void TwndAlertasUsr::ShowAlertaDetLog()
{
    if (!executionsListed())
        return;
    // The dialog edits the row in TMDG's tbAlertaDet, a different dataset from the list. That is
    // why the list's row has to be read again after OK, while any other result leaves it
    // untouched.
    const int execution = tbAlertasDet->FieldByName(QStringLiteral("ALERTA_DET_ID"))->AsInteger();
    if (RunRecordDialog<TdlgAlertaDetLog>(*RequireModule<TMDG>().tbAlertaDet, "ALERTA_DET_ID", execution, dmEdit)
        != mrOk)
        return;
    tbAlertasDet->RefreshRecord();
    // The status bar's count drops as soon as an execution is read.
    if (auto* main = qobject_cast<TwndMainForm*>(TApplication::Instance()->MainForm()))
        main->UpdateAlertCount();
}

#include "moc_uAlertasUsr.cpp"
