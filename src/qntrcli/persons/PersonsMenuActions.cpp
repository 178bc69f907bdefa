#include "qntrcli/persons/PersonsMenuActions.h"

#include "qntrcli/core/uMenuActions.h"

void RegisterPersonsMenuActions()
{
}
