#pragma once

#include <QList>

#include <memory>

class ProviderBuilder;
struct ProviderDecl;

// The rows that travel nested in a user record: his branches, and the
// accounts, voucher books (with the reports each prints), deposits and
// alerts he works with at each computer.
void AddUserAssignmentDetails(ProviderBuilder& user);

// The user's photo ("prUsrImagen"): the image row of business object 8.
std::shared_ptr<ProviderDecl> UserImageProvider();

// The catalogues the assignment dialogs choose from: reports, mail options
// and templates, alert priorities.
QList<std::shared_ptr<const ProviderDecl>> UserAssignmentLookupProviders();
