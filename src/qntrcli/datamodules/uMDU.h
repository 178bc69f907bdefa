#pragma once

#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QString>

class IAppServer;
class TClientDataSet;

// The numbered calls of the server's users module rdmMDU.
enum TRdmMDUCall : int {
    muGetFrmID = 1,
    muCanUsrViewTab = 2,
    muCloneUsr = 4,
    muGetParamValue = 5,
    muCreateApiUsr = 6,
    muIsApiEnabled = 7,
    muExistsApiUsr = 8,
    muGetLookupData = 9,
    muIsLimiteActivo = 10,
    muGetLimiteValor = 11,
    muGetLimiteAcumDia = 12,
    muChangeUsrPsw = 13,
    muResetUsrPsw = 14,
    muGetClonePassword = 15,
};

// The users and rights module: the menu the main window is built from, its
// permissions, users, forms with their objects and the group rules on them,
// user groups, and the system and typed parameters.
class TMDU : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDU(QObject* owner = nullptr);
    ~TMDU() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDU() { return m_shcMDU; }
    // Rows of tbGrupos when tbForm or tbParamSys last opened it.
    int GroupCount() const { return m_groupCount; }

    // The form's FRM_ID; -1 for a form the server does not know.
    int GetFrmID(const QString& FormName);
    bool CanUsrViewTab(const QString& FormName, const QString& TabName);
    Variant GetParamValue(const QString& ParamName);
    // Creates the web user of a client or member; the reply is [created, log text].
    Variant CreateApiUsr(int PrcID, const QString& UsrName, const QString& Psw, const QString& NroDoc,
                         const QString& RzSoc, int ApiID, int CliID, const QString& NroTel, const QString& Mail);
    bool IsApiEnabled(int ApiID);
    bool ExistsApiUsr(int ApiID, int Kind, int CliID);
    // The session user's own password; the server checks the old one.
    void ChangeUsrPsw(const QString& OldPassword, const QString& NewPassword);
    // Another user's password, set by a user administrator.
    void ResetUsrPsw(int UsrID, const QString& NewPassword);
    // A new user made from UsrID with the given name, password and personal
    // data; Options ticks, in order, branches, accounts, books, book reports,
    // deposits, alerts and groups. The new USR_ID.
    int CloneUsr(int UsrID, const QString& UsrName, const QString& Password, const QString& Apellido,
                 const QString& Nombre, const QString& Mail, const QList<bool>& Options);
    // The password the clone dialog proposes for the new user.
    QString GetClonePassword();
    // The rows a typed parameter's stored lookup text reads, as a data packet.
    Variant GetLookupData(const QString& SqlLookup);
    // The session user's named cash limits: whether the limit is in force, its
    // value at a date (Null when none), and the day's total of the process on
    // the account with Importe added.
    bool IsLimiteActivo(const QString& Name);
    Variant GetLimiteValor(const QString& Name, TDateTime Fecha);
    Currency GetLimiteAcumDia(const QString& Name, int PrcID, int CtaID, TDateTime Fecha, Currency Importe);
    // Saves the datasets in one server transaction; raises the collected
    // reconcile errors when the server rejected any row.
    void ApplyUpdatesMulti(const TFBClientDataSets& DataSets, Variant& OwnerData);

    void OpenFrmObjs(int FrmID);
    void CloseFrmObjs();
    // Empty for a user without a row or without groups.
    void GetUsrGrupos(int UsrID, TGroupSet& Grupos);

    TFBClientDataSet* const tbMenu;
    TFBClientDataSet* const tbBzoPermMenu;
    TFBClientDataSet* const tbBzoPermiso;
    TFBClientDataSet* const tbUsuario;
    TFBClientDataSet* const tbPcUsrTal;
    TFBClientDataSet* const tbPcUsrTalRepSys;
    TFBClientDataSet* const tbPcUsrCta;
    TFBClientDataSet* const tbPcUsrDep;
    TFBClientDataSet* const tbPcUsrAlert;
    TFBClientDataSet* const tbUsrSuc;
    TFBClientDataSet* const tbUsrImagen;
    TFBClientDataSet* const tbForm;
    TFBClientDataSet* const tbFormObjetcs;
    TFBClientDataSet* const tbFormObjectsPerm;
    TFBClientDataSet* const tbGrupos;
    TFBClientDataSet* const tbFrmObjs;
    TFBClientDataSet* const tbFrmObjsPerm;
    TFBClientDataSet* const tbParamSys;
    TFBClientDataSet* const tbUsrPrm;
    TFBClientDataSet* const tbParam;
    TFBClientDataSet* const tbParamDet;

private:
    void declareFields();
    void declareUserFields();
    void wireEvents();
    void wireUserEvents();
    void openGroups();
    IAppServer& childServer();
    Variant callMDU(int DispID, VariantArray Arguments);

    TSharedConnection m_shcMDU;
    IAppServer* m_childServer = nullptr;
    int m_groupCount = 0;
};

// "[punto de venta - letra]" of the current row's PTO_VTA and LETRA_CBTE.
QString FormatTalPtoVtaLetra(const TClientDataSet& DataSet);
// The names of the groups in the set, in position order, joined by "  |  ";
// a position without a row in Groups adds nothing.
QString GroupSetNames(const TGroupSet& Set, TClientDataSet& Groups);
// "Private" for 1, "Protected" for 2, empty otherwise.
QString VisibilityLevelName(const Variant& Level);
// "Ingreso" for 1, "Egreso" for 2, "Ingreso / Egreso" for 3, empty otherwise.
QString DepPerfilName(const Variant& Perfil);
