/*
 * Shows a settlement voucher as a list of clients, the vouchers settled for the current client,
 * all settled vouchers together, and any credit notes. BeforeShow fetches every settled voucher
 * once, keeps a full copy in m_settled and indexes its record numbers by client. From then on
 * followClient answers a move in the client list, or a change of page, by loading the detail with
 * a packet built from that copy, without asking the server again. AfterShow closes the datasets
 * and empties the index.
 */
#include "qntrcli/vouchers/uCliCbteLiqView.h"

#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace CliCbteLiqViewUnit {

using namespace CbteViewFields;

using DataModuleFields::FieldSpec;

const FieldSpec NotaCredFields[] = {
    {"CBTE_ID", ftInteger},       {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},
    {"CBTEDEF_ID", ftSmallint},   {"CBTE_DSCR", ftString, 50},   {"CBTE_CLASIF", ftString, 50},
    {"CBTE_EST_ID", ftSmallint},  {"CBTE_ESTADO", ftString, 30}, {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},      {"CBTE_LETRA", ftString, 1},   {"FEC_EMISION", ftDate},
    {"FEC_IMPUT", ftDate},        {"FEC_VENC", ftDate},          {"IMPORTE", ftBCD},
    {"SALDO", ftBCD},             {"RZ_SOC", ftString, 170},
    {"CbteDscr", ftString, 200, fkCalculated},
};

// The description of a settled voucher. The detail counts the instalments
// of type-5 vouchers, the copy those of type 31.
void describe(TClientDataSet& Row, int CountedType)
{
    // Cleared on every pass so that only the branch for dated type-5 vouchers leaves a period in
    // the row.
    TField* period = Row.FieldByName(QStringLiteral("FecPeriodo"));
    period->Clear();
    const int classification = integer(Row, "CBTECLASIF_ID");
    const int type = integer(Row, "CBTETIPO_ID");
    const QString description = text(Row, "CBTE_DSCR");
    const QString kind = text(Row, "CBTE_CLASIF");
    const QString pos = text(Row, "CBTE_PTOVTA");
    const QString number = text(Row, "CBTE_NRO");
    const QString letter = text(Row, "CBTE_LETRA");
    QString result;
    // The order of the branches matters: classification 1 wins whatever the type, and leaves out
    // the classification text, as in "Factura 3-120/A".
    if (classification == 1) {
        result = QStringLiteral("%1 %2-%3/%4").arg(description, pos, number, letter);
    } else if (type == 5 && (classification == 28 || classification == 40)) {
        const TField* imputed = Row.FieldByName(QStringLiteral("FEC_IMPUT"));
        // The period has to be set before the description is built, because the text is read back
        // from FecPeriodo. An imputation date in March 2024 gives the short month name and 2024 in
        // brackets; a null date leaves the brackets empty.
        if (!imputed->IsNull())
            period->SetAsString(FormatDateTime(QStringLiteral("mmm yyyy"), imputed->AsDateTime()));
        result = QStringLiteral("%1 %2 (%3) %4-%5/%6").arg(description, kind, text(Row, "FecPeriodo"), pos, number, letter);
    } else if (type == CountedType) {
        // Only the type the caller counts shows CUOTAS: number 120 with a CUOTAS of 2 and letter A
        // ends in "120/2-A". In the detail, type 5 arrives here only with a classification other
        // than 1, 28 or 40.
        result = QStringLiteral("%1 %2 %3-%4/%5-%6").arg(description, kind, pos, number, text(Row, "CUOTAS"), letter);
    } else {
        result = QStringLiteral("%1 %2 %3-%4/%5").arg(description, kind, pos, number, letter);
    }
    Row.FieldByName(QStringLiteral("CbteDscr"))->SetAsString(result);
}

