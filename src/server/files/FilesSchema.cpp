#include "server/files/FilesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"

const TableDecl& Tables::QuerysCateg()
{
    using namespace TableColumns;
    static const TableDecl table{u"QUERYS_CATEG", {
        GivenKey(u"QRY_CATEG_ID"),
        Text(u"QRY_CATEGORIA", 50).required(),
    }};
    return table;
}

void AddFilesMigrations(Migrations& migrations)
{
    MigrationStep categories;
    categories.version = 1;
    categories.tables = {&Tables::QuerysCateg()};
    categories.statements = {
        u"INSERT INTO QUERYS_CATEG (QRY_CATEG_ID, QRY_CATEGORIA) VALUES (1, 'Archivos de salida'), "
        "(2, 'Consultas generales')"_qs,
        u"UPDATE QUERYS SET QRY_CATEG_ID = 2 WHERE QRY_CATEG_ID IS NULL"_qs,
    };
    migrations.add(u"files"_qs, {categories});
}
