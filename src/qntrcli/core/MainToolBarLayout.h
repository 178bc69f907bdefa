#pragma once

#include "common/Exceptions.h"

#include <QString>

class TMainToolBars;

// The layout file could not be created.
class EFCreateError : public Exception
{
public:
    using Exception::Exception;
};

// The user's tool-bar layout, "ToolBar.ini" in the profile folder: one
// section per bar with its buttons in order, and the bars' positions and
// visibility as the window states them.
//
//   [Layout]
//   State=<base64>
//   [General]
//   Items=acClientes,acAfiliados,acProveedores

// Raises EFCreateError when the file cannot be written.
void SaveMainToolBarLayout(const TMainToolBars& Bars, const QString& FileName);
// A missing file leaves the designed layout. A file that cannot be read or
// holds a layout the window refuses raises, and the bars keep their design.
void LoadMainToolBarLayout(TMainToolBars& Bars, const QString& FileName);
