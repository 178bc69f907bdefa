#pragma once

#include <QString>

// What the client and the server say when the user may not operate an
// account, named by its "number-name"; a name that ends in a period
// ("Cta. Cte.") ends the sentence with it, not with a second one.
QString AccountPermissionRefusal(const QString& AccountText);
