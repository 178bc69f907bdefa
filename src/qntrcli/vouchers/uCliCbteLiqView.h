#pragma once

#include "common/Variant.h"
#include "qntrcli/vouchers/uCliCbteView.h"

#include <QHash>
#include <QList>

#include <memory>

class QLabel;
class QPushButton;

// A client settlement three ways: grouped by client, the vouchers of the
// client chosen (stepping from client to client without leaving the page),
// and every settled voucher in one list; and the credit notes it generated
// that are not annulled.
class TdlgCliCbteLiqView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLiqView(QWidget* owner = nullptr);
    ~TdlgCliCbteLiqView() override;

    TFBClientDataSet* const tbCliCbteLiq;
    TFBClientDataSet* const tbCliCbteLiqDet;
    TClientDataSet* const tbCbtesLiqClone;
    TFBClientDataSet* const tbNotasCred;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsDetalleLiq = nullptr;
    TTabSheet* tsComprobantes = nullptr;
    TTabSheet* tsNotasCred = nullptr;
    QLabel* lbCliente = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void followClient();
    void indexByClient();
    Variant clientRows(int Client);

    // Every settled voucher as the server sent them, and where each client's
    // stand among them: a move reads only the chosen client's rows.
    std::unique_ptr<TClientDataSet> m_settled;
    QHash<int, QList<int>> m_settledByClient;
    int m_shownClient = -1;
};

void RegisterCliCbteLiqView();
