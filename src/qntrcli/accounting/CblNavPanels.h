#pragma once

class TAction;
class TCblYearPicker;
class TCustomBrowser;
class TNavBarGroup;

// The "Asientos" group of the accounting windows that query a year's period:
// year, from and to, and the query's link.
void AddCblYearNavGroup(TCustomBrowser& Browser, TCblYearPicker& Year, TAction* Query);
