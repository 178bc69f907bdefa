#pragma once

#include "qntrcli/core/uCustomWinForm.h"

#include <QString>

#include <functional>
#include <type_traits>

// A window class that the main menu opens by its class name ("TwndClientes").
// The library that builds the window registers it before the main window
// makes its actions; the menu's table decides how it opens and with which
// parameters, and an action whose class is not registered shows disabled.
struct TWindowClass
{
    // A new instance owned by Owner (nullptr: by nobody), its creation steps run.
    std::function<TCustomWinForm*(QWidget* Owner)> Create;
    // The open window is one of this class: a browser opens once per class.
    std::function<bool(const TForm& Form)> IsInstance;
};

// Registering a name again replaces the class; one without Create withdraws it.
void RegisterWindowClass(const QString& ClassName, TWindowClass Class);
// nullptr while nothing is registered under the name.
const TWindowClass* FindWindowClass(const QString& ClassName);

// Registers T under its own class name. An open window counts as T only when
// it is exactly a T: a derived window is registered under its own name.
template <class T>
void RegisterWindowClass()
{
    static_assert(std::is_base_of_v<TCustomWinForm, T>);
    // Without Q_OBJECT it would register under its parent's name.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value);
    RegisterWindowClass(QString::fromLatin1(T::staticMetaObject.className()),
                        {[](QWidget* Owner) -> TCustomWinForm* { return CreateForm<T>(Owner); },
                         [](const TForm& Form) { return Form.metaObject() == &T::staticMetaObject; }});
}