// Opens the voucher in CBTE_CANCEL_ID, not the one in CBTE_ID, with the type and definition taken
// from the same row.
void openSettled(TClientDataSet& List)
{
    if (List.Active() && !List.IsEmpty())
        ShowCbte(integer(List, "CBTE_CANCEL_ID"), integer(List, "BZO_ID"), integer(List, "CBTETIPO_ID"),
                 integer(List, "CBTEDEF_ID"));
}

} // namespace CliCbteLiqViewUnit

TdlgCliCbteLiqView::TdlgCliCbteLiqView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbCliCbteLiq(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCbteLiq")))
    , tbCliCbteLiqDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCbteLiqDet")))
    , tbCbtesLiqClone(CreateComponent<TClientDataSet>(QStringLiteral("tbCbtesLiqClone")))
    , tbNotasCred(CreateComponent<TFBClientDataSet>(QStringLiteral("tbNotasCred")))
    , m_settled(std::make_unique<TClientDataSet>())
{
    using namespace CliCbteLiqViewUnit;
    BindCbteList(*tbCliCbteLiq, "prCbteLiqGroupView", {"CBTE_ID"});
    BindCbteList(*tbCliCbteLiqDet, "prCliCbteLiqView", {"CBTE_ID"});
    BindCbteList(*tbNotasCred, "prCbteOrg", {"CBTE_ID"});
    // Both lists get the same fields because both are loaded with the same data and described by
    // the same function, which writes FecPeriodo and CbteDscr.
    for (TClientDataSet* settled : {static_cast<TClientDataSet*>(tbCliCbteLiqDet), tbCbtesLiqClone}) {
        addSettledVoucherFields(*settled);
        DataModuleFields::addFields(*settled, {{"FecPeriodo", ftString, 15, fkCalculated}});
    }
    DataModuleFields::addFields(*tbNotasCred, NotaCredFields);
    tbCliCbteLiqDet->OnCalcFields = [](TClientDataSet& Row) { describe(Row, 5); };
    tbCbtesLiqClone->OnCalcFields = [](TClientDataSet& Row) { describe(Row, 31); };
    tbNotasCred->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("CbteDscr"))
            ->SetAsString(QStringLiteral("%1 - %2 %3-%4-%5")
                              .arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_CLASIF"), text(Row, "CBTE_PTOVTA"),
                                   text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA")));
    };
    // Covers every way of moving in the client list, whether by its grid or by the two buttons of
    // the detail page.
    tbCliCbteLiq->AfterScroll = [this](TClientDataSet&) { followClient(); };

    AddHeaderField(QStringLiteral("Convenio :"), "RZ_SOC", true);
    GridTableView* groups = nullptr;
    tsLiquidacion = AddDetailPage(QStringLiteral("Liquidación"), tbCliCbteLiq, QStringLiteral("CliCbteLiq"),
                                  {{"COD_EXT", "Nro. Soc."}, {"COD_BZO", "Código"}, {"RZ_SOC", "Razón Social"},
                                   {"IMPORTE", "Importe"}, {"MONTO_IMPUT", "Imputación"}},
                                  &groups);
    WireGridMouse(*groups);

    tsDetalleLiq = new TTabSheet(pcCbteDet, QStringLiteral("Detalle Liquidación"));
    tsDetalleLiq->setObjectName(QStringLiteral("tsDetalleLiq"));
    auto* page = new QVBoxLayout(tsDetalleLiq);
    auto* bar = new QHBoxLayout();
    btnPrior = new QPushButton(QStringLiteral("<"), tsDetalleLiq);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext = new QPushButton(QStringLiteral(">"), tsDetalleLiq);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    lbCliente = new QLabel(tsDetalleLiq);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    bar->addWidget(btnPrior);
    bar->addWidget(btnNext);
    bar->addWidget(lbCliente, 1);
    page->addLayout(bar);
    // The buttons move only the client list; the label and the detail follow through its
    // AfterScroll.
    connect(btnPrior, &QPushButton::clicked, this, [this] { tbCliCbteLiq->Prior(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { tbCliCbteLiq->Next(); });
    GridTableView* detail = AddGrid(tsDetalleLiq, tbCliCbteLiqDet, QStringLiteral("CliCbteLiqDet"),
                                    {{"CbteDscr", "Comprobante"}, {"LN_DESCRIPCION", "Línea Crédito"},
                                     {"SALDO_CBTE", "Saldo"}, {"IMP_RGO", "Recargo"}, {"IMPORTE", "Importe"},
                                     {"MONTO_IMPUT", "Imputación"}, {"FEC_EMISION", "Fec. Emisión"},
                                     {"FEC_VENC", "Fec. Venc."}, {"CBTE_ESTADO", "Estado"}});
    page->addWidget(detail);
    WireGridMouse(*detail, [this] { openSettled(*tbCliCbteLiqDet); });

    GridTableView* copy = nullptr;
    tsComprobantes = AddDetailPage(QStringLiteral("Comprobantes"), tbCbtesLiqClone, QStringLiteral("CbtesLiqClone"),
                                   {{"COD_BZO", "Código"}, {"RZ_SOC", "Razón Social"}, {"CbteDscr", "Comprobante"},
                                    {"SALDO_CBTE", "Saldo"}, {"IMP_RGO", "Recargo"}, {"IMPORTE", "Importe"},
                                    {"MONTO_IMPUT", "Imputación"}, {"FEC_EMISION", "Fec. Emisión"},
                                    {"FEC_VENC", "Fec. Venc."}, {"LN_DESCRIPCION", "Línea Crédito"},
                                    {"CBTE_ESTADO", "Estado"}},
                                   &copy);
    WireGridMouse(*copy, [this] { openSettled(*tbCbtesLiqClone); });
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    // Puts the inherited page behind those added so far. The credit note page is created after
    // this move.
    pcCbteDet->tabBar()->moveTab(tsDetalle->PageIndex(), pcCbteDet->PageCount() - 1);
    GridTableView* notes = nullptr;
    tsNotasCred = AddDetailPage(QStringLiteral("Notas de Crédito"), tbNotasCred, QStringLiteral("NotasCred"),
                                {{"CBTE_ID", "CID"}, {"CbteDscr", "Comprobante"}, {"RZ_SOC", "Razón Social"},
                                 {"CBTE_ESTADO", "Estado"}, {"FEC_EMISION", "Fec. Emisión"}, {"FEC_VENC", "Fec. Venc."},
                                 {"FEC_IMPUT", "Fec. Imput."}, {"IMPORTE", "Importe"}, {"SALDO", "Saldo"}},
                                &notes);
    WireGridMouse(*notes, [this] {
        if (tbNotasCred->Active() && !tbNotasCred->IsEmpty())
            ShowCbteFromDataSet(*tbNotasCred);
    });
    // followClient does nothing while the detail page is hidden, so moves made meanwhile are
    // caught up when the page is shown.
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this] { followClient(); });
}

