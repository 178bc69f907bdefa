#pragma once

#include <QString>

// The document dialog of the file-exchange subsystem, as the windows of
// lower subsystems reach it: they open the general module's single-document
// dataset as the dialog expects and close it afterwards. The subsystem
// installs itself; with none installed the callers cannot add or edit.
class IBzoDocumentServices
{
public:
    virtual ~IBzoDocumentServices() = default;
    // A new document of the business object's entity; the modal result
    // (1 when saved). The caller opens the dataset empty (DOC_FILE_ID -1).
    virtual int InsertDoc(int BzoID, int OwnerID, const QString& OwnerName, bool ContinueInsert) = 0;
    // The stored document, opened and put in edit state; the modal result.
    virtual int EditDoc(int DocFileID, const QString& OwnerName) = 0;
};

IBzoDocumentServices* BzoDocumentServices();
// Returns the services replaced.
IBzoDocumentServices* SetBzoDocumentServices(IBzoDocumentServices* Services);
