#include "server/RdmMDQ.h"

RdmMDQ::RdmMDQ() : ServerModule(u"rdmMDQ"_qs)
{
}
