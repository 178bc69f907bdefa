#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

class Database;

// "prConvenio" (rdmMDG, CONV_ID): an agreement with its seven lists, saved in
// one apply. The server keeps what the dialogs check: the validity, the
// financing of provider agreements, the discounts, one default per list,
// codes and categories in use, and the counterpart of an agreement with
// movements.
std::shared_ptr<const ProviderDecl> AgreementRecordProvider();

// The agreements with their type, counterpart, account, article and group;
// articleColumn names the article's description ("ART_DSCR" for the
// browser and picker, "ART_DESCRIPCION" for the single-object module).
std::shared_ptr<const ProviderDecl> AgreementListProvider(QStringView articleColumn);

// The agreements that offer a credit line, as the list shows them, with
// their first code's name ("prLineasConv", rdmMDG, LN_CRED_ID).
std::shared_ptr<const ProviderDecl> CreditLineAgreementsProvider();

// rdmMDG: "prConvLineas" (an agreement's credit lines with the lines' data)
// and "prConvGrillas" (its grids).
QList<std::shared_ptr<const ProviderDecl>> AgreementDetailListProviders();

// rdmMDL lookups: "prConvArtClasif", "prConvenioProv", "prConvLinea".
QList<std::shared_ptr<const ProviderDecl>> AgreementLookupProviders();

// rdmMDP: "prConvClientes" (CONV_ID: the agreement's members with their
// default code) and "prPerConvenio" (PER_ID: the agreements whose
// counterpart is one of the person's roles).
QList<std::shared_ptr<const ProviderDecl>> AgreementMemberProviders();

// Whether the agreement has vouchers booked through it (kind 1 client, 2
// provider; banks have none).
bool IsAgreementUsed(Database& database, int bzoID, int convID);
