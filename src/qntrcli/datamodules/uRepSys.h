#pragma once

#include "report/uDBReport.h"

// A system report with its default template, ready for the report routine
// to add its variables and show it; the template's dataset stays open until
// the object goes.
class TRepSys : public TDBReport
{
public:
    // Loads the default template of the report (the engine's error when there
    // is none) and names the user in "USR_NAME".
    explicit TRepSys(int RepSysID);
    ~TRepSys() override;
};
