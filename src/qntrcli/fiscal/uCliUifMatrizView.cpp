/*
 * Shows one stored risk matrix without letting it be changed. ViewMatriz hands over the
 * CLI_MATRIZ_ID, SetParams keeps it, and InitForm opens the header dataset with it, then the risk
 * levels with the UIF_MATRIZ_ID found in that header row, then the options. The header row also
 * feeds the text boxes through showHeader and gives Print its REP_SYS_ID, so it has to be opened
 * first. The two grids follow their datasets through data sources, and AfterShow closes all three
 * datasets.
 */
#include "qntrcli/fiscal/uCliUifMatrizView.h"

#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/ComplianceViewParts.h"
#include "qntrcli/fiscal/uFrameCliMatriz.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPalette>

namespace CliUifMatrizViewUnit {

using namespace ComplianceViewParts;

// Field names are plain Latin-1 identifiers, while captions are decoded as UTF-8 because some
// carry accents, such as "Clasificación".
GridColumn column(const char* field, const char* caption, int width = 0)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    result.width = width;
    return result;
}

// The parameter must already exist in the dataset, which is why the constructor lists the names in
// its BindObject calls.
void setParam(TFBClientDataSet& DataSet, const char* Name, const Variant& Value)
{
    DataSet.Params().ParamByName(QString::fromLatin1(Name)).SetValue(Value);
}

} // namespace CliUifMatrizViewUnit

