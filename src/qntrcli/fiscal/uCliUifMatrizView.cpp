#include "qntrcli/fiscal/uCliUifMatrizView.h"

#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"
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

GridColumn column(const char* field, const char* caption, int width = 0)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    result.width = width;
    return result;
}

void bind(TFBClientDataSet& DataSet, const char* Provider, std::initializer_list<const char*> Params)
{
    DataSet.SetRemoteServer(&TCustomDM::Find<TMDO>()->shcMDO());
    DataSet.SetProviderName(QString::fromLatin1(Provider));
    for (const char* name : Params)
        DataSet.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
}

void setParam(TFBClientDataSet& DataSet, const char* Name, const Variant& Value)
{
    DataSet.Params().ParamByName(QString::fromLatin1(Name)).SetValue(Value);
}

QString text(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

TTextEdit* readOnlyBox(TBaseDialog& Dialog, const char* Name)
{
    auto* box = Dialog.CreateComponent<TTextEdit>(QString::fromLatin1(Name));
    box->SetReadOnly(true);
    return box;
}

} // namespace CliUifMatrizViewUnit

TdlgCliUifMatrizView::TdlgCliUifMatrizView(QWidget* owner)
    : TBaseDialog(owner)
    , tbCliUifMatrizView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrizView")))
    , dsCliUifMatrizView(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrizView")))
    , tbCliUifMatrizDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrizDet")))
    , dsCliUifMatrizDet(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrizDet")))
    , tbUifMatrizNivelRgo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUifMatrizNivelRgo")))
    , dsUifMatrizNivelRgo(CreateComponent<TDataSource>(QStringLiteral("dsUifMatrizNivelRgo")))
    , edCliente(CliUifMatrizViewUnit::readOnlyBox(*this, "edCliente"))
    , edDomicilio(CliUifMatrizViewUnit::readOnlyBox(*this, "edDomicilio"))
    , edMatriz(CliUifMatrizViewUnit::readOnlyBox(*this, "edMatriz"))
    , edFecha(CliUifMatrizViewUnit::readOnlyBox(*this, "edFecha"))
    , edFecVenc(CliUifMatrizViewUnit::readOnlyBox(*this, "edFecVenc"))
    , edPuntajeTot(CliUifMatrizViewUnit::readOnlyBox(*this, "edPuntajeTot"))
    , edNivelRgo(CliUifMatrizViewUnit::readOnlyBox(*this, "edNivelRgo"))
    , tvMatriz(CreateComponent<GridTableView>(QStringLiteral("tvMatriz")))
    , tvNivelesRgo(CreateComponent<GridTableView>(QStringLiteral("tvNivelesRgo")))
    , pcPie(CreateComponent<TPageControl>(QStringLiteral("pcPie")))
    , mmNota(CreateComponent<TMemo>(QStringLiteral("mmNota")))
    , edUsuario(CliUifMatrizViewUnit::readOnlyBox(*this, "edUsuario"))
    , edFecHora(CliUifMatrizViewUnit::readOnlyBox(*this, "edFecHora"))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir")))
{
    using namespace CliUifMatrizViewUnit;
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    bind(*tbCliUifMatrizView, "prCliUifMatrizView", {"CLI_MATRIZ_ID"});
    bind(*tbCliUifMatrizDet, "prCliUifMatrizDet", {"CLI_ID", "UIF_MATRIZ_ID", "CLI_MATRIZ_ID"});
    bind(*tbUifMatrizNivelRgo, "prUifMatrizNivelRgo", {"UIF_MATRIZ_ID"});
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

    GridColumn tick = column("SELEC", "Selec.", 60);
    tick.checkColumn = true;
    tvMatriz->SetDataSource(dsCliUifMatrizDet);
    tvMatriz->SetColumns({column("FACTOR_CLASIF", "Clasificación"), column("FACTOR_RIESGO", "Factor de riesgo", 320),
                          column("PUNTAJE", "Puntaje", 70), tick, column("RESULTADO", "Resultado", 80)});
    tvMatriz->SetGroupFields({QStringLiteral("FACTOR_CLASIF")});
    tvMatriz->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        Style.bold = Row.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S";
    });
    tvNivelesRgo->SetDataSource(dsUifMatrizNivelRgo);
    tvNivelesRgo->SetColumns({column("NIVEL_RIESGO", "Nivel de Riesgo", 130), column("LIMITE_INF", "Desde", 70),
                              column("LIMITE_SUP", "Hasta", 70)});
    auto* body = new QHBoxLayout;
    body->addWidget(tvMatriz, 3);
    body->addWidget(tvNivelesRgo, 1);
    layout->addLayout(body, 1);

    auto* nota = new TTabSheet(pcPie, QStringLiteral("Nota"));
    auto* notaLayout = new QVBoxLayout(nota);
    mmNota->setReadOnly(true);
    notaLayout->addWidget(mmNota);
    auto* audit = new TTabSheet(pcPie, QStringLiteral("Auditoría"));
    auto* auditLayout = new QFormLayout(audit);
    auditLayout->addRow(QStringLiteral("Usuario :"), edUsuario);
    auditLayout->addRow(QStringLiteral("Fecha y hora :"), edFecHora);
    pcPie->setMaximumHeight(120);
    layout->addWidget(pcPie);
    // "Imprimir" at the left of the button bar.
    auto* buttons = pnlBottom()->findChild<QWidget*>(QStringLiteral("pnlButtons"));
    auto* printButton = CreateComponent<TButton>(QStringLiteral("btnPrint"), buttons);
    printButton->SetAction(acPrint);
    if (auto* bar = qobject_cast<QBoxLayout*>(buttons->layout()))
        bar->insertWidget(0, printButton);
    resize(900, 620);

    acPrint->SetOnExecute([this](TAction&) { Print(); });
    acPrint->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(tbCliUifMatrizView->Active() && !tbCliUifMatrizView->IsEmpty() &&
                        tbCliUifMatrizView->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger() > 0);
    });
}

