#pragma once

#include "qntrcli/fiscal/uFactElecMsg.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/WidgetTestSupport.h"

#include <QLabel>
#include <QStringList>

#include <functional>

// The electronic-invoicing result dialog that action shows, accepted:
// [title, message]; empty when none was shown.
inline QStringList FactElecResultOf(const std::function<void()>& action)
{
    QStringList shown;
    DriveModal(action, [](QWidget* w) { return qobject_cast<TdlgFactElecMsg*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& dialog = *qobject_cast<TdlgFactElecMsg*>(w);
                   shown = {dialog.lbDescripcion()->text(), dialog.meMsj()->toPlainText().trimmed()};
                   dialog.acAceptar()->trigger();
               });
    return shown;
}
