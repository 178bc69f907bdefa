#pragma once

#include "ApplyOutcome.h"
#include "ApplyResult.h"

// What an apply's outcome becomes on the wire, for the client's reconcile.
ApplyResult ToApplyResult(const ApplyOutcome& outcome);
