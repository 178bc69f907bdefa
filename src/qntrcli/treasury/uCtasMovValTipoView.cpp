/*
 * Lists the values of one type that an account holds at a date, with their sum in the footer. The
 * constructor builds the dataset's parameters and the grid, SetParams keeps the account, type and
 * date, and BeforeShow writes the headings and opens the dataset with them. The printed title is
 * put together from those headings, so printing relies on BeforeShow having run. The rows are
 * closed again in AfterShow.
 */
#include "qntrcli/treasury/uCtasMovValTipoView.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsGridPrint.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

TdlgCtasMovValTipoView::TdlgCtasMovValTipoView(QWidget* owner)
    : TBaseDialog(owner)
    , tbValCtasMovDisp(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValCtasMovDisp")))
    , dsValCtasMovDisp(CreateComponent<TDataSource>(QStringLiteral("dsValCtasMovDisp")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir")))
{
    // Find is used without a check, so the TMDQ module must exist before the dialog is built.
    tbValCtasMovDisp->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbValCtasMovDisp->SetProviderName(QStringLiteral("prValCtasMov"));
    tbValCtasMovDisp->SetFetchOnDemand(false);
    // The parameters are only declared here. BeforeShow looks them up by these names, so a rename
    // has to be made in both places.
    tbValCtasMovDisp->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    tbValCtasMovDisp->Params().CreateParam(ftInteger, QStringLiteral("VAL_TIPO_ID"), TParamType::Input);
    tbValCtasMovDisp->Params().CreateParam(ftDate, QStringLiteral("FEC_HASTA"), TParamType::Input);
    dsValCtasMovDisp->SetDataSet(tbValCtasMovDisp);

    auto* area = new QVBoxLayout(ClientArea());
    auto* header = new QFormLayout();
    edCuenta = CreateComponent<TTextEdit>(QStringLiteral("edCuenta"), ClientArea());
    edCuenta->SetReadOnly(true);
    lbValTipo = new QLabel(ClientArea());
    lbValTipo->setObjectName(QStringLiteral("lbValTipo"));
    header->addRow(QStringLiteral("Cuenta :"), edCuenta);
    header->addRow(lbValTipo);
    area->addLayout(header);
    lbTitulo = new QLabel(ClientArea());
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont bold = lbTitulo->font();
    bold.setBold(true);
    lbTitulo->setFont(bold);
    area->addWidget(lbTitulo);
    tvValores = CreateComponent<GridTableView>(QStringLiteral("tvValores"), ClientArea());
    tvValores->SetDataSource(dsValCtasMovDisp);
    // Built apart from the other columns because it alone carries a footer sum, which
    // SetFooterVisible then brings into view.
    GridColumn amount = CaptionedColumn("IMPORTE", "Importe");
    amount.footerSummary = TcxSummaryKind::skSum;
    amount.footerFormat = QStringLiteral("#,##0.00");
    tvValores->SetColumns({CaptionedColumn("FEC_MOV", "Fecha Mov."), CaptionedColumn("Valor", "Valor"),
                           CaptionedColumn("NUMERO", "Número"), amount, CaptionedColumn("VAL_ID", "ValID")});
    tvValores->SetFooterVisible(true);
    area->addWidget(tvValores, 1);
    auto* print = new TButton(ClientArea());
    print->SetAction(acPrint);
    area->addWidget(print, 0, Qt::AlignLeft);
    acPrint->SetOnExecute([this](TAction&) { Print(); });
    connect(tvValores, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // The viewer reads the dataset's current row, so there must be an open dataset with a row
        // in it.
        if (index.isValid() && tbValCtasMovDisp->Active() && !tbValCtasMovDisp->IsEmpty())
            ShowValorFromDataSet(*tbValCtasMovDisp);
    });
}

void TdlgCtasMovValTipoView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Totales por valor"));
    SetViewOnly(true);
}

void TdlgCtasMovValTipoView::SetParams(const Variant& Params)
{
    // A missing account or type becomes -1, and a missing date a default TDateTime, so short
    // parameters do not stop the dialog here.
    CtaID = GetParam(Params, 0, -1).toInt();
    ValTipoID = GetParam(Params, 1, -1).toInt();
    const Variant date = GetParam(Params, 2, Variant());
    Fecha = date.isEmptyOrNull() ? TDateTime() : date.toDateTime();
}

void TdlgCtasMovValTipoView::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // Replaces the caption given in FormCreate, now that the date is known.
    SetCaption(QStringLiteral("Saldo al %1").arg(DateToStr(Fecha)));
    edCuenta->setText(CtasService().GetCtaNroNombre(CtaID));
    lbValTipo->setText(TCustomDM::Find<TMDQ>()->GetValTipoDscr(ValTipoID));
    lbTitulo->setText(QStringLiteral("VALORES DISPONIBLES AL %1").arg(DateToStr(Fecha)));
    TFBClientDataSet& values = *tbValCtasMovDisp;
    values.Close();
    // Conditions left on the dataset would narrow the list beyond the three parameters, so they
    // are dropped before it opens.
    values.ClearConditions();
    // The values go in between Close and Open, because the rows are fetched with the parameters in
    // force at Open.
    values.Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CtaID);
    values.Params().ParamByName(QStringLiteral("VAL_TIPO_ID")).SetValue(ValTipoID);
    values.Params().ParamByName(QStringLiteral("FEC_HASTA")).SetValue(Fecha);
    values.Open();
}

void TdlgCtasMovValTipoView::AfterShow()
{
    tbValCtasMovDisp->Close();
    TBaseDialog::AfterShow();
}

// Prints the grid with its own columns, so a change to the columns shows on paper too.
void TdlgCtasMovValTipoView::Print()
{
    TcxGridPrint print(tvValores);
    // The three texts are replaced in a single pass, so a percent sign inside the account's name
    // is not taken for a placeholder. The title reads as the account in brackets, the type, then
    // the date.
    print.Title = QStringLiteral("[%1] %2 - Disponible al %3").arg(edCuenta->text(), lbValTipo->text(), DateToStr(Fecha));
    print.Execute();
}

#include "moc_uCtasMovValTipoView.cpp"
