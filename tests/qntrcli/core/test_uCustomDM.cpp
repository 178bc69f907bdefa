/*
 * Checks what a data module adds to its components once it is loaded: designed-active datasets are
 * closed, default error and before-post handlers fill the empty places, and the session id is
 * handed on. TTestDM sets up its components in the constructor, as a designer would, and
 * CreateDataModule then runs the loading steps over them. Rejected changes go into a collection
 * shared by the whole program, which is read by raising it as one error and must be emptied around
 * each test.
 */
#include "qntrcli/core/uCustomDM.h"

#include "packet/ApplyResult.h"
#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace CustomDMTest {

// A module as a designer leaves it: one dataset with its own apply-error
// handler, one without any, a plain client-side dataset designed active, and
// a component that is no dataset.
class TTestDM : public TCustomDM
{
public:
    explicit TTestDM(QObject* owner = nullptr) : TCustomDM(owner)
    {
        tbOwn = CreateComponent<TFBClientDataSet>(u"tbOwn"_qs);
        // Assigned before the loading steps run, so the module finds the place taken. It just
        // counts and passes nothing on to the shared collection.
        tbOwn->OnReconcileError = [this](TClientDataSet&, const EReconcileError&, TUpdateKind,
                                         TReconcileAction&) { ++ownHandlerCalls; };
        tbPlain = CreateComponent<TFBClientDataSet>(u"tbPlain"_qs);
        cdsLocal = CreateComponent<TClientDataSet>(u"cdsLocal"_qs);
        cdsLocal->AddField(u"NOMBRE"_qs, ftString, 30)->SetRequired(true);
        // Leaves the dataset active, so that its closing by the loading steps can be seen.
        cdsLocal->CreateDataSet();
        other = CreateComponent<QObject>(u"tmOther"_qs);
    }

    QStringList visited;
    int ownHandlerCalls = 0;
    TFBClientDataSet* tbOwn;
    TFBClientDataSet* tbPlain;
    TClientDataSet* cdsLocal;
    QObject* other;

protected:
    void InitComponent(QObject* Component, int Index) override
    {
        // Index and name are kept together, so one comparison proves both the order and that the
        // component that is no dataset is visited too.
        visited << QStringLiteral("%1:%2").arg(Index).arg(Component->objectName());
    }
};

struct CustomDM : ::testing::Test
{
    // The collected errors outlive a module, so leftovers from one test would otherwise appear in
    // the text of the next.
    void SetUp() override { ClearReconcileErrors(); }
    void TearDown() override { ClearReconcileErrors(); }

    std::unique_ptr<TTestDM> module{CreateDataModule<TTestDM>(nullptr)};
};

void reject(TClientDataSet& dataSet, const QString& message)
{
    // Calls the handler as a dataset would for a refused insert. The action starts as raSkip and
    // must still be raSkip afterwards, whichever handler ran.
    TReconcileAction action = raSkip;
    dataSet.OnReconcileError(dataSet, EReconcileError(ApplyError{0, 1, message, 0, QString()}), ukInsert, action);
    EXPECT_EQ(action, raSkip);
}

QString collected()
{
    // Raising is the way to read the collection; with nothing collected there is no exception and
    // the text stays empty.
    try {
        RaiseReconcileErrors();
    } catch (const ECliError& error) {
        return error.message();
    }
    return QString();
}

TEST_F(CustomDM, DesignedActiveDataSetIsClosedAfterLoading)
{
    EXPECT_FALSE(module->cdsLocal->Active());
}

TEST_F(CustomDM, OwnReconcileHandlerStaysAndSiblingsGetTheDefault)
{
    reject(*module->tbOwn, u"Propia"_qs);
    EXPECT_EQ(module->ownHandlerCalls, 1);

    // Makes sure the defaults are in place before reject calls them.
    ASSERT_TRUE(module->tbPlain->OnReconcileError);
    ASSERT_TRUE(module->cdsLocal->OnReconcileError);
    reject(*module->tbPlain, u"Falta el socio"_qs);
    reject(*module->cdsLocal, u"Falta la fecha"_qs);
    const QString text = collected();
    EXPECT_TRUE(text.contains(u"Falta el socio"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Falta la fecha"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Propia"_qs)) << text.toStdString();
}

TEST_F(CustomDM, DefaultBeforePostRefusesAMissingRequiredField)
{
    TClientDataSet& dataSet = *module->cdsLocal;
    ASSERT_TRUE(dataSet.BeforePost);
    // Opened again because loading closed it. The handler is then called directly, so the check
    // does not depend on Post.
    dataSet.CreateDataSet();
    dataSet.Append();
    EXPECT_THROW(dataSet.BeforePost(dataSet), EDatabaseError);
    dataSet.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Pérez"_qs);
    EXPECT_NO_THROW(dataSet.BeforePost(dataSet));
}

TEST_F(CustomDM, ABeforePostOfTheDesignStaysInPlace)
{
    // Built without CreateDataModule, which would run the loading steps at once. The handler has
    // to be set before Loaded and DataModuleCreate, called here by hand in that order.
    auto designed = std::make_unique<TTestDM>();
    int calls = 0;
    designed->cdsLocal->BeforePost = [&calls](TClientDataSet&) { ++calls; };
    designed->Loaded();
    designed->DataModuleCreate();
    designed->cdsLocal->BeforePost(*designed->cdsLocal);
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomDM, InitComponentSeesEveryComponentInOrder)
{
    EXPECT_EQ(module->visited, (QStringList{u"0:tbOwn"_qs, u"1:tbPlain"_qs, u"2:cdsLocal"_qs, u"3:tmOther"_qs}));
}

TEST_F(CustomDM, SessionIdReachesServerDataSetsOnlyWhenItChanges)
{
    module->SetSessionId(u"S1"_qs);
    EXPECT_EQ(module->SID(), u"S1"_qs);
    EXPECT_EQ(module->tbOwn->SID(), u"S1"_qs);
    EXPECT_EQ(module->tbPlain->SID(), u"S1"_qs);

    // A dataset changed since keeps its id: the same id again touches nothing.
    module->tbPlain->SetSID(u"propio"_qs);
    module->SetSessionId(u"S1"_qs);
    EXPECT_EQ(module->tbPlain->SID(), u"propio"_qs);

    module->SetSessionId(u"S2"_qs);
    EXPECT_EQ(module->tbOwn->SID(), u"S2"_qs);
    EXPECT_EQ(module->tbPlain->SID(), u"S2"_qs);
}

TEST_F(CustomDM, LiveModulesAreListedUntilFreed)
{
    // This module skips the loading steps and is listed all the same, so construction alone enters
    // it in the list.
    auto second = std::make_unique<TTestDM>();
    EXPECT_TRUE(TCustomDM::DataModules().contains(module.get()));
    EXPECT_TRUE(TCustomDM::DataModules().contains(second.get()));
    // Kept for comparing the address; it is not dereferenced after the module is freed.
    TCustomDM* freed = second.get();
    second.reset();
    EXPECT_FALSE(TCustomDM::DataModules().contains(freed));
}

} // namespace CustomDMTest
