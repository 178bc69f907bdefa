#pragma once

#include "qntrcli/persons/uCatalogDialog.h"

class TDBLookupComboBox;

// The locality dialog ("Localidad"): the department box offers only the
// chosen province's departments, and stays disabled while no province is chosen.
class TdlgLocalidad : public TdlgCatalog
{
    Q_OBJECT

public:
    TdlgLocalidad(QWidget* owner, const TCatalogMember& Member);

    TDBLookupComboBox* cbProvincia() const { return m_cbProvincia; }
    TDBLookupComboBox* cbDepartamento() const { return m_cbDepartamento; }

protected:
    void InitForm() override;
    void PostData() override;
    void FormClose(TCloseAction& action) override;

private:
    void cbProvinciaPropertiesEditValueChanged();

    TDBLookupComboBox* m_cbProvincia = nullptr;
    TDBLookupComboBox* m_cbDepartamento = nullptr;
    int m_shownProvincia = -1;
};

// Runs the locality dialog in a mode on the one-row locality dataset the caller loaded.
int RunLocalidadDialog(const TCatalogMember& Member, int Mode);

// Lends the core's locality pickers the single-object locality row and the locality dialogs.
void RegisterLocalityServices();
