#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Personas": the persons of the system, opened from the main menu. Nuevo
// and Editar run the person dialog; after an edit only that row is read again.
class TwndPersonas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPersonas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPersonas;
    TDataSource* const dsPersonas;

protected:
    void FormCreate() override;

private:
    void insertPersona();
    void editPersona();
};
