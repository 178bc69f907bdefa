#pragma once

#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QString>

#include <functional>

class IAppServer;

// The numbered calls of the server's annulment module rdmMDN.
enum TRdmMDNCall : int {
    mnAnnulCbte = 1,
    mnReverseCbteElec = 2,
    mnAnnulCbteFactAlq = 3,
    mnRejectCbte = 4,
    mnAnnulCbteFactSrv = 5,
};

// Voucher annulment: no datasets, only the server's annulment module, which
// annuls, rejects and reverses vouchers knowing what depends on them. The
// wrappers pass their arguments in the server's order and return its answer
// unchanged; what to show belongs to the callers.
class TMDN : public TCustomDM
{
    Q_OBJECT

public:
    using ChildServerReader = std::function<IAppServer&()>;

    explicit TMDN(QObject* owner = nullptr);
    ~TMDN() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDN() { return m_shcMDN; }
    // The child module, read from the main module's property on the first
    // call and kept for the module's life, across reconnections.
    IAppServer& GetServer();
    // Tests count the reads through a reader of their own.
    void SetChildServerReader(ChildServerReader Reader) { m_reader = std::move(Reader); }

    // [refused, message, packet of blocking items]: refused is true when
    // live vouchers that impute it stopped the annulment.
    Variant AnnulCbte(int CbteID);
    // The reversing voucher's key; 0 or less when the reversal failed. The
    // session's computer name goes last.
    int ReverseCbteElec(int CbteID, int PrcID, const QString& Texto1, const QString& Texto2);
    // Above 0 when the settlement's invoice was annulled.
    int AnnulCbteFactAlq(int CbteLiqID, int CbteID, int AlquilerID, int CliID);
    // As AnnulCbte, rejecting with a reason and its class (-1 none).
    Variant RejectCbte(int CbteID, const QString& Motivo, int RechazoClasifID);
    int AnnulCbteFactSrv(int CbteLiqID, int CbteID, int CliID);

private:
    Variant callMDN(int DispID, VariantArray Arguments);

    TSharedConnection m_shcMDN;
    ChildServerReader m_reader;
    IAppServer* m_childServer = nullptr;
};
