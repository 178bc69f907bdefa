#pragma once

#include "qntrcli/core/uMainForm.h"
#include "qntrcli/services/ClientNeighbours.h"
#include "vcl/Form.h"

#include <QObject>
#include <QString>

#include <memory>

class IFormServices;

// What the program sets up before it shows anything: the data modules in the
// program's order, the services the subsystems lend the layers below them,
// the menu actions, and last the main window, whose first activation opens
// the session. Everything goes again, in reverse, with this object.
class ClientStartup
{
public:
    // An empty settingsFile reads the settings file beside the program.
    // Raises what creating a module raises.
    explicit ClientStartup(const QString& settingsFile = QString());
    ~ClientStartup();
    ClientStartup(const ClientStartup&) = delete;
    ClientStartup& operator=(const ClientStartup&) = delete;

    TwndMainForm& MainForm() const { return *m_mainForm; }

private:
    // The category, service and guarantee dialogs the client dialog opens.
    TClientNeighbours m_clientNeighbours;
    // Owns the data modules, which live until the window and the services are gone.
    QObject m_modules;
    std::unique_ptr<IFormServices> m_formServices;
    TFormPtr<TwndMainForm> m_mainForm;
};
