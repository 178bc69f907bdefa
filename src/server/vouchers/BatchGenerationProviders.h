#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// What the batch voucher generations read, all read-only.
//
// rdmMDQ:
// prCliGenCuotas     the members (clients of type 2) a fee generation picks from, with the
//                    clients browser's filter names and search fields; CTA_ID is the member's
//                    active current account (type 301), the default one first
// prCliCtasGenCbtes  the members' savings accounts (type 302) a savings generation walks
// prCliCuotas        the fee vouchers (definitions of process 2) with their member
// prCliCuotasDet     the lines of those vouchers
// prCliCuotasPorMes  parameters CBTEDEF_ID, FEC_INI, FEC_FIN: per member, the amount and
//                    balance of the definition's vouchers of each month of the range
QList<std::shared_ptr<const ProviderDecl>> BatchGenerationQueryProviders();

// rdmMDC:
// prCliLineaArt      parameter CLI_ID: the member's fee articles, the enabled concepts of the
//                    association's fee line (LN_CRED_ID -1, whose formulas price them); the
//                    plan fee (class 7) only for a member with a plan
std::shared_ptr<const ProviderDecl> ClientFeeArticlesProvider();
