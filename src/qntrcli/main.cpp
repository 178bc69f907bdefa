#include "Application.h"
#include "ExceptionHandler.h"
#include "uMD.h"
#include "uMDS.h"
#include "uMDU.h"

#include <QLabel>

#include <exception>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The data modules exist before any window; the main data module reads
    // the settings file beside the program.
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
    return app.exec();
}
