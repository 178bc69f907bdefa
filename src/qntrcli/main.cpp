#include "Application.h"
#include "ExceptionHandler.h"
#include "uMD.h"
#include "uMDS.h"
#include "uMDU.h"
#include "uUsersModuleFormServices.h"

#include <QLabel>

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The data modules exist before any window; the main data module reads
    // the settings file beside the program.
    std::unique_ptr<IFormServices> formServices;
    try {
        CreateDataModule<TMD>(&app);
        TMDU* mdu = CreateDataModule<TMDU>(&app);
        // The other domain modules join here, in the program's order, as they are built;
        // the script module comes after them because it publishes those that exist.
        CreateDataModule<TMDS>(&app);
        MD().SetUserGroupsSource([mdu](int UsrID) {
            TGroupSet groups;
            mdu->GetUsrGrupos(UsrID, groups);
            return groups;
        });
        // Windows find their form id, rules and quick help through the users module.
        formServices = std::make_unique<TUsersModuleFormServices<TMDU>>(*mdu);
        SetFormServices(formServices.get());
    } catch (...) {
        HandleException(std::current_exception());
        return 1;
    }
    QLabel window(QStringLiteral(
        "qntrcli\n\nEsta versión contiene los tipos básicos, las rutinas comunes, el motor de datos del "
        "cliente, los módulos de datos de usuarios y de fórmulas y la conexión al servidor de aplicaciones.\n"
        "La ventana de ingreso y la ventana principal todavía no están disponibles."));
    window.setWindowTitle(QStringLiteral("qntrcli"));
    window.setMargin(24);
    window.show();
    const int exitCode = app.exec();
    SetFormServices(nullptr);
    return exitCode;
}
