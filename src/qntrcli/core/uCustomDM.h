#pragma once

#include "vcl/ComponentRegistry.h"
#include "midas/DataSetTypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

class EReconcileError;
class IAppServer;
class TClientDataSet;
class TFBCustomClientDataSet;
class Variant;

// The base of every data module: it owns its datasets and other components
// in a registry, hands the session id on to its server datasets, and gives
// every dataset its designer left without them the standard record check and
// apply-error handlers, so saving through any module reports alike.
//
// Life cycle: the constructors only create components; CreateDataModule then
// runs the loaded step and the OnCreate handler, in that order.
class TCustomDM : public QObject
{
    Q_OBJECT

public:
    explicit TCustomDM(QObject* owner = nullptr);
    ~TCustomDM() override;

    // Every data module alive, in creation order.
    static const QList<TCustomDM*>& DataModules();
    // The live module of that class; null before the program creates it.
    template <class Module>
    static Module* Find()
    {
        for (TCustomDM* module : DataModules())
            if (auto* found = qobject_cast<Module*>(module))
                return found;
        return nullptr;
    }

    TComponentRegistry& Components() { return m_components; }
    const TComponentRegistry& Components() const { return m_components; }

    // Empty until login.
    const QString& SID() const { return m_sid; }
    void SetSessionId(const QString& SID);

    void InitDataSets();
    void CloseDataSets();

    // Refuses the post while a required field has no value.
    void DefaultBeforePost(TClientDataSet& DataSet);
    // Counts the rejected row and keeps its message for the one error of the apply.
    void DefaultReconcileError(TClientDataSet& DataSet, const EReconcileError& E, TUpdateKind UpdateKind,
                               TReconcileAction& Action);

    // The component-loaded step: no dataset stays open from its design.
    virtual void Loaded();
    // OnCreate.
    virtual void DataModuleCreate();

protected:
    virtual void InitComponent(QObject* Component, int Index);

    // Creates a component the module owns under its component name.
    template <class T, class... Args>
    T* CreateComponent(const QString& name, Args&&... args)
    {
        return CreateRegisteredComponent<T>(m_components, name, std::forward<Args>(args)...);
    }

private:
    TComponentRegistry m_components;
    QString m_sid;
};

// Constructs the module and runs its loaded step and OnCreate handler. A
// failing step frees the module and raises.
template <class T, class... Args>
T* CreateDataModule(QObject* owner, Args&&... args)
{
    auto module = std::make_unique<T>(owner, std::forward<Args>(args)...);
    module->Loaded();
    module->DataModuleCreate();
    return module.release();
}

// The multi-dataset apply of a child module (its call 3000): the deltas of the
// datasets in one server transaction, OwnerData wrapped in the session
// envelope. A save the server took merges every dataset with the values the
// server set on its rows; on a refusal only the first dataset the server
// reports on is reconciled, so the others keep their changes, and the
// collected reconcile errors are raised unless RaiseErrors is false. Answers
// the server's error count.
int ApplyUpdatesMultiOn(IAppServer& ChildServer, const QList<TFBCustomClientDataSet*>& DataSets,
                        Variant& OwnerData, bool RaiseErrors = true);
