#include "vcl/Application.h"
#include "vcl/ExceptionHandler.h"
#include "qntrcli/ClientStartup.h"

#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The main data module reads the settings file beside the program.
    std::unique_ptr<ClientStartup> client;
    try {
        client = std::make_unique<ClientStartup>();
    } catch (...) {
        HandleException(std::current_exception());
        return 1;
    }
    TwndMainForm* mainForm = &client->MainForm();
    app.SetMainForm(mainForm);
    mainForm->show();
    // Its first activation opens the session; on a display without a window
    // manager nothing else would activate it.
    QTimer::singleShot(0, mainForm, [mainForm] {
        if (!mainForm->isActiveWindow())
            QApplication::setActiveWindow(mainForm);
    });
    const int exitCode = app.exec();
    app.SetMainForm(nullptr);
    client.reset();
    return exitCode;
}
