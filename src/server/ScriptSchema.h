#pragma once

class Migrations;
struct TableDecl;

// Module "script": stored functions (EXT_FUNCTIONS) with their categories
// (EXT_FUNC_CATEGORIAS), the objects published
// to them (OBJ_PUBLISHED, EXT_FUNC_OBJ), stored queries (QUERYS) and the
// definitions of configurable text files (ARCH_TIPO, ARCHIVOS, ARCH_SEC,
// CONV_ARCH), with their demo rows; on PostgreSQL also the role stored SQL
// runs as. Also the least of the tables of other subsystems these read: a
// credit line's articles with their formulas (LINEA_ART), the files of a
// bank account (CTA_CONV_ARCH) and a services import's preview
// (CLI_SERV_PREVIEW).
void AddScriptMigrations(Migrations& migrations);

namespace Tables {
const TableDecl& ExtFunctions();
const TableDecl& ExtFuncCateg();
const TableDecl& ObjPublished();
const TableDecl& ExtFuncObj();
const TableDecl& Querys();
const TableDecl& ArchTipo();
const TableDecl& Archivos();
const TableDecl& ArchSec();
const TableDecl& ConvArch();
const TableDecl& LineaArt();
const TableDecl& CtaConvArch();
const TableDecl& CliServPreview();
} // namespace Tables
