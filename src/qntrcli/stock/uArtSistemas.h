/*
 * Declares a search window whose record operations are static and act on the list dataset given to
 * them.
 */
#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Conceptos sistema": the concepts of group 1 the program itself books.
class TwndArtSistemas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndArtSistemas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArtSistemas;
    TDataSource* const dsArtSistemas;

    static void InsertRecord();
    // True only after an accepted dialog, once the list's record was refreshed.
    static bool EditRecord(TFBClientDataSet& List);
    static void ViewRecord(TFBClientDataSet& List);

protected:
    void FormCreate() override;

private:
    TSharedConnection m_shcMDA;
};
