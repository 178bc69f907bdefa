#pragma once

#include "FilesFixture.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/ProcessServices.h"

#include <memory>

// The administrator on the in-process server with the query module the
// process windows read, and the hooks the voucher and treasury windows lend
// them recorded instead of opened.
class ProcessesFixture : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        saved = ProcessServices();
        ProcessServices().ViewValEstEvol = [this](int ValEstEvolID) { valueRules.append(ValEstEvolID); };
        ProcessServices().ViewBzoPropDef = [this] {
            TFBClientDataSet& properties = *mdq->tbBzoPropDefEdit;
            definitionProperties.append(properties.Active() ? properties.Params().ParamByName(u"CBTEDEF_ID"_qs).AsInteger()
                                                            : -1);
        };
        ProcessServices().ShowCbte = [this](int CbteID, int, int, int) { vouchers.append(CbteID); };
    }
    void TearDown() override
    {
        ProcessServices() = saved;
        mdq.reset();
        FilesFixture::TearDown();
    }

    // The same modules, now under the demo's clerk (no group 1).
    void loginAsClerk()
    {
        md->Logout();
        md->SharedConnectionParent()->Close();
        ASSERT_TRUE(md->Login(u"cajero"_qs, ClerkPassword));
        md->SetSessionOnModules();
    }

    std::unique_ptr<TMDQ> mdq;
    TProcessServices saved;
    QList<int> valueRules;
    QList<int> definitionProperties;
    QList<int> vouchers;
};
