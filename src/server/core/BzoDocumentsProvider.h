#pragma once

#include <memory>

struct ProviderDecl;

// "prBzoDocumentos": the documents of one business object (parameters BZO_ID
// and ID) with their type's name and kind (PARENT_ID 2 for pictures); the
// preview picture IMAGEN is the client's own, decompressed from the document.
std::shared_ptr<ProviderDecl> BzoDocumentsProvider();
