#pragma once

class Migrations;
class TableDecl;

namespace Tables {
// The kinds of transactional profile, per person kind.
const TableDecl& PerPerfiles();
// The classifications a kind's attributes are grouped by; 5 holds the notes.
const TableDecl& PerPerfilClasif();
// The attributes of each kind, with the script that makes an amount operative.
const TableDecl& PerPerfilesAtrib();
// A person's stored transactional profiles, the last of a kind in force.
const TableDecl& PersonasPerfiles();
// The rows of a stored profile: its attributes and notes with their amounts.
const TableDecl& PersonasPerfilesDet();
} // namespace Tables

// The profile kinds with their attributes (with demo rows) and the persons'
// stored profiles.
void AddPersonProfilesMigrations(Migrations& migrations);
