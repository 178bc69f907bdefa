/*
 * Makes Enter in the given edits execute an action, which must outlive those edits.
 */
#include "qntrcli/core/QueryOnEnter.h"

#include "vcl/Actions.h"

#include <QLineEdit>

void RunQueryOnEnter(TAction& Query, std::initializer_list<QLineEdit*> Fields)
{
    for (QLineEdit* field : Fields)
        QObject::connect(field, &QLineEdit::returnPressed, field, [&Query] { Query.Execute(); });
}
