#pragma once

class Migrations;

// Every reference the declared tables make, in the database as well: on
// PostgreSQL a step after every module adds the ones a table could not name
// when it was created (its target came later, or a database made before the
// reference was declared), leaving rows already stored as they are. SQLite
// cannot add a reference to a table it holds; there the server alone refuses
// to delete a catalog row in use. Registered after every module.
void AddDeclaredReferencesMigrations(Migrations& migrations);
