#include "qntrcli/persons/uAfiliadosUsr.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uFrameOrderComboBox.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>

namespace AfiliadosUsrUnit {

constexpr int UserMembersProcess = 135;
constexpr int AccountStatement = 64;

TDateTime typedDate(const TDateEdit& edit)
{
    TDateTime date;
    if (!TryStrToDate(edit.text().trimmed(), date))
        return TDateTime();
    return date;
}

QString dateText(TDateTime date)
{
    return date.toQDate().toString(u"dd/MM/yyyy"_qs);
}

} // namespace AfiliadosUsrUnit

TwndAfiliadosUsr::TwndAfiliadosUsr(QWidget* owner)
    : TwndClientes(owner, 2, u"prAfiliados"_qs, u"Consulta de Afiliados"_qs)
    , tbReportes(CreateComponent<TFBClientDataSet>(u"tbReportes"_qs))
    , dsReportes(CreateComponent<TDataSource>(u"dsReportes"_qs))
    , edRepDesde(CreateComponent<TDateEdit>(u"edRepDesde"_qs))
    , edRepHasta(CreateComponent<TDateEdit>(u"edRepHasta"_qs))
    , cbReportes(CreateComponent<TLookupComboBox>(u"cbReportes"_qs))
    , frmOrder(CreateComponent<TfrmOrderComboBox>(u"frmOrder"_qs))
    , acPrint(CreateAction(u"acPrint"_qs, u"Vista Previa"_qs))
{
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(u"prReportes"_qs);
    tbReportes->Params().CreateParam(ftInteger, u"PRC_ID"_qs, TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(u"REP_SYS_ID"_qs);
    cbReportes->SetListFieldNames(u"REP_SYS"_qs);
    acPrint->SetOnExecute([this](TAction&) { print(); });
    addListingControls();
}

void TwndAfiliadosUsr::addListingControls()
{
    TNavBarGroup* group = nbNavBar()->AddGroup(u"Listados"_qs);
    InsertComponent(group, u"nbListados"_qs);
    auto* listing = new QWidget(nbNavBar());
    auto* fields = new QFormLayout(listing);
    fields->addRow(u"Desde :"_qs, edRepDesde);
    fields->addRow(u"Hasta :"_qs, edRepHasta);
    fields->addRow(cbReportes);
    fields->addRow(frmOrder);
    if (auto* bar = qobject_cast<QBoxLayout*>(nbNavBar()->layout()))
        bar->insertWidget(bar->indexOf(group) + 1, listing);
    group->AddLink(acPrint);
}

void TwndAfiliadosUsr::FormCreate()
{
    TwndClientes::FormCreate();
    // Only the members' query and listings here.
    for (const char16_t* group : {u"nbOnlineBanking", u"nbSincronizador"})
        if (auto* hidden = qobject_cast<QWidget*>(FindComponent(QString::fromUtf16(group))))
            hidden->setVisible(false);
    const TDateTime today = MD().GetServerDate();
    edRepDesde->setText(AfiliadosUsrUnit::dateText(today));
    edRepHasta->setText(AfiliadosUsrUnit::dateText(today));
    tbReportes->Close();
    tbReportes->Params().ParamByName(u"PRC_ID"_qs).SetAsInteger(AfiliadosUsrUnit::UserMembersProcess);
    tbReportes->Open();
    frmOrder->AddOrder(u"Razón Social"_qs, u"PER.RZ_SOC"_qs, 0, true);
    frmOrder->AddOrder(u"Nº Socio"_qs, u"CLI.COD_CLI"_qs, 0, false);
    frmOrder->AddOrder(u"Fec. Alta"_qs, u"CLI.FEC_ALTA"_qs, 0, false);
    frmOrder->AddOrder(u"Fec. Baja"_qs, u"CLI.FEC_BAJA"_qs, 0, false);
    frmOrder->AddOrder(u"Fec. Nacimiento"_qs, u"PER.FEC_NAC"_qs, 0, false);
    // The query starts on the server date's month.
    const QDate first(today.toQDate().year(), today.toQDate().month(), 1);
    edFecIni->setText(first.toString(u"dd/MM/yyyy"_qs));
    edFecFin->setText(first.addMonths(1).addDays(-1).toString(u"dd/MM/yyyy"_qs));
}

void TwndAfiliadosUsr::BeforeSearch()
{
    TwndClientes::BeforeSearch();
    // The session's user, never one the client names.
    tbClientes->AddCondition(u"CLIENTES.USR_ALTA_ID"_qs, ::UserSession().UsrID, coEqual, false);
}

bool TwndAfiliadosUsr::FillListingVariables(int RepSysID, TVariables& Variables)
{
    using namespace AfiliadosUsrUnit;
    VariantArray members;
    if (tbClientes->Active() && !tbClientes->IsEmpty()) {
        const TBookmark current = tbClientes->GetBookmark();
        for (const TBookmark& row : grdBrowser()->SelectedBookmarks()) {
            tbClientes->GotoBookmark(row);
            members.append(tbClientes->FieldByName(u"CLI_ID"_qs)->AsInteger());
        }
        tbClientes->GotoBookmark(current);
    }
    Variables.SetValue(u"FEC_DESDE"_qs, DateFromOrMin(typedDate(*edRepDesde)));
    Variables.SetValue(u"FEC_HASTA"_qs, DateToOrMax(typedDate(*edRepHasta)));
    Variables.SetValue(u"CLI_TIPO_ID"_qs, 2);
    Variables.SetValue(u"CONV_PER_ID"_qs, 0);
    Variables.SetValue(u"CONVENIO"_qs, QString());
    Variables.SetValue(u"CLIENTES"_qs, members.isEmpty() ? Variant() : Variant(members));
    Variables.SetValue(u"FIELD_ORDER"_qs, frmOrder->GetOrderField());
    if (RepSysID != AccountStatement)
        return true;
    if (members.isEmpty())
        return false;
    const TDateTime typed = typedDate(*edRepDesde);
    const QDate period = (typed.value() > 0 ? typed : MD().GetServerDate()).toQDate();
    const QDate first(period.year(), period.month(), 1);
    const QString periodText = FormatDateTime(u"mmmm \"de\" yyyy"_qs, TDateTime::fromQDate(first));
    Variables.SetValue(u"FEC_INI_PER"_qs, TDateTime::fromQDate(first));
    Variables.SetValue(u"FEC_FIN_PER"_qs, TDateTime::fromQDate(first.addMonths(1).addDays(-1)));
    Variables.SetValue(u"PERIODO"_qs, periodText);
    Variables.SetValue(u"OPC_IMP_ID"_qs, 1);
    return AskConfirm(u"Se imprimirá el resumen de cuenta de %1 socio/s para el período: %2.\r\r\n¿Confirma?"_qs.arg(
                          members.size())
                          .arg(periodText))
           == mrYes;
}

void TwndAfiliadosUsr::print()
{
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull())
        return;
    TVariables variables;
    if (FillListingVariables(chosen.toInt(), variables))
        MDR().RunSysReport(chosen.toInt(), variables);
}

#include "moc_uAfiliadosUsr.cpp"
