#pragma once

#include <QString>

#include <exception>

// The application's exception handler: shows the failure's Spanish message in
// an "Error" box; the silent abort shows nothing.
void HandleException(std::exception_ptr failure);

// The text the handler shows for a failure; empty for the silent abort.
QString ExceptionMessage(std::exception_ptr failure);
