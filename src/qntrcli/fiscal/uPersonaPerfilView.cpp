/*
 * Shows one stored profile for reading, with a header, a grid grouped by classification and a
 * footer. ViewPerfil passes the id through Execute; SetParams keeps it, InitForm opens the header
 * and detail data sets with it, and AfterShow closes both. The grid is bound to the detail rows,
 * whereas the header and footer boxes are plain text copied once from the header row. Print takes
 * its report id from that same row, so it depends on the header data set being open.
 */
#include "qntrcli/fiscal/uPersonaPerfilView.h"

#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/fiscal/ComplianceViewParts.h"
#include "qntrcli/fiscal/uFramePerPerfil.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

namespace PersonaPerfilViewUnit {

// Captions are read as UTF-8 because they carry accents, as in "Clasificación"; the field names
// are plain ASCII. A column given no width keeps 0.
GridColumn column(const char* field, const char* caption, int width = 0)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    result.width = width;
    return result;
}

} // namespace PersonaPerfilViewUnit

TdlgPersonaPerfilView::TdlgPersonaPerfilView(QWidget* owner)
    : TBaseDialog(owner)
    , tbPersonaPerfilView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonaPerfilView")))
    , tbPersonaPerfilDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonaPerfilDet")))
    , dsPersonaPerfilDet(CreateComponent<TDataSource>(QStringLiteral("dsPersonaPerfilDet")))
    , edCliente(ComplianceViewParts::ReadOnlyBox(*this, "edCliente"))
    , edDomicilio(ComplianceViewParts::ReadOnlyBox(*this, "edDomicilio"))
    , edPerfil(ComplianceViewParts::ReadOnlyBox(*this, "edPerfil"))
    , edFecha(ComplianceViewParts::ReadOnlyBox(*this, "edFecha"))
    , edFecVenc(ComplianceViewParts::ReadOnlyBox(*this, "edFecVenc"))
    , edMontoTotal(ComplianceViewParts::ReadOnlyBox(*this, "edMontoTotal"))
    , tvPerfil(CreateComponent<GridTableView>(QStringLiteral("tvPerfil")))
    , pcPie(CreateComponent<TPageControl>(QStringLiteral("pcPie")))
    , mmNota(CreateComponent<TMemo>(QStringLiteral("mmNota")))
    , edUsuario(ComplianceViewParts::ReadOnlyBox(*this, "edUsuario"))
    , edFecHora(ComplianceViewParts::ReadOnlyBox(*this, "edFecHora"))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir")))
{
    using namespace ComplianceViewParts;
    using PersonaPerfilViewUnit::column;
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    // The parameter names listed here are the ones InitForm looks up with ParamByName, so a name
    // changed in one place must change in the other.
    BindObject(*tbPersonaPerfilView, "prPersonaPerfilView", {"PERSONA_PERFIL_ID"});
    BindObject(*tbPersonaPerfilDet, "prPersonaPerfilDet", {"PER_ID", "PER_PERFIL_ID", "PERSONA_PERFIL_ID"});
    dsPersonaPerfilDet->SetDataSet(tbPersonaPerfilDet);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Cliente :"), edCliente);
    header->addRow(QStringLiteral("Domicilio :"), edDomicilio);
    header->addRow(QStringLiteral("Perfil :"), edPerfil);
    auto* dates = new QHBoxLayout;
    dates->addWidget(edFecha);
    dates->addWidget(new QLabel(QStringLiteral("Fec. Venc. :")));
    dates->addWidget(edFecVenc);
    dates->addWidget(new QLabel(QStringLiteral("Monto :")));
    dates->addWidget(edMontoTotal);
    header->addRow(QStringLiteral("Fecha :"), dates);
    layout->addLayout(header);
    tvPerfil->SetDataSource(dsPersonaPerfilDet);
    // PER_PERFIL_CLASIF must stay first: it is hidden below by its index 0, and another column put
    // before it would vanish in its place.
    tvPerfil->SetColumns({column("PER_PERFIL_CLASIF", "Clasificación"), column("ATRIBUTO", "Atributo", 330),
                          column("MONTO", "Monto", 110), column("MONTO_OPER", "Monto operativo", 110)});
    tvPerfil->SetGroupFields({QStringLiteral("PER_PERFIL_CLASIF")});
    // The group rows name the classification.
    tvPerfil->SetColumnVisible(0, false);
    layout->addWidget(tvPerfil, 1);
    AddFooterPages(*pcPie, *mmNota, *edUsuario, *edFecHora);
    layout->addWidget(pcPie);
    AddPrintButton(*this, acPrint);
    resize(820, 560);

    // The handler runs the public Print, so the button and a direct call go through the same check
    // for an empty header.
    acPrint->SetOnExecute([this](TAction&) { Print(); });
    ComplianceViewParts::OfferPrintOfReport(*acPrint, *tbPersonaPerfilView);
}

