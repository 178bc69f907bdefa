/*
 * Lists only members whose CLIENTES.USR_ALTA_ID is the session user: the base window does the
 * searching, FormCreate strips its extras and sets a default month, and BeforeSearch adds the user
 * condition to the query.
 */
#include "qntrcli/persons/uAfiliadosUsr.h"

#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QTabBar>

namespace AfiliadosUsrUnit {

constexpr int UserMembersProcess = 135;

} // namespace AfiliadosUsrUnit

TwndAfiliadosUsr::TwndAfiliadosUsr(QWidget* owner)
    : TwndClientes(owner, 2, u"prAfiliados"_qs, u"Consulta de Afiliados"_qs, AfiliadosUsrUnit::UserMembersProcess)
{
}

// A group name that finds no widget is skipped, so a missing one raises no error.
void TwndAfiliadosUsr::FormCreate()
{
    TwndClientes::FormCreate();
    // Only the members' query and listings here.
    for (const char16_t* group : {u"nbOnlineBanking", u"nbSincronizador", u"nbNotas", u"nbDocumentos"})
        if (auto* hidden = qobject_cast<QWidget*>(FindComponent(QString::fromUtf16(group))))
            hidden->setVisible(false);
    tsCliNotas->SetTabVisible(false);
    tsCliDocs->SetTabVisible(false);
    pcData()->tabBar()->hide();
    const TDateTime today = MD().GetServerDate();
    // The query starts on the server date's month.
    const QDate first(today.toQDate().year(), today.toQDate().month(), 1);
    edFecIni->setText(first.toString(u"dd/MM/yyyy"_qs));
    // The last day is the first of the next month less one day: 01/02/2024 gives 01/03/2024, then
    // 29/02/2024.
    edFecFin->setText(first.addMonths(1).addDays(-1).toString(u"dd/MM/yyyy"_qs));
}

void TwndAfiliadosUsr::BeforeSearch()
{
    TwndClientes::BeforeSearch();
    // The session's user, never one the client names.
    tbClientes->AddCondition(u"CLIENTES.USR_ALTA_ID"_qs, ::UserSession().UsrID, coEqual, false);
}

#include "moc_uAfiliadosUsr.cpp"
