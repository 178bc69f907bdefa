#pragma once

#include "midas/ConnectionBroker.h"
#include "qntrcli/core/DCOMConnection.h"
#include "common/DateTime.h"
#include "midas/SocketConnection.h"
#include "common/Variant.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class IAppServer;
class RemoteConnection;
struct TUserSession;

// The main data module: the connection to the server's main module rdmMain
// (every call goes through the broker bkConn), the server's date cached per
// day, and the session envelope of multi-dataset calls. Its loaded step reads
// the settings file and picks the transport.
class TMD : public TCustomDM
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TMD& Sender)>;
    using DateSource = std::function<TDateTime()>;
    // The groups stored for a user; the users data module answers it.
    using UserGroupsSource = std::function<TGroupSet(int UsrID)>;

    // An empty settingsFileName reads the file beside the program.
    explicit TMD(QObject* owner = nullptr, QString settingsFileName = QString());
    ~TMD() override;

    const QString& SettingsFileName() const { return m_settingsFileName; }
    SocketConnection& skConn() { return m_skConn; }
    TDCOMConnection& dcConn() { return m_dcConn; }
    TConnectionBroker& bkConn() { return m_bkConn; }

    void Loaded() override;
    void DataModuleCreate() override;

    // rdmMain of the broker's connection; connects when first used.
    IAppServer& GetAppServer();
    // The server's date, asked for again only once the local date moves on.
    TDateTime GetServerDate();
    TDateTime FetchServerDate();
    // OwnerData := [["SID", session id], Unassigned, Unassigned, Unassigned, OwnerData].
    void AddSessionOwnerData(Variant& OwnerData) const;
    void SetSessionOnModules() const;
    bool UserInGroup(int Group) const;
    // Name's first IPv4 address as "a.b.c.d"; False leaves Address untouched.
    static bool ResolveHostAddress(const QString& Name, QString& Address);
    // Creates the Cache, Profile and Temp folders that are missing.
    void ForceLocalDirs() const;
    // Opens a session: True when the server opened one. A user name that
    // cannot name a profile folder is refused before anything is sent.
    bool Login(const QString& UserName, const QString& Password);
    // Closes the session on the server; the session record keeps its values
    // until the next login overwrites them.
    void Logout();
    // TParamSys and the program-wide number formats from the server's rows.
    void LoadSysParams();
    // Dir, and inside it "Grids" (kept as GridsFolder) and "Forms"; one level
    // at a time, so Dir's parent must exist.
    void ForceProfileDirs(const QString& Dir);
    // Until one is set, a login keeps the group set of the server's reply.
    void SetUserGroupsSource(UserGroupsSource source) { m_userGroups = std::move(source); }
    // The session's OnGetDate: the working date is the server's.
    void SessionGetDate(TUserSession& Sender, TDateTime& Date);

    // The connection a data module's shared connections hang from: the one the
    // broker uses, so in-process installs reach every module in process.
    RemoteConnection* SharedConnectionParent() const { return m_bkConn.Connection(); }
    // A child module through its numbered rdmMain property.
    IAppServer& GetChildServer(int Property);

    // The calls of rdmMain, by their meaning.
    Variant CallLogin(const QString& UserName, const QString& Password, const Variant& LoginInfo);
    void CallLogout(const QString& SID);
    // A data packet of "PARAM" and "VALOR" rows.
    Variant CallGetParamsSys(const QString& SID);
    int CallGetUsrAlertasCount(const QString& SID, int UsrID);
    void CallCheckUsrAlertas(const QString& SID, int UsrID, TDateTime WorkDate);
    bool CallUnlockSession(const QString& SID, int UsrID, const QString& Password);

    // Tests move the local calendar with this; by default it is today.
    void SetLocalDateSource(DateSource source);

    // Set at login from the session's groups.
    bool IsGroup8Member = false;
    bool IsGroup7Member = false;
    bool IsGroup2Member = false;

    NotifyEvent OnBeforeConnect;
    NotifyEvent OnAfterConnect;
    NotifyEvent OnBeforeNotifCheck;

private:
    Variant callMain(int number, VariantArray arguments = {});
    void selectConnection();

    QString m_settingsFileName;
    SocketConnection m_skConn;
    TDCOMConnection m_dcConn;
    std::unique_ptr<RemoteConnection> m_localConn;
    TConnectionBroker m_bkConn;
    TDateTime m_serverDate; // 0: nothing cached
    bool m_answersSessionDate = false; // the session's OnGetDate calls this module
    // The names rdmMain gave for its child modules, asked once per connection.
    RemoteConnection* m_childNamesOf = nullptr;
    QHash<int, QString> m_childNames;
    DateSource m_localDate;
    UserGroupsSource m_userGroups;
};

// The program's main data module; there is one while the program runs.
TMD& MD();