// Defined here, where TClientDataSet is a complete type, as the owning pointer m_settled needs in
// order to delete it.
TdlgCliCbteLiqView::~TdlgCliCbteLiqView() = default;

void TdlgCliCbteLiqView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    ShowRever = false;
    pcCbteDet->SetActivePage(tsLiquidacion);
    GiveLinesTheRoom();
}

// The order matters: the detail is opened in full, copied and indexed before followClient may
// narrow it to one client.
void TdlgCliCbteLiqView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    tbCliCbteLiq->Close();
    tbCliCbteLiq->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbCliCbteLiq->Open();
    tbCliCbteLiqDet->Close();
    tbCliCbteLiqDet->ClearOrderBy();
    // This order carries through to m_settled and its index, so each client's rows also appear by
    // issue date.
    tbCliCbteLiqDet->AddOrderBy(QStringLiteral("FEC_EMISION"), false);
    tbCliCbteLiqDet->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbCliCbteLiqDet->Open();
    // The full set is kept apart because followClient replaces the detail's data. The
    // "Comprobantes" page has its own copy and goes on showing every client.
    m_settled->SetData(tbCliCbteLiqDet->Data());
    tbCbtesLiqClone->SetData(m_settled->Data());
    indexByClient();
    tbNotasCred->Close();
    tbNotasCred->ClearConditions();
    // Only vouchers of type 3 whose state is not 0 are listed; the page is hidden when there are
    // none.
    tbNotasCred->AddCondition(QStringLiteral("CBTETIPO_ID"), 3, coEqual, true);
    tbNotasCred->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coNotEqual, true);
    tbNotasCred->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbNotasCred->Open();
    tsNotasCred->SetTabVisible(!tbNotasCred->IsEmpty());
    UpdateDetailTabs();
    followClient();
}

