#pragma once

#include "InProcessServerFixture.h"

#include "common/CliError.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

// Stands in for the server's voucher module: answers its numbered calls
// through Answer and notes what each call carried.
class FakeVoucherModule : public IAppServer
{
public:
    std::function<Variant(int dispId, VariantArray& args)> Answer;
    QList<int> calls;
    QHash<int, VariantArray> lastArguments;
    // The rows each provider answers with, and the envelope it last received.
    QHash<QString, Variant> packets;
    QHash<QString, Variant> lastEnvelope;

    Variant AS_GetRecords(const QString& provider, int, int& recsOut, int, const QString&, Variant&,
                          Variant& ownerData) override
    {
        if (!packets.contains(provider))
            return fail();
        lastEnvelope.insert(provider, ownerData);
        recsOut = 0;
        return packets.value(provider);
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return fail(); }
    Variant AS_GetParams(const QString&, Variant&) override { return fail(); }
    Variant AS_DataRequest(const QString&, const Variant&) override { return fail(); }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return fail(); }
    Variant Call(int dispId, VariantArray& args) override
    {
        calls.append(dispId);
        lastArguments.insert(dispId, args);
        return Answer ? Answer(dispId, args) : Variant();
    }

private:
    static Variant fail() { throw Exception(QStringLiteral("El módulo de prueba no tiene proveedores")); }
};

// The voucher module beside the objects and lookup modules on the in-process
// server, its own numbered calls answered by a fake.
class MDCFixture : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        md->SetSessionOnModules();
        mdc->SetServerSource([this]() -> IAppServer& { return fake; });
        // The articles' questions are the articles module's; tests answer them here.
        mdc->IsArtSerial = [](int) { return false; };
        mdc->GetArtClasifID = [](int) { return 1; };
    }
    void TearDown() override
    {
        mdo.reset();
        mdc.reset();
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    // Opens a dataset with no rows from its declared fields.
    void createEmpty(TFBClientDataSet* dataSet) { mdc->CreateEmpty(*dataSet); }
    // The due dates open with the voucher; here they come from their declared fields.
    void openVoucher()
    {
        createEmpty(mdc->tbCbteVenc);
        mdc->tbCbteVenc->FieldByName(u"CBTE_VENC_ID"_qs)->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        createEmpty(mdc->tbCbte);
    }

    FakeVoucherModule fake;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
};

inline TField* fieldOf(TClientDataSet* dataSet, const char* name)
{
    return dataSet->FieldByName(QString::fromLatin1(name));
}

inline void setField(TClientDataSet* dataSet, const char* name, const Variant& value)
{
    fieldOf(dataSet, name)->SetValue(value);
}

inline Currency money(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

// The business error's text, or empty when nothing was raised.
inline QString cliErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ECliError& error) {
        return error.message();
    }
    return QString();
}
