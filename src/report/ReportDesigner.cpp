#include "report/ReportDesigner.h"

bool ShowReportDesigner(TReport&, QWidget*)
{
    return false;
}
