#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Configuración de Procesos": the processes of the system. Anyone may look
// at a process's sections; only a system administrator changes them.
// Processes are neither added nor removed here.
class TwndProcesos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndProcesos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbProcesos;
    TDataSource* const dsProcesos;

protected:
    void FormCreate() override;

private:
    void runSections(int Mode);
};
