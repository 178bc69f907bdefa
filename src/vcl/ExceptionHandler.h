#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application's exception handler: shows the failure's Spanish message in
// an "Error" box; the silent abort shows nothing.
void HandleException(std::exception_ptr failure);

// The text the handler shows for a failure; empty for the silent abort.
QString ExceptionMessage(std::exception_ptr failure);

// Lets the program take a failure over before the error box (the main window
// ends the session on a lost connection); the filter returns true when it did.
using ExceptionFilter = std::function<bool(std::exception_ptr failure)>;
void SetExceptionFilter(ExceptionFilter filter);
