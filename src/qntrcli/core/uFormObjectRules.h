#pragma once

#include "common/Variant.h"
#include "common/qnBitsMngr.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// One permission row of a form object: the groups it is for and its level.
struct TFormObjectPermission
{
    Variant Grupo;
    int NivelVisibilidad = 0;
};

// One object of a form as the server stores it: the component's name, the
// caption shown in messages, the groups for which it is required and its
// permission rows.
struct TFormObject
{
    QString Name;
    QString Caption;
    Variant RequiredGroups;
    QList<TFormObjectPermission> Permissions;
};

using TFormObjects = QList<TFormObject>;

// Level 1: neither seen nor used. Level 2: seen, not changed.
enum TVisibilityLevel : int { vlNone = 0, vlPrivate = 1, vlProtected = 2 };

// The highest level among the rows whose groups share one with the user's;
// 0 when none does.
int ObjectLevel(const TFormObject& Object, const TGroupSet& UserGroups);
// The object is required for a user in one of its groups.
bool ObjectRequired(const TFormObject& Object, const TGroupSet& UserGroups);

// Applies the level to the component (levels other than 1 and 2 change nothing).
void ApplyObjectLevel(QObject* Component, int Level);

// Applies the stored levels to components (the walk order; the caller leaves
// out the form's action list).
void ApplyFormObjectLevels(const QList<QObject*>& Components, const TFormObjects& Objects,
                           const TGroupSet& UserGroups);

// What the form-permission editor lists: [component name, stored class name]
// of every named editor, action, page, frame, navigation group, radio button
// and data source among components.
QList<QPair<QString, QString>> PermissionObjectList(const QList<QObject*>& Components);

// The lines of the required objects that hold no value, each preceded by CR LF;
// empty when nothing is missing.
QString RequiredObjectErrors(const QList<QObject*>& Components, const TFormObjects& Objects,
                             const TGroupSet& UserGroups);
