#pragma once

#include <QString>

// The caption of a file section's delimiter code: "," "Coma", ";" "Punto y
// coma", "&" "Tabulador" (the code stored for a tab), "*" "Ninguno" (fixed
// width); empty for any other code.
QString DelimitadorToText(const QString& Code);
