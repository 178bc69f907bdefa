#pragma once

#include <QList>

#include <memory>

class Migrations;
class TableDecl;
struct ProviderDecl;

namespace Tables {
// The kinds of transactional profile, per person kind.
const TableDecl& PerPerfiles();
// A person's stored transactional profiles, the last of a kind in force.
const TableDecl& PersonasPerfiles();
} // namespace Tables

// The profile kinds (with demo rows) and the persons' stored profiles.
void AddPersonProfilesMigrations(Migrations& migrations);

// "prPersonasPerfiles" of rdmMDP: a person's stored profiles with their kind
// and the user who made them; the browser narrows by
// PERSONAS_PERFILES.PER_ID.
QList<std::shared_ptr<const ProviderDecl>> PersonProfileProviders();