// The id is the only parameter, at position 0, where SetParams reads it.
int TdlgPersonaPerfilView::ViewPerfil(int PersonaPerfilID) { return Execute<TdlgPersonaPerfilView>({PersonaPerfilID}); }

void TdlgPersonaPerfilView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Perfil"));
    SetViewOnly(true);
}

void TdlgPersonaPerfilView::SetParams(const Variant& Params)
{
    m_personaPerfilID = GetParam(Params, 0, -1).toInt();
}

void TdlgPersonaPerfilView::InitForm()
{
    using namespace ComplianceViewParts;
    TBaseDialog::InitForm();
    // The key is set before Open, since the rows fetched depend on it.
    tbPersonaPerfilView->Params().ParamByName(QStringLiteral("PERSONA_PERFIL_ID")).SetValue(m_personaPerfilID);
    tbPersonaPerfilView->Open();
    TParams& params = tbPersonaPerfilDet->Params();
    // The person and the profile type carry -1, and only PERSONA_PERFIL_ID gets a real key, so the
    // detail is asked for by the stored profile.
    params.ParamByName(QStringLiteral("PER_ID")).SetValue(-1);
    params.ParamByName(QStringLiteral("PER_PERFIL_ID")).SetValue(-1);
    params.ParamByName(QStringLiteral("PERSONA_PERFIL_ID")).SetValue(m_personaPerfilID);
    tbPersonaPerfilDet->Open();
    const TClientDataSet& row = *tbPersonaPerfilView;
    // With no header row the boxes stay empty, and Print, which makes the same test, does nothing.
    if (row.IsEmpty())
        return;
    edCliente->setText(QStringLiteral("%1 - %2").arg(Text(row, "COD_CLI"), Text(row, "RZ_SOC")));
    edDomicilio->setText(DomFull(row));
    edPerfil->setText(Text(row, "PER_PERFIL"));
    edFecha->setText(Text(row, "FECHA"));
    edFecVenc->setText(Text(row, "FEC_VENC"));
    // This box is not bound to the field, so the amount is formatted by hand: 1234.5 shows as
    // 1,234.50 where the separators are comma and point.
    edMontoTotal->setText(FormatFloat(QStringLiteral("#,##0.00"),
                                      row.FieldByName(QStringLiteral("MONTO_TOTAL"))->AsCurrency().toDouble()));
    mmNota->setPlainText(Text(row, "NOTA"));
    edUsuario->setText(Text(row, "USR_NAME"));
    edFecHora->setText(Text(row, "FEC_HORA"));
}

void TdlgPersonaPerfilView::Print()
{
    // Without a header row there is no report id to read.
    if (tbPersonaPerfilView->IsEmpty())
        return;
    // The report is the one named in the profile's own row, so two profiles can print with
    // different reports.
    PrintPerfil(tbPersonaPerfilView->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger(), m_personaPerfilID);
}

void TdlgPersonaPerfilView::AfterShow()
{
    // The boxes hold copies of the text, so closing the data sets does not depend on them; the
    // base class finishes afterwards.
    tbPersonaPerfilView->Close();
    tbPersonaPerfilDet->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uPersonaPerfilView.cpp"
