#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDL's lists of the client invoice: the deposits assigned to users at
// computers with their deposit's code and name ("prPcUsrDepositos"; clients
// narrow them by PC_USR_DEP.USR_ID, PC.PC_NOMBRE or PC_USR_DEP.PC_USR_DEP_ID)
// and the voucher groups a process offers in a section ("prCbteGruposPrc",
// parameters PRC_ID and PRCSEC_ID: CBTEGRP_ID, GRP_DSCR).
QList<std::shared_ptr<const ProviderDecl>> InvoiceLookupProviders();
