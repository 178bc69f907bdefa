/*
 * Declares a read-only list straight from FILE_TIPOS, captioning the type and extension but not
 * FILE_TIPO_ID or PARENT_ID.
 */
#include "server/core/DocumentTypesProvider.h"

#include "server/ProviderColumns.h"
#include "server/core/GeneralCatalogsSchema.h"

std::shared_ptr<ProviderDecl> DocumentTypesProvider()
{
    return ProviderBuilder(u"prTiposDocumentos", Tables::FileTipos(), u"FILE_TIPOS")
        .take({u"FILE_TIPO_ID", u"FILETIPO", u"EXTENSION", u"PARENT_ID"})
        .label(u"FILETIPO", u"Tipo")
        .label(u"EXTENSION", u"Extensión")
        .readOnly()
        .build();
}
