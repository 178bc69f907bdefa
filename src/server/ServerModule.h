#pragma once

#include "server/ProviderCatalog.h"
#include "server/WriteRight.h"
#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ConnectionSession;
class Database;
class ServerModules;
struct ProviderDecl;
struct SessionUser;

// What a numbered call works with. arguments are the request's own: a call
// changes the ones the client passes by reference in place.
struct CallContext
{
    Database& database;
    ConnectionSession& session;
    const ServerModules& modules;
    VariantArray& arguments;
    // The session's user once the call's session was checked; null for the
    // calls that answer without a session.
    const SessionUser* user = nullptr;
};

// Where a call finds the session it runs in.
enum class CallSession {
    FirstArgument, // the session id as the first argument
    Envelope,      // the request envelope [["SID", id], ...] at envelopeArgument
    Connection,    // no id travels: the connection's session
    None,          // answers without a session (login, the server's date)
};

struct NumberedCall
{
    int number = 0;
    QString name;
    QStringList arguments; // every argument's name, the session id included
    CallSession session = CallSession::FirstArgument;
    int envelopeArgument = -1;
    std::function<Variant(CallContext&)> method;
    // Declared by a call that writes; a call without one runs with the
    // database refusing every write.
    WriteRight right = {};
};

// The multi-dataset apply every module with providers answers.
inline constexpr int ApplyUpdatesMultiCall = 3000;

// A module of the application server ("rdmMain", "rdmMDC"...): its providers
// and its numbered calls, each under its number in one table. A module gets
// the multi-dataset apply with its first provider.
class ServerModule
{
public:
    explicit ServerModule(QString name);
    virtual ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    const QString& name() const { return m_name; }
    const ProviderCatalog& providers() const { return m_providers; }
    bool hasProviders() const { return m_hasProviders; }

    // Raises EProviderError for a declaration that cannot work. writeGroups:
    // the groups any one of which lets a session apply changes through the
    // provider. A provider that takes changes and declares no right (here or
    // through declareWriteRight) takes them from no one.
    void addProvider(std::shared_ptr<const ProviderDecl> provider, QList<int> writeGroups = {});
    // A provider of a window that no fixed group guards: a session writes
    // through it when its groups reach the menu entry that runs menuAction.
    void addMenuActionProvider(std::shared_ptr<const ProviderDecl> provider, const QString& menuAction);
    // Who may write through each of the module's providers named, and
    // through each call numbered; raises an Exception for a name or number
    // the module lacks.
    void declareWriteRights(const QList<QPair<QString, WriteRight>>& providers);
    void declareCallRights(const QList<QPair<int, WriteRight>>& calls);
    // Providers each written from one window only: its menu action, then them.
    void declareWindowRights(const QList<QPair<QString, QStringList>>& windows);
    WriteRight writeRight(const QString& provider) const;
    QList<int> writeGroups(const QString& provider) const { return writeRight(provider).groups; }
    // Empty for a provider that names no menu action.
    QString writeMenuAction(const QString& provider) const;
    // Raises an Exception in Spanish when user may not apply changes through
    // the provider; every apply path asks before writing. A provider guarded
    // by a menu action reads its permission rows from database.
    void checkWriteRight(const QString& provider, const SessionUser& user, Database* database = nullptr) const;
    // Raises an Exception in Spanish when user may not run the call's
    // writes; a call that declares no right passes (its writes are refused).
    void checkCallRight(int number, const SessionUser& user, Database& database) const;
    // Raises an Exception for a number already in the table.
    void addCall(NumberedCall call);
    const NumberedCall* findCall(int number) const;
    const QList<NumberedCall>& calls() const { return m_calls; }

    // Checks the call's session and arguments, then runs it. Raises an
    // Exception in Spanish for an unknown number, a missing argument or a
    // session that is not the connection's.
    Variant call(int number, CallContext& context) const;

private:
    QString m_name;
    ProviderCatalog m_providers;
    bool m_hasProviders = false;
    QHash<QString, WriteRight> m_writeRights; // by provider name in upper case
    QList<NumberedCall> m_calls;
};

// The session id a request envelope carries: empty when the envelope has no
// ["SID", id] element (the connection's session then answers).
QString EnvelopeSessionId(const Variant& envelope);
// The caller element of a request envelope (its fifth); Empty when it has none.
Variant CallerData(const Variant& envelope);
