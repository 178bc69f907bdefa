#pragma once

class QFormLayout;
class TAction;
class TCblYearPicker;
class TCustomBrowser;
class TNavBarGroup;

// The query fields an accounting window shows in its navigation bar: a panel
// of labelled rows placed right below group.
QFormLayout* AddCblNavPanel(TCustomBrowser& Browser, TNavBarGroup* Group);

// The "Asientos" group of the accounting windows that query a year's period:
// year, from and to, and the query's link.
void AddCblYearNavGroup(TCustomBrowser& Browser, TCblYearPicker& Year, TAction* Query);
