#pragma once

// Lends the agreement frame and the agreement grid viewer to the credit
// dialogs below the services library. Called once at start.
void RegisterConvenioFrameServices();
