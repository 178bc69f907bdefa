#include "qntrcli/files/FilesMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/files/uArchivos.h"
#include "qntrcli/files/uQueries.h"

void RegisterFilesMenuActions()
{
    RegisterWindowClass<TwndArchivos>();
    RegisterWindowClass<TwndQueries>();
}