// The initialiser list creates the components because the members are const pointers; the body
// then binds the datasets, lays out the controls and connects the actions. No query is opened
// here, since the matrix identifier only arrives later, in SetParams.
TdlgCliUifMatrizView::TdlgCliUifMatrizView(QWidget* owner)
    : TBaseDialog(owner)
    , tbCliUifMatrizView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrizView")))
    , dsCliUifMatrizView(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrizView")))
    , tbCliUifMatrizDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrizDet")))
    , dsCliUifMatrizDet(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrizDet")))
    , tbUifMatrizNivelRgo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUifMatrizNivelRgo")))
    , dsUifMatrizNivelRgo(CreateComponent<TDataSource>(QStringLiteral("dsUifMatrizNivelRgo")))
    , edCliente(ComplianceViewParts::ReadOnlyBox(*this, "edCliente"))
    , edDomicilio(ComplianceViewParts::ReadOnlyBox(*this, "edDomicilio"))
    , edMatriz(ComplianceViewParts::ReadOnlyBox(*this, "edMatriz"))
    , edFecha(ComplianceViewParts::ReadOnlyBox(*this, "edFecha"))
    , edFecVenc(ComplianceViewParts::ReadOnlyBox(*this, "edFecVenc"))
    , edPuntajeTot(ComplianceViewParts::ReadOnlyBox(*this, "edPuntajeTot"))
    , edNivelRgo(ComplianceViewParts::ReadOnlyBox(*this, "edNivelRgo"))
    , tvMatriz(CreateComponent<GridTableView>(QStringLiteral("tvMatriz")))
    , tvNivelesRgo(CreateComponent<GridTableView>(QStringLiteral("tvNivelesRgo")))
    , pcPie(CreateComponent<TPageControl>(QStringLiteral("pcPie")))
    , mmNota(CreateComponent<TMemo>(QStringLiteral("mmNota")))
    , edUsuario(ComplianceViewParts::ReadOnlyBox(*this, "edUsuario"))
    , edFecHora(ComplianceViewParts::ReadOnlyBox(*this, "edFecHora"))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir")))
{
    using namespace CliUifMatrizViewUnit;
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    BindObject(*tbCliUifMatrizView, "prCliUifMatrizView", {"CLI_MATRIZ_ID"});
    // This procedure takes three keys, but the dialog identifies the matrix by CLI_MATRIZ_ID
    // alone; InitForm fills the other two with -1.
    BindObject(*tbCliUifMatrizDet, "prCliUifMatrizDet", {"CLI_ID", "UIF_MATRIZ_ID", "CLI_MATRIZ_ID"});
    BindObject(*tbUifMatrizNivelRgo, "prUifMatrizNivelRgo", {"UIF_MATRIZ_ID"});
    dsCliUifMatrizView->SetDataSet(tbCliUifMatrizView);
    dsCliUifMatrizDet->SetDataSet(tbCliUifMatrizDet);
    dsUifMatrizNivelRgo->SetDataSet(tbUifMatrizNivelRgo);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Cliente :"), edCliente);
    header->addRow(QStringLiteral("Domicilio :"), edDomicilio);
    header->addRow(QStringLiteral("Matriz :"), edMatriz);
    auto* dates = new QHBoxLayout;
    dates->addWidget(edFecha);
    dates->addWidget(new QLabel(QStringLiteral("Fec. Venc. :")));
    dates->addWidget(edFecVenc);
    header->addRow(QStringLiteral("Fecha :"), dates);
    auto* figures = new QHBoxLayout;
    figures->addWidget(edPuntajeTot);
    figures->addWidget(new QLabel(QStringLiteral("Nivel de Riesgo :")));
    figures->addWidget(edNivelRgo);
    header->addRow(QStringLiteral("Puntaje Total :"), figures);
    layout->addLayout(header);

    // The tick column is built apart from the others because it needs checkColumn, which the
    // column helper does not set.
    GridColumn tick = column("SELEC", "Selec.", 60);
    tick.checkColumn = true;
    tvMatriz->SetDataSource(dsCliUifMatrizDet);
    tvMatriz->SetColumns({column("FACTOR_CLASIF", "Clasificación"), column("FACTOR_RIESGO", "Factor de riesgo", 320),
                          column("PUNTAJE", "Puntaje", 70), tick, column("RESULTADO", "Resultado", 80)});
    // Grouping works on the field name, so FACTOR_CLASIF must stay among the columns even though
    // its own column is hidden next.
    tvMatriz->SetGroupFields({QStringLiteral("FACTOR_CLASIF")});
    // The group rows name the classification.
    tvMatriz->SetColumnVisible(0, false);
    // The column argument is ignored, so the whole row of a chosen option turns bold: SELEC "S"
    // gives bold, and another value or an empty one gives normal type.
    tvMatriz->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        Style.bold = Row.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S";
    });
    ComplianceViewParts::ShowRiskLevels(*tvNivelesRgo, dsUifMatrizNivelRgo);
    auto* body = new QHBoxLayout;
    // Stretch factors 3 and 1 give the options about three quarters of the spare width and the
    // risk levels the rest.
    body->addWidget(tvMatriz, 3);
    body->addWidget(tvNivelesRgo, 1);
    layout->addLayout(body, 1);

    AddFooterPages(*pcPie, *mmNota, *edUsuario, *edFecHora);
    layout->addWidget(pcPie);
    AddPrintButton(*this, acPrint);
    resize(900, 620);

    acPrint->SetOnExecute([this](TAction&) { Print(); });
    ComplianceViewParts::OfferPrintOfReport(*acPrint, *tbCliUifMatrizView);
}

// The braces build a one-element parameter list, so the identifier is element 0, where SetParams
// looks for it.
int TdlgCliUifMatrizView::ViewMatriz(int CliMatrizID) { return Execute<TdlgCliUifMatrizView>({CliMatrizID}); }

void TdlgCliUifMatrizView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Matriz"));
    SetViewOnly(true);
}

// With no parameter the identifier is -1, and InitForm passes that on to the queries as it stands.
void TdlgCliUifMatrizView::SetParams(const Variant& Params) { m_cliMatrizID = GetParam(Params, 0, -1).toInt(); }

