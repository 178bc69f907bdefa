/*
 * Prepares what the voucher search and pricing tests share: four data modules on the in-process
 * server, recorders in front of two of them, a posted header and a search record that points at
 * the voucher's data sets. SetUp builds these in order, since the recorders wrap connections of
 * the modules and the record takes its table pointers from them. engine() then makes a search
 * engine over the same modules, so what it writes is read straight from mdc and relList. TearDown
 * takes the modules down before the server they talk to.
 */
#pragma once

#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/vouchers/RecordingServer.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uSmartSearchImpl.h"
#include "vcl/WidgetTestSupport.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

// A client invoice being written, as its dialog holds it: a header of the
// voucher data module with its lines, line taxes, footer and related
// vouchers, and the dialog's list of linked vouchers, on the in-process
// server's demo database. The numbered calls of the voucher module and the
// voucher lookups the demo server does not serve yet go through recorders.
class SmartSearchHostFixture : public InProcessServerFixture
{
protected:
    static constexpr int Mate = 1;
    static constexpr int Celular = 2;
    static constexpr int DepositoCentral = 1;

    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the modules are built on a server that may not be there.
        if (HasFatalFailure())
            return;
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        md->SetSessionOnModules();
        voucherCalls = std::make_unique<RecordingServer>(&mdc->shcMDC());
        // The lambda looks voucherCalls up each time it is asked, so the source must be replaced
        // before that pointer is reset.
        mdc->SetServerSource([this]() -> IAppServer& { return *voucherCalls; });
        objects = std::make_unique<RecordingServer>(&mdo->shcMDO());
        // Only these four data sets of mdo are redirected to the recorder.
        for (TFBClientDataSet* dataSet : {mdo->tbArticulo, mdo->tbCbte, mdo->tbCbteDet, mdo->tbLstPrArt})
            dataSet->SetRemoteServer(objects.get());

        mdc->CreateEmpty(*mdc->tbCbteVenc);
        mdc->tbCbteVenc->FieldByName(u"CBTE_VENC_ID"_qs)->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        mdc->CreateEmpty(*mdc->tbCbte);
        mdc->tbCbte->Append();
        set(mdc->tbCbte, "CBTEDEF_ID", 1);
        set(mdc->tbCbte, "CBTE_EST_ID", 1);
        set(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2026, 12, 10));
        // The header is left posted; a test that writes to it calls Edit first.
        mdc->tbCbte->Post();

        for (const auto& [name, type] : std::initializer_list<std::pair<const char*, TFieldType>>{
                 {"CBTE_ID", ftInteger}, {"CBTE_PTOVTA", ftInteger}, {"CBTE_NRO", ftInteger},
                 {"CBTE_LETRA", ftString}, {"FEC_EMISION", ftDate}, {"IMPORTE", ftBCD}, {"CBTE_DSCR", ftString},
                 {"RZ_SOC", ftString}, {"CBTE_CLASIF", ftString}, {"BZO_ID", ftInteger}, {"CBTETIPO_ID", ftInteger},
                 {"CBTEDEF_ID", ftInteger}, {"CbteDscr", ftString}})
            relList.AddField(QString::fromLatin1(name), type, type == ftString ? 100 : 0);
        relList.CreateDataSet();

        record.DepID = DepositoCentral;
        record.DepName = u"Depósito Central"_qs;
        record.ArtGrpID = 2;
        record.BzoID = 1;
        record.MetCalcID = 1;
        record.CantDec = 2;
        record.ArtCant = 1;
        record.StockOperacion = u"-"_qs;
        record.ArtSource = asCatalogue;
        record.Fecha = TDateTime::encodeDate(2026, 12, 10);
        // The record borrows these data sets. The modules own them, except for relList, which
        // belongs to the fixture.
        record.tbCbte = mdc->tbCbte;
        record.tbCbteDet = mdc->tbCbteDet;
        record.tbCbteDetImpto = mdc->tbCbteDetImpto;
        record.tbCbtePie = mdc->tbCbtePie;
        record.tbCbteCbte = mdc->tbCbteCbte;
        record.tbCbteRelList = &relList;
    }
    void TearDown() override
    {
        relList.Close();
        // The modules go in the reverse order of their creation. The recorders are freed later,
        // with the fixture, so a module being destroyed still finds its recorder in place.
        mdo.reset();
        mdc.reset();
        mda.reset();
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    // Each call gives a new engine that starts from the record as it is then, so changes to the
    // record must come before the call. The engine works on this fixture's modules and must be
    // gone before TearDown.
    std::unique_ptr<TSmartSearchImpl> engine()
    {
        auto made = std::make_unique<TSmartSearchImpl>(*mdc, *mdo, *mda);
        made->SetRecord(record);
        return made;
    }

    static void set(TClientDataSet* dataSet, const char* name, const Variant& value)
    {
        dataSet->FieldByName(QString::fromLatin1(name))->SetValue(value);
    }
    static Variant get(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name))->Value();
    }

    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<RecordingServer> voucherCalls;
    std::unique_ptr<RecordingServer> objects;
    TClientDataSet relList;
    TSmartSearchRecord record;
    // No box waits for a clerk; a test that reads them puts its own recorder over this one.
    RecordingMessageBoxes quietBoxes;
};
