/*
 * Lists the processes and opens the sections of the selected one, for editing or viewing.
 * runSections loads that process's rows into the shared tbPrcSecDef, runs the dialog on them and
 * closes the data set afterwards. The dialog does not open the data itself, so the loading must
 * come first.
 */
#include "qntrcli/files/uProcesos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/uPrcSecDef.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"

#include <QScopeGuard>

TwndProcesos::TwndProcesos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbProcesos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProcesos")))
    , dsProcesos(CreateComponent<TDataSource>(QStringLiteral("dsProcesos")))
{
    BindList(*this, *tbProcesos, *dsProcesos, RequireModule<TMDQ>().shcMDQ(), QStringLiteral("prProcesos"),
             {{"PRC_ID", "PrcID"}, {"PROCESO", "Proceso"}, {"NOTA", "Nota"}, {"FEC_UPD", "Fec. Últ. Modif."}});
    // The right is checked when the action runs: others get a message and the sections are not
    // loaded.
    acEdit()->SetOnExecute([this](TAction&) {
        if (!::UserSession().IsSysAdmin()) {
            MsgInfo(QStringLiteral("No tiene permiso para efectuar esta operación."));
            return;
        }
        runSections(dmEdit);
    });
    acView()->SetOnExecute([this](TAction&) { runSections(dmView); });
    // An empty handler, so that triggering the action does nothing.
    acDelete()->SetOnExecute([](TAction&) {});
}

void TwndProcesos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Configuración de Procesos"));
    SetAllowInsert(false);
    SetAllowDelete(false);
}

void TwndProcesos::runSections(int Mode)
{
    const int process = RoleListID(*tbProcesos, "PRC_ID");
    if (process < 0)
        return;
    const QString name = tbProcesos->FieldByName(QStringLiteral("PROCESO"))->AsString();
    TFBClientDataSet& sections = *RequireModule<TMDQ>().tbPrcSecDef;
    sections.Close();
    // Closes the sections when the dialog returns, and also if Open or the dialog throws.
    const auto closeAtEnd = qScopeGuard([&sections] { sections.Close(); });
    sections.Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(process);
    sections.Open();
    // Positions 2 and 3 are the process id and name that TdlgPrcSecDef::SetParams reads.
    Execute<TdlgPrcSecDef>({Mode, 0, process, name});
}

#include "moc_uProcesos.cpp"
