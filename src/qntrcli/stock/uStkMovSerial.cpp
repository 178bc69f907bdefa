/*
 * Shows the stock movements of one serial number of one article, for viewing only. ViewMovs packs
 * the article and the serial into the parameter list, SetParams unpacks them, and InitForm opens
 * the history with them and writes the heading. The constructor only builds the dataset, the label
 * and the grid, since neither value is known at that point.
 */
#include "qntrcli/stock/uStkMovSerial.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

TdlgStkMovSerial::TdlgStkMovSerial(QWidget* owner)
    : TBaseDialog(owner)
    , tbStkMovSerial(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStkMovSerial")))
    , dsStkMovSerial(CreateComponent<TDataSource>(QStringLiteral("dsStkMovSerial"), this))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbStkMovSerial->SetRemoteServer(&m_shcMDA);
    tbStkMovSerial->SetProviderName(QStringLiteral("prStockMovSerial"));
    // Created here without values; InitForm looks both up by name before opening, so the names
    // must stay the same in both places.
    tbStkMovSerial->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    tbStkMovSerial->Params().CreateParam(ftString, QStringLiteral("NRO_SERIE"), TParamType::Input);
    // Scrolling the grid then asks the server for no further packets on its own.
    tbStkMovSerial->SetFetchOnDemand(false);
    dsStkMovSerial->SetDataSet(tbStkMovSerial);
    auto* layout = new QVBoxLayout(ClientArea());
    lbArtSerial = new QLabel(ClientArea());
    lbArtSerial->setObjectName(QStringLiteral("lbArtSerial"));
    // Added before the grid, which puts the heading above it.
    layout->addWidget(lbArtSerial);
    tvStkMovSerial = ArticleGrids::Grid(*this, QStringLiteral("tvStkMovSerial"), ClientArea(), dsStkMovSerial,
                                        {{"TipoMov", "Tipo Mov."},
                                         {"DEP_DSCR", "Depósito"},
                                         {"FEC_MOV", "Fecha"},
                                         {"CBTE_ID", "CID"},
                                         {"COD_ART", "Código"},
                                         {"DESCRIPCION", "Artículo"},
                                         {"CBTE_DSCR", "Comprobante"},
                                         {"CBTE_CLASIF", "Clasificación"},
                                         {"CBTE_PTOVTA", "Pto.Vta."},
                                         {"CBTE_NRO", "Número"},
                                         {"CBTE_LETRA", "Letra"},
                                         {"CBTE_EST_ID", "Est."},
                                         {"CBTE_ESTADO", "Estado"},
                                         {"NRO_SERIE", "Nro. de Serie"},
                                         {"OBJ_NAME", "Entidad"},
                                         {"RZ_SOC", "Razón Social"},
                                         {"USR_NAME", "Usuario"},
                                         {"FEC_ALTA", "Fec. Alta"}});
    // The style is worked out row by row from the voucher's state. The callback reads
    // tvStkMovSerial through this at the time of drawing, when the member has long been assigned.
    tvStkMovSerial->DataController()->SetCellStyle(
        [this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            DrawCbteEstCell(tvStkMovSerial->Columns(), Row, Style, false, true);
        });
    // The stretch of 1 gives the grid all the spare height, while the label keeps only what it
    // needs.
    layout->addWidget(tvStkMovSerial, 1);
}

int TdlgStkMovSerial::ViewMovs(int ArtID, const QString& NroSerie)
{
    // The order must match SetParams: position 0 is the article, position 1 the serial.
    return Execute<TdlgStkMovSerial>({ArtID, NroSerie});
}

void TdlgStkMovSerial::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Movimientos"));
    SetViewOnly(true);
}

void TdlgStkMovSerial::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // A missing article becomes -1 and a missing serial an empty text, so InitForm has a value for
    // both parameters.
    m_artID = GetParam(Params, 0, -1).toInt();
    m_nroSerie = GetParam(Params, 1, QString()).toString();
}

void TdlgStkMovSerial::InitForm()
{
    TBaseDialog::InitForm();
    TFBClientDataSet& history = *tbStkMovSerial;
    // Closed before the parameters change, so that Open runs the query afresh with this article
    // and serial.
    history.Close();
    history.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(m_artID);
    history.Params().ParamByName(QStringLiteral("NRO_SERIE")).SetValue(m_nroSerie);
    history.Open();
    // "Nro. de serie [artículo]" of the serial shown; empty without movements.
    lbArtSerial->setText(history.IsEmpty()
                             ? QString()
                             : QStringLiteral("%1 [%2]").arg(history.FieldByName(QStringLiteral("NRO_SERIE"))->AsString(),
                                                             history.FieldByName(QStringLiteral("DESCRIPCION"))->AsString()));
}

void TdlgStkMovSerial::AfterShow()
{
    // Lets go of the rows before the base class does its part; the next InitForm reads them again.
    tbStkMovSerial->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uStkMovSerial.cpp"
