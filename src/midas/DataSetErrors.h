#pragma once

#include <QString>

// The Spanish messages of the dataset engine, raised as EDatabaseError.
[[noreturn]] void RaiseFieldNotFound(const QString& fieldName);
[[noreturn]] void RaiseDataSetClosed();
[[noreturn]] void RaiseNotEditing();
[[noreturn]] void RaiseDataSetReadOnly();
[[noreturn]] void RaiseFieldReadOnly(const QString& fieldName);
[[noreturn]] void RaiseFieldRequired(const QString& fieldName);
[[noreturn]] void RaiseDataSetEmpty();
[[noreturn]] void RaiseDataSetError(const QString& message);
