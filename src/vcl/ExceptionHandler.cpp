/*
 * Turns a captured exception into at most one error box. HandleException offers the failure to the
 * installed filter first; if that declines or throws, ExceptionMessage picks the text by exception
 * type and the box shows it.
 */
#include "vcl/ExceptionHandler.h"

#include "common/Exceptions.h"
#include "vcl/MessageBoxes.h"

#include <new>
#include <utility>

namespace ExceptionHandlerUnit {

ExceptionFilter filter;

} // namespace ExceptionHandlerUnit

void SetExceptionFilter(ExceptionFilter filter)
{
    ExceptionHandlerUnit::filter = std::move(filter);
}

QString ExceptionMessage(std::exception_ptr failure)
{
    try {
        // Rethrowing lets the catch clauses sort by type, first match winning: bad_alloc must
        // precede its base std::exception. A null failure is undefined behaviour here, hence the
        // caller's check.
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return {};
    } catch (const Exception& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Memoria insuficiente para completar la operación.");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Error inesperado.");
    }
}

void HandleException(std::exception_ptr failure)
{
    if (!failure)
        return;
    try {
        if (ExceptionHandlerUnit::filter && ExceptionHandlerUnit::filter(failure))
            return;
    } catch (...) {
        // A filter that fails leaves the failure to the error box.
    }
    const QString message = ExceptionMessage(failure);
    // An Exception with an empty message ends as quietly as EAbort.
    if (message.isEmpty())
        return;
    try {
        MessageBoxes().Show(message, QStringLiteral("Error"), TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    } catch (...) {
        // Nothing is left to show a failure of the error box itself.
    }
}
