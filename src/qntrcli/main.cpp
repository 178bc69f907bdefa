#include "Application.h"
#include "ExceptionHandler.h"
#include "uMD.h"

#include <QLabel>

#include <exception>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The data modules exist before any window; the main data module reads
    // the settings file beside the program.
    try {
        CreateDataModule<TMD>(&app);
    } catch (...) {
        HandleException(std::current_exception());
        return 1;
    }
    QLabel window(QStringLiteral(
        "qntrcli\n\nEsta versión contiene los tipos básicos, las rutinas comunes, el motor de datos del "
        "cliente, el módulo de datos principal y la conexión al servidor de aplicaciones.\nEl ingreso y la "
        "ventana principal todavía no están disponibles."));
    window.setWindowTitle(QStringLiteral("qntrcli"));
    window.setMargin(24);
    window.show();
    return app.exec();
}
