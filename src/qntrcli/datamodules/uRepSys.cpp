/*
 * Builds a system report from its default template, read through a dataset that belongs to the
 * shared report module and is released again by the destructor.
 */
#include "qntrcli/datamodules/uRepSys.h"

#include "common/Variables.h"
#include "midas/Field.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/Report.h"

TRepSys::TRepSys(int RepSysID) : TDBReport(RepSysID)
{
    TMDR& mdr = MDR();
    TFBClientDataSet& templates = *mdr.tbRepSysTpl;
    templates.Close();
    templates.ClearConditions();
    templates.Params().ParamByName(u"REP_SYS_ID"_qs).SetAsInteger(RepSysID);
    templates.AddCondition(u"DEFECTO"_qs, u"S"_qs, coEqual, true);
    templates.Open();
    // If loading fails the constructor is left by an exception and ~TRepSys does not run, so the
    // dataset is closed here before the error goes on.
    try {
        templates.First();
        LoadFromBlob(templates, u"REP_TPL"_qs);
        SetName(templates.FieldByName(u"REP_SYS"_qs)->AsString());
    } catch (...) {
        templates.Close();
        throw;
    }
    for (int i = 0; i < mdr.DataLinks().Count(); ++i)
        Report().DataLinks().Add(mdr.DataLinks().Item(i));
    GetVariables().SetValue(u"USR_NAME"_qs, UserSession().UsrName);
}

TRepSys::~TRepSys()
{
    // Find is used and not MDR(), because the module may already be gone.
    if (TMDR* mdr = TCustomDM::Find<TMDR>())
        mdr->tbRepSysTpl->Close();
}
