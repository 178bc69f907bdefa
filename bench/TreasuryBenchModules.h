/*
 * Creates the data modules in the member initializers, then prepares what they share in the
 * constructor body: the session, the registered services and the base currency. The modules live
 * as long as this object, while the currency setting is global and stays after it.
 */
#pragma once

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"

#include <memory>

// Every data module a treasury window reaches, made once the bench client
// has logged in, on its session, with the services its frames call.
struct TreasuryBenchModules
{
    // Needs md already logged in, and uses it only during construction without keeping it.
    explicit TreasuryBenchModules(TMD& md)
        : mdg(CreateDataModule<TMDG>(nullptr))
        , mdl(CreateDataModule<TMDL>(nullptr))
        , mdo(CreateDataModule<TMDO>(nullptr))
        , mdp(CreateDataModule<TMDP>(nullptr))
        , mdu(CreateDataModule<TMDU>(nullptr))
        , mda(CreateDataModule<TMDA>(nullptr))
        , mds(CreateDataModule<TMDS>(nullptr))
        , mdc(CreateDataModule<TMDC>(nullptr))
        , mdq(CreateDataModule<TMDQ>(nullptr))
        , mdr(CreateDataModule<TMDR>(nullptr))
        , mdn(CreateDataModule<TMDN>(nullptr))
    {
        // Belongs in the body, where every module above already exists; one created after this
        // call would miss the session it hands out.
        md.SetSessionOnModules();
        RegisterPersonsServices();
        RegisterTreasuryServices();
        RegisterArticleFrameServices();
        ParamSys().MonedaBase = 1;
    }

    // The order of these declarations, not that of the initializer list, decides creation: mdg
    // first, mdn last. Destruction runs the other way round, so moving a line changes both.
    std::unique_ptr<TMDG> mdg;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDP> mdp;
    std::unique_ptr<TMDU> mdu;
    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDS> mds;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDN> mdn;
};
