#pragma once

class TCustomSearchBrowser;

// "Editar", "Eliminar", "Propiedades" and "Actualizar" of the browser's list
// act only while its "Datos" page is shown: on any other page they are
// disabled, whatever else enables them.
void KeepListActionsOnDataPage(TCustomSearchBrowser& Browser);
