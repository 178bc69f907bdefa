#pragma once

class Migrations;

// Module "script": stored functions (EXT_FUNCTIONS), the objects published
// to them (OBJ_PUBLISHED, EXT_FUNC_OBJ), stored queries (QUERYS) and the
// definitions of configurable text files (ARCH_TIPO, ARCHIVOS, ARCH_SEC,
// CONV_ARCH), with their demo rows; on PostgreSQL also the role stored SQL
// runs as.
void AddScriptMigrations(Migrations& migrations);
