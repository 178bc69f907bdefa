#include "qntrcli/files/FilesServices.h"

#include "qntrcli/core/uBzoDocumentServices.h"
#include "qntrcli/files/uBzoDocumento.h"

namespace FilesServicesUnit {

class BzoDocumentServices final : public IBzoDocumentServices
{
public:
    int InsertDoc(int BzoID, int OwnerID, const QString& OwnerName, bool ContinueInsert) override
    {
        return TdlgBzoDocumento::InsertDoc(BzoID, OwnerID, OwnerName, ContinueInsert);
    }
    int EditDoc(int DocFileID, const QString& OwnerName) override
    {
        return TdlgBzoDocumento::EditDoc(DocFileID, OwnerName);
    }
};

} // namespace FilesServicesUnit

void RegisterFilesServices()
{
    static FilesServicesUnit::BzoDocumentServices services;
    SetBzoDocumentServices(&services);
}
