/*
 * Tracks the data modules that are alive, readies each module's client datasets, and saves several
 * datasets with one server call. Loaded closes the datasets; DataModuleCreate then fills in
 * missing handlers and lets InitComponent finish each component. Rows the server rejects pass
 * through the default reconcile handler into a collection, which ApplyUpdatesMultiOn raises as one
 * error once reconciling is done.
 */
#include "qntrcli/core/uCustomDM.h"

#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/ReconcileErrors.h"
#include "midas/AppServer.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/uMD.h"

namespace CustomDMUnit {

QList<TCustomDM*>& dataModules()
{
    // Built on first use, so a module constructed during static initialization already finds its
    // list.
    static QList<TCustomDM*> modules;
    return modules;
}

} // namespace CustomDMUnit

TCustomDM::TCustomDM(QObject* owner)
    : QObject(owner)
    , m_components(this)
{
    // The module is listed before its descendant's constructor has run; until then qobject_cast
    // sees only the base, so Find does not yet match the descendant class.
    CustomDMUnit::dataModules().append(this);
}

TCustomDM::~TCustomDM()
{
    CustomDMUnit::dataModules().removeOne(this);
}

const QList<TCustomDM*>& TCustomDM::DataModules()
{
    return CustomDMUnit::dataModules();
}

void TCustomDM::SetSessionId(const QString& SID)
{
    // A repeated id stops here, so only a changed id reaches the datasets, and only those
    // registered at that moment.
    if (SID == m_sid)
        return;
    m_sid = SID;
    for (QObject* component : m_components.Components()) {
        if (auto* dataSet = qobject_cast<TFBClientDataSet*>(component))
            dataSet->SetSID(m_sid);
    }
}

void TCustomDM::InitDataSets()
{
    // A copy: InitComponent may add or free components.
    const QList<QObject*> components = m_components.Components();
    for (int index = 0; index < components.size(); ++index) {
        QObject* component = components.at(index);
        if (auto* dataSet = qobject_cast<TClientDataSet*>(component)) {
            if (dataSet->Active())
                dataSet->Close();
            // Handlers a module wires itself stay: the defaults only fill gaps.
            if (!dataSet->OnReconcileError)
                dataSet->OnReconcileError = [this](TClientDataSet& target, const EReconcileError& error,
                                                   TUpdateKind updateKind, TReconcileAction& action) {
                    DefaultReconcileError(target, error, updateKind, action);
                };
            if (!dataSet->BeforePost)
                dataSet->BeforePost = [this](TClientDataSet& target) { DefaultBeforePost(target); };
        }
        // Runs for every component, dataset or not, and after the defaults are set, so an override
        // can still replace a handler.
        InitComponent(component, index);
    }
}

void TCustomDM::CloseDataSets()
{
    for (QObject* component : m_components.Components()) {
        if (auto* dataSet = qobject_cast<TClientDataSet*>(component))
            dataSet->Close();
    }
}

void TCustomDM::DefaultBeforePost(TClientDataSet& DataSet)
{
    CheckRequiredFields(DataSet);
}

void TCustomDM::DefaultReconcileError(TClientDataSet&, const EReconcileError& E, TUpdateKind, TReconcileAction&)
{
    CollectReconcileError(E);
}

void TCustomDM::Loaded()
{
    CloseDataSets();
}

void TCustomDM::DataModuleCreate()
{
    InitDataSets();
}

void TCustomDM::InitComponent(QObject*, int)
{
}

namespace CustomDMUnit {

// A save the server took whole answers each dataset with the values it set
// on its rows (new keys, a voucher's number), so each dataset merges its own
// answer, the last first.
void reconcileSaved(const QList<TFBCustomClientDataSet*>& DataSets, const Variant& Results)
{
    // Checked before the first merge, so a mismatch leaves every dataset unmerged. Two results for
    // three datasets raise; an answer that is no array counts as 0.
    if (!Results.isArray() || Results.count() != DataSets.size())
        throw EDatabaseError(QStringLiteral("El servidor devolvió %1 resultados para %2 conjuntos de datos")
                                 .arg(Results.isArray() ? Results.count() : 0)
                                 .arg(DataSets.size()));
    for (int i = int(DataSets.size()) - 1; i >= 0; --i) {
        // A closed dataset is skipped but keeps its place, so the indexes still pair up.
        if (DataSets[i]->Active())
            DataSets[i]->Reconcile(Results[i]);
    }
}

} // namespace CustomDMUnit

int ApplyUpdatesMultiOn(IAppServer& ChildServer, const QList<TFBCustomClientDataSet*>& DataSets,
                        Variant& OwnerData, bool RaiseErrors)
{
    Variant deltas;
    PackDeltas(DataSets, deltas);
    Variant providers;
    PackProviders(DataSets, providers);
    // Must come before the argument array is built, which takes OwnerData as it stands then.
    MD().AddSessionOwnerData(OwnerData);
    VariantArray arguments{deltas, providers, OwnerData};
    // The call writes its answers back into the array: slot 0, sent as the deltas, returns the
    // results or errors, and slot 2 the owner data.
    const int errorCount = ChildServer.Call(MultiApplyCall, arguments).toInt();
    OwnerData = arguments[2];
    if (errorCount > 0)
        ReconcileAll(DataSets, arguments[0]);
    else
        CustomDMUnit::reconcileSaved(DataSets, arguments[0]);
    // The message counts the rows the reconcile collected, not the server's figure.
    if (errorCount > 0 && RaiseErrors)
        RaiseReconcileErrors();
    return errorCount;
}

#include "moc_uCustomDM.cpp"