int TdlgCliUifMatrizView::ViewMatriz(int CliMatrizID) { return Execute<TdlgCliUifMatrizView>({CliMatrizID}); }

void TdlgCliUifMatrizView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Matriz"));
    SetViewOnly(true);
}

void TdlgCliUifMatrizView::SetParams(const Variant& Params) { m_cliMatrizID = GetParam(Params, 0, -1).toInt(); }

void TdlgCliUifMatrizView::InitForm()
{
    using namespace CliUifMatrizViewUnit;
    TBaseDialog::InitForm();
    setParam(*tbCliUifMatrizView, "CLI_MATRIZ_ID", m_cliMatrizID);
    tbCliUifMatrizView->Open();
    setParam(*tbUifMatrizNivelRgo, "UIF_MATRIZ_ID",
             tbCliUifMatrizView->IsEmpty() ? -1 : tbCliUifMatrizView->FieldByName(QStringLiteral("UIF_MATRIZ_ID"))->AsInteger());
    tbUifMatrizNivelRgo->Open();
    setParam(*tbCliUifMatrizDet, "CLI_ID", -1);
    setParam(*tbCliUifMatrizDet, "UIF_MATRIZ_ID", -1);
    setParam(*tbCliUifMatrizDet, "CLI_MATRIZ_ID", m_cliMatrizID);
    tbCliUifMatrizDet->Open();
    pcPie->setCurrentIndex(0);
    showHeader();
}

void TdlgCliUifMatrizView::showHeader()
{
    using namespace CliUifMatrizViewUnit;
    const TClientDataSet& row = *tbCliUifMatrizView;
    if (row.IsEmpty())
        return;
    edCliente->setText(QStringLiteral("%1 - %2").arg(text(row, "COD_CLI"), text(row, "RZ_SOC")));
    const QString locality = text(row, "LOCALIDAD").trimmed();
    edDomicilio->setText(locality.isEmpty() ? text(row, "DOMICILIO")
                                            : QStringLiteral("%1 - %2").arg(text(row, "DOMICILIO"), text(row, "LOCALIDAD")));
    edMatriz->setText(text(row, "MATRIZ_DESCRIPCION"));
    edFecha->setText(text(row, "FECHA"));
    edFecVenc->setText(text(row, "FEC_VENC"));
    edPuntajeTot->setText(
        FormatFloat(QStringLiteral("#,##0.00"), row.FieldByName(QStringLiteral("PUNTAJE_TOT"))->AsFloat()));
    edNivelRgo->setText(text(row, "NIVEL_RIESGO"));
    mmNota->setPlainText(text(row, "NOTA"));
    edUsuario->setText(text(row, "USR_NAME"));
    edFecHora->setText(text(row, "FEC_HORA"));
    // A colour text that names none keeps the boxes' own.
    const QString color = text(row, "COLOR");
    if (const auto painted = ColorToQColor(StrToColorDef(color, clDefault)); painted && !color.trimmed().isEmpty())
        for (TTextEdit* box : {edPuntajeTot, edNivelRgo}) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, *painted);
            box->setPalette(palette);
        }
}

void TdlgCliUifMatrizView::Print()
{
    if (tbCliUifMatrizView->IsEmpty())
        return;
    PrintUifMatriz(tbCliUifMatrizView->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger(), m_cliMatrizID);
}

void TdlgCliUifMatrizView::AfterShow()
{
    tbCliUifMatrizView->Close();
    tbCliUifMatrizDet->Close();
    tbUifMatrizNivelRgo->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uCliUifMatrizView.cpp"
