#pragma once

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/treasury/uCuentaDataManager.h"

// The accounts page of an entity dialog: the owner's accounts in a grid, each
// inserted, edited and deleted in memory and saved with the entity. Exactly
// one account of each type stays the default.
class TfrmBzoCta : public TfrmCustomBzoCta
{
    Q_OBJECT

public:
    explicit TfrmBzoCta(QWidget* parent = nullptr);

    TCuentaDataManager& Manager() { return m_manager; }

    void OpenData() override;
    void CloseData() override;
    bool InsertData() override;
    bool EditData() override;
    bool DeleteData() override;

private:
    bool viewData();
    void copySettings();
    void run(bool (TfrmBzoCta::*operation)());

    TCuentaDataManager m_manager;
};
