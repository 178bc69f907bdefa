#pragma once

// Makes the services' windows openable from the main menu.
void RegisterServicesMenuActions();
