#pragma once

#include <QString>

// How a grid prints: what parts of the grid go on paper and the titles of
// the page header and footer (empty titles are left out).
struct TPrintConfig
{
    bool ShowHeaders = true;
    bool ShowFooters = false;
    bool ShowGroupFooters = false;
    bool ShowFilterBar = false;
    bool UsePageHeader = false;
    QString PageHeaderLeft;
    QString PageHeaderCenter;
    QString PageHeaderRight;
    int PageHeaderFontSize = 0; // used when > 0
    bool UsePageFooter = false;
    QString PageFooterLeft;
    QString PageFooterCenter;
    QString PageFooterRight;
    int PageFooterFontSize = 0; // used when > 0
};

inline void InitPrintConfig(TPrintConfig& config) { config = TPrintConfig{}; }
