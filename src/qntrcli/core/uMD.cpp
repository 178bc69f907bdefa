#include "qntrcli/core/uMD.h"

#include "midas/AppServer.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "common/BuildVersion.h"
#include "midas/ClientDataSet.h"
#include "common/CliError.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/IniFile.h"
#include "qntrcli/core/LocalServerConnection.h"
#include "common/QntrAssert.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "common/SysToolBox.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "report/ReportExportFile.h"

#include <QDir>
#include <QHostAddress>
#include <QHostInfo>

namespace MDUnit {

TMD* mainDataModule = nullptr;

// The user name becomes a folder under the profile root: it must not be able
// to point anywhere else.
void checkProfileFolderName(const QString& userName)
{
    const bool unsafe = userName.contains(u'/') || userName.contains(u'\\') || userName.contains(QChar(u'\0'))
                        || userName == QLatin1String(".") || userName == QLatin1String("..");
    if (unsafe)
        RaiseCliError(QStringLiteral("El nombre de usuario \"%1\" no es válido: no puede contener \"/\", \"\\\", "
                                     "caracteres nulos ni ser \".\" o \"..\".")
                          .arg(QString(userName).replace(QChar(u'\0'), u' ')));
}

// What the client tells the server about itself. The dataset engine is built
// into the program, so its version is the program's.
TLoginInfo currentLoginInfo()
{
    TLoginInfo info;
    info.AppVersion = GetAppVersionInfoValue(QStringLiteral("FileVersion"));
    info.MidasVersion = QString::fromLatin1(BuildVersion::FileVersion);
    info.LocalIP = GetLocalIP();
    info.ComputerName = GetComputerNameStr();
    return info;
}

void makeFolder(const QString& folder)
{
    if (!QDir(folder).exists())
        QDir().mkdir(folder);
}

} // namespace MDUnit

TMD& MD()
{
    QNTR_ASSERT(MDUnit::mainDataModule, QStringLiteral("El módulo de datos principal no existe."));
    return *MDUnit::mainDataModule;
}

TMD::TMD(QObject* owner, QString settingsFileName)
    : TCustomDM(owner)
    , m_settingsFileName(settingsFileName.isEmpty() ? DefaultSettingsFileName() : std::move(settingsFileName))
    , m_localDate(&TDateTime::today)
{
    setObjectName(QStringLiteral("MD"));
    // As designed: the socket connection, until the settings say otherwise.
    m_skConn.SetAddress(QStringLiteral("127.0.0.1"));
    m_dcConn.SetComputerName(QStringLiteral("localhost"));
    m_bkConn.SetConnection(&m_skConn);
    if (!MDUnit::mainDataModule)
        MDUnit::mainDataModule = this;
}

TMD::~TMD()
{
    if (MDUnit::mainDataModule == this)
        MDUnit::mainDataModule = nullptr;
    // The session outlives this module: its working date must not call back into it.
    if (m_answersSessionDate)
        UserSession().OnGetDate = nullptr;
    try {
        if (m_bkConn.Connected())
            m_bkConn.SetConnected(false);
    } catch (const Exception&) {
        // Only refused while a call is in flight; the connection's own
        // destructor drops the stream regardless.
    }
}

void TMD::Loaded()
{
    TCustomDM::Loaded();
    m_serverDate = TDateTime();
    ConfigInfo() = ReadConfigInfo(TIniFile(m_settingsFileName));
    SetReportExportFolder(ConfigInfo().PdfFolder());
    selectConnection();
    m_bkConn.SetConnected(false);
}

void TMD::selectConnection()
{
    m_childNamesOf = nullptr;
    const TConnInfo& conn = ConfigInfo().Conn;
    if (conn.ConnType == QStringView(ConnTypeSocket)) {
        // An unknown host leaves the address empty: the connection then
        // reports it at the first login.
        QString address;
        ResolveHostAddress(conn.Address, address);
        m_skConn.Close();
        m_skConn.SetAddress(address);
        m_skConn.SetPort(conn.Port);
        m_skConn.SetIntrcpt(conn.Intrcpt);
        m_skConn.SetCaFile(conn.CaFile);
        m_bkConn.SetConnection(&m_skConn);
    } else if (conn.ConnType == QStringView(ConnTypeDCOM)) {
        m_dcConn.Close();
        m_dcConn.SetComputerName(conn.Host);
        m_bkConn.SetConnection(&m_dcConn);
    } else if (conn.ConnType == QStringView(ConnTypeLocal)) {
        m_bkConn.SetConnection(nullptr);
        m_localConn = std::make_unique<TLocalServerConnection>(conn.LocalDatabase);
        m_bkConn.SetConnection(m_localConn.get());
    }
}

void TMD::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    ForceLocalDirs();
}

IAppServer& TMD::GetAppServer()
{
    return m_bkConn.GetServer();
}

TDateTime TMD::GetServerDate()
{
    // The server answers with its date and time; the cache holds while that
    // date is the local one.
    if (m_serverDate.value() != 0 && m_serverDate.datePart() == m_localDate())
        return m_serverDate;
    m_serverDate = FetchServerDate();
    return m_serverDate;
}

TDateTime TMD::FetchServerDate()
{
    return callMain(rmGetServerDate).toDateTime();
}

void TMD::AddSessionOwnerData(Variant& OwnerData) const
{
    OwnerData = Variant::arrayOf({Variant::arrayOf({QStringLiteral("SID"), UserSession().SID}), Variant(), Variant(),
                                  Variant(), OwnerData});
}

