/*
 * Registers two ordered steps that give file types an extension: the first adds the column and
 * fills it for existing types, the second adds general types.
 */
#include "server/core/DocumentTypesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/DeclaredColumns.h"
#include "server/core/GeneralCatalogsSchema.h"

void AddDocumentTypesMigrations(Migrations& migrations)
{
    MigrationStep extensions;
    extensions.version = 1;
    extensions.code = [](Database& database) {
        // Comes first because the statements after it write EXTENSION. The updates touch only
        // types whose extension is still null, so one already set is kept, and a type that is
        // absent is simply not updated.
        AddDeclaredColumnIfAbsent(database, Tables::FileTipos(), u"EXTENSION"_qs);
        for (const auto& [type, extension] : {std::pair{u"Documento de identidad", u"pdf"},
                                              std::pair{u"Recibo de sueldo", u"pdf"}, std::pair{u"Foto", u"jpg"},
                                              std::pair{u"Firma", u"png"}})
            database.exec(u"UPDATE FILE_TIPOS SET EXTENSION = ? WHERE FILETIPO = ? AND EXTENSION IS NULL"_qs,
                          {QString::fromUtf16(extension), QString::fromUtf16(type)});
        database.exec(u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID, EXTENSION) VALUES ('Texto', 1, 'txt')"_qs);
    };
    // The general types a clerk picks a file by: PDF, and pictures (2). A
    // type's name is unique here, so PNG pictures keep their own name.
    MigrationStep general;
    // Must follow version 1, since its insert names the EXTENSION column added there.
    general.version = 2;
    general.statements = {u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID, EXTENSION) VALUES ('PDF', 1, 'pdf'), "
                          "('Imagen', 2, 'jpg'), ('Imagen PNG', 2, 'png')"_qs};
    migrations.add(u"document_types"_qs, {extensions, general});
}
