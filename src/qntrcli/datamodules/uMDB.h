#pragma once

#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QString>

class IAppServer;
class TClientDataSet;

// The numbered call of rdmMDB the accounting data module makes itself; the
// others go through the accounting service.
enum TRdmMDBCall : int {
    mbGetBzoItems = 17,
};

// Accounting: ledger accounts, account groups, chart plans and their levels,
// models, journal entries with their lines and vouchers, entry classes,
// accounts assigned to business objects, fiscal years with their
// sub-periods, and accounting operations. New records take their defaults
// from the accounting service.
class TMDB : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDB(QObject* owner = nullptr);
    ~TMDB() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDB() { return m_shcMDB; }
    // The child module, asked from the parent connection on every call.
    IAppServer& GetServer();

    // Packet of the instances of a kind of business object: the rows of the
    // query the server keeps for that kind.
    Variant GetBzoItems(int BzoID);

    TFBClientDataSet* const tbCbl;
    TFBClientDataSet* const tbCblModel;
    TFBClientDataSet* const tbCblModelDet;
    TFBClientDataSet* const tbCblGrupo;
    TFBClientDataSet* const tbCblPlanesConf;
    TFBClientDataSet* const tbCblAsi;
    TFBClientDataSet* const tbCblAsiDet;
    TFBClientDataSet* const tbCblAsiCbte;
    TFBClientDataSet* const tbCblAsiClasif;
    TFBClientDataSet* const tbCblBzo;
    TFBClientDataSet* const tbCblEjercicio;
    TFBClientDataSet* const tbCblEjercicioDet;
    TFBClientDataSet* const tbCblPlan;
    TFBClientDataSet* const tbCblPlanDet;
    TFBClientDataSet* const tbCblOper;

private:
    void useProviders();
    void declareFields();
    void wireEvents();

    TSharedConnection m_shcMDB;
};

// "type point-number/letter" of a voucher of class 1, with its class's text
// between type and number for the others: "Factura 3-217/B".
QString CblAsiCbteDscr(const TClientDataSet& Voucher);
