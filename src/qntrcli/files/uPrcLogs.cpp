/*
 * Lists the process log for a period typed in the navigation bar. Consultar turns the two date
 * boxes into one condition on FEC_HORA and reopens the list with it; nothing here opens the list
 * before that. From the current row, the view action opens the log dialog by id, and the voucher
 * action opens the voucher when the row is about one. Both work from tbPrcLogs, which is closed
 * with the window.
 */
#include "qntrcli/files/uPrcLogs.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/PeriodEdits.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/ProcessServices.h"
#include "qntrcli/files/uPrcLog.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

namespace PrcLogsUnit {

// Takes the list as a parameter because each window has its own tbPrcLogs. A closed or empty list
// answers false before the field is read.
bool aboutAVoucher(const TFBClientDataSet& Logs)
{
    return Logs.Active() && !Logs.IsEmpty()
           && Logs.FieldByName(QStringLiteral("BZO_ID"))->AsInteger() == VoucherBzoID;
}

} // namespace PrcLogsUnit

TwndPrcLogs::TwndPrcLogs(QWidget* owner)
    : TSearchBrowser(owner)
    , tbPrcLogs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPrcLogs")))
    , dsPrcLogs(CreateComponent<TDataSource>(QStringLiteral("dsPrcLogs")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acVerCbte(CreateAction(QStringLiteral("acVerCbte"), QStringLiteral("Ver Comprobante")))
{
    // Ties the data set, its source and the prPrcLogs provider to this browser; each pair gives a
    // field name and the column caption shown for it.
    BindList(*this, *tbPrcLogs, *dsPrcLogs, RequireModule<TMDQ>().shcMDQ(), QStringLiteral("prPrcLogs"),
             {{"PRC_LOG_ID", "PrcLogID"},
              {"PRC_ID", "PrcID"},
              {"PROCESO", "Proceso"},
              {"BZO_ID", "BzoID"},
              {"OBJ_NAME", "Entidad"},
              {"ID", "ID"},
              {"LOG_DESCRIPCION", "Descripción"},
              {"LOG_MSG", "Mensaje"},
              {"USR_ID", "UsrID"},
              {"USR_NAME", "Usuario"},
              {"FEC_HORA", "Fecha y Hora"}});
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    // Asked again on each update of the action, so the button follows the current row as the clerk
    // moves through the list.
    acVerCbte->SetOnUpdate([this](TAction& action) { action.SetEnabled(PrcLogsUnit::aboutAVoucher(*tbPrcLogs)); });
    acVerCbte->SetOnExecute([this](TAction&) {
        if (!PrcLogsUnit::aboutAVoucher(*tbPrcLogs))
            return;
        const TField* id = tbPrcLogs->FieldByName(QStringLiteral("ID"));
        // A null ID is passed as a flag of its own, since the integer cannot express it.
        ViewPrcLogCbte(VoucherBzoID, id->IsNull(), id->AsInteger());
    });
    acView()->SetOnExecute([this](TAction&) {
        const int log = RoleListID(*tbPrcLogs, "PRC_LOG_ID");
        // Guards against having no usable row: an id of 0 or below opens no dialog.
        if (log > 0)
            TdlgPrcLog::ViewPrcLog(log);
    });

    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    query->AddLink(acConsultar);
    TNavBarGroup* options = nbNavBar()->AddGroup(QStringLiteral("Opciones"));
    InsertComponent(options, QStringLiteral("nbOpciones"));
    options->AddLink(acVerCbte);
}

void TwndPrcLogs::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Log de Procesos"));
    SetReadOnly(true);
    const QString workDate = DateToStr(::UserSession().GetWorkDate());
    // Both boxes start at the session's work date, so an unchanged query covers exactly that one
    // day.
    edDesde->setText(workDate);
    edHasta->setText(workDate);
}

void TwndPrcLogs::FormClose(TCloseAction& action)
{
    // The list is closed before the base class handles the closing of the window.
    tbPrcLogs->Close();
    TSearchBrowser::FormClose(action);
}

void TwndPrcLogs::Consultar()
{
    // A date without time as the upper bound covers that whole day on the
    // server, so a log at 23:59 of "Hasta :" is listed and none of the next day.
    const PeriodRange period = TypedPeriod(*edDesde, *edHasta);
    // The typed period has been read by now, so if reading it throws, the old list is still open
    // and unchanged.
    const auto hourglass = NewCursorSnapshot();
    tbPrcLogs->Close();
    // Drops the previous period first. After a query for days 1 to 5, one for days 10 to 12 would
    // otherwise add a second condition beside the first.
    tbPrcLogs->ClearConditions();
    tbPrcLogs->AddCondition(QStringLiteral("FEC_HORA"), Variant::arrayOf({period.from, period.to}), coBetween,
                            false);
    // Switched off so that the rows come with Open rather than in later fetches as the clerk
    // scrolls.
    tbPrcLogs->SetFetchOnDemand(false);
    tbPrcLogs->Open();
}

#include "moc_uPrcLogs.cpp"
