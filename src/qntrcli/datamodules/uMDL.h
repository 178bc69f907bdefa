#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class TClientDataSet;

// One lookup list of the module: its dataset, the provider of rdmMDL that
// fills it and the parameters a window sets before opening it.
struct TMDLList
{
    const char16_t* dataSet;
    const char16_t* provider;
    const char16_t* parameters;  // comma separated, empty for none
};

// Every lookup list of the module, in its declared order.
const QList<TMDLList>& MDLLists();

// The read-only lookup lists that the combo boxes and lookup columns of the
// whole program show. Windows point their data sources at these datasets
// and open them with OpenRef / CloseRef, so a list is fetched when its first
// user opens it and released when its last user closes it.
class TMDL : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDL(QObject* owner = nullptr);
    ~TMDL() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDL() { return m_shcMDL; }

    // The dataset of a list by its name ("tbMonedas"); raises for an unknown name.
    TFBClientDataSet* List(const QString& Name) const;

    // The letter of a voucher type: its only letter, else the one the issuer
    // and receiver IVA classes give (both above 0), else empty.
    QString GetCbteLetra(int CbteTipoID, int IvaEmisorID, int IvaReceptorID);
    QString GetCbteTipoLetra(int CbteTipoID) { return GetCbteLetra(CbteTipoID, 0, 0); }
    QString GetMonedaName(int MdaID);
    int GetDefCblPlanID();
    Currency GetImptoTipoOperAlicuota(int ImptoTipoOperID);

    void OpenCtas(int BzoID, int ID, int CtaTipoID);
    void CloseCtas();
    void OpenDepartamentos(int PciaID, bool Force);
    void OpenPcUsrDepositos(int UsrID, bool LocateDefault);
    void OpenPcUsrDepositosByIds(const Variant& Ids, bool LocateDefault);
    // The deposits of the session's user at this computer for a deposit
    // profile (1 entry, 2 exit); closed when the server names none.
    void OpenPcUsrDepositosByPerfil(int PerfilID, bool LocateDefault);
    void ClosePcUsrDepositos();
    // The tax-agency voucher types the voucher definition allows; left as it
    // was when the definition restricts nothing.
    void OpenAfipCbteTipos(int CbteDefID);
    void CloseAfipCbteTipos();
    void OpenConvCodigos(int ConvID);
    void CloseConvCodigos();
    void OpenConvCateg(int ConvID);
    void CloseConvCateg();
    void OpenConvConvenios(int ConvID);
    void CloseConvConvenios();
    void OpenPlanes(int PlanID);
    void ClosePlanes();
    void OpenCliEstados(int CliEstID);
    void CloseCliEstados();

private:
    void useProviders();
    void declareDisplayFields();
    void wireDisplayFields();
    TFBClientDataSet& list(const char16_t* name) const;
    // Closes the list, clears its conditions and opens it with one equality
    // condition (skip-empty) when Apply is set.
    void reopenWith(TFBClientDataSet& dataSet, const QString& Field, int Value, bool Apply);
    void closeClearing(TFBClientDataSet& dataSet);
    // A value of the row whose key field matches, read through the
    // reference-counted open so a list a window holds stays open.
    Variant readShared(const char16_t* name, const QString& KeyField, const Variant& Key, const QString& Field);

    QHash<QString, TFBClientDataSet*> m_lists;
    TSharedConnection m_shcMDL;
};

// The display texts the lists compute for their current row (the voucher
// book's through FormatTalPtoVtaLetra of uMDU).
QString CbtesClasifDescripcion(const TClientDataSet& DataSet);
QString CliCbteDefDescripcion(const TClientDataSet& DataSet);
QString TalonarioDescripcion(const TClientDataSet& DataSet);
QString ArchTipoDescripcion(const TClientDataSet& DataSet);
QString TarjetaDescripcion(const TClientDataSet& DataSet);
QString ValTrfMotivoDescripcion(const TClientDataSet& DataSet);
QString ImptoTipoOperDescripcion(const TClientDataSet& DataSet);
