#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// "prArtCptoTotal" (parameters PRC_ID, PRCSEC_ID): the concept article a
// process charges its total with, such as the refinanced amount of a
// cancellation receipt. It is among the process's concept articles and of no
// surcharge or interest class (10, 4, 5), which the balance engine charges.
QList<std::shared_ptr<const ProviderDecl>> ReceiptProviders();
