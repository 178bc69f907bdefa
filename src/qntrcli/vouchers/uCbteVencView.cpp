/*
 * Shows one due date of a voucher, with its header fields above and a grid of rate details below,
 * all read-only. The constructor ties two client data sets to providers of the TMDO module and
 * binds the controls to them, but loads nothing. SetParams keeps the two keys, InitForm turns them
 * into parameters and a condition and opens the sets, and AfterShow closes them again.
 */
#include "qntrcli/vouchers/uCbteVencView.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TdlgCbteVencView::TdlgCbteVencView(QWidget* owner)
    : TBaseDialog(owner)
    , tbCbteVenc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteVenc")))
    , tbCbteVencDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteVencDet")))
{
    // The module owns the connection both data sets use, so it must exist before this dialog is
    // built; otherwise construction stops here.
    TMDO* mdo = TCustomDM::Find<TMDO>();
    if (!mdo)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    tbCbteVenc->SetRemoteServer(&mdo->shcMDO());
    tbCbteVenc->SetProviderName(QStringLiteral("prCbteVenc"));
    // The parameter is only declared here. InitForm looks it up by this same name to give it a
    // value, so the two spellings must agree.
    DataModuleFields::addParam(*tbCbteVenc, "CBTE_ID");
    tbCbteVencDet->SetRemoteServer(&mdo->shcMDO());
    tbCbteVencDet->SetProviderName(QStringLiteral("prCbteVencDet"));
    DataModuleFields::addParam(*tbCbteVencDet, "CBTE_VENC_ID");
    auto* vencSource = CreateComponent<TDataSource>(QStringLiteral("dsCbteVenc"));
    vencSource->SetDataSet(tbCbteVenc);
    auto* detSource = CreateComponent<TDataSource>(QStringLiteral("dsCbteVencDet"));
    detSource->SetDataSet(tbCbteVencDet);

    auto* layout = new QVBoxLayout(ClientArea());
    auto* fields = new QGridLayout();
    int row = 0;
    for (const auto& [field, caption] : {std::pair{"NRO_VENC", "Nº Venc. :"}, std::pair{"FECHA", "Fecha :"},
                                         std::pair{"IMPORTE", "Importe :"}, std::pair{"CODIGO", "Código :"},
                                         std::pair{"DIAS_VENC", "Días Venc. :"}, std::pair{"IMP_NETO", "Imp. Neto :"},
                                         std::pair{"PORC_TASA", "Porc. Tasa :"}, std::pair{"IMP_TASA", "Imp. Tasa :"},
                                         std::pair{"FEC_ALTA", "Fec. Alta :"}}) {
        auto* edit = CreateComponent<TDBTextEdit>(QStringLiteral("ed") + QString::fromLatin1(field), ClientArea());
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(vencSource);
        edit->DataBinding()->SetDataField(QString::fromLatin1(field));
        fields->addWidget(new QLabel(QString::fromUtf8(caption), ClientArea()), row / 2, (row % 2) * 2);
        fields->addWidget(edit, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    auto* pactado = CreateComponent<TDBCheckBox>(QStringLiteral("chkPactado"), ClientArea());
    pactado->setText(QStringLiteral("Pactado"));
    pactado->setEnabled(false);
    pactado->DataBinding()->SetDataSource(vencSource);
    pactado->DataBinding()->SetDataField(QStringLiteral("PACTADO"));
    fields->addWidget(pactado, row / 2, (row % 2) * 2 + 1);
    layout->addLayout(fields);

    pcDetalle = CreateComponent<TPageControl>(QStringLiteral("pcDetalle"), ClientArea());
    auto* detail = new TTabSheet(pcDetalle, QStringLiteral("Detalle"));
    detail->setObjectName(QStringLiteral("tsDetalle"));
    grdDetalle = CreateComponent<GridTableView>(QStringLiteral("grdDetalle"), detail);
    grdDetalle->SetDataSource(detSource);
    for (const auto& [field, caption] :
         {std::pair{"COD_ART", "Cód."}, std::pair{"DESCRIPCION", "Descripción"}, std::pair{"FEC_INI", "Desde"},
          std::pair{"FEC_FIN", "Hasta"}, std::pair{"DIAS_VENC", "Días"}, std::pair{"IMP_NETO", "Imp. Neto"},
          std::pair{"PORC_TASA", "Porc. Tasa"}, std::pair{"IMP_TASA", "Imp. Tasa"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        // The rate amount is the one column with a total in the footer.
        if (column.fieldName == u"IMP_TASA")
            column.footerSummary = TcxSummaryKind::skSum;
        grdDetalle->AddColumn(column);
    }
    grdDetalle->SetFooterVisible(true);
    WireGridMouse(*grdDetalle);
    (new QVBoxLayout(detail))->addWidget(grdDetalle);
    layout->addWidget(pcDetalle, 1);
    resize(620, 440);
}

void TdlgCbteVencView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
    SetCaption(QStringLiteral("Vencimiento"));
}

// A key the caller leaves out becomes -1.
void TdlgCbteVencView::SetParams(const Variant& Params)
{
    m_cbteID = GetParam(Params, 0, -1).toInt();
    m_cbteVencID = GetParam(Params, 1, -1).toInt();
}

void TdlgCbteVencView::InitForm()
{
    TBaseDialog::InitForm();
    tbCbteVenc->Close();
    tbCbteVenc->ClearConditions();
    tbCbteVenc->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(m_cbteID);
    // The parameter selects the voucher, and this condition narrows its due dates to the requested
    // one. Old conditions are cleared first, so they cannot pile up if the form is initialised
    // again.
    tbCbteVenc->AddCondition(QStringLiteral("CBTE_VENC_ID"), m_cbteVencID, coEqual, true);
    tbCbteVenc->Open();
    tbCbteVencDet->Close();
    // The detail depends on the due date alone and takes its key from the dialog's parameter, not
    // from the header row, so the two sets are not linked.
    tbCbteVencDet->Params().ParamByName(QStringLiteral("CBTE_VENC_ID")).SetValue(m_cbteVencID);
    tbCbteVencDet->Open();
    // Appends the key to the title set in FormCreate, so due date 45 reads "Vencimiento [45]".
    SetCaption(QStringLiteral("%1 [%2]").arg(windowTitle()).arg(m_cbteVencID));
}

void TdlgCbteVencView::AfterShow()
{
    // Undoes what InitForm set up, before the base class does its own step.
    tbCbteVenc->ClearConditions();
    tbCbteVenc->Close();
    tbCbteVencDet->Close();
    TBaseDialog::AfterShow();
}

void ShowCbteVenc(int CbteId, int CbteVencId) { Execute<TdlgCbteVencView>({CbteId, CbteVencId}); }

#include "moc_uCbteVencView.cpp"
