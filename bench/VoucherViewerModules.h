#pragma once

#include "BenchClient.h"

#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"

#include <memory>

// The data modules the voucher viewers read through, with the session of a
// client logged in on a fresh demo database in the folder given.
struct VoucherViewerModules
{
    explicit VoucherViewerModules(const QTemporaryDir& Folder)
        : md(OpenBenchClient(Folder))
        , mdl(CreateDataModule<TMDL>(nullptr))
        , mdc(CreateDataModule<TMDC>(nullptr))
        , mdo(CreateDataModule<TMDO>(nullptr))
        , mdq(CreateDataModule<TMDQ>(nullptr))
        , mdn(CreateDataModule<TMDN>(nullptr))
        , mda(CreateDataModule<TMDA>(nullptr))
        , mdr(CreateDataModule<TMDR>(nullptr))
    {
        md->SetSessionOnModules();
    }

    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDN> mdn;
    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDR> mdr;
};
