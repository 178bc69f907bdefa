#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral(
        "qntrcli\n\nEsta versión contiene los tipos básicos, las rutinas comunes y el motor de "
        "datos del cliente.\nLa conexión al servidor, el ingreso y la ventana principal "
        "todavía no están disponibles."));
    window.setWindowTitle(QStringLiteral("qntrcli"));
    window.setMargin(24);
    window.show();
    return app.exec();
}