void TdlgCliUifMatrizView::InitForm()
{
    using namespace CliUifMatrizViewUnit;
    TBaseDialog::InitForm();
    // Parameters are set before each Open because the query runs with the values they hold at that
    // moment.
    setParam(*tbCliUifMatrizView, "CLI_MATRIZ_ID", m_cliMatrizID);
    tbCliUifMatrizView->Open();
    // The levels belong to the kind of matrix, not to the member's stored one, so their key is
    // read from the header row just opened. An empty header gives -1 instead of reading a field
    // from a row that is not there.
    setParam(*tbUifMatrizNivelRgo, "UIF_MATRIZ_ID",
             tbCliUifMatrizView->IsEmpty() ? -1 : tbCliUifMatrizView->FieldByName(QStringLiteral("UIF_MATRIZ_ID"))->AsInteger());
    tbUifMatrizNivelRgo->Open();
    setParam(*tbCliUifMatrizDet, "CLI_ID", -1);
    setParam(*tbCliUifMatrizDet, "UIF_MATRIZ_ID", -1);
    setParam(*tbCliUifMatrizDet, "CLI_MATRIZ_ID", m_cliMatrizID);
    tbCliUifMatrizDet->Open();
    pcPie->setCurrentIndex(0);
    // Runs last, when the header dataset is open, because it copies the values once and the boxes
    // are not bound to the fields.
    showHeader();
}

void TdlgCliUifMatrizView::showHeader()
{
    using namespace CliUifMatrizViewUnit;
    const TClientDataSet& row = *tbCliUifMatrizView;
    // With no header row the boxes stay as they are; no field may be read past this point without
    // a row.
    if (row.IsEmpty())
        return;
    // The two-argument form of arg replaces both places in one pass, so a name that happens to
    // contain "%1" is not expanded again.
    edCliente->setText(QStringLiteral("%1 - %2").arg(Text(row, "COD_CLI"), Text(row, "RZ_SOC")));
    edDomicilio->setText(DomFull(row));
    edMatriz->setText(Text(row, "MATRIZ_DESCRIPCION"));
    edFecha->setText(Text(row, "FECHA"));
    edFecVenc->setText(Text(row, "FEC_VENC"));
    // The score gets a thousands separator and two decimals: 1234.5 shows four integer digits and
    // "50", and 0 still shows its unit digit.
    edPuntajeTot->setText(
        FormatFloat(QStringLiteral("#,##0.00"), row.FieldByName(QStringLiteral("PUNTAJE_TOT"))->AsFloat()));
    edNivelRgo->setText(Text(row, "NIVEL_RIESGO"));
    mmNota->setPlainText(Text(row, "NOTA"));
    edUsuario->setText(Text(row, "USR_NAME"));
    edFecHora->setText(Text(row, "FEC_HORA"));
    // A colour text that names none keeps the boxes' own.
    const QString color = Text(row, "COLOR");
    // The blank test is separate because an empty COLOR also goes through StrToColorDef, which
    // then returns clDefault. Both conditions must hold before a box is painted.
    if (const auto painted = ColorToQColor(StrToColorDef(color, clDefault)); painted && !color.trimmed().isEmpty())
        for (TTextEdit* box : {edPuntajeTot, edNivelRgo}) {
            // Changing a copy of the box's own palette replaces the background role only and keeps
            // its other colours, such as that of the text.
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, *painted);
            box->setPalette(palette);
        }
}

void TdlgCliUifMatrizView::Print()
{
    // Without a header row there is no REP_SYS_ID to choose the report, so the action does
    // nothing.
    if (tbCliUifMatrizView->IsEmpty())
        return;
    // The report comes from the header row, so different matrices can print with different
    // reports, while the identifier passed is the one the dialog was opened with.
    PrintUifMatriz(tbCliUifMatrizView->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger(), m_cliMatrizID);
}

// Counterpart of InitForm, which opens these three datasets; a dataset added there needs its Close
// here.
void TdlgCliUifMatrizView::AfterShow()
{
    tbCliUifMatrizView->Close();
    tbCliUifMatrizDet->Close();
    tbUifMatrizNivelRgo->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uCliUifMatrizView.cpp"
