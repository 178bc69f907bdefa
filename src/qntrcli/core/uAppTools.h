#pragma once

// The shared helpers of the client's windows, by family.
#include "qntrcli/core/uAppToolsCaptions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsGridPrint.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uAppToolsViewers.h"
