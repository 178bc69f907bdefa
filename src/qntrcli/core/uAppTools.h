#pragma once

// The shared helpers of the client's windows, by family.
#include "uAppToolsCaptions.h"
#include "uAppToolsCellPainters.h"
#include "uAppToolsColors.h"
#include "uAppToolsControls.h"
#include "uAppToolsDataSets.h"
#include "uAppToolsDates.h"
#include "uAppToolsGridPrint.h"
#include "uAppToolsGridRows.h"
#include "uAppToolsViewers.h"
