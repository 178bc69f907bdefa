#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
struct SessionUser;

// Who may write through a provider or a numbered call: a session in any of
// groups, or one whose groups reach the main-menu entry of any of
// menuActions (the windows that write it). A write that declares neither
// is refused, so that nothing is written on no one's authority.
struct WriteRight
{
    QList<int> groups;
    QStringList menuActions;
    // The call or provider judges each write itself: the multi-dataset
    // apply, by each provider's right; the login, which writes for no
    // session yet; a call that checks groups in its own words; a provider
    // whose rule lets each user write his own rows.
    bool checkedInside = false;

    bool declared() const { return !groups.isEmpty() || !menuActions.isEmpty() || checkedInside; }

    static WriteRight inGroups(QList<int> groups) { return {std::move(groups), {}}; }
    static WriteRight menu(QStringList actions) { return {{}, std::move(actions)}; }
    static WriteRight eachProvider() { return {{}, {}, true}; }
    // Writes only the session's own user's rows (its password, its login,
    // its alerts), checking the user itself.
    static WriteRight ownSession() { return {{}, {}, true}; }
    // A call that checks groups itself and refuses in its own words.
    static WriteRight groupsCheckedByCall(QList<int> groups) { return {std::move(groups), {}, true}; }
    // Each user's own rows, which the provider's rule tells apart, and
    // everyone's from the windows of actions.
    static WriteRight ownRowsOrMenu(QStringList actions) { return {{}, std::move(actions), true}; }
};

// database reads the menu's permission rows, for a right that names menu
// actions. Raises a Spanish error naming the user when the right does not let the
// user write; a right that is not declared refuses everyone, naming what
// (the provider or call) so that its module declares one.
void RequireWriteRight(Database* database, const SessionUser& user, const WriteRight& right, const QString& what);