// The detail follows the current client while its page is shown; with no
// client listed it shows every row.
void TdlgCliCbteLiqView::followClient()
{
    if (pcCbteDet->ActivePage() != tsDetalleLiq || !tbCliCbteLiq->Active() || tbCliCbteLiq->IsEmpty()
        || !tbCliCbteLiqDet->Active())
        return;
    lbCliente->setText(CliCbteLiqViewUnit::text(*tbCliCbteLiq, "RZ_SOC"));
    const int client = CliCbteLiqViewUnit::integer(*tbCliCbteLiq, "ID");
    // Building a packet copies row by row, so it is skipped when the client has not changed, for
    // instance on returning to the page.
    if (client == m_shownClient)
        return;
    m_shownClient = client;
    tbCliCbteLiqDet->SetData(clientRows(client));
}

void TdlgCliCbteLiqView::indexByClient()
{
    m_settledByClient.clear();
    // Forgets the client shown before, so the next followClient loads the detail even if the id is
    // the same.
    m_shownClient = -1;
    const TField* client = m_settled->FieldByName(QStringLiteral("ID"));
    // Rows with client ids 7, 9, 7 give 7 the positions 1 and 3, and 9 the position 2. A null id
    // is filed under 0. The positions hold only while m_settled keeps its rows and order.
    for (m_settled->First(); !m_settled->Eof(); m_settled->Next())
        m_settledByClient[client->IsNull() ? 0 : client->AsInteger()].append(m_settled->RecNo());
}

// A packet of the client's settled vouchers, in the order the server sent.
Variant TdlgCliCbteLiqView::clientRows(int Client)
{
    // The packet repeats the fields of m_settled in the same order, which lets the values be
    // copied by index below. The fields must exist before CreateDataSet.
    TClientDataSet packet;
    for (int index = 0; index < m_settled->FieldCount(); ++index) {
        const TField* field = m_settled->Fields(index);
        packet.AddField(field->FieldName(), field->DataType(), field->Size());
    }
    packet.CreateDataSet();
    // A client with no settled vouchers yields an empty list, and so a packet with the fields but
    // no rows.
    for (int position : m_settledByClient.value(Client)) {
        m_settled->SetRecNo(position);
        packet.Append();
        for (int index = 0; index < m_settled->FieldCount(); ++index)
            packet.Fields(index)->SetValue(m_settled->Fields(index)->Value());
        packet.Post();
    }
    // Appended rows are logged as pending inserts; merging the log makes them plain records before
    // the packet is handed over.
    packet.MergeChangeLog();
    return packet.Data();
}

void TdlgCliCbteLiqView::AfterShow()
{
    tbCliCbteLiqDet->Close();
    m_settled->Close();
    // The record numbers refer to the data just closed, so they go with it.
    m_settledByClient.clear();
    tbNotasCred->ClearConditions();
    tbNotasCred->Close();
    tbCbtesLiqClone->Close();
    tbCliCbteLiq->Close();
    TdlgCliCbteView::AfterShow();
}

// Ties the view's name to a function that runs the dialog for a voucher id. It has to be called
// before that name is looked up.
void RegisterCliCbteLiqView()
{
    RegisterCbteView(QStringLiteral("TdlgCliCbteLiqView"), [](int CbteId) { Execute<TdlgCliCbteLiqView>({CbteId}); });
}