void TMD::SetSessionOnModules() const
{
    const QString sid = UserSession().SID;
    for (TCustomDM* module : TCustomDM::DataModules())
        module->SetSessionId(sid);
}

bool TMD::UserInGroup(int Group) const
{
    return BitIsActive(UserSession().Grupos, Group);
}

bool TMD::ResolveHostAddress(const QString& Name, QString& Address)
{
    if (Name.trimmed().isEmpty())
        return false;
    const QHostInfo host = QHostInfo::fromName(Name.trimmed());
    for (const QHostAddress& candidate : host.addresses()) {
        bool isIPv4 = false;
        const quint32 ip = candidate.toIPv4Address(&isIPv4);
        if (!isIPv4)
            continue;
        Address = QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
        return true;
    }
    return false;
}

void TMD::ForceLocalDirs() const
{
    // One level only, and a folder that cannot be made is no reason to stop
    // the program: whatever later writes there reports it.
    const TConfigInfo& info = ConfigInfo();
    for (const QString& folder : {info.Cache, info.Profile, info.Temp, info.PdfFolder()}) {
        if (!folder.isEmpty() && !QDir(folder).exists())
            QDir().mkdir(folder);
    }
}

bool TMD::Login(const QString& UserName, const QString& Password)
{
    MDUnit::checkProfileFolderName(UserName);
    if (OnBeforeConnect)
        OnBeforeConnect(*this);
    m_bkConn.SetConnected(true);
    if (OnAfterConnect)
        OnAfterConnect(*this);

    const TLoginInfo info = MDUnit::currentLoginInfo();
    Variant packedInfo;
    PackLoginInfo(info, packedInfo);
    const Variant reply = CallLogin(UserName, Password, packedInfo);
    if (reply.isUnassigned())
        return false;

    TUserSession& session = UserSession();
    session.LoadSession(reply);
    session.LoginInfo = info;
    // Named as typed: the server's spelling of the name goes to UsrName only.
    session.ProfileDir = QDir::cleanPath(ConfigInfo().Profile + u'/' + UserName) + u'/';
    session.OnGetDate = [this](TUserSession& sender, TDateTime& date) { SessionGetDate(sender, date); };
    m_answersSessionDate = true;
    ForceProfileDirs(session.ProfileDir);
    LoadSysParams();
    SetSessionOnModules();
    if (m_userGroups)
        session.Grupos = m_userGroups(session.UsrID);
    if (session.AlertsEnabled) {
        if (OnBeforeNotifCheck)
            OnBeforeNotifCheck(*this);
        CallCheckUsrAlertas(session.SID, session.UsrID, session.GetWorkDate());
    }
    IsGroup8Member = UserInGroup(8);
    IsGroup7Member = UserInGroup(7);
    IsGroup2Member = UserInGroup(2);
    return true;
}

void TMD::Logout()
{
    CallLogout(UserSession().SID);
}

void TMD::LoadSysParams()
{
    TClientDataSet params;
    params.SetData(CallGetParamsSys(UserSession().SID));
    ParamSys() = ReadParamSys(params);
    ApplyNumberFormats(ParamSys());
}

void TMD::ForceProfileDirs(const QString& Dir)
{
    // Folders that cannot be made are not reported: the grid layouts that
    // later go there report it.
    MDUnit::makeFolder(Dir);
    GridsFolder() = QDir::cleanPath(Dir + QStringLiteral("/Grids")) + u'/';
    MDUnit::makeFolder(GridsFolder());
    MDUnit::makeFolder(QDir::cleanPath(Dir + QStringLiteral("/Forms")) + u'/');
}

void TMD::SessionGetDate(TUserSession&, TDateTime& Date)
{
    Date = GetServerDate();
}

IAppServer& TMD::GetChildServer(int Property)
{
    RemoteConnection* connection = m_bkConn.Connection();
    QNTR_ASSERT(connection, QStringLiteral("El módulo de datos principal no tiene conexión."));
    // A server names its modules once and for all; asking on every call cost
    // a request per numbered call.
    if (connection != m_childNamesOf) {
        m_childNames.clear();
        m_childNamesOf = connection;
    }
    auto known = m_childNames.constFind(Property);
    if (known == m_childNames.constEnd())
        known = m_childNames.insert(Property, callMain(Property).toString());
    return connection->AppServerOf(*known);
}

Variant TMD::CallLogin(const QString& UserName, const QString& Password, const Variant& LoginInfo)
{
    return callMain(rmLogin, {UserName, Password, LoginInfo});
}

void TMD::CallLogout(const QString& SID)
{
    callMain(rmLogout, {SID});
}

Variant TMD::CallGetParamsSys(const QString& SID)
{
    return callMain(rmGetParamsSys, {SID});
}

int TMD::CallGetUsrAlertasCount(const QString& SID, int UsrID)
{
    return callMain(rmGetUsrAlertasCount, {SID, UsrID}).toInt();
}

void TMD::CallCheckUsrAlertas(const QString& SID, int UsrID, TDateTime WorkDate)
{
    callMain(rmCheckUsrAlertas, {SID, UsrID, WorkDate});
}

bool TMD::CallUnlockSession(const QString& SID, int UsrID, const QString& Password)
{
    return callMain(rmUnlockSession, {SID, UsrID, Password}).toBool();
}

void TMD::SetLocalDateSource(DateSource source)
{
    m_localDate = source ? std::move(source) : DateSource(&TDateTime::today);
}

Variant TMD::callMain(int number, VariantArray arguments)
{
    return GetAppServer().Call(number, arguments);
}

#include "moc_uMD.cpp"
