#pragma once

class QFormLayout;
class TCustomBrowser;
class TNavBarGroup;

// The query fields an accounting window shows in its navigation bar: a panel
// of labelled rows placed right below group.
QFormLayout* AddCblNavPanel(TCustomBrowser& Browser, TNavBarGroup* Group);
